/*
 * Maps a resource path and extension to a file under one root and replaces that file's contents.
 * WritePng and WriteJson encode their input and hand the bytes to WriteBytes, which checks the
 * path through PathOf and creates the parent folders through Prepare before it opens the file.
 */
#include "tools/assetgen/output.h"

#include <fstream>
#include <stdexcept>

#include "tools/assetgen/png.h"

namespace assetgen {

bool IsSafeResourcePath(const std::string& resource) {
  if (resource.empty() || resource.front() == '/' || resource.back() == '/') return false;
  size_t start = 0;
  // For "UI/Bg" the parts end at 2 and 5; start then becomes 6, past the size, which ends the
  // loop.
  while (start <= resource.size()) {
    const size_t end = std::min(resource.find('/', start), resource.size());
    const std::string part = resource.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos) return false;
    start = end + 1;
  }
  return true;
}

Output::Output(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path Output::PathOf(const std::string& resource, const std::string& ext) const {
  if (!IsSafeResourcePath(resource)) throw std::runtime_error("bad resource path: " + resource);
  // The extension is appended rather than substituted, so a dot in the resource name survives.
  return root_ / (resource + "." + ext);
}

namespace {
std::filesystem::path Prepare(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) throw std::runtime_error("cannot create folder " + file.parent_path().string() + ": " + ec.message());
  return file;
}
}  // namespace

void Output::WritePng(const std::string& resource, const Canvas& canvas) const {
  WritePng(resource, Image::From(canvas));
}

void Output::WritePng(const std::string& resource, const Image& image) const {
  WriteBytes(resource, "png", EncodePng(image));
}

void Output::WriteJson(const std::string& resource, const nlohmann::ordered_json& json) const {
  WriteBytes(resource, "json", json.dump(1) + "\n");
}

void Output::WriteBytes(const std::string& resource, const std::string& ext, const std::string& bytes) const {
  const std::filesystem::path file = Prepare(PathOf(resource, ext));
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so a late write error such as a full disk shows in the test
  // below.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace assetgen
