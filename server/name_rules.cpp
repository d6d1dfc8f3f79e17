/*
 * Checks the names players choose and builds the two forms kept of them. CanonicalUserName decodes
 * the bytes strictly, trims the edges, normalises with ICU and only then judges length and
 * characters, so the rules apply to the text that will be stored. UserNameKey takes that result
 * and folds it into a key for comparing, not for showing. An unacceptable name is an empty result,
 * while ICU failing to give its data or to build a key is an exception.
 */
#include "server/name_rules.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace raid_server {
namespace {

// Decodes one code point at `i`; false on malformed UTF-8 (overlong forms and
// surrogates included). ICU would replace such bytes instead of refusing them.
bool NextCodePoint(std::string_view s, std::size_t& i, char32_t& out) {
  // Goes through unsigned char because a plain char may be signed, and bytes from 0x80 up would
  // then turn negative.
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  int extra = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    out = b0;
    ++i;
    return true;
  } else if ((b0 & 0xe0) == 0xc0) {
    extra = 1;
    cp = b0 & 0x1f;
  } else if ((b0 & 0xf0) == 0xe0) {
    extra = 2;
    cp = b0 & 0x0f;
  } else if ((b0 & 0xf8) == 0xf0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return false;
  }
  // The last byte of the sequence sits at i + extra and must lie inside the string. A three-byte
  // lead at index 0 of a two-byte string gives 2 >= 2 and is refused before anything past the end
  // is read.
  if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xc0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3f);
  }
  // Smallest code point that needs each number of extra bytes. The pair C0 80 decodes to 0 with
  // one extra byte, and 0 is below 0x80, so this overlong form is refused. `i` moves on success
  // only.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
  out = cp;
  i += static_cast<std::size_t>(extra) + 1;
  return true;
}

// Tab and line breaks are not blanks here: they count as control characters and make the name fail
// instead of being trimmed.
bool IsBlank(char32_t cp) { return cp == ' ' || cp == 0x3000 || cp == 0x00a0 || (cp >= 0x2000 && cp <= 0x200a); }
bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || cp == 0x2028 || cp == 0x2029; }

// Characters that show nothing, or change how their neighbours show, so two
// names that differ by them look the same.
bool IsInvisible(UChar32 cp) {
  return u_charType(cp) == U_FORMAT_CHAR || u_hasBinaryProperty(cp, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
         u_hasBinaryProperty(cp, UCHAR_BIDI_CONTROL) || cp == 0x2800 /* Braille blank */ ||
         cp == 0x3164 || cp == 0xffa0 || cp == 0x115f || cp == 0x1160 /* Hangul fillers */;
}

bool IsMark(UChar32 cp) { return (U_GET_GC_MASK(cp) & U_GC_M_MASK) != 0; }

// The instance belongs to ICU and must not be deleted, so callers get a reference.
const icu::Normalizer2& Nfc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU NFC: ") + u_errorName(status));
  return *n;
}

const icu::Normalizer2& NfkcCasefold() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFKCCasefoldInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU NFKC_Casefold: ") + u_errorName(status));
  return *n;
}

// Opened once; a configured checker may be used from several threads at once.
const USpoofChecker* SpoofChecker() {
  // Initialising a function's static is thread-safe in C++. If the opening throws, the static
  // stays unset and the next call tries again.
  static const std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)> checker = [] {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* sc = uspoof_open(&status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU spoof checker: ") + u_errorName(status));
    return std::unique_ptr<USpoofChecker, void (*)(USpoofChecker*)>(sc, uspoof_close);
  }();
  return checker.get();
}

}  // namespace

std::optional<std::string> CanonicalUserName(std::string_view name) {
  std::vector<char32_t> cps;
  for (std::size_t i = 0; i < name.size();) {
    char32_t cp = 0;
    if (!NextCodePoint(name, i, cp) || IsControl(cp)) return std::nullopt;
    cps.push_back(cp);
  }
  std::size_t begin = 0, end = cps.size();
  while (begin < end && IsBlank(cps[begin])) ++begin;
  while (end > begin && IsBlank(cps[end - 1])) --end;
  // An empty name ends here too, as there is nothing between the edges.
  if (begin == end) return std::nullopt;

  icu::UnicodeString text;
  for (std::size_t k = begin; k < end; ++k) text.append(static_cast<UChar32>(cps[k]));
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString stored = Nfc().normalize(text, status);
  if (U_FAILURE(status)) return std::nullopt;
  // Counted after NFC in UTF-16 units: か followed by a combining voiced mark composes to one unit,
  // while a character above U+FFFF, such as most emoji, takes two, so three of those fill the
  // name.
  if (stored.length() < 1 || stored.length() > 6) return std::nullopt;

  bool afterBase = false;  // a mark needs a visible character before it
  for (int32_t i = 0; i < stored.length();) {
    UChar32 cp = stored.char32At(i);
    // Steps over both halves of a surrogate pair, so char32At never starts in the middle of one.
    i += U16_LENGTH(cp);
    if (IsInvisible(cp)) return std::nullopt;
    if (IsMark(cp)) {
      if (!afterBase) return std::nullopt;
      // Leaves afterBase as it is, so several marks may stack on one character.
      continue;
    }
    // A blank inside the name is allowed but cannot carry a mark.
    afterBase = !IsBlank(static_cast<char32_t>(cp));
  }
  std::string out;
  stored.toUTF8String(out);
  return out;
}

std::string UserNameKey(std::string_view canonicalName) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString folded =
      NfkcCasefold().normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(canonicalName.data(),
                                                                             static_cast<int32_t>(canonicalName.size()))),
                               status);
  icu::UnicodeString skeleton;
  uspoof_getSkeletonUnicodeString(SpoofChecker(), 0, folded, skeleton, &status);
  // One check covers both steps above: ICU calls do nothing when handed a status that already
  // holds a failure.
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU skeleton: ") + u_errorName(status));
  // The skeleton may itself hold upper-case look-alikes ("l" becomes "l", "0" becomes "O"): fold once more.
  icu::UnicodeString key = NfkcCasefold().normalize(skeleton, status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU NFKC_Casefold: ") + u_errorName(status));
  std::string out;
  key.toUTF8String(out);
  return out;
}

}  // namespace raid_server
