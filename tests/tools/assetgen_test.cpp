// The asset generator: runs it once into a temporary folder and checks what the game's
// resource loader and screens rely on (names, counts, geometry, formats), that the art is
// real art (not blank, not repeated) and that two runs give the same bytes.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/process.h"
#include "support/temp_dir.h"
#include "tools/assetgen/audio.h"
#include "tools/assetgen/generate.h"
#include "tools/assetgen/icon_names.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/output.h"
#include "tools/assetgen/png.h"
#include "tools/assetgen/text.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Parses with exceptions off: bad JSON comes back as a discarded value and is reported here with
// the file's name, before a caller's at() on it throws.
json ReadJson(const fs::path& file) {
  const json j = json::parse(ReadBytes(file), nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << file;
  return j;
}

// Pixels lie row by row without padding, four bytes each. In a picture 10 wide, At(3, 2) points to
// byte (2 * 10 + 3) * 4 = 92. At does not check its coordinates, so callers pass ones inside the
// picture.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Decodes with SDL_image (libpng), independently of the generator's own encoder.
Picture Decode(SDL_Surface* loaded) {
  // Takes over the loaded surface and frees it. A null surface or a failed conversion gives an
  // empty picture of width 0, which is what the ASSERTs on width in the tests catch.
  Picture p;
  if (!loaded) return p;
  // RGBA32 means the bytes R, G, B, A in memory order on either endianness, so whatever format the
  // PNG was loaded in, the index into a pixel has one meaning.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return p;
  p.width = s->w;
  p.height = s->h;
  p.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
  // Copied row by row because SDL may pad rows: pitch is the surface's bytes per row and can
  // exceed w * 4, while p.rgba has no gaps.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&p.rgba[static_cast<size_t>(y) * s->w * 4], static_cast<uint8_t*>(s->pixels) + y * s->pitch, s->w * 4);
  SDL_FreeSurface(s);
  return p;
}

Picture LoadPng(const fs::path& file) { return Decode(IMG_Load(file.string().c_str())); }

// Statistics of a rectangle of a picture.
struct Region {
  double opaque = 0;  // share of pixels with alpha > 0
  // Distinct RGB values among the visible pixels; alpha does not tell two colours apart.
  size_t colours = 0;
  double lumaSpread = 0;  // standard deviation of luma over visible pixels
  uint64_t hash = 1469598103934665603ull;
};

// Gathers all the figures in one pass. The rectangle must lie inside the picture, and w and h must
// be above 0, since their product is a divisor at the end.
Region Measure(const Picture& p, int x0, int y0, int w, int h) {
  Region r;
  std::set<uint32_t> colours;
  double sum = 0, sum2 = 0;
  size_t visible = 0;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      const uint8_t* px = p.At(x, y);
      // Runs before the transparent pixels are skipped, so the hash covers alpha and hidden
      // colours too. Since each byte is mixed in before the multiplication, the order of the
      // pixels matters and not just their values.
      for (int i = 0; i < 4; ++i) r.hash = (r.hash ^ px[i]) * 1099511628211ull;
      if (px[3] == 0) continue;
      ++visible;
      colours.insert(static_cast<uint32_t>(px[0]) << 16 | px[1] << 8 | px[2]);
      const double luma = 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2];
      sum += luma;
      sum2 += luma * luma;
    }
  }
  r.opaque = static_cast<double>(visible) / (static_cast<double>(w) * h);
  r.colours = colours.size();
  // Root of the mean square less the squared mean: lumas 0 and 100 give 5000 - 2500 = 2500, a
  // spread of 50. In a flat region rounding can push the difference just below zero, and max keeps
  // sqrt from returning NaN.
  if (visible > 0) r.lumaSpread = std::sqrt(std::max(0.0, sum2 / visible - (sum / visible) * (sum / visible)));
  return r;
}

// The result of ParseWav: valid stays false until every check has passed, and why then names the
// check that failed.
struct Wav {
  bool valid = false;
  std::string why;
  int channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;  // interleaved
  // The samples of all channels are counted together: 88200 samples in 2 channels at 44100 Hz last
  // 1 s. No channels gives 0 rather than a division by zero.
  double Seconds() const { return channels ? static_cast<double>(samples.size()) / channels / rate : 0; }
};

// Reads four bytes, lowest first: 44 AC 00 00 in hex is 44100. Each char goes through uint8_t so
// that values above 127 are not sign-extended, and the top byte is widened to unsigned before a
// shift that could reach an int's sign bit.
uint32_t U32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) { return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8); }

// Accepts just the plain layout of a 44-byte header with the data chunk at offset 36; a file with
// another chunk in between is rejected. The size is tested first, so the fixed offsets read below
// are in range.
Wav ParseWav(const std::string& b) {
  Wav w;
  // The comma expression sets the reason and then returns w, still marked invalid. The later
  // checks use the same form.
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0) return w.why = "not RIFF/WAVE", w;
  // The size field leaves out its own four bytes and the four of "RIFF": a 48-byte file has to say
  // 40.
  if (U32(b, 4) != b.size() - 8) return w.why = "RIFF size does not match the file", w;
  if (U16(b, 20) != 1) return w.why = "not PCM", w;
  w.channels = U16(b, 22);
  w.rate = static_cast<int>(U32(b, 24));
  w.bits = U16(b, 34);
  // Bytes per second follow from the other fields: 44100 Hz, 2 channels and 16 bits give 176400,
  // and the block align checked next is then 4.
  if (U32(b, 28) != static_cast<uint32_t>(w.rate * w.channels * w.bits / 8)) return w.why = "byte rate inconsistent", w;
  if (U16(b, 32) != w.channels * w.bits / 8) return w.why = "block align inconsistent", w;
  if (b.compare(36, 4, "data") != 0 || U32(b, 40) != b.size() - 44) return w.why = "data chunk size does not match", w;
  // Reads two bytes a sample whatever bits says, so the sound list test checks for 16 bits itself.
  // The cast restores the sign: 0xFFFF becomes -1. An odd byte at the end is left out.
  for (size_t i = 44; i + 1 < b.size(); i += 2) w.samples.push_back(static_cast<int16_t>(U16(b, i)));
  w.valid = true;
  return w;
}

