// A fresh temporary folder per test, removed afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace services_test {

class TempDir {
 public:
  TempDir() {
    // mkdtemp rewrites the six X characters in place, so the pattern must be a mutable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "raid_services_XXXXXX").string();
    // path_ stays empty if creation fails, and the destructor then removes nothing.
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    // The error_code overload reports failures without throwing.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace services_test
