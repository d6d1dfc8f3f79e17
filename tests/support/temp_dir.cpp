/*
 * Makes a uniquely named folder on construction and removes it on destruction, next to two
 * whole-file helpers. A failed mkdtemp leaves path_ empty, which Write and the destructor check
 * before they touch the disk.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

TempDir::TempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
  // mkdtemp replaces the X's in place, so pattern holds the real name only after the call.
  if (::mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

bool TempDir::Write(const std::string& name, const std::string& text) const {
  if (path_.empty()) return false;
  return WriteFile((std::filesystem::path(path_) / name).string(), text);
}

bool WriteFile(const std::string& path, const std::string& text) {
  const std::filesystem::path file = path;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testsupport