// One generator run shared by all tests of the suite, and by the test processes that CTest
// starts one per test: the first process generates under the build folder (holding a file
// lock), later ones reuse that output until this test binary is rebuilt.
class GeneratedAssets : public ::testing::Test {
 protected:
  // Leaves a complete output folder behind, or the reason in error_. The stamp is written after
  // GenerateAll has returned, so a run that threw or was interrupted leaves no stamp, and the next
  // process generates again.
  static void SetUpTestSuite() {
    dir_ = fs::path(RAID_BINARY_DIR) / "assetgen_test_output";
    // The stamp and the lock lie beside the folder and not in it: remove_all below does not delete
    // them, and the comparison of two runs does not list them as output.
    const fs::path stamp = dir_.string() + ".done";
    const int lock = ::open((dir_.string() + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    // Blocks while another process generates; afterwards that process's fresh stamp is found and
    // its output reused. When the lock file cannot be opened, the suite goes on without a lock.
    if (lock >= 0) ::flock(lock, LOCK_EX);
    std::error_code ec;
    const auto built = fs::last_write_time("/proc/self/exe", ec);
    // The order matters: last_write_time without an error code throws for a missing file, so the
    // stamp's existence is tested first. When the binary's own time cannot be read, the output
    // counts as stale.
    if (ec || !fs::exists(stamp) || fs::last_write_time(stamp) < built) {
      fs::remove(stamp, ec);
      fs::remove_all(dir_, ec);
      assetgen::GenerateOptions options;
      options.outDir = dir_.string();
      try {
        assetgen::GenerateAll(options);
        std::ofstream(stamp) << "generated\n";
      } catch (const std::exception& e) {
        // Kept instead of thrown on, so that SetUp fails each test of the suite with the
        // generator's own message.
        error_ = e.what();
      }
    }
    // Closing the descriptor gives up the lock, by now with the stamp in place if the run
    // succeeded.
    if (lock >= 0) ::close(lock);
  }

  void SetUp() override { ASSERT_TRUE(error_.empty()) << "generator failed: " << error_; }

  static fs::path File(const std::string& resource, const std::string& ext) { return dir_ / (resource + "." + ext); }

  static std::vector<std::string> SpriteNames(const std::string& atlas) {
    std::vector<std::string> names;
    // Kept in a variable: a loop straight over ReadJson(...).at("sprites") would refer into a
    // temporary that is already destroyed. The names keep the file's order, which several tests
    // compare.
    const json j = ReadJson(File(atlas, "json"));
    for (const json& s : j.at("sprites")) names.push_back(s["name"].get<std::string>());
    return names;
  }

  struct Sprite {
    std::string name;
    int x, y, w, h;
  };
  static std::vector<Sprite> Sprites(const std::string& atlas) {
    std::vector<Sprite> out;
    const json j = ReadJson(File(atlas, "json"));
    for (const json& s : j.at("sprites"))
      out.push_back({s["name"], s["rect"][0], s["rect"][1], s["rect"][2], s["rect"][3]});
    return out;
  }

  static fs::path dir_;
  static std::string error_;
};

fs::path GeneratedAssets::dir_;
std::string GeneratedAssets::error_;

const char* const kAllAtlases[] = {"SpriteAtlas/WeaponAtlas", "SpriteAtlas/ArmorAtlas", "SpriteAtlas/MaterialAtlas",
                                   "SpriteAtlas/AttrAtlas",   "SpriteAtlas/TutorialAtlas", "UI/UiAtlas"};

// --- Names ---------------------------------------------------------------------------

TEST_F(GeneratedAssets, ItemAtlasesHoldTheNamedSeriesInTheirCounts) {
  // The total is the sum of the series' counts, as in 157 + 105 + 189 = 451 for the armour. A
  // highest number above the count, such as 516 for 208 names, means that the numbering has gaps.
  struct Case {
    const char* atlas;
    size_t total;
    std::map<char, std::pair<size_t, int>> series;  // letter -> count, highest number
  };
  const Case cases[] = {
      {"SpriteAtlas/WeaponAtlas", 208, {{'C', {208, 516}}}},
      {"SpriteAtlas/ArmorAtlas", 451, {{'D', {157, 311}}, {'E', {105, 115}}, {'F', {189, 312}}}},
      {"SpriteAtlas/MaterialAtlas", 397, {{'C', {208, 516}}, {'F', {189, 312}}}},
  };
  // A second statement of the name rule next to ParseIconName, so an error in the parser alone
  // does not go unnoticed.
  const std::regex pattern("icon[A-Z][0-9]{3}(_[a-z0-9_]+)?");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atlas);
    const std::vector<std::string> names = SpriteNames(c.atlas);
    EXPECT_EQ(names.size(), c.total);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "duplicate names";
    std::map<char, size_t> counts;
    std::map<char, int> highest;
    for (const std::string& n : names) {
      EXPECT_TRUE(std::regex_match(n, pattern)) << n;
      assetgen::IconName parsed;
      ASSERT_TRUE(assetgen::ParseIconName(n, parsed)) << n;
      ++counts[parsed.series];
      highest[parsed.series] = std::max(highest[parsed.series], parsed.number);
    }
    // Compared before the loop, because counts[letter] there would insert a letter that is
    // missing. Equal sizes together with the counts below mean that no other series appears.
    EXPECT_EQ(counts.size(), c.series.size());
    for (const auto& [letter, expected] : c.series) {
      EXPECT_EQ(counts[letter], expected.first) << letter;
      EXPECT_EQ(highest[letter], expected.second) << letter;
    }
  }
}

