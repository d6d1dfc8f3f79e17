// The icon names of the five sprite atlases, one constant per sprite: the
// icon name in upper case with "ICON_" in place of "icon". They document
// what the atlases hold; tests check them against the built atlases.
#pragma once

#include <array>
#include <cstddef>

namespace Zenfold {

// Both lists, in order, as one.
template <std::size_t A, std::size_t B>
constexpr std::array<const char*, A + B> JoinKeys(const std::array<const char*, A>& a, const std::array<const char*, B>& b) {
  // The braces set every slot to null first. C++17 does not allow an uninitialised local in a
  // constexpr function, and the joined lists below need this function to run at compile time.
  std::array<const char*, A + B> out{};
  // Only the pointers are copied, so an entry of the joined list points at the same text as the
  // entry it came from. A name found in both inputs would appear twice, as nothing is filtered.
  for (std::size_t i = 0; i < A; ++i) out[i] = a[i];
  // The second list starts at index A, right behind the last entry of the first. With A = 2 and B
  // = 3, b[0] lands in out[2] and b[2] in out[4], the last slot. An empty list on either side just
  // skips its loop.
  for (std::size_t i = 0; i < B; ++i) out[A + i] = b[i];
  // The two loops have written A + B slots by now, so a null in the result can only come from a
  // null in one of the inputs.
  return out;
}

// Weapon icons, series C (208).
struct WeaponAtlasKey {
  // The constants are static, so the struct is used through its name alone and needs no object. As
  // static constexpr members they are implicitly inline in C++17 and need no definition in a
  // source file. The plain names run from C000 to C070 without a gap, with two suffixed extras in
  // between, which makes 73 entries before the numbering changes at C100.
  static constexpr const char* ICON_C000 = "iconC000";
  static constexpr const char* ICON_C001 = "iconC001";
  static constexpr const char* ICON_C002 = "iconC002";
  static constexpr const char* ICON_C003 = "iconC003";
  static constexpr const char* ICON_C004 = "iconC004";
  static constexpr const char* ICON_C005 = "iconC005";
  // An extra beside the plain C005, not a replacement for it; both are in the list. It takes index
  // 6 of All, so from here on an icon's number and its index differ: C006 is at 7.
  static constexpr const char* ICON_C005_B = "iconC005_b";
  static constexpr const char* ICON_C006 = "iconC006";
  static constexpr const char* ICON_C007 = "iconC007";
  static constexpr const char* ICON_C008 = "iconC008";
  // The one icon name in these lists with two suffix parts. Code that splits a name at its first
  // underscore gets "o_b1" here, where the other suffixed names give a single part. It takes index
  // 10 of All.
  static constexpr const char* ICON_C008_O_B1 = "iconC008_o_b1";
  // With two extras ahead of it, a plain icon from here to C070 sits at its number plus 2 in All:
  // C009 at 11, C070 at 72.
  static constexpr const char* ICON_C009 = "iconC009";
  static constexpr const char* ICON_C010 = "iconC010";
  static constexpr const char* ICON_C011 = "iconC011";
  static constexpr const char* ICON_C012 = "iconC012";
  static constexpr const char* ICON_C013 = "iconC013";
  static constexpr const char* ICON_C014 = "iconC014";
  static constexpr const char* ICON_C015 = "iconC015";
  static constexpr const char* ICON_C016 = "iconC016";
  static constexpr const char* ICON_C017 = "iconC017";
  static constexpr const char* ICON_C018 = "iconC018";
  static constexpr const char* ICON_C019 = "iconC019";
  static constexpr const char* ICON_C020 = "iconC020";
  static constexpr const char* ICON_C021 = "iconC021";
  static constexpr const char* ICON_C022 = "iconC022";
  static constexpr const char* ICON_C023 = "iconC023";
  static constexpr const char* ICON_C024 = "iconC024";
  static constexpr const char* ICON_C025 = "iconC025";
  static constexpr const char* ICON_C026 = "iconC026";
  static constexpr const char* ICON_C027 = "iconC027";
  static constexpr const char* ICON_C028 = "iconC028";
  static constexpr const char* ICON_C029 = "iconC029";
  static constexpr const char* ICON_C030 = "iconC030";
  static constexpr const char* ICON_C031 = "iconC031";
  static constexpr const char* ICON_C032 = "iconC032";
  static constexpr const char* ICON_C033 = "iconC033";
  static constexpr const char* ICON_C034 = "iconC034";
  static constexpr const char* ICON_C035 = "iconC035";
  static constexpr const char* ICON_C036 = "iconC036";
  static constexpr const char* ICON_C037 = "iconC037";
  static constexpr const char* ICON_C038 = "iconC038";
  static constexpr const char* ICON_C039 = "iconC039";
  static constexpr const char* ICON_C040 = "iconC040";
  static constexpr const char* ICON_C041 = "iconC041";
  static constexpr const char* ICON_C042 = "iconC042";
  static constexpr const char* ICON_C043 = "iconC043";
  static constexpr const char* ICON_C044 = "iconC044";
  static constexpr const char* ICON_C045 = "iconC045";
  static constexpr const char* ICON_C046 = "iconC046";
  static constexpr const char* ICON_C047 = "iconC047";
  static constexpr const char* ICON_C048 = "iconC048";
  static constexpr const char* ICON_C049 = "iconC049";
  static constexpr const char* ICON_C050 = "iconC050";
  static constexpr const char* ICON_C051 = "iconC051";
  static constexpr const char* ICON_C052 = "iconC052";
  static constexpr const char* ICON_C053 = "iconC053";
  static constexpr const char* ICON_C054 = "iconC054";
  static constexpr const char* ICON_C055 = "iconC055";
  static constexpr const char* ICON_C056 = "iconC056";
  static constexpr const char* ICON_C057 = "iconC057";
  static constexpr const char* ICON_C058 = "iconC058";
  static constexpr const char* ICON_C059 = "iconC059";
  static constexpr const char* ICON_C060 = "iconC060";
  static constexpr const char* ICON_C061 = "iconC061";
  static constexpr const char* ICON_C062 = "iconC062";
  static constexpr const char* ICON_C063 = "iconC063";
  static constexpr const char* ICON_C064 = "iconC064";
  static constexpr const char* ICON_C065 = "iconC065";
  static constexpr const char* ICON_C066 = "iconC066";
  static constexpr const char* ICON_C067 = "iconC067";
  static constexpr const char* ICON_C068 = "iconC068";
  static constexpr const char* ICON_C069 = "iconC069";
  // The last weapon name without a suffix. The numbers C071 to C099 are not used, so a loop that
  // counts upwards and builds names from the number would ask for icons the list does not have.
  static constexpr const char* ICON_C070 = "iconC070";
  // From here on a number has no plain icon, only five suffixed ones, in the order b, bk, g, r, s.
  // "iconC100" alone is therefore not a valid name. This first group takes indices 73 to 77 of
  // All.
  static constexpr const char* ICON_C100_B = "iconC100_b";
  static constexpr const char* ICON_C100_BK = "iconC100_bk";
  static constexpr const char* ICON_C100_G = "iconC100_g";
  static constexpr const char* ICON_C100_R = "iconC100_r";
  static constexpr const char* ICON_C100_S = "iconC100_s";
  // The group numbers rise by 16: 100, 116, 132 and so on up to 516, which gives (516 - 100) / 16
  // + 1 = 27 groups and 27 * 5 = 135 names. Together with the 73 entries before C100 that makes
  // the 208 of All.
  static constexpr const char* ICON_C116_B = "iconC116_b";
  static constexpr const char* ICON_C116_BK = "iconC116_bk";
  static constexpr const char* ICON_C116_G = "iconC116_g";
  static constexpr const char* ICON_C116_R = "iconC116_r";
  static constexpr const char* ICON_C116_S = "iconC116_s";
  static constexpr const char* ICON_C132_B = "iconC132_b";
  static constexpr const char* ICON_C132_BK = "iconC132_bk";
  static constexpr const char* ICON_C132_G = "iconC132_g";
  static constexpr const char* ICON_C132_R = "iconC132_r";
  static constexpr const char* ICON_C132_S = "iconC132_s";
  static constexpr const char* ICON_C148_B = "iconC148_b";
  static constexpr const char* ICON_C148_BK = "iconC148_bk";
  static constexpr const char* ICON_C148_G = "iconC148_g";
  static constexpr const char* ICON_C148_R = "iconC148_r";
  static constexpr const char* ICON_C148_S = "iconC148_s";
  static constexpr const char* ICON_C164_B = "iconC164_b";
  static constexpr const char* ICON_C164_BK = "iconC164_bk";
  static constexpr const char* ICON_C164_G = "iconC164_g";
  static constexpr const char* ICON_C164_R = "iconC164_r";
  static constexpr const char* ICON_C164_S = "iconC164_s";
  static constexpr const char* ICON_C180_B = "iconC180_b";
  static constexpr const char* ICON_C180_BK = "iconC180_bk";
  static constexpr const char* ICON_C180_G = "iconC180_g";
  static constexpr const char* ICON_C180_R = "iconC180_r";
  static constexpr const char* ICON_C180_S = "iconC180_s";
  static constexpr const char* ICON_C196_B = "iconC196_b";
  static constexpr const char* ICON_C196_BK = "iconC196_bk";
  static constexpr const char* ICON_C196_G = "iconC196_g";
  static constexpr const char* ICON_C196_R = "iconC196_r";
  static constexpr const char* ICON_C196_S = "iconC196_s";
  // A group's place follows from its number: (212 - 100) / 16 = 7, so this is group 7 counted from
  // 0, and its first entry is at 73 + 7 * 5 = 108 in All. This holds only while every group keeps
  // its five entries.
  static constexpr const char* ICON_C212_B = "iconC212_b";
  static constexpr const char* ICON_C212_BK = "iconC212_bk";
  static constexpr const char* ICON_C212_G = "iconC212_g";
  static constexpr const char* ICON_C212_R = "iconC212_r";
  static constexpr const char* ICON_C212_S = "iconC212_s";
  static constexpr const char* ICON_C228_B = "iconC228_b";
  static constexpr const char* ICON_C228_BK = "iconC228_bk";
  static constexpr const char* ICON_C228_G = "iconC228_g";
  static constexpr const char* ICON_C228_R = "iconC228_r";
  static constexpr const char* ICON_C228_S = "iconC228_s";
  static constexpr const char* ICON_C244_B = "iconC244_b";
  static constexpr const char* ICON_C244_BK = "iconC244_bk";
  static constexpr const char* ICON_C244_G = "iconC244_g";
  static constexpr const char* ICON_C244_R = "iconC244_r";
  static constexpr const char* ICON_C244_S = "iconC244_s";
  static constexpr const char* ICON_C260_B = "iconC260_b";
  static constexpr const char* ICON_C260_BK = "iconC260_bk";
  static constexpr const char* ICON_C260_G = "iconC260_g";
  static constexpr const char* ICON_C260_R = "iconC260_r";
  static constexpr const char* ICON_C260_S = "iconC260_s";
  static constexpr const char* ICON_C276_B = "iconC276_b";
  static constexpr const char* ICON_C276_BK = "iconC276_bk";
  static constexpr const char* ICON_C276_G = "iconC276_g";
  static constexpr const char* ICON_C276_R = "iconC276_r";
  static constexpr const char* ICON_C276_S = "iconC276_s";
  static constexpr const char* ICON_C292_B = "iconC292_b";
  static constexpr const char* ICON_C292_BK = "iconC292_bk";
  static constexpr const char* ICON_C292_G = "iconC292_g";
  static constexpr const char* ICON_C292_R = "iconC292_r";
  static constexpr const char* ICON_C292_S = "iconC292_s";
  static constexpr const char* ICON_C308_B = "iconC308_b";
  static constexpr const char* ICON_C308_BK = "iconC308_bk";
  static constexpr const char* ICON_C308_G = "iconC308_g";
  static constexpr const char* ICON_C308_R = "iconC308_r";
  static constexpr const char* ICON_C308_S = "iconC308_s";
  static constexpr const char* ICON_C324_B = "iconC324_b";
  static constexpr const char* ICON_C324_BK = "iconC324_bk";
  static constexpr const char* ICON_C324_G = "iconC324_g";
  static constexpr const char* ICON_C324_R = "iconC324_r";
  static constexpr const char* ICON_C324_S = "iconC324_s";
  static constexpr const char* ICON_C340_B = "iconC340_b";
  static constexpr const char* ICON_C340_BK = "iconC340_bk";
  static constexpr const char* ICON_C340_G = "iconC340_g";
  static constexpr const char* ICON_C340_R = "iconC340_r";
  static constexpr const char* ICON_C340_S = "iconC340_s";
  static constexpr const char* ICON_C356_B = "iconC356_b";
  static constexpr const char* ICON_C356_BK = "iconC356_bk";
  static constexpr const char* ICON_C356_G = "iconC356_g";
  static constexpr const char* ICON_C356_R = "iconC356_r";
  static constexpr const char* ICON_C356_S = "iconC356_s";
  static constexpr const char* ICON_C372_B = "iconC372_b";
  static constexpr const char* ICON_C372_BK = "iconC372_bk";
  static constexpr const char* ICON_C372_G = "iconC372_g";
  static constexpr const char* ICON_C372_R = "iconC372_r";
  static constexpr const char* ICON_C372_S = "iconC372_s";
  static constexpr const char* ICON_C388_B = "iconC388_b";
  static constexpr const char* ICON_C388_BK = "iconC388_bk";
  static constexpr const char* ICON_C388_G = "iconC388_g";
  static constexpr const char* ICON_C388_R = "iconC388_r";
  static constexpr const char* ICON_C388_S = "iconC388_s";
  // The same rule as a check further down: (404 - 100) / 16 = 19, and 73 + 19 * 5 = 168 is where
  // this group starts in All.
  static constexpr const char* ICON_C404_B = "iconC404_b";
  static constexpr const char* ICON_C404_BK = "iconC404_bk";
  static constexpr const char* ICON_C404_G = "iconC404_g";
  static constexpr const char* ICON_C404_R = "iconC404_r";
  static constexpr const char* ICON_C404_S = "iconC404_s";
  static constexpr const char* ICON_C420_B = "iconC420_b";
  static constexpr const char* ICON_C420_BK = "iconC420_bk";
  static constexpr const char* ICON_C420_G = "iconC420_g";
  static constexpr const char* ICON_C420_R = "iconC420_r";
  static constexpr const char* ICON_C420_S = "iconC420_s";
  static constexpr const char* ICON_C436_B = "iconC436_b";
  static constexpr const char* ICON_C436_BK = "iconC436_bk";
  static constexpr const char* ICON_C436_G = "iconC436_g";
  static constexpr const char* ICON_C436_R = "iconC436_r";
  static constexpr const char* ICON_C436_S = "iconC436_s";
  static constexpr const char* ICON_C452_B = "iconC452_b";
  static constexpr const char* ICON_C452_BK = "iconC452_bk";
  static constexpr const char* ICON_C452_G = "iconC452_g";
  static constexpr const char* ICON_C452_R = "iconC452_r";
  static constexpr const char* ICON_C452_S = "iconC452_s";
  static constexpr const char* ICON_C468_B = "iconC468_b";
  static constexpr const char* ICON_C468_BK = "iconC468_bk";
  static constexpr const char* ICON_C468_G = "iconC468_g";
  static constexpr const char* ICON_C468_R = "iconC468_r";
  static constexpr const char* ICON_C468_S = "iconC468_s";
  static constexpr const char* ICON_C484_B = "iconC484_b";
  static constexpr const char* ICON_C484_BK = "iconC484_bk";
  static constexpr const char* ICON_C484_G = "iconC484_g";
  static constexpr const char* ICON_C484_R = "iconC484_r";
  static constexpr const char* ICON_C484_S = "iconC484_s";
  static constexpr const char* ICON_C500_B = "iconC500_b";
  static constexpr const char* ICON_C500_BK = "iconC500_bk";
  static constexpr const char* ICON_C500_G = "iconC500_g";
  static constexpr const char* ICON_C500_R = "iconC500_r";
  static constexpr const char* ICON_C500_S = "iconC500_s";
  // The last weapon group, number 26 counted from 0. It starts at 73 + 26 * 5 = 203 and ends at
  // 207, the last index of All. A new group at the end would add five to the array size.
  static constexpr const char* ICON_C516_B = "iconC516_b";
  static constexpr const char* ICON_C516_BK = "iconC516_bk";
  static constexpr const char* ICON_C516_G = "iconC516_g";
  static constexpr const char* ICON_C516_R = "iconC516_r";
  static constexpr const char* ICON_C516_S = "iconC516_s";
  // The size is written by hand and must match the entries. One entry too many does not compile,
  // but one too few does: the last slot is then null, and code that reads it as text fails at run
  // time. A constant declared above but left out here also compiles, and is missed by whoever
  // walks the list. The order is that of the declarations, which is also the byte order of the
  // names. MaterialAtlasKey joins this list, so a change here shows there too.
  static constexpr std::array<const char*, 208> All = {
      ICON_C000,
      ICON_C001,
      ICON_C002,
      ICON_C003,
      ICON_C004,
      ICON_C005,
      ICON_C005_B,
      ICON_C006,
      ICON_C007,
      ICON_C008,
      ICON_C008_O_B1,
      ICON_C009,
      ICON_C010,
      ICON_C011,
      ICON_C012,
      ICON_C013,
      ICON_C014,
      ICON_C015,
      ICON_C016,
      ICON_C017,
      ICON_C018,
      ICON_C019,
      ICON_C020,
      ICON_C021,
      ICON_C022,
      ICON_C023,
      ICON_C024,
      ICON_C025,
      ICON_C026,
      ICON_C027,
      ICON_C028,
      ICON_C029,
      ICON_C030,
      ICON_C031,
      ICON_C032,
      ICON_C033,
      ICON_C034,
      ICON_C035,
      ICON_C036,
      ICON_C037,
      ICON_C038,
      ICON_C039,
      ICON_C040,
      ICON_C041,
      ICON_C042,
      ICON_C043,
      ICON_C044,
      ICON_C045,
      ICON_C046,
      ICON_C047,
      ICON_C048,
      ICON_C049,
      ICON_C050,
      ICON_C051,
      ICON_C052,
      ICON_C053,
      ICON_C054,
      ICON_C055,
      ICON_C056,
      ICON_C057,
      ICON_C058,
      ICON_C059,
      ICON_C060,
      ICON_C061,
      ICON_C062,
      ICON_C063,
      ICON_C064,
      ICON_C065,
      ICON_C066,
      ICON_C067,
      ICON_C068,
      ICON_C069,
      ICON_C070,
      ICON_C100_B,
      ICON_C100_BK,
      ICON_C100_G,
      ICON_C100_R,
      ICON_C100_S,
      ICON_C116_B,
      ICON_C116_BK,
      ICON_C116_G,
      ICON_C116_R,
      ICON_C116_S,
      ICON_C132_B,
      ICON_C132_BK,
      ICON_C132_G,
      ICON_C132_R,
      ICON_C132_S,
      ICON_C148_B,
      ICON_C148_BK,
      ICON_C148_G,
      ICON_C148_R,
      ICON_C148_S,
      ICON_C164_B,
      ICON_C164_BK,
      ICON_C164_G,
      ICON_C164_R,
      ICON_C164_S,
      ICON_C180_B,
      ICON_C180_BK,
      ICON_C180_G,
      ICON_C180_R,
      ICON_C180_S,
      ICON_C196_B,
      ICON_C196_BK,
      ICON_C196_G,
      ICON_C196_R,
      ICON_C196_S,
      ICON_C212_B,
      ICON_C212_BK,
      ICON_C212_G,
      ICON_C212_R,
      ICON_C212_S,
      ICON_C228_B,
      ICON_C228_BK,
      ICON_C228_G,
      ICON_C228_R,
      ICON_C228_S,
      ICON_C244_B,
      ICON_C244_BK,
      ICON_C244_G,
      ICON_C244_R,
      ICON_C244_S,
      ICON_C260_B,
      ICON_C260_BK,
      ICON_C260_G,
      ICON_C260_R,
      ICON_C260_S,
      ICON_C276_B,
      ICON_C276_BK,
      ICON_C276_G,
      ICON_C276_R,
      ICON_C276_S,
      ICON_C292_B,
      ICON_C292_BK,
      ICON_C292_G,
      ICON_C292_R,
      ICON_C292_S,
      ICON_C308_B,
      ICON_C308_BK,
      ICON_C308_G,
      ICON_C308_R,
      ICON_C308_S,
      ICON_C324_B,
      ICON_C324_BK,
      ICON_C324_G,
      ICON_C324_R,
      ICON_C324_S,
      ICON_C340_B,
      ICON_C340_BK,
      ICON_C340_G,
      ICON_C340_R,
      ICON_C340_S,
      ICON_C356_B,
      ICON_C356_BK,
      ICON_C356_G,
      ICON_C356_R,
      ICON_C356_S,
      ICON_C372_B,
      ICON_C372_BK,
      ICON_C372_G,
      ICON_C372_R,
      ICON_C372_S,
      ICON_C388_B,
      ICON_C388_BK,
      ICON_C388_G,
      ICON_C388_R,
      ICON_C388_S,
      ICON_C404_B,
      ICON_C404_BK,
      ICON_C404_G,
      ICON_C404_R,
      ICON_C404_S,
      ICON_C420_B,
      ICON_C420_BK,
      ICON_C420_G,
      ICON_C420_R,
      ICON_C420_S,
      ICON_C436_B,
      ICON_C436_BK,
      ICON_C436_G,
      ICON_C436_R,
      ICON_C436_S,
      ICON_C452_B,
      ICON_C452_BK,
      ICON_C452_G,
      ICON_C452_R,
      ICON_C452_S,
      ICON_C468_B,
      ICON_C468_BK,
      ICON_C468_G,
      ICON_C468_R,
      ICON_C468_S,
      ICON_C484_B,
      ICON_C484_BK,
      ICON_C484_G,
      ICON_C484_R,
      ICON_C484_S,
      ICON_C500_B,
      ICON_C500_BK,
      ICON_C500_G,
      ICON_C500_R,
      ICON_C500_S,
      ICON_C516_B,
      ICON_C516_BK,
      ICON_C516_G,
      ICON_C516_R,
      ICON_C516_S,
  };
};

// Armour icons, one struct per series: D (157), E (105), F (189); the F series is also in
// the material atlas.
struct ArmorAtlasKeyD {
  // Plain names run from D000 to D095 without a gap, 96 in all; one suffixed extra brings the part
  // before D102 to 97 entries. Each constant holds the full sprite name, with the series letter in
  // upper case and any suffix in lower case, so a lookup that respects case needs the value and
  // not the constant's own spelling.
  static constexpr const char* ICON_D000 = "iconD000";
  // The only suffixed name among the low numbers of this series. It stands next to the plain D000
  // and takes index 1 of All.
  static constexpr const char* ICON_D000_BZ = "iconD000_bz";
  // From here to D095 an icon's index in All is its number plus 1, because of the extra entry
  // ahead: D001 is at 2, D095 at 96.
  static constexpr const char* ICON_D001 = "iconD001";
  static constexpr const char* ICON_D002 = "iconD002";
  static constexpr const char* ICON_D003 = "iconD003";
  static constexpr const char* ICON_D004 = "iconD004";
  static constexpr const char* ICON_D005 = "iconD005";
  static constexpr const char* ICON_D006 = "iconD006";
  static constexpr const char* ICON_D007 = "iconD007";
  static constexpr const char* ICON_D008 = "iconD008";
  static constexpr const char* ICON_D009 = "iconD009";
  static constexpr const char* ICON_D010 = "iconD010";
  static constexpr const char* ICON_D011 = "iconD011";
  static constexpr const char* ICON_D012 = "iconD012";
  static constexpr const char* ICON_D013 = "iconD013";
  static constexpr const char* ICON_D014 = "iconD014";
  static constexpr const char* ICON_D015 = "iconD015";
  static constexpr const char* ICON_D016 = "iconD016";
  static constexpr const char* ICON_D017 = "iconD017";
  static constexpr const char* ICON_D018 = "iconD018";
  static constexpr const char* ICON_D019 = "iconD019";
  static constexpr const char* ICON_D020 = "iconD020";
  static constexpr const char* ICON_D021 = "iconD021";
  static constexpr const char* ICON_D022 = "iconD022";
  static constexpr const char* ICON_D023 = "iconD023";
  static constexpr const char* ICON_D024 = "iconD024";
  static constexpr const char* ICON_D025 = "iconD025";
  static constexpr const char* ICON_D026 = "iconD026";
  static constexpr const char* ICON_D027 = "iconD027";
  static constexpr const char* ICON_D028 = "iconD028";
  static constexpr const char* ICON_D029 = "iconD029";
  static constexpr const char* ICON_D030 = "iconD030";
  static constexpr const char* ICON_D031 = "iconD031";
  static constexpr const char* ICON_D032 = "iconD032";
  static constexpr const char* ICON_D033 = "iconD033";
  static constexpr const char* ICON_D034 = "iconD034";
  static constexpr const char* ICON_D035 = "iconD035";
  static constexpr const char* ICON_D036 = "iconD036";
  static constexpr const char* ICON_D037 = "iconD037";
  static constexpr const char* ICON_D038 = "iconD038";
  static constexpr const char* ICON_D039 = "iconD039";
  static constexpr const char* ICON_D040 = "iconD040";
  static constexpr const char* ICON_D041 = "iconD041";
  static constexpr const char* ICON_D042 = "iconD042";
  static constexpr const char* ICON_D043 = "iconD043";
  static constexpr const char* ICON_D044 = "iconD044";
  static constexpr const char* ICON_D045 = "iconD045";
  static constexpr const char* ICON_D046 = "iconD046";
  static constexpr const char* ICON_D047 = "iconD047";
  static constexpr const char* ICON_D048 = "iconD048";
  static constexpr const char* ICON_D049 = "iconD049";
  static constexpr const char* ICON_D050 = "iconD050";
  static constexpr const char* ICON_D051 = "iconD051";
  static constexpr const char* ICON_D052 = "iconD052";
  static constexpr const char* ICON_D053 = "iconD053";
  static constexpr const char* ICON_D054 = "iconD054";
  static constexpr const char* ICON_D055 = "iconD055";
  static constexpr const char* ICON_D056 = "iconD056";
  static constexpr const char* ICON_D057 = "iconD057";
  static constexpr const char* ICON_D058 = "iconD058";
  static constexpr const char* ICON_D059 = "iconD059";
  static constexpr const char* ICON_D060 = "iconD060";
  static constexpr const char* ICON_D061 = "iconD061";
  static constexpr const char* ICON_D062 = "iconD062";
  static constexpr const char* ICON_D063 = "iconD063";
  static constexpr const char* ICON_D064 = "iconD064";
  static constexpr const char* ICON_D065 = "iconD065";
  static constexpr const char* ICON_D066 = "iconD066";
  static constexpr const char* ICON_D067 = "iconD067";
  static constexpr const char* ICON_D068 = "iconD068";
  static constexpr const char* ICON_D069 = "iconD069";
  static constexpr const char* ICON_D070 = "iconD070";
  static constexpr const char* ICON_D071 = "iconD071";
  static constexpr const char* ICON_D072 = "iconD072";
  static constexpr const char* ICON_D073 = "iconD073";
  static constexpr const char* ICON_D074 = "iconD074";
  static constexpr const char* ICON_D075 = "iconD075";
  static constexpr const char* ICON_D076 = "iconD076";
  static constexpr const char* ICON_D077 = "iconD077";
  static constexpr const char* ICON_D078 = "iconD078";
  static constexpr const char* ICON_D079 = "iconD079";
  static constexpr const char* ICON_D080 = "iconD080";
  static constexpr const char* ICON_D081 = "iconD081";
  static constexpr const char* ICON_D082 = "iconD082";
  static constexpr const char* ICON_D083 = "iconD083";
  static constexpr const char* ICON_D084 = "iconD084";
  static constexpr const char* ICON_D085 = "iconD085";
  static constexpr const char* ICON_D086 = "iconD086";
  static constexpr const char* ICON_D087 = "iconD087";
  static constexpr const char* ICON_D088 = "iconD088";
  static constexpr const char* ICON_D089 = "iconD089";
  static constexpr const char* ICON_D090 = "iconD090";
  static constexpr const char* ICON_D091 = "iconD091";
  static constexpr const char* ICON_D092 = "iconD092";
  static constexpr const char* ICON_D093 = "iconD093";
  static constexpr const char* ICON_D094 = "iconD094";
  // The last plain name of the series. D096 to D101 are not used, and from D102 on a number exists
  // only with a suffix.
  static constexpr const char* ICON_D095 = "iconD095";
  // Groups of three start here, in the order bz, g, s. The weapon groups have five entries and
  // other suffixes, so a suffix that is valid for one series cannot be assumed for another. This
  // group takes indices 97 to 99 of All.
  static constexpr const char* ICON_D102_BZ = "iconD102_bz";
  static constexpr const char* ICON_D102_G = "iconD102_g";
  static constexpr const char* ICON_D102_S = "iconD102_s";
  // The group numbers rise by 11: 102, 113, 124 up to 311. That is (311 - 102) / 11 + 1 = 20
  // groups of three, 60 names, which with the 97 before them makes 157.
  static constexpr const char* ICON_D113_BZ = "iconD113_bz";
  static constexpr const char* ICON_D113_G = "iconD113_g";
  static constexpr const char* ICON_D113_S = "iconD113_s";
  static constexpr const char* ICON_D124_BZ = "iconD124_bz";
  static constexpr const char* ICON_D124_G = "iconD124_g";
  static constexpr const char* ICON_D124_S = "iconD124_s";
  static constexpr const char* ICON_D135_BZ = "iconD135_bz";
  static constexpr const char* ICON_D135_G = "iconD135_g";
  static constexpr const char* ICON_D135_S = "iconD135_s";
  static constexpr const char* ICON_D146_BZ = "iconD146_bz";
  static constexpr const char* ICON_D146_G = "iconD146_g";
  static constexpr const char* ICON_D146_S = "iconD146_s";
  static constexpr const char* ICON_D157_BZ = "iconD157_bz";
  static constexpr const char* ICON_D157_G = "iconD157_g";
  static constexpr const char* ICON_D157_S = "iconD157_s";
  static constexpr const char* ICON_D168_BZ = "iconD168_bz";
  static constexpr const char* ICON_D168_G = "iconD168_g";
  static constexpr const char* ICON_D168_S = "iconD168_s";
  static constexpr const char* ICON_D179_BZ = "iconD179_bz";
  static constexpr const char* ICON_D179_G = "iconD179_g";
  static constexpr const char* ICON_D179_S = "iconD179_s";
  static constexpr const char* ICON_D190_BZ = "iconD190_bz";
  static constexpr const char* ICON_D190_G = "iconD190_g";
  static constexpr const char* ICON_D190_S = "iconD190_s";
  static constexpr const char* ICON_D201_BZ = "iconD201_bz";
  static constexpr const char* ICON_D201_G = "iconD201_g";
  static constexpr const char* ICON_D201_S = "iconD201_s";
  // To find a group in All, count it from D102: (212 - 102) / 11 = 10, so this one starts at 97 +
  // 10 * 3 = 127.
  static constexpr const char* ICON_D212_BZ = "iconD212_bz";
  static constexpr const char* ICON_D212_G = "iconD212_g";
  static constexpr const char* ICON_D212_S = "iconD212_s";
  static constexpr const char* ICON_D223_BZ = "iconD223_bz";
  static constexpr const char* ICON_D223_G = "iconD223_g";
  static constexpr const char* ICON_D223_S = "iconD223_s";
  static constexpr const char* ICON_D234_BZ = "iconD234_bz";
  static constexpr const char* ICON_D234_G = "iconD234_g";
  static constexpr const char* ICON_D234_S = "iconD234_s";
  static constexpr const char* ICON_D245_BZ = "iconD245_bz";
  static constexpr const char* ICON_D245_G = "iconD245_g";
  static constexpr const char* ICON_D245_S = "iconD245_s";
  static constexpr const char* ICON_D256_BZ = "iconD256_bz";
  static constexpr const char* ICON_D256_G = "iconD256_g";
  static constexpr const char* ICON_D256_S = "iconD256_s";
  static constexpr const char* ICON_D267_BZ = "iconD267_bz";
  static constexpr const char* ICON_D267_G = "iconD267_g";
  static constexpr const char* ICON_D267_S = "iconD267_s";
  static constexpr const char* ICON_D278_BZ = "iconD278_bz";
  static constexpr const char* ICON_D278_G = "iconD278_g";
  static constexpr const char* ICON_D278_S = "iconD278_s";
  static constexpr const char* ICON_D289_BZ = "iconD289_bz";
  static constexpr const char* ICON_D289_G = "iconD289_g";
  static constexpr const char* ICON_D289_S = "iconD289_s";
  static constexpr const char* ICON_D300_BZ = "iconD300_bz";
  static constexpr const char* ICON_D300_G = "iconD300_g";
  static constexpr const char* ICON_D300_S = "iconD300_s";
  // The last group, number 19 counted from 0, at 97 + 19 * 3 = 154 to 156, the end of All.
  static constexpr const char* ICON_D311_BZ = "iconD311_bz";
  static constexpr const char* ICON_D311_G = "iconD311_g";
  static constexpr const char* ICON_D311_S = "iconD311_s";

