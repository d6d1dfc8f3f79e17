/*
 * Builds the file names of saved singletons and does the file checks and removals they need. The
 * name is derived from the C++ type, so renaming a class or moving it to another namespace makes
 * it look for a different file.
 */
#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "data/binary_util.h"
#include "data/savable_singleton_base.h"
#include "engine/crypto.h"

namespace Zenfold::persistence_detail {

std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns memory from malloc, so it must be released with std::free.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name.compare(i, 2, "::") == 0) {
      out.push_back('.');
      // Skips the second colon, so that a pair gives a single dot.
      ++i;
    } else {
      out.push_back(name[i]);
    }
  }
  return out;
}

std::string Sha1Key(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : engine::crypto::Sha1(engine::crypto::AsBytes(text))) {
    if (!out.empty()) out.push_back('-');
    // High half first: the byte 0x3A becomes "3A".
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

void RemoveFile(const std::string& path) {
  // With an error_code, a failure does not throw, and a file that is already gone is no error.
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace Zenfold::persistence_detail