TEST_F(GeneratedAssets, NamesUsedByTheMasterDataArePresentWithoutSuffix) {
  const std::vector<std::string> weapons = SpriteNames("SpriteAtlas/WeaponAtlas");
  std::vector<std::string> bare;
  // A bare name has "icon", a letter and three digits, 8 characters; iconC008_o_b1 has 13 and is
  // passed over.
  for (const std::string& n : weapons)
    if (n.size() == 8) bare.push_back(n);
  std::vector<std::string> expected;
  char buf[16];
  for (int i = 0; i <= 70; ++i) {
    std::snprintf(buf, sizeof buf, "iconC%03d", i);
    expected.push_back(buf);
  }
  // Comparing the vectors checks the order and rules out duplicates and extra names as well as
  // gaps.
  EXPECT_EQ(bare, expected) << "the weapon names without suffix are exactly iconC000..iconC070";

  const std::vector<std::string> armor = SpriteNames("SpriteAtlas/ArmorAtlas");
  const std::set<std::string> armorSet(armor.begin(), armor.end());
  // For the armour only presence is asked: further bare names beyond 019 are allowed, unlike for
  // the weapons above.
  for (char series : {'D', 'E', 'F'}) {
    for (int i = 0; i <= 19; ++i) {
      std::snprintf(buf, sizeof buf, "icon%c%03d", series, i);
      EXPECT_TRUE(armorSet.count(buf)) << buf;
    }
  }
}

TEST_F(GeneratedAssets, MaterialAtlasIsTheWeaponNamesThenTheFSeries) {
  // The fifth character, n[4], is the series letter. The weapon names followed by the armour
  // atlas's F names must match in order too: 208 + 189 = 397, the total expected above.
  std::vector<std::string> expected = SpriteNames("SpriteAtlas/WeaponAtlas");
  for (const std::string& n : SpriteNames("SpriteAtlas/ArmorAtlas"))
    if (n[4] == 'F') expected.push_back(n);
  EXPECT_EQ(SpriteNames("SpriteAtlas/MaterialAtlas"), expected);
}

TEST_F(GeneratedAssets, AttributeAndTutorialAtlasesHoldExactlyTheirNamesInOrder) {
  EXPECT_EQ(SpriteNames("SpriteAtlas/AttrAtlas"),
            (std::vector<std::string>{"iconH105_s", "iconI101", "iconI102", "iconI106", "iconI107", "iconI108"}));
  EXPECT_EQ(SpriteNames("SpriteAtlas/TutorialAtlas"),
            (std::vector<std::string>{"goal_001", "chara_eq_001", "item_list_001", "item_detail_001", "que_001", "option_001"}));
}

TEST_F(GeneratedAssets, AtlasKeysListEachAtlasInItsSpriteOrder) {
  const json keys = ReadJson(File("SpriteAtlas/AtlasKeys", "json"));
  const std::pair<const char*, const char*> pairs[] = {{"WeaponAtlasKey", "SpriteAtlas/WeaponAtlas"},
                                                       {"ArmorAtlasKey", "SpriteAtlas/ArmorAtlas"},
                                                       {"MaterialAtlasKey", "SpriteAtlas/MaterialAtlas"},
                                                       {"AttrAtlasKey", "SpriteAtlas/AttrAtlas"},
                                                       {"TutorialAtlasKey", "SpriteAtlas/TutorialAtlas"}};
  // With at() throwing for an absent key, the equal size proves that the file has these keys and
  // no others.
  EXPECT_EQ(keys.size(), std::size(pairs));
  for (const auto& [key, atlas] : pairs) EXPECT_EQ(keys.at(key).get<std::vector<std::string>>(), SpriteNames(atlas)) << key;
}

// --- Atlas geometry -----------------------------------------------------------------

TEST_F(GeneratedAssets, EveryAtlasRectLiesInsideItsTextureWithoutOverlap) {
  for (const char* atlas : kAllAtlases) {
    SCOPED_TRACE(atlas);
    const json j = ReadJson(File(atlas, "json"));
    EXPECT_EQ(j.value("type", ""), "SpriteAtlas");
    EXPECT_EQ(j.value("texture", ""), atlas) << "the texture is named by resource path";
    const Picture tex = LoadPng(File(atlas, "png"));
    ASSERT_GT(tex.width, 0) << "texture does not decode";
    const std::vector<Sprite> sprites = Sprites(atlas);
    ASSERT_FALSE(sprites.empty());
    for (const Sprite& s : sprites) {
      // Right and bottom edges are exclusive, so a sprite may end exactly at the texture's border:
      // x 416 and width 96 fit a texture 512 wide.
      EXPECT_TRUE(s.w > 0 && s.h > 0 && s.x >= 0 && s.y >= 0 && s.x + s.w <= tex.width && s.y + s.h <= tex.height)
          << s.name << " [" << s.x << "," << s.y << "," << s.w << "," << s.h << "] in " << tex.width << "x" << tex.height;
    }
    for (size_t a = 0; a < sprites.size(); ++a) {
      for (size_t b = a + 1; b < sprites.size(); ++b) {
        const Sprite &p = sprites[a], &q = sprites[b];
        // Two rectangles are apart when one ends before or where the other begins, on either axis.
        // Neighbours that touch pass: x 0 with width 96 ends at 96, where the next may start.
        const bool apart = p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
        EXPECT_TRUE(apart) << p.name << " overlaps " << q.name;
      }
    }
  }
}

TEST_F(GeneratedAssets, UiAtlasHasTheSkinAndNineSliceBordersFitTheirSprites) {
  const char* const stretchable[] = {"panel_popup", "panel_dark", "title_band", "title_frame", "btn_yellow", "btn_blue",
                                     "btn_grey", "btn_disabled", "header_bar", "gauge_frame", "gauge_fill_green",
                                     "gauge_fill_yellow", "gauge_fill_red", "gauge_fill_loading", "input_box",
                                     "list_plate", "slot_frame", "black_plate"};
  const char* const fixed[] = {"btn_round_help", "btn_round_option", "btn_round_raid", "btn_round_material", "btn_close",
                               "slot_weapon", "slot_head", "slot_arm", "slot_body", "slot_leg", "equipped_mark",
                               "mark_new", "mark_alert", "speed_x1", "speed_x2", "speed_x3", "arrow_left", "arrow_right"};
  std::map<std::string, json> byName;
  const json atlas = ReadJson(File("UI/UiAtlas", "json"));
  for (const json& s : atlas.at("sprites")) byName[s["name"]] = s;
  for (const char* name : stretchable) {
    // Has to stop the test here: byName[name] below would insert a null entry for a missing sprite
    // and then fail in a less telling way.
    ASSERT_TRUE(byName.count(name)) << name;
    const json& s = byName[name];
    ASSERT_TRUE(s.contains("border")) << name << " needs nine-slice insets";
    const int w = s["rect"][2], h = s["rect"][3];
    // The insets come in the order left, top, right, bottom. At least one pixel must remain to
    // stretch: with a width of 40, insets 20 + 20 fail and 20 + 19 pass.
    const int l = s["border"][0], t = s["border"][1], r = s["border"][2], b = s["border"][3];
    EXPECT_TRUE(l >= 0 && t >= 0 && r >= 0 && b >= 0 && l + r < w && t + b < h) << name << ": borders leave no centre";
  }
  for (const char* name : fixed) EXPECT_TRUE(byName.count(name)) << name;
}