  // The size must be raised by hand with each added entry, as too short a list leaves null at its
  // end without a compile error. ArmorAtlasKey puts this list first, so these 157 entries keep
  // their indices there, and any entry added here moves the E and F series up by one in the joined
  // list.
  static constexpr std::array<const char*, 157> All = {
      ICON_D000,
      ICON_D000_BZ,
      ICON_D001,
      ICON_D002,
      ICON_D003,
      ICON_D004,
      ICON_D005,
      ICON_D006,
      ICON_D007,
      ICON_D008,
      ICON_D009,
      ICON_D010,
      ICON_D011,
      ICON_D012,
      ICON_D013,
      ICON_D014,
      ICON_D015,
      ICON_D016,
      ICON_D017,
      ICON_D018,
      ICON_D019,
      ICON_D020,
      ICON_D021,
      ICON_D022,
      ICON_D023,
      ICON_D024,
      ICON_D025,
      ICON_D026,
      ICON_D027,
      ICON_D028,
      ICON_D029,
      ICON_D030,
      ICON_D031,
      ICON_D032,
      ICON_D033,
      ICON_D034,
      ICON_D035,
      ICON_D036,
      ICON_D037,
      ICON_D038,
      ICON_D039,
      ICON_D040,
      ICON_D041,
      ICON_D042,
      ICON_D043,
      ICON_D044,
      ICON_D045,
      ICON_D046,
      ICON_D047,
      ICON_D048,
      ICON_D049,
      ICON_D050,
      ICON_D051,
      ICON_D052,
      ICON_D053,
      ICON_D054,
      ICON_D055,
      ICON_D056,
      ICON_D057,
      ICON_D058,
      ICON_D059,
      ICON_D060,
      ICON_D061,
      ICON_D062,
      ICON_D063,
      ICON_D064,
      ICON_D065,
      ICON_D066,
      ICON_D067,
      ICON_D068,
      ICON_D069,
      ICON_D070,
      ICON_D071,
      ICON_D072,
      ICON_D073,
      ICON_D074,
      ICON_D075,
      ICON_D076,
      ICON_D077,
      ICON_D078,
      ICON_D079,
      ICON_D080,
      ICON_D081,
      ICON_D082,
      ICON_D083,
      ICON_D084,
      ICON_D085,
      ICON_D086,
      ICON_D087,
      ICON_D088,
      ICON_D089,
      ICON_D090,
      ICON_D091,
      ICON_D092,
      ICON_D093,
      ICON_D094,
      ICON_D095,
      ICON_D102_BZ,
      ICON_D102_G,
      ICON_D102_S,
      ICON_D113_BZ,
      ICON_D113_G,
      ICON_D113_S,
      ICON_D124_BZ,
      ICON_D124_G,
      ICON_D124_S,
      ICON_D135_BZ,
      ICON_D135_G,
      ICON_D135_S,
      ICON_D146_BZ,
      ICON_D146_G,
      ICON_D146_S,
      ICON_D157_BZ,
      ICON_D157_G,
      ICON_D157_S,
      ICON_D168_BZ,
      ICON_D168_G,
      ICON_D168_S,
      ICON_D179_BZ,
      ICON_D179_G,
      ICON_D179_S,
      ICON_D190_BZ,
      ICON_D190_G,
      ICON_D190_S,
      ICON_D201_BZ,
      ICON_D201_G,
      ICON_D201_S,
      ICON_D212_BZ,
      ICON_D212_G,
      ICON_D212_S,
      ICON_D223_BZ,
      ICON_D223_G,
      ICON_D223_S,
      ICON_D234_BZ,
      ICON_D234_G,
      ICON_D234_S,
      ICON_D245_BZ,
      ICON_D245_G,
      ICON_D245_S,
      ICON_D256_BZ,
      ICON_D256_G,
      ICON_D256_S,
      ICON_D267_BZ,
      ICON_D267_G,
      ICON_D267_S,
      ICON_D278_BZ,
      ICON_D278_G,
      ICON_D278_S,
      ICON_D289_BZ,
      ICON_D289_G,
      ICON_D289_S,
      ICON_D300_BZ,
      ICON_D300_G,
      ICON_D300_S,
      ICON_D311_BZ,
      ICON_D311_G,
      ICON_D311_S,
  };
};

// The E series kept as its own struct, so that it can be listed alone as well as joined into
// ArmorAtlasKey. Unlike the other lettered series it has no groups that repeat one number with
// several suffixes; its high numbers carry one suffix each.
struct ArmorAtlasKeyE {
  // Plain names run from E000 to E089 without a gap. Up to E009 the number is also the index in
  // All.
  static constexpr const char* ICON_E000 = "iconE000";
  static constexpr const char* ICON_E001 = "iconE001";
  static constexpr const char* ICON_E002 = "iconE002";
  static constexpr const char* ICON_E003 = "iconE003";
  static constexpr const char* ICON_E004 = "iconE004";
  static constexpr const char* ICON_E005 = "iconE005";
  static constexpr const char* ICON_E006 = "iconE006";
  static constexpr const char* ICON_E007 = "iconE007";
  static constexpr const char* ICON_E008 = "iconE008";
  static constexpr const char* ICON_E009 = "iconE009";
  // An extra beside the plain E009. It takes index 10 of All, so the plain icons after it, E010 to
  // E089, sit at their number plus 1: E010 at 11, E089 at 90.
  static constexpr const char* ICON_E009_RF = "iconE009_rf";
  static constexpr const char* ICON_E010 = "iconE010";
  static constexpr const char* ICON_E011 = "iconE011";
  static constexpr const char* ICON_E012 = "iconE012";
  static constexpr const char* ICON_E013 = "iconE013";
  static constexpr const char* ICON_E014 = "iconE014";
  static constexpr const char* ICON_E015 = "iconE015";
  static constexpr const char* ICON_E016 = "iconE016";
  static constexpr const char* ICON_E017 = "iconE017";
  static constexpr const char* ICON_E018 = "iconE018";
  static constexpr const char* ICON_E019 = "iconE019";
  static constexpr const char* ICON_E020 = "iconE020";
  static constexpr const char* ICON_E021 = "iconE021";
  static constexpr const char* ICON_E022 = "iconE022";
  static constexpr const char* ICON_E023 = "iconE023";
  static constexpr const char* ICON_E024 = "iconE024";
  static constexpr const char* ICON_E025 = "iconE025";
  static constexpr const char* ICON_E026 = "iconE026";
  static constexpr const char* ICON_E027 = "iconE027";
  static constexpr const char* ICON_E028 = "iconE028";
  static constexpr const char* ICON_E029 = "iconE029";
  static constexpr const char* ICON_E030 = "iconE030";
  static constexpr const char* ICON_E031 = "iconE031";
  static constexpr const char* ICON_E032 = "iconE032";
  static constexpr const char* ICON_E033 = "iconE033";
  static constexpr const char* ICON_E034 = "iconE034";
  static constexpr const char* ICON_E035 = "iconE035";
  static constexpr const char* ICON_E036 = "iconE036";
  static constexpr const char* ICON_E037 = "iconE037";
  static constexpr const char* ICON_E038 = "iconE038";
  static constexpr const char* ICON_E039 = "iconE039";
  static constexpr const char* ICON_E040 = "iconE040";
  static constexpr const char* ICON_E041 = "iconE041";
  static constexpr const char* ICON_E042 = "iconE042";
  static constexpr const char* ICON_E043 = "iconE043";
  static constexpr const char* ICON_E044 = "iconE044";
  static constexpr const char* ICON_E045 = "iconE045";
  static constexpr const char* ICON_E046 = "iconE046";
  static constexpr const char* ICON_E047 = "iconE047";
  static constexpr const char* ICON_E048 = "iconE048";
  static constexpr const char* ICON_E049 = "iconE049";
  static constexpr const char* ICON_E050 = "iconE050";
  static constexpr const char* ICON_E051 = "iconE051";
  static constexpr const char* ICON_E052 = "iconE052";
  static constexpr const char* ICON_E053 = "iconE053";
  static constexpr const char* ICON_E054 = "iconE054";
  static constexpr const char* ICON_E055 = "iconE055";
  static constexpr const char* ICON_E056 = "iconE056";
  static constexpr const char* ICON_E057 = "iconE057";
  static constexpr const char* ICON_E058 = "iconE058";
  static constexpr const char* ICON_E059 = "iconE059";
  static constexpr const char* ICON_E060 = "iconE060";
  static constexpr const char* ICON_E061 = "iconE061";
  static constexpr const char* ICON_E062 = "iconE062";
  static constexpr const char* ICON_E063 = "iconE063";
  static constexpr const char* ICON_E064 = "iconE064";
  static constexpr const char* ICON_E065 = "iconE065";
  static constexpr const char* ICON_E066 = "iconE066";
  static constexpr const char* ICON_E067 = "iconE067";
  static constexpr const char* ICON_E068 = "iconE068";
  static constexpr const char* ICON_E069 = "iconE069";
  static constexpr const char* ICON_E070 = "iconE070";
  static constexpr const char* ICON_E071 = "iconE071";
  static constexpr const char* ICON_E072 = "iconE072";
  static constexpr const char* ICON_E073 = "iconE073";
  static constexpr const char* ICON_E074 = "iconE074";
  static constexpr const char* ICON_E075 = "iconE075";
  static constexpr const char* ICON_E076 = "iconE076";
  static constexpr const char* ICON_E077 = "iconE077";
  static constexpr const char* ICON_E078 = "iconE078";
  static constexpr const char* ICON_E079 = "iconE079";
  static constexpr const char* ICON_E080 = "iconE080";
  static constexpr const char* ICON_E081 = "iconE081";
  static constexpr const char* ICON_E082 = "iconE082";
  static constexpr const char* ICON_E083 = "iconE083";
  static constexpr const char* ICON_E084 = "iconE084";
  static constexpr const char* ICON_E085 = "iconE085";
  static constexpr const char* ICON_E086 = "iconE086";
  static constexpr const char* ICON_E087 = "iconE087";
  static constexpr const char* ICON_E088 = "iconE088";
  static constexpr const char* ICON_E089 = "iconE089";
  // Number 89 exists both plain and with this suffix, as 9 does; no other number of the series
  // appears twice. It takes index 91 of All.
  static constexpr const char* ICON_E089_RF = "iconE089_rf";
  // E090 is not used. From here on the numbers are odd only, and the suffix alternates between b
  // and rf, so the number decides which one exists: E091 has b and no rf, E093 has rf and no b.
  // Asking for the other suffix gives a name that is not in the list.
  static constexpr const char* ICON_E091_B = "iconE091_b";
  // The rf names are four apart, 89, 93, 97 up to 113, and the b names lie midway between them,
  // 91, 95 up to 115. In this part the remainder of the number divided by 4 tells them apart: 93
  // leaves 1 and has rf, 95 leaves 3 and has b.
  static constexpr const char* ICON_E093_RF = "iconE093_rf";
  static constexpr const char* ICON_E095_B = "iconE095_b";
  static constexpr const char* ICON_E097_RF = "iconE097_rf";
  static constexpr const char* ICON_E099_B = "iconE099_b";
  static constexpr const char* ICON_E101_RF = "iconE101_rf";
  static constexpr const char* ICON_E103_B = "iconE103_b";
  static constexpr const char* ICON_E105_RF = "iconE105_rf";
  static constexpr const char* ICON_E107_B = "iconE107_b";
  static constexpr const char* ICON_E109_RF = "iconE109_rf";
  static constexpr const char* ICON_E111_B = "iconE111_b";
  static constexpr const char* ICON_E113_RF = "iconE113_rf";
  // The end of the alternating run. From E091 the index in All is 92 + (number - 91) / 2, so this
  // icon is at 92 + 12 = 104, the last one.
  static constexpr const char* ICON_E115_B = "iconE115_b";

