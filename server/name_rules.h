// What a display name may be, the form it is stored in, and when two names
// count as the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace raid_server {

// The stored form of a name: spaces at either edge trimmed, then NFC. None
// when the name is not acceptable: not UTF-8; control, format or other
// invisible characters (zero-width ones, the BOM, bidirectional controls, the
// Hangul and Braille blanks); a combining mark with nothing to sit on; blank
// only; or not 1 to 6 UTF-16 code units once stored.
std::optional<std::string> CanonicalUserName(std::string_view name);

inline bool IsValidUserName(std::string_view name) { return CanonicalUserName(name).has_value(); }

// Two names that a player cannot tell apart share this key: it ignores case,
// width and normalisation form (NFKC case folding) and maps look-alike letters
// of other scripts onto one (ICU's confusable skeleton). Takes a name as
// CanonicalUserName returns it.
std::string UserNameKey(std::string_view canonicalName);

}  // namespace raid_server