// --- Pictures -----------------------------------------------------------------------

TEST_F(GeneratedAssets, ItemIconsAreFilledAndAllDifferent) {
  // Kept across all three atlases, so a material icon that repeats a weapon or armour picture
  // fails too, even where both have the same name.
  std::map<uint64_t, std::string> seen;
  // The material atlas keeps the equipment names but draws materials under them.
  for (const char* atlas : {"SpriteAtlas/WeaponAtlas", "SpriteAtlas/ArmorAtlas", "SpriteAtlas/MaterialAtlas"}) {
    const Picture tex = LoadPng(File(atlas, "png"));
    ASSERT_GT(tex.width, 0);
    for (const Sprite& s : Sprites(atlas)) {
      const Region whole = Measure(tex, s.x, s.y, s.w, s.h);
      EXPECT_GT(whole.opaque, 0.85) << s.name << ": the frame should fill the icon";
      // The middle holds the item: many colours and real contrast, not an empty frame.
      const Region middle = Measure(tex, s.x + s.w / 4, s.y + s.h / 4, s.w / 2, s.h / 2);
      // The middle is half the width and height, a quarter of the area: for a 96-pixel icon,
      // pixels 24 to 71 each way. This leaves out the outer frame, whose colours could otherwise
      // hide an empty centre.
      EXPECT_GT(middle.colours, 200u) << s.name;
      EXPECT_GT(middle.lumaSpread, 20.0) << s.name;
      // emplace leaves an existing entry alone and returns it, so it->second names the icon that
      // had this picture first.
      const auto [it, fresh] = seen.emplace(whole.hash, s.name);
      EXPECT_TRUE(fresh) << s.name << " is pixel-identical to " << it->second;
    }
  }
  // 1056 different hashes, one for each name in the three atlases; it also fails when an atlas
  // comes up short.
  EXPECT_EQ(seen.size(), 208u + 451u + 397u);
}

// Every item a player can own shows what its name says: the master data's weapons and
// armour and the server's materials, each name read by its keywords.
TEST(AssetgenIcons, EachItemsIconIsDrawnFromTheKindItsNameSays) {
  struct Keyword {
    const char* word;
    const char* kind;
  };
  // Longer words first: 大剣 before 剣.
  const Keyword weapons[] = {{"大剣", "sword"}, {"短剣", "dagger"}, {"剣", "sword"}, {"槍", "spear"}, {"弓", "bow"},
                             {"斧", "axe"},     {"杖", "staff"},    {"棒", "staff"}, {"鎌", "scythe"}, {"槌", "hammer"},
                             {"刀", "katana"}};
  const Keyword armour[] = {{"帽子", "head"}, {"兜", "head"}, {"冠", "head"}, {"小手", "arm"}, {"腕輪", "arm"},
                            {"服", "body"},   {"鎧", "body"}, {"衣", "body"}, {"靴", "leg"},  {"具足", "leg"},
                            {"脚甲", "leg"}};
  const Keyword materials[] = {{"鉱石", "ore"},  {"結晶", "crystal"}, {"宝石", "gem"},      {"皮", "hide"},
                               {"鱗", "scale"}, {"羽", "feather"},    {"欠片", "fragment"}};
  // Returns the kind of the first word in the table that the name contains, hence the order of the
  // tables: 短剣 contains 剣 as well, and with 剣 first a dagger would read as a sword. No match gives
  // an empty string, which the callers reject.
  auto kindOf = [](const std::string& name, const auto& table) -> std::string {
    for (const Keyword& k : table)
      if (name.find(k.word) != std::string::npos) return k.kind;
    return "";
  };
  auto icon = [](const std::string& resourceId) {
    assetgen::IconName n;
    EXPECT_TRUE(assetgen::ParseIconName(resourceId, n)) << resourceId;
    return n;
  };
  const json master = ReadJson(fs::path(RAID_SOURCE_DIR) / "assets/Master/MasterParams.json");
  // An empty list would let the loop below pass without checking anything; the armour and the
  // materials are guarded in the same way.
  ASSERT_FALSE(master["_weaponMasterDatas"].empty());
  for (const json& w : master["_weaponMasterDatas"]) {
    const std::string name = w["_name"], kind = kindOf(name, weapons);
    ASSERT_FALSE(kind.empty()) << name << ": no keyword says what it is";
    const assetgen::IconName n = icon(w["resourceId"]);
    EXPECT_EQ(assetgen::WeaponKind(n), kind) << name << " " << n.name;
    // Wood is told by its look too: only the wooden names get the wooden training tier.
    const bool wooden = name.find("木の") != std::string::npos || name.find("練習用") != std::string::npos;
    // Compared as equal, so it fails both ways: a wooden name with another look, and a wooden look
    // under another name.
    EXPECT_EQ(assetgen::IsWoodenWeapon(n), wooden) << name << " " << n.name;
  }
  ASSERT_FALSE(master["_armorMasterDatas"].empty());
  for (const json& a : master["_armorMasterDatas"]) {
    const std::string name = a["_name"], kind = kindOf(name, armour);
    ASSERT_FALSE(kind.empty()) << name << ": no keyword says what it is";
    const assetgen::IconName n = icon(a["resourceId"]);
    EXPECT_EQ(assetgen::ArmorKind(n), kind) << name << " " << n.name;
    // Indexed by _type, from 1 for head to 4 for leg. Index 0 is an empty string, which cannot
    // equal the non-empty kind, so an item of type 0 fails. The name, the icon and the slot must
    // all agree.
    static const char* const kSlots[] = {"", "head", "arm", "body", "leg"};
    EXPECT_EQ(kSlots[a["_type"].get<int>()], kind) << name << ": the slot it is worn in";
    // A crown is drawn as one, a hat as a hat.
    if (name.find("冠") != std::string::npos) {
      // ArmorKind says no more than "head" for these, so the finer HeadwearKind is asked to tell a
      // crown from a hat.
      EXPECT_EQ(assetgen::HeadwearKind(n), "crown") << name << " " << n.name;
    }
    if (name.find("帽子") != std::string::npos) {
      EXPECT_TRUE(assetgen::HeadwearKind(n) == "hat" || assetgen::HeadwearKind(n) == "cap") << name << " " << n.name;
    }
    // Iron is plate (D), leather is E.
    if (name.find("鉄") != std::string::npos) {
      // Goes one way: an iron name needs a D icon, but a D icon may belong to a name without 鉄.
      // Leather and E work alike.
      EXPECT_EQ(n.series, 'D') << name;
    }
    if (name.find("革") != std::string::npos) {
      EXPECT_EQ(n.series, 'E') << name;
    }
  }
  const json rules = ReadJson(fs::path(RAID_SOURCE_DIR) / "server/data/game_rules.json");
  ASSERT_FALSE(rules["materials"].empty());
  for (const json& m : rules["materials"]) {
    const std::string name = m["name"], kind = kindOf(name, materials);
    ASSERT_FALSE(kind.empty()) << name << ": no keyword says what it is";
    // The same icon name stands for different drawings by atlas, so materials are asked through
    // MaterialKind, not WeaponKind or ArmorKind.
    EXPECT_EQ(assetgen::MaterialKind(icon(m["resourceId"])), kind) << name;
  }
}