  // The size adds up from 90 plain names, the two rf extras at 9 and 89, and the 13 odd numbers
  // from 91 to 115: 90 + 2 + 13 = 105. Keep it equal to the entries below. In ArmorAtlasKey these
  // entries follow the 157 of the D series, so E000 is at 157 there.
  static constexpr std::array<const char*, 105> All = {
      ICON_E000,
      ICON_E001,
      ICON_E002,
      ICON_E003,
      ICON_E004,
      ICON_E005,
      ICON_E006,
      ICON_E007,
      ICON_E008,
      ICON_E009,
      ICON_E009_RF,
      ICON_E010,
      ICON_E011,
      ICON_E012,
      ICON_E013,
      ICON_E014,
      ICON_E015,
      ICON_E016,
      ICON_E017,
      ICON_E018,
      ICON_E019,
      ICON_E020,
      ICON_E021,
      ICON_E022,
      ICON_E023,
      ICON_E024,
      ICON_E025,
      ICON_E026,
      ICON_E027,
      ICON_E028,
      ICON_E029,
      ICON_E030,
      ICON_E031,
      ICON_E032,
      ICON_E033,
      ICON_E034,
      ICON_E035,
      ICON_E036,
      ICON_E037,
      ICON_E038,
      ICON_E039,
      ICON_E040,
      ICON_E041,
      ICON_E042,
      ICON_E043,
      ICON_E044,
      ICON_E045,
      ICON_E046,
      ICON_E047,
      ICON_E048,
      ICON_E049,
      ICON_E050,
      ICON_E051,
      ICON_E052,
      ICON_E053,
      ICON_E054,
      ICON_E055,
      ICON_E056,
      ICON_E057,
      ICON_E058,
      ICON_E059,
      ICON_E060,
      ICON_E061,
      ICON_E062,
      ICON_E063,
      ICON_E064,
      ICON_E065,
      ICON_E066,
      ICON_E067,
      ICON_E068,
      ICON_E069,
      ICON_E070,
      ICON_E071,
      ICON_E072,
      ICON_E073,
      ICON_E074,
      ICON_E075,
      ICON_E076,
      ICON_E077,
      ICON_E078,
      ICON_E079,
      ICON_E080,
      ICON_E081,
      ICON_E082,
      ICON_E083,
      ICON_E084,
      ICON_E085,
      ICON_E086,
      ICON_E087,
      ICON_E088,
      ICON_E089,
      ICON_E089_RF,
      ICON_E091_B,
      ICON_E093_RF,
      ICON_E095_B,
      ICON_E097_RF,
      ICON_E099_B,
      ICON_E101_RF,
      ICON_E103_B,
      ICON_E105_RF,
      ICON_E107_B,
      ICON_E109_RF,
      ICON_E111_B,
      ICON_E113_RF,
      ICON_E115_B,
  };
};

// The F series is separate from D and E because two atlas lists are built from it: ArmorAtlasKey
// and MaterialAtlasKey both inherit it. A name added or removed here changes both. A name such as
// "iconF000" also does not tell which of the two atlases it is meant for, so the caller has to
// know the atlas as well.
struct ArmorAtlasKeyF {
  // Plain names run from F000 to F119 without a gap and without extras, so here the number is the
  // index in All: F000 at 0, F119 at 119.
  static constexpr const char* ICON_F000 = "iconF000";
  static constexpr const char* ICON_F001 = "iconF001";
  static constexpr const char* ICON_F002 = "iconF002";
  static constexpr const char* ICON_F003 = "iconF003";
  static constexpr const char* ICON_F004 = "iconF004";
  static constexpr const char* ICON_F005 = "iconF005";
  static constexpr const char* ICON_F006 = "iconF006";
  static constexpr const char* ICON_F007 = "iconF007";
  static constexpr const char* ICON_F008 = "iconF008";
  static constexpr const char* ICON_F009 = "iconF009";
  static constexpr const char* ICON_F010 = "iconF010";
  static constexpr const char* ICON_F011 = "iconF011";
  static constexpr const char* ICON_F012 = "iconF012";
  static constexpr const char* ICON_F013 = "iconF013";
  static constexpr const char* ICON_F014 = "iconF014";
  static constexpr const char* ICON_F015 = "iconF015";
  static constexpr const char* ICON_F016 = "iconF016";
  static constexpr const char* ICON_F017 = "iconF017";
  static constexpr const char* ICON_F018 = "iconF018";
  static constexpr const char* ICON_F019 = "iconF019";
  static constexpr const char* ICON_F020 = "iconF020";
  static constexpr const char* ICON_F021 = "iconF021";
  static constexpr const char* ICON_F022 = "iconF022";
  static constexpr const char* ICON_F023 = "iconF023";
  static constexpr const char* ICON_F024 = "iconF024";
  static constexpr const char* ICON_F025 = "iconF025";
  static constexpr const char* ICON_F026 = "iconF026";
  static constexpr const char* ICON_F027 = "iconF027";
  static constexpr const char* ICON_F028 = "iconF028";
  static constexpr const char* ICON_F029 = "iconF029";
  static constexpr const char* ICON_F030 = "iconF030";
  static constexpr const char* ICON_F031 = "iconF031";
  static constexpr const char* ICON_F032 = "iconF032";
  static constexpr const char* ICON_F033 = "iconF033";
  static constexpr const char* ICON_F034 = "iconF034";
  static constexpr const char* ICON_F035 = "iconF035";
  static constexpr const char* ICON_F036 = "iconF036";
  static constexpr const char* ICON_F037 = "iconF037";
  static constexpr const char* ICON_F038 = "iconF038";
  static constexpr const char* ICON_F039 = "iconF039";
  static constexpr const char* ICON_F040 = "iconF040";
  static constexpr const char* ICON_F041 = "iconF041";
  static constexpr const char* ICON_F042 = "iconF042";
  static constexpr const char* ICON_F043 = "iconF043";
  static constexpr const char* ICON_F044 = "iconF044";
  static constexpr const char* ICON_F045 = "iconF045";
  static constexpr const char* ICON_F046 = "iconF046";
  static constexpr const char* ICON_F047 = "iconF047";
  static constexpr const char* ICON_F048 = "iconF048";
  static constexpr const char* ICON_F049 = "iconF049";
  static constexpr const char* ICON_F050 = "iconF050";
  static constexpr const char* ICON_F051 = "iconF051";
  static constexpr const char* ICON_F052 = "iconF052";
  static constexpr const char* ICON_F053 = "iconF053";
  static constexpr const char* ICON_F054 = "iconF054";
  static constexpr const char* ICON_F055 = "iconF055";
  static constexpr const char* ICON_F056 = "iconF056";
  static constexpr const char* ICON_F057 = "iconF057";
  static constexpr const char* ICON_F058 = "iconF058";
  static constexpr const char* ICON_F059 = "iconF059";
  static constexpr const char* ICON_F060 = "iconF060";
  static constexpr const char* ICON_F061 = "iconF061";
  static constexpr const char* ICON_F062 = "iconF062";
  static constexpr const char* ICON_F063 = "iconF063";
  static constexpr const char* ICON_F064 = "iconF064";
  static constexpr const char* ICON_F065 = "iconF065";
  static constexpr const char* ICON_F066 = "iconF066";
  static constexpr const char* ICON_F067 = "iconF067";
  static constexpr const char* ICON_F068 = "iconF068";
  static constexpr const char* ICON_F069 = "iconF069";
  static constexpr const char* ICON_F070 = "iconF070";
  static constexpr const char* ICON_F071 = "iconF071";
  static constexpr const char* ICON_F072 = "iconF072";
  static constexpr const char* ICON_F073 = "iconF073";
  static constexpr const char* ICON_F074 = "iconF074";
  static constexpr const char* ICON_F075 = "iconF075";
  static constexpr const char* ICON_F076 = "iconF076";
  static constexpr const char* ICON_F077 = "iconF077";
  static constexpr const char* ICON_F078 = "iconF078";
  static constexpr const char* ICON_F079 = "iconF079";
  static constexpr const char* ICON_F080 = "iconF080";
  static constexpr const char* ICON_F081 = "iconF081";
  static constexpr const char* ICON_F082 = "iconF082";
  static constexpr const char* ICON_F083 = "iconF083";
  static constexpr const char* ICON_F084 = "iconF084";
  static constexpr const char* ICON_F085 = "iconF085";
  static constexpr const char* ICON_F086 = "iconF086";
  static constexpr const char* ICON_F087 = "iconF087";
  static constexpr const char* ICON_F088 = "iconF088";
  static constexpr const char* ICON_F089 = "iconF089";
  static constexpr const char* ICON_F090 = "iconF090";
  static constexpr const char* ICON_F091 = "iconF091";
  static constexpr const char* ICON_F092 = "iconF092";
  static constexpr const char* ICON_F093 = "iconF093";
  static constexpr const char* ICON_F094 = "iconF094";
  static constexpr const char* ICON_F095 = "iconF095";
  static constexpr const char* ICON_F096 = "iconF096";
  static constexpr const char* ICON_F097 = "iconF097";
  static constexpr const char* ICON_F098 = "iconF098";
  static constexpr const char* ICON_F099 = "iconF099";
  static constexpr const char* ICON_F100 = "iconF100";
  static constexpr const char* ICON_F101 = "iconF101";
  static constexpr const char* ICON_F102 = "iconF102";
  static constexpr const char* ICON_F103 = "iconF103";
  static constexpr const char* ICON_F104 = "iconF104";
  static constexpr const char* ICON_F105 = "iconF105";
  static constexpr const char* ICON_F106 = "iconF106";
  static constexpr const char* ICON_F107 = "iconF107";
  static constexpr const char* ICON_F108 = "iconF108";
  static constexpr const char* ICON_F109 = "iconF109";
  static constexpr const char* ICON_F110 = "iconF110";
  static constexpr const char* ICON_F111 = "iconF111";
  static constexpr const char* ICON_F112 = "iconF112";
  static constexpr const char* ICON_F113 = "iconF113";
  static constexpr const char* ICON_F114 = "iconF114";
  static constexpr const char* ICON_F115 = "iconF115";
  static constexpr const char* ICON_F116 = "iconF116";
  static constexpr const char* ICON_F117 = "iconF117";
  static constexpr const char* ICON_F118 = "iconF118";
  // The last plain name of the series. F120 to F135 are not used, and each later number exists
  // only with a suffix.
  static constexpr const char* ICON_F119 = "iconF119";
  // Groups of three start here, in the order b, g, r. They lack the bk and s that the weapon
  // groups have, which matters to code that builds names for a material list holding both series.
  // This group takes indices 120 to 122 of All.
  static constexpr const char* ICON_F136_B = "iconF136_b";
  static constexpr const char* ICON_F136_G = "iconF136_g";
  static constexpr const char* ICON_F136_R = "iconF136_r";
  // The group numbers rise by 8: 136, 144 up to 312. That is (312 - 136) / 8 + 1 = 23 groups of
  // three, 69 names, which with the 120 plain ones makes 189.
  static constexpr const char* ICON_F144_B = "iconF144_b";
  static constexpr const char* ICON_F144_G = "iconF144_g";
  static constexpr const char* ICON_F144_R = "iconF144_r";
  static constexpr const char* ICON_F152_B = "iconF152_b";
  static constexpr const char* ICON_F152_G = "iconF152_g";
  static constexpr const char* ICON_F152_R = "iconF152_r";
  static constexpr const char* ICON_F160_B = "iconF160_b";
  static constexpr const char* ICON_F160_G = "iconF160_g";
  static constexpr const char* ICON_F160_R = "iconF160_r";
  static constexpr const char* ICON_F168_B = "iconF168_b";
  static constexpr const char* ICON_F168_G = "iconF168_g";
  static constexpr const char* ICON_F168_R = "iconF168_r";
  static constexpr const char* ICON_F176_B = "iconF176_b";
  static constexpr const char* ICON_F176_G = "iconF176_g";
  static constexpr const char* ICON_F176_R = "iconF176_r";
  static constexpr const char* ICON_F184_B = "iconF184_b";
  static constexpr const char* ICON_F184_G = "iconF184_g";
  static constexpr const char* ICON_F184_R = "iconF184_r";
  static constexpr const char* ICON_F192_B = "iconF192_b";
  static constexpr const char* ICON_F192_G = "iconF192_g";
  static constexpr const char* ICON_F192_R = "iconF192_r";
  static constexpr const char* ICON_F200_B = "iconF200_b";
  static constexpr const char* ICON_F200_G = "iconF200_g";
  static constexpr const char* ICON_F200_R = "iconF200_r";
  static constexpr const char* ICON_F208_B = "iconF208_b";
  static constexpr const char* ICON_F208_G = "iconF208_g";
  static constexpr const char* ICON_F208_R = "iconF208_r";
  static constexpr const char* ICON_F216_B = "iconF216_b";
  static constexpr const char* ICON_F216_G = "iconF216_g";
  static constexpr const char* ICON_F216_R = "iconF216_r";
  // Counted from F136 this is group (224 - 136) / 8 = 11, so it starts at 120 + 11 * 3 = 153 in
  // All.
  static constexpr const char* ICON_F224_B = "iconF224_b";
  static constexpr const char* ICON_F224_G = "iconF224_g";
  static constexpr const char* ICON_F224_R = "iconF224_r";
  static constexpr const char* ICON_F232_B = "iconF232_b";
  static constexpr const char* ICON_F232_G = "iconF232_g";
  static constexpr const char* ICON_F232_R = "iconF232_r";
  static constexpr const char* ICON_F240_B = "iconF240_b";
  static constexpr const char* ICON_F240_G = "iconF240_g";
  static constexpr const char* ICON_F240_R = "iconF240_r";
  static constexpr const char* ICON_F248_B = "iconF248_b";
  static constexpr const char* ICON_F248_G = "iconF248_g";
  static constexpr const char* ICON_F248_R = "iconF248_r";
  static constexpr const char* ICON_F256_B = "iconF256_b";
  static constexpr const char* ICON_F256_G = "iconF256_g";
  static constexpr const char* ICON_F256_R = "iconF256_r";
  static constexpr const char* ICON_F264_B = "iconF264_b";
  static constexpr const char* ICON_F264_G = "iconF264_g";
  static constexpr const char* ICON_F264_R = "iconF264_r";
  static constexpr const char* ICON_F272_B = "iconF272_b";
  static constexpr const char* ICON_F272_G = "iconF272_g";
  static constexpr const char* ICON_F272_R = "iconF272_r";
  static constexpr const char* ICON_F280_B = "iconF280_b";
  static constexpr const char* ICON_F280_G = "iconF280_g";
  static constexpr const char* ICON_F280_R = "iconF280_r";
  static constexpr const char* ICON_F288_B = "iconF288_b";
  static constexpr const char* ICON_F288_G = "iconF288_g";
  static constexpr const char* ICON_F288_R = "iconF288_r";
  static constexpr const char* ICON_F296_B = "iconF296_b";
  static constexpr const char* ICON_F296_G = "iconF296_g";
  static constexpr const char* ICON_F296_R = "iconF296_r";
  static constexpr const char* ICON_F304_B = "iconF304_b";
  static constexpr const char* ICON_F304_G = "iconF304_g";
  static constexpr const char* ICON_F304_R = "iconF304_r";
  // The last group, number 22 counted from 0, at 120 + 22 * 3 = 186 to 188, the end of All.
  static constexpr const char* ICON_F312_B = "iconF312_b";
  static constexpr const char* ICON_F312_G = "iconF312_g";
  static constexpr const char* ICON_F312_R = "iconF312_r";

