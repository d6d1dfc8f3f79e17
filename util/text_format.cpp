/*
 * Scans the format once, copying characters and swapping in arguments where a brace pair holds a
 * usable index.
 */
#include "util/text_format.h"

namespace Zenfold {

std::string FormatText(const std::string& format, const std::vector<std::string>& args) {
  // Three digits at most, so the index can neither overflow nor throw.
  constexpr size_t kMaxDigits = 3;
  std::string out;
  out.reserve(format.size());
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{') {
      const size_t close = format.find('}', i + 1);
      if (close != std::string::npos && close > i + 1 && close - i - 1 <= kMaxDigits) {
        const std::string digits = format.substr(i + 1, close - i - 1);
        if (digits.find_first_not_of("0123456789") == std::string::npos) {
          const size_t index = std::stoul(digits);
          if (index < args.size()) {
            out += args[index];
            // The loop's ++i then steps past the closing brace, and the inserted argument is never
            // scanned.
            i = close;
            continue;
          }
        }
      }
    }
    // Only this one character is copied, so a placeholder can still start at the next: "{{0}" with
    // "x" gives "{x".
    out += format[i];
  }
  return out;
}

}  // namespace Zenfold