TEST_F(GeneratedAssets, AttributeIconsAndTutorialPagesAreDistinctPictures) {
  struct Case {
    const char* atlas;
    double minOpaque;
    int width, height;  // 0: any
  };
  const Case cases[] = {{"SpriteAtlas/AttrAtlas", 0.5, 96, 96}, {"SpriteAtlas/TutorialAtlas", 0.9, 900, 1300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atlas);
    const Picture tex = LoadPng(File(c.atlas, "png"));
    std::set<uint64_t> hashes;
    for (const Sprite& s : Sprites(c.atlas)) {
      // Compared as pairs, so a failure prints both the width and the height.
      EXPECT_EQ(std::make_pair(s.w, s.h), std::make_pair(c.width, c.height)) << s.name;
      const Region r = Measure(tex, s.x, s.y, s.w, s.h);
      EXPECT_GT(r.opaque, c.minOpaque) << s.name;
      EXPECT_GT(r.lumaSpread, 20.0) << s.name;
      hashes.insert(r.hash);
    }
    // A set drops repeated hashes, so its size equals the number of sprites just when no two
    // pictures are the same.
    EXPECT_EQ(hashes.size(), Sprites(c.atlas).size());
  }
}

TEST_F(GeneratedAssets, BackgroundsArePortraitFullScreenAndOpaque) {
  for (const char* bg : {"UI/Bg/Title", "UI/Bg/Home", "UI/Bg/Battle"}) {
    SCOPED_TRACE(bg);
    const Picture p = LoadPng(File(bg, "png"));
    ASSERT_EQ(std::make_pair(p.width, p.height), std::make_pair(1080, 1920));
    const Region r = Measure(p, 0, 0, p.width, p.height);
    // Exact equality is sound here: with every pixel visible, the two equal counts divide to
    // exactly 1. One transparent pixel out of 2073600 fails it.
    EXPECT_DOUBLE_EQ(r.opaque, 1.0);
    EXPECT_GT(r.lumaSpread, 25.0);
    EXPECT_GT(r.colours, 2000u);
  }
}

TEST_F(GeneratedAssets, EffectTexturesExistAndAreTranslucentShapes) {
  for (const char* fx : {"Effect/HitSpark", "Effect/Slash", "Effect/Particle", "Effect/CriticalBurst", "Effect/StartBanner",
                         "Effect/TouchSparkle", "Effect/TouchRing"}) {
    SCOPED_TRACE(fx);
    const Picture p = LoadPng(File(fx, "png"));
    ASSERT_GT(p.width, 0);
    const Region r = Measure(p, 0, 0, p.width, p.height);
    EXPECT_GT(r.opaque, 0.05) << "not empty";
    // Strictly below 1, so at least one pixel must be fully transparent; a picture that is merely
    // translucent all over fails.
    EXPECT_LT(r.opaque, 1.0) << "effects are shapes on transparency";
  }
}

// --- Characters ---------------------------------------------------------------------