  // The size feeds the joined lists: JoinKeys takes the lengths from the array types, so raising
  // this to 190 makes the armour list 452 and the material list 398 with no edit there. A null
  // left by too large a size would be copied into both as well.
  static constexpr std::array<const char*, 189> All = {
      ICON_F000,
      ICON_F001,
      ICON_F002,
      ICON_F003,
      ICON_F004,
      ICON_F005,
      ICON_F006,
      ICON_F007,
      ICON_F008,
      ICON_F009,
      ICON_F010,
      ICON_F011,
      ICON_F012,
      ICON_F013,
      ICON_F014,
      ICON_F015,
      ICON_F016,
      ICON_F017,
      ICON_F018,
      ICON_F019,
      ICON_F020,
      ICON_F021,
      ICON_F022,
      ICON_F023,
      ICON_F024,
      ICON_F025,
      ICON_F026,
      ICON_F027,
      ICON_F028,
      ICON_F029,
      ICON_F030,
      ICON_F031,
      ICON_F032,
      ICON_F033,
      ICON_F034,
      ICON_F035,
      ICON_F036,
      ICON_F037,
      ICON_F038,
      ICON_F039,
      ICON_F040,
      ICON_F041,
      ICON_F042,
      ICON_F043,
      ICON_F044,
      ICON_F045,
      ICON_F046,
      ICON_F047,
      ICON_F048,
      ICON_F049,
      ICON_F050,
      ICON_F051,
      ICON_F052,
      ICON_F053,
      ICON_F054,
      ICON_F055,
      ICON_F056,
      ICON_F057,
      ICON_F058,
      ICON_F059,
      ICON_F060,
      ICON_F061,
      ICON_F062,
      ICON_F063,
      ICON_F064,
      ICON_F065,
      ICON_F066,
      ICON_F067,
      ICON_F068,
      ICON_F069,
      ICON_F070,
      ICON_F071,
      ICON_F072,
      ICON_F073,
      ICON_F074,
      ICON_F075,
      ICON_F076,
      ICON_F077,
      ICON_F078,
      ICON_F079,
      ICON_F080,
      ICON_F081,
      ICON_F082,
      ICON_F083,
      ICON_F084,
      ICON_F085,
      ICON_F086,
      ICON_F087,
      ICON_F088,
      ICON_F089,
      ICON_F090,
      ICON_F091,
      ICON_F092,
      ICON_F093,
      ICON_F094,
      ICON_F095,
      ICON_F096,
      ICON_F097,
      ICON_F098,
      ICON_F099,
      ICON_F100,
      ICON_F101,
      ICON_F102,
      ICON_F103,
      ICON_F104,
      ICON_F105,
      ICON_F106,
      ICON_F107,
      ICON_F108,
      ICON_F109,
      ICON_F110,
      ICON_F111,
      ICON_F112,
      ICON_F113,
      ICON_F114,
      ICON_F115,
      ICON_F116,
      ICON_F117,
      ICON_F118,
      ICON_F119,
      ICON_F136_B,
      ICON_F136_G,
      ICON_F136_R,
      ICON_F144_B,
      ICON_F144_G,
      ICON_F144_R,
      ICON_F152_B,
      ICON_F152_G,
      ICON_F152_R,
      ICON_F160_B,
      ICON_F160_G,
      ICON_F160_R,
      ICON_F168_B,
      ICON_F168_G,
      ICON_F168_R,
      ICON_F176_B,
      ICON_F176_G,
      ICON_F176_R,
      ICON_F184_B,
      ICON_F184_G,
      ICON_F184_R,
      ICON_F192_B,
      ICON_F192_G,
      ICON_F192_R,
      ICON_F200_B,
      ICON_F200_G,
      ICON_F200_R,
      ICON_F208_B,
      ICON_F208_G,
      ICON_F208_R,
      ICON_F216_B,
      ICON_F216_G,
      ICON_F216_R,
      ICON_F224_B,
      ICON_F224_G,
      ICON_F224_R,
      ICON_F232_B,
      ICON_F232_G,
      ICON_F232_R,
      ICON_F240_B,
      ICON_F240_G,
      ICON_F240_R,
      ICON_F248_B,
      ICON_F248_G,
      ICON_F248_R,
      ICON_F256_B,
      ICON_F256_G,
      ICON_F256_R,
      ICON_F264_B,
      ICON_F264_G,
      ICON_F264_R,
      ICON_F272_B,
      ICON_F272_G,
      ICON_F272_R,
      ICON_F280_B,
      ICON_F280_G,
      ICON_F280_R,
      ICON_F288_B,
      ICON_F288_G,
      ICON_F288_R,
      ICON_F296_B,
      ICON_F296_G,
      ICON_F296_R,
      ICON_F304_B,
      ICON_F304_G,
      ICON_F304_R,
      ICON_F312_B,
      ICON_F312_G,
      ICON_F312_R,
  };
};

// Armour icons (451): the D, E and F series in that order.
struct ArmorAtlasKey : ArmorAtlasKeyD, ArmorAtlasKeyE, ArmorAtlasKeyF {
  // JoinKeys takes two lists, so D and E are joined first (157 + 105 = 262) and F is added behind
  // them (262 + 189 = 451). E000 is therefore at 157, F000 at 262 and the last F icon at 450. The
  // base names must be written out: each of the three bases has its own All, and a plain use of
  // that name through this struct would be ambiguous without the member declared here, which hides
  // them.
  static constexpr auto All = JoinKeys(JoinKeys(ArmorAtlasKeyD::All, ArmorAtlasKeyE::All), ArmorAtlasKeyF::All);
};

// Material icons (397): every weapon icon, then the F-series armour icons.
struct MaterialAtlasKey : WeaponAtlasKey, ArmorAtlasKeyF {
  // Weapons take indices 0 to 207 and the F series 208 to 396, so F000 is at 208 here but at 262
  // in the armour list; an index must not be carried from one list to the other. Inheritance makes
  // the constants reachable through this struct too, and they are the same objects, not copies. As
  // in ArmorAtlasKey, this All hides those of the two bases.
  static constexpr auto All = JoinKeys(WeaponAtlasKey::All, ArmorAtlasKeyF::All);
};


// Attribute icons: neutral, fire, water, wind, light, dark (6).
struct AttrAtlasKey {
  static constexpr const char* ICON_H105_S = "iconH105_s";
  static constexpr const char* ICON_I101 = "iconI101";
  static constexpr const char* ICON_I102 = "iconI102";
  // The numbers jump from 102 to 106, so an icon's name cannot be worked out by adding its
  // position to a base number. Take it from All instead: this one is at index 3.
  static constexpr const char* ICON_I106 = "iconI106";
  static constexpr const char* ICON_I107 = "iconI107";
  static constexpr const char* ICON_I108 = "iconI108";
  // The position carries the meaning here, since the names say nothing about the attribute. Read
  // against the order given above the struct, index 0 is neutral and index 5 is dark. Swapping two
  // entries still compiles and keeps the size right, but gives two attributes each other's icon.
  static constexpr std::array<const char*, 6> All = {
      ICON_H105_S,
      ICON_I101,
      ICON_I102,
      ICON_I106,
      ICON_I107,
      ICON_I108,
  };
};

// Tutorial pages, in page order (6).
struct TutorialAtlasKey {
  // These names have no "icon" at the front, so the constant is simply the sprite name in upper
  // case: "goal_001" becomes GOAL_001. Code that expects the icon prefix on every atlas name does
  // not fit this list.
  static constexpr const char* GOAL_001 = "goal_001";
  static constexpr const char* CHARA_EQ_001 = "chara_eq_001";
  static constexpr const char* ITEM_LIST_001 = "item_list_001";
  // Comes after the list page although it would sort before it by name. The declarations follow
  // the page order, so sorting them alphabetically would mislead a reader about the sequence.
  static constexpr const char* ITEM_DETAIL_001 = "item_detail_001";
  static constexpr const char* QUE_001 = "que_001";
  static constexpr const char* OPTION_001 = "option_001";
  // The index is the page counted from 0: the goal page is 0 and the option page is 5. The "_001"
  // at the end of each name is the same throughout and gives no order, so this list is the one
  // place here that holds it. A page put in the middle moves the later ones up by one and needs
  // the size raised to 7.
  static constexpr std::array<const char*, 6> All = {
      GOAL_001,
      CHARA_EQ_001,
      ITEM_LIST_001,
      ITEM_DETAIL_001,
      QUE_001,
      OPTION_001,
  };
};

}  // namespace Zenfold
