// Where generated files go, and how each kind of file is written.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// Writes files under one root by resource path ("UI/Bg/Title" -> ROOT/UI/Bg/Title.png).
// Every failure throws std::runtime_error naming the file: a half-written asset tree
// must fail the build, not ship.
class Output {
 public:
  explicit Output(std::filesystem::path root);

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path PathOf(const std::string& resource, const std::string& ext) const;

  void WritePng(const std::string& resource, const Canvas& canvas) const;
  void WritePng(const std::string& resource, const Image& image) const;
  void WriteJson(const std::string& resource, const nlohmann::ordered_json& json) const;
  void WriteBytes(const std::string& resource, const std::string& ext, const std::string& bytes) const;

 private:
  std::filesystem::path root_;
};

// Rejects resource paths that could leave the output root (absolute, "..", empty parts).
bool IsSafeResourcePath(const std::string& resource);

}  // namespace assetgen