TEST_F(GeneratedAssets, CharaAnimParamsDescribesPlayerAndBossesWithExistingFrames) {
  const json params = ReadJson(File("Chara/CharaAnimParams", "json"));
  EXPECT_EQ(params.value("type", ""), "CharaAnimParams");
  // The motion types are single bits, nine in all; a combination such as 3 is rejected.
  const std::set<int> validTypes = {1, 2, 4, 8, 16, 32, 64, 128, 256};
  // Filled as motions are read, so a character without motions gets no entry and is then missing
  // from the ids compared at the end.
  std::map<int, std::set<int>> motionsById;
  for (const json& chara : params.at("_charaAnimDatas")) {
    const int id = chara.at("_id");
    SCOPED_TRACE("character " + std::to_string(id));
    EXPECT_TRUE(chara.at("_name").is_string());
    EXPECT_TRUE(chara.at("_posX").is_number_integer());
    const std::string prefix = chara.at("_spritePath");
    ASSERT_FALSE(prefix.empty());
    // File joins the prefix and the texture name with nothing between them: without the slash,
    // "Chara/A" and "Idle" would become "Chara/AIdle".
    EXPECT_EQ(prefix.back(), '/') << "texture paths are the prefix followed directly by the name";
    // -1 means that no frame has been read yet. The first frame sets the size, and the later
    // frames of all the character's motions are held to it.
    int width = -1, height = -1;
    for (const json& motion : chara.at("_motionDatas")) {
      const int type = motion.at("_animType");
      EXPECT_TRUE(validTypes.count(type)) << type;
      // insert reports false for a type already present. The set belongs to the id, so two entries
      // with the same _id that share a motion are caught as well.
      EXPECT_TRUE(motionsById[id].insert(type).second) << "motion " << type << " authored twice";
      const json& nodes = motion.at("_motionNodes");
      ASSERT_FALSE(nodes.empty()) << "motion " << type;
      std::set<uint64_t> frames;
      for (const json& node : nodes) {
        EXPECT_GE(node.at("_frame").get<int>(), 0);
        const Picture p = LoadPng(File(prefix + node.at("_textureName").get<std::string>(), "png"));
        ASSERT_GT(p.width, 0) << prefix << node.at("_textureName");
        if (width < 0) width = p.width, height = p.height;
        EXPECT_EQ(std::make_pair(p.width, p.height), std::make_pair(width, height)) << "frames of one character share a size";
        const Region r = Measure(p, 0, 0, p.width, p.height);
        EXPECT_GT(r.opaque, 0.05) << node.at("_textureName");
        EXPECT_LT(r.opaque, 0.9) << node.at("_textureName") << ": a character stands on transparency";
        frames.insert(r.hash);
      }
      // The set starts empty for each motion, so two motions may share a picture, but no frame may
      // repeat within one.
      EXPECT_EQ(frames.size(), nodes.size()) << "every frame of motion " << type << " is a different pose";
    }
  }
  std::set<int> ids;
  for (const auto& [id, motions] : motionsById) ids.insert(id);
  // The exact set: the player is 1 and the bosses are 101 to 106, so an extra character fails as
  // well as a missing one.
  EXPECT_EQ(ids, (std::set<int>{1, 101, 102, 103, 104, 105, 106}));
  // Set equality asks for all nine types here, while each boss below needs just 1, 2 and 16 and
  // may have more.
  EXPECT_EQ(motionsById[1], validTypes) << "the player has every motion, Run included for the title";
  for (int boss = 101; boss <= 106; ++boss)
    for (int required : {1, 2, 16}) EXPECT_TRUE(motionsById[boss].count(required)) << boss << " lacks motion " << required;
}

// --- Sounds ---------------------------------------------------------------------------

TEST_F(GeneratedAssets, SoundListsNameTheGameIdsAndTheirClipsAreValidWavs) {
  // The ids each list must contain. Extra ids are allowed, but their clips go through the same
  // checks.
  struct Case {
    const char* list;
    std::vector<int> bgm, se;
  };
  const Case cases[] = {{"Home", {1}, {}}, {"Battle", {1}, {}}, {"System", {}, {1, 3, 4, 101, 102}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // The lists come from the source tree and the clips from the generated folder, so a clip
    // renamed on one side only fails here.
    const json list = ReadJson(fs::path(RAID_SOURCE_DIR) / "assets" / "Sound" / (std::string(c.list) + ".json"));
    EXPECT_EQ(list.value("type", ""), "SoundResourceList");
    for (const auto& [field, required, bgm] : {std::tuple{"bgmSound", c.bgm, true}, std::tuple{"seSound", c.se, false}}) {
      std::set<int> ids;
      for (const json& node : list.at(field)) {
        ids.insert(node.at("id").get<int>());
        const std::string clip = node.at("clip");
        SCOPED_TRACE(clip);
        const Wav w = ParseWav(ReadBytes(File(clip, "wav")));
        ASSERT_TRUE(w.valid) << w.why;
        EXPECT_EQ(w.rate, 44100);
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.channels == 1 || w.channels == 2);
        if (bgm) {
          EXPECT_GE(w.Seconds(), 8.0);
          // The tolerance absorbs rounding and nothing more: one frame at 44100 Hz lasts about
          // 0.000023 s, so a loop even one frame longer than 16 s fails.
          EXPECT_LE(w.Seconds(), 16.0 + 1e-6);
        } else {
          EXPECT_GE(w.Seconds(), 0.05);
          EXPECT_LE(w.Seconds(), 4.0);
        }
        int peak = 0;
        size_t clipped = 0;
        for (int16_t s : w.samples) {
          peak = std::max(peak, std::abs(static_cast<int>(s)));
          // Counts both 32767 and -32767, the values that EncodeWav gives for input beyond the
          // range, so a clamped sample shows up here. Widening to int first keeps the absolute
          // value of -32768 representable.
          clipped += std::abs(static_cast<int>(s)) >= 32767;
        }
        // About a quarter of full scale, reached by at least one sample.
        EXPECT_GT(peak, 8000) << "audible";
        EXPECT_EQ(clipped, 0u) << "no clipping";
      }
      for (int id : required) EXPECT_TRUE(ids.count(id)) << field << " lacks id " << id;
    }
  }
}

// Played in a loop, the last frame is followed by the first, so the step between them is measured
// against the steps inside the clip. A much larger one would be heard as a click.
TEST_F(GeneratedAssets, BgmLoopsHaveNoJumpAtTheLoopPoint) {
  for (const char* bgm : {"Sound/Bgm/Home", "Sound/Bgm/Battle"}) {
    SCOPED_TRACE(bgm);
    const Wav w = ParseWav(ReadBytes(File(bgm, "wav")));
    ASSERT_TRUE(w.valid) << w.why;
    for (int ch = 0; ch < w.channels; ++ch) {
      std::vector<int> steps;
      const size_t frames = w.samples.size() / w.channels;
      // Starts at 1 because each step looks back one frame. The samples are interleaved: in
      // stereo, frame 5 of channel 1 is sample 5 * 2 + 1 = 11.
      for (size_t i = 1; i < frames; ++i)
        steps.push_back(std::abs(w.samples[i * w.channels + ch] - w.samples[(i - 1) * w.channels + ch]));
      std::sort(steps.begin(), steps.end());
      // The step that about 99.9 % of the steps do not exceed. For 8 s at 44100 Hz there are
      // 352799 steps, and index 352446 is taken, so a few hundred sharp attacks do not raise the
      // measure.
      const int typical = steps[steps.size() * 999 / 1000];
      const int wrap = std::abs(w.samples[ch] - w.samples[(frames - 1) * w.channels + ch]);
      // The floor of 64 keeps quiet music from failing over tiny steps: a typical step of 10
      // allows 64 and not 40, while one of 500 allows 2000.
      EXPECT_LE(wrap, std::max(4 * typical, 64)) << "channel " << ch << ": loop point step " << wrap << " vs " << typical;
    }
  }
}

