#include "client/replay_file.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/files.h"

namespace client {

std::optional<EndRaidRecord> ParseReplayText(std::string_view text, std::string& error) {
  // The records' own bounded parser: a file nested deeper than any answer is refused.
  Zenfold::Json json;
  if (!Zenfold::ParseJsonText(text, json)) {
    error = "not a JSON object, or nested deeper than " + std::to_string(Zenfold::kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  // A getEndRaidList answer carries its raids in a list; the replay shows the first.
  if (json.contains("raids")) {
    const Zenfold::Json& raids = json.at("raids");
    if (!raids.is_array() || raids.empty() || !raids.front().is_object()) {
      error = "\"raids\" holds no ended raid";
      return std::nullopt;
    }
    json = raids.front();
  }
  if (!json.contains("history") || !json.at("history").is_array()) {
    error = "no ended raid: \"history\" is missing or not a list";
    return std::nullopt;
  }
  EndRaidRecord raid;  // reading a parsed value never throws
  if (!Zenfold::FromJson(json, raid)) {
    error = "not an ended-raid record";
    return std::nullopt;
  }
  return raid;
}

std::optional<EndRaidRecord> LoadReplayFile(const std::string& path, std::string& error) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read it (" + ec.message() + ")";
    return std::nullopt;
  }
  if (size > kMaxReplayFileBytes) {
    error = "larger than " + std::to_string(kMaxReplayFileBytes >> 20) + " MiB";
    return std::nullopt;
  }
  const std::optional<std::string> text = engine::ReadTextFile(path, kMaxReplayFileBytes);
  if (!text) {
    error = "cannot read it";
    return std::nullopt;
  }
  return ParseReplayText(*text, error);
}

}  // namespace client
