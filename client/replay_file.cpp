#include "client/replay_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace client {

std::optional<EndRaidRecord> ParseReplayText(std::string_view text, std::string& error) {
  Zenfold::Json json = Zenfold::Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    error = "not JSON";
    return std::nullopt;
  }
  if (!json.is_object()) {
    error = "not a JSON object";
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
  EndRaidRecord raid;
  try {
    if (!Zenfold::FromJson(json, raid)) {
      error = "not an ended-raid record";
      return std::nullopt;
    }
  } catch (const std::exception& e) {
    error = std::string("not an ended-raid record: ") + e.what();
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
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (!in || !(text << in.rdbuf())) {
    error = "cannot read it";
    return std::nullopt;
  }
  return ParseReplayText(text.str(), error);
}

}  // namespace client