// --- Whole run ------------------------------------------------------------------------

TEST_F(GeneratedAssets, ASecondRunWritesTheSameBytes) {
  const testsupport::TempDir scoped("raid_assetgen_run2");
  const fs::path second = scoped.path();
  assetgen::GenerateOptions options;
  options.outDir = second.string();
  ASSERT_NO_THROW(assetgen::GenerateAll(options));
  // Keyed by the path relative to each run's folder, so the two can be compared. The maps sort
  // their keys, so the order in which the file system lists the files does not matter.
  std::map<std::string, fs::path> first, again;
  for (const auto& e : fs::recursive_directory_iterator(dir_))
    if (e.is_regular_file()) first[fs::relative(e.path(), dir_).string()] = e.path();
  for (const auto& e : fs::recursive_directory_iterator(second))
    if (e.is_regular_file()) again[fs::relative(e.path(), second).string()] = e.path();
  // Two runs that wrote nothing would compare equal, so a plausible number of files is required
  // first.
  ASSERT_GT(first.size(), 100u);
  std::vector<std::string> a, b;
  for (const auto& [k, v] : first) a.push_back(k);
  for (const auto& [k, v] : again) b.push_back(k);
  // The lists of names must match before the contents are read, since again[name] would otherwise
  // insert an empty path.
  ASSERT_EQ(a, b);
  // EXPECT_TRUE on the comparison instead of EXPECT_EQ keeps whole binary files out of the failure
  // message.
  for (const auto& [name, path] : first) EXPECT_TRUE(ReadBytes(path) == ReadBytes(again[name])) << name << " differs";
}

// --- Encoders and helpers -------------------------------------------------------------

TEST(AssetgenPng, EncodedImagesDecodeToTheSamePixels) {
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{64, 40}}) {
    assetgen::Image img{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    // A fixed start value gives the same noise on every run, so a failure can be repeated. Taking
    // bits 16 to 23 avoids the lowest bits of such a generator, which repeat after short periods.
    uint32_t x = 12345;
    // Alpha is noise too, so the colours of fully transparent pixels have to survive encoding as
    // well.
    for (uint8_t& v : img.rgba) v = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
    const std::string png = assetgen::EncodePng(img);
    // The last argument makes SDL_image close the stream. The stream reads png's memory without
    // copying it, so png has to live until the decoding is done.
    const Picture back = Decode(IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1));
    ASSERT_EQ(std::make_pair(back.width, back.height), std::make_pair(w, h));
    EXPECT_TRUE(back.rgba == img.rgba) << w << "x" << h;
  }
}

TEST(AssetgenWav, SamplesRoundTripAndOutOfRangeValuesClamp) {
  assetgen::AudioBuffer b(2, 3);
  // Six interleaved values, three frames in two channels: full scale both ways, a half, and two
  // values out of range.
  b.samples = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.0f};
  const Wav w = ParseWav(assetgen::EncodeWav(b));
  ASSERT_TRUE(w.valid) << w.why;
  EXPECT_EQ(w.channels, 2);
  // The scale is 32767 in both directions: 0.5 gives 16383.5, rounded to 16384, while 2.0 and -3.0
  // stop at 32767 and -32767.
  EXPECT_EQ(w.samples, (std::vector<int16_t>{0, 32767, -32767, 16384, 32767, -32767}));
}

