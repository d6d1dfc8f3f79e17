// A fresh temporary folder per test, removed with everything in it afterwards.
#pragma once

#include <string>

namespace testsupport {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "raid_test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Empty when the folder could not be made.
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes `text` to the relative path `name`, making its folders; false on failure.
  bool Write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes `text` to `path`, making its folders; false on failure.
bool WriteFile(const std::string& path, const std::string& text);

}  // namespace testsupport