TEST(AssetgenNames, ParseIconNameAcceptsOnlyTheIconPattern) {
  struct Case {
    const char* name;
    bool ok;
    char series;
    int number;
    const char* variant;
  };
  // The rejected names each break one part of the pattern: two digits, a small series letter, an
  // underscore with nothing after it, a dash, another prefix, a capital in the variant.
  const Case cases[] = {
      {"iconC008_o_b1", true, 'C', 8, "o_b1"}, {"iconD000_bz", true, 'D', 0, "bz"}, {"iconF312", true, 'F', 312, ""},
      {"iconC08", false, 0, 0, ""},           {"iconc008", false, 0, 0, ""},      {"iconC008_", false, 0, 0, ""},
      {"iconC008-b", false, 0, 0, ""},        {"goal_001", false, 0, 0, ""},      {"iconC008_B", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    assetgen::IconName n;
    EXPECT_EQ(assetgen::ParseIconName(c.name, n), c.ok) << c.name;
    // The parsed fields are compared for accepted names only, so nothing is required of them after
    // a rejection.
    if (!c.ok) continue;
    EXPECT_EQ(n.series, c.series) << c.name;
    EXPECT_EQ(n.number, c.number) << c.name;
    EXPECT_EQ(n.variant, c.variant) << c.name;
  }
}

TEST(AssetgenOutput, ResourcePathsCannotLeaveTheOutputFolder) {
  // Refused are steps to the parent, absolute paths, empty and "." segments, an empty path, a
  // slash at the end and backslashes, so a resource has one plain spelling.
  const std::pair<const char*, bool> cases[] = {{"UI/Bg/Title", true}, {"Sound/Se/Hit", true}, {"../escape", false},
                                                {"/etc/passwd", false}, {"a//b", false},       {"a/./b", false},
                                                {"", false},            {"a/", false},         {"a\\..\\b", false}};
  for (const auto& [path, ok] : cases) EXPECT_EQ(assetgen::IsSafeResourcePath(path), ok) << path;
  const testsupport::TempDir dir("raid_assetgen_paths");
  const assetgen::Output out(dir.path());
  // Shows that writing applies the rule and does not leave it to callers to ask first.
  EXPECT_THROW(out.WriteBytes("../outside", "txt", "x"), std::runtime_error);
}

TEST(AssetgenText, JapaneseWrapsWithinTheWidthAndKeepsPunctuationOffLineStarts) {
  assetgen::Fonts fonts(assetgen::DefaultFontPath(), assetgen::BoldFontPathFor(assetgen::DefaultFontPath()));
  const std::string text = "レイドクエストは、仲間と力を合わせて強大なボスに挑むレイドバトルゲームです。装備をととのえましょう。";
  for (int width : {200, 331, 500}) {
    const std::vector<std::string> lines = assetgen::WrapText(fonts, text, 30, false, width);
    ASSERT_GT(lines.size(), 1u) << width;
    std::string joined;
    for (const std::string& line : lines) {
      joined += line;
      // rfind with position 0 can match only at the very start and otherwise returns npos, so this
      // is a test for a prefix without searching the line.
      EXPECT_NE(line.rfind("。", 0), 0u) << "line starts with 。: " << line;
      EXPECT_NE(line.rfind("、", 0), 0u) << "line starts with 、: " << line;
      // A line may run over only by the punctuation that was kept with it.
      EXPECT_LE(fonts.Measure(line, 30, false), width + fonts.Measure("。", 30, false)) << line;
    }
    // Joining the lines must give back the text exactly, so wrapping may neither drop nor add a
    // character at a break.
    EXPECT_EQ(joined, text) << "wrapping loses no characters";
  }
  // A newline in the text forces a break even where the width is ample, and is itself not part of
  // either line.
  EXPECT_EQ(assetgen::WrapText(fonts, "一行目\n二行目", 30, false, 1000), (std::vector<std::string>{"一行目", "二行目"}));
}

// The equipment help page names the slots with the equipment screen's own captions, and
// each caption sits clear of every slot frame and inside the illustration box.
TEST(AssetgenTutorial, EquipPageCaptionsAreTheScreensWordsAndClearOfTheFrames) {
  const json screen = ReadJson(fs::path(RAID_SOURCE_DIR) / "assets/UI/Screens/Ui_CharaEquip.json");
  // Collected from the screen layout: for each child of the root, the text of the first component
  // of the first node under its "Caption" child.
  std::map<std::string, std::string> captions;  // slot button -> its caption text
  for (const json& button : screen["root"]["children"])
    for (const json& child : button.value("children", json::array()))
      if (child.value("name", "") == "Caption")
        captions[button["name"]] = child["children"][0]["components"][0]["text"];
  const std::vector<assetgen::TutorialSlot> slots = assetgen::TutorialEquipSlots();
  // Matched to the slots by index, so this order has to follow that of TutorialEquipSlots.
  const char* buttons[] = {"weaponButton", "headButton", "armButton", "bodyButton", "legButton"};
  ASSERT_EQ(slots.size(), std::size(buttons));
  assetgen::Fonts fonts(assetgen::DefaultFontPath(), assetgen::BoldFontPathFor(assetgen::DefaultFontPath()));
  const assetgen::TutorialBox box = assetgen::TutorialIllustrationBox();
  for (size_t i = 0; i < slots.size(); ++i) {
    const assetgen::TutorialSlot& s = slots[i];
    SCOPED_TRACE(s.caption);
    EXPECT_EQ(s.caption, captions[buttons[i]]) << buttons[i];
    // The caption's ink: its measured width, centred under the frame; a line and its outline high.
    const float w = static_cast<float>(fonts.Measure(s.caption, static_cast<int>(assetgen::kTutorialCaptionSize), true));
    // Centred under the frame: with a frame at x 100, 80 wide, a caption of width 60 starts at 100
    // + 40 - 30 = 110 and ends at 170.
    const float left = s.frame.x + s.frame.w * 0.5f - w * 0.5f, top = s.frame.y + s.frame.h + assetgen::kTutorialCaptionGap;
    const float right = left + w, bottom = top + assetgen::kTutorialCaptionSize * 1.3f;
    EXPECT_GE(left, box.x);
    EXPECT_LE(right, box.x + box.w);
    EXPECT_LE(bottom, box.y + box.h - 8) << "cut by the box's frame";
    for (const assetgen::TutorialSlot& other : slots) {
      const assetgen::TutorialBox& f = other.frame;
      // They overlap when they cross on both axes; touching edges do not count. The slot's own
      // frame is among those tested and passes as long as the caption gap is not negative.
      const bool overlaps = left < f.x + f.w && f.x < right && top < f.y + f.h && f.y < bottom;
      EXPECT_FALSE(overlaps) << "covered by the frame of " << other.caption;
    }
  }
}

// --- Command line ---------------------------------------------------------------------

int RunTool(std::vector<std::string> args) {
  // The program goes first, as in argv, so the tests list just the options.
  args.insert(args.begin(), RAID_ASSETGEN_EXE);
  return testsupport::Run(args, std::chrono::seconds(120)).exitCode;
}

TEST(AssetgenCommandLine, ReportsUsageErrorsAndMissingFontsAsFailures) {
  const testsupport::TempDir dir("raid_assetgen_cli");
  const fs::path out = dir.path();
  EXPECT_EQ(RunTool({"--help"}), 0);
  // Exit status 2 stands for a wrong command line and 1 for a run that failed, so a script can
  // tell them apart; asking for help counts as success.
  EXPECT_EQ(RunTool({}), 2) << "--out is required";
  EXPECT_EQ(RunTool({"--out"}), 2) << "--out needs a value";
  EXPECT_EQ(RunTool({"--out", out.string(), "--bogus"}), 2);
  // A well-formed command line whose font does not exist: the failure comes from the run itself,
  // hence 1 and not 2.
  EXPECT_EQ(RunTool({"--out", out.string(), "--font", "/nonexistent/NotoSansCJK-Regular.ttc"}), 1);
}

}  // namespace
