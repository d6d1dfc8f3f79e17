/*
 * Checks what is written to disk and read back: checksums, encrypted text, preferences, per-type
 * singletons, the SaveData record and plain JSON files. The disk tests work in a temporary data
 * folder and compare exact file text, so a change of key names, field order or formatting shows up
 * as a failure. Singletons, preferences and encryption settings are static state that outlives a
 * test, so fixtures and tests put them back. Many tests damage a file on purpose and then check
 * both the value that comes out and what happened to the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "data/binary_util.h"
#include "data/crc32.h"
#include "data/savable_singleton_base.h"
#include "data/save_data.h"
#include "data/save_key.h"
#include "data/string_encryptor.h"
#include "engine/platform.h"
#include "support/data_folder.h"

namespace Zenfold {

// Test types live in Zenfold so their save keys hash "Zenfold.<name>".
struct PersistenceTestSettings : SavableSingletonBase<PersistenceTestSettings> {
  // The defaults are part of the tests: a missing or wrong-typed field is recognised by coming
  // back as 5, "default" or false.
  std::int32_t volume = 5;
  std::string name = "default";
  bool muted = false;
  // Counts PostLoad calls. Each new instance starts at 0, so a value of 1 shows that the hook ran
  // exactly once for that object.
  int postLoads = 0;  // not serialized

  // Names each stored field once for a visitor. The order of the calls is the key order in the
  // saved text, which the tests compare literally, so reordering them breaks those comparisons.
  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("volume", r.volume);
    v("name", r.name);
    v("muted", r.muted);
  }
  void PostLoad() override { ++postLoads; }
  using SavableSingletonBase::GetSaveKey;
  using SavableSingletonBase::GetSavePath;
};

// A second singleton type with its own file, used for the vector field and for BinaryUtil.
struct PersistenceTestProgress : SavableSingletonBase<PersistenceTestProgress> {
  std::int32_t stage = 1;
  std::vector<std::int32_t> cleared;
  template <class R, class V>
  static void Fields(R& r, V&& v) {
    v("stage", r.stage);
    v("cleared", r.cleared);
  }
  using SavableSingletonBase::GetSavePath;
};

namespace {

namespace fs = std::filesystem;

// Starts and ends each test without singleton instances, their files or a cached SaveData.
// Clearing in SetUp as well covers state left by tests outside this fixture.
class PersistenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops the test here if there is no folder, before anything is written to paths built from
    // dir.
    ASSERT_FALSE(dir.empty());
    PersistenceTestSettings::Clear();
    PersistenceTestProgress::Clear();
    SaveData::ForgetCache();
  }
  void TearDown() override {
    PersistenceTestSettings::Clear();
    PersistenceTestProgress::Clear();
    SaveData::ForgetCache();
  }
  // Binary mode keeps the bytes as given, without newline translation. The temporary stream closes
  // at the end of the statement, so the text is on disk before the next call reads it.
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // A file that cannot be read gives "<missing>", so a comparison fails with a readable message
  // instead of dereferencing an empty optional.
  static std::string Read(const std::string& path) { return engine::ReadTextFile(path).value_or("<missing>"); }

  // Must stay above dir: members are initialised in declaration order, and dir takes its value
  // from data.path().
  testsupport::TempDataFolder data{"raid_persistence"};
  const std::string dir = data.path();
};

// ---------------------------------------------------------------- CRC32

TEST(Crc32, MatchesStandardCheckValues) {
  // All 256 byte values, so that bytes from 0x80 up, which are negative where char is signed, are
  // checked too.
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  const std::pair<std::string, std::uint32_t> cases[] = {
      {"123456789", 0xCBF43926u},
      {"", 0u},
      {"a", 0xE8B7BE43u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {all, 0x29058C73u},
  };
  for (const auto& [text, crc] : cases) {
    EXPECT_EQ(CRC32::Calc(text), crc) << text.substr(0, 20);
    // The same bytes through the vector overload must give the same checksum as the string.
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    EXPECT_EQ(CRC32::Calc(bytes), crc);
  }
}

// ---------------------------------------------------------------- StringEncryptor

class StringEncryptorTest : public ::testing::Test {
 protected:
  // The settings are static, so a test that configures another password would otherwise change the
  // results of those after it.
  void TearDown() override { StringEncryptor::UseDefaultSettings(); }
};

TEST_F(StringEncryptorTest, RoundTripsAnyText) {
  // Chosen for the edges: empty, shorter than a block, exactly one block of 16 bytes, multi-byte
  // text, a long run. The text with a nul inside needs its explicit length 10, since a plain C
  // string would end at the nul.
  const std::string texts[] = {
      "",
      "a",
      "exactly16bytes!!",
      "ユーザー名：勇者\n\rレベル 12",
      "\xF0\x9F\x90\x89 dragon",
      std::string("nul\0inside", 10),
      std::string(10000, 'z'),
  };
  for (const std::string& text : texts) {
    auto cipher = StringEncryptor::Encrypt(text);
    ASSERT_TRUE(cipher) << text.substr(0, 20);
    EXPECT_NE(*cipher, text);
    // Whole AES blocks (padding always adds at least one byte), as Base64.
    EXPECT_EQ(cipher->size(), 4 * (((text.size() / 16 + 1) * 16 + 2) / 3)) << text.substr(0, 20);
    auto plain = StringEncryptor::Decrypt(*cipher);
    ASSERT_TRUE(plain) << *cipher;
    EXPECT_EQ(*plain, text);
  }
}

TEST_F(StringEncryptorTest, SameSettingsGiveTheSameTextAndOtherSettingsCannotRead) {
  auto a = StringEncryptor::Encrypt("秘密のメッセージ");
  ASSERT_TRUE(a);
  // Encryption is repeatable: the same text under the same settings gives the same cipher, with
  // nothing random per call.
  EXPECT_EQ(StringEncryptor::Encrypt("秘密のメッセージ"), a);

  ASSERT_TRUE(StringEncryptor::Configure("another-password-20c", "another-salt!"));
  auto b = StringEncryptor::Encrypt("秘密のメッセージ");
  ASSERT_TRUE(b);
  EXPECT_NE(*a, *b);
  auto crossed = StringEncryptor::Decrypt(*a);
  // A wrong key can by chance leave padding that looks valid, so a result is allowed here as long
  // as it is not the original text.
  if (crossed) {  // bad padding is the usual outcome
    EXPECT_NE(*crossed, "秘密のメッセージ");
  }

  StringEncryptor::UseDefaultSettings();
  // With the default settings back, the first cipher is readable again, so Configure had replaced
  // the key without lasting effect.
  EXPECT_EQ(StringEncryptor::Decrypt(*a), "秘密のメッセージ");
}

// An empty password and a salt of five characters are both refused. Encrypting "x" before and
// after shows that a refused call leaves the current key in use.
TEST_F(StringEncryptorTest, RejectsUnusableSettings) {
  auto before = StringEncryptor::Encrypt("x");
  EXPECT_FALSE(StringEncryptor::Configure("", "long enough salt"));
  EXPECT_FALSE(StringEncryptor::Configure("password", "short"));
  EXPECT_EQ(StringEncryptor::Encrypt("x"), before) << "a rejected setting changed the key";
}

TEST_F(StringEncryptorTest, DecryptFailsCleanlyOnForeignText) {
  auto good = StringEncryptor::Encrypt("hello");
  ASSERT_TRUE(good);
  // "hello" fits one block, 24 Base64 characters. Without the last four, 20 remain, which decode
  // to 15 bytes and so are no whole block.
  std::string truncated = good->substr(0, good->size() - 4);
  std::string flipped = *good;
  // The 16 bytes end in two '=' signs, so the third character from the end is the last one that
  // carries data. The choice between 'A' and 'B' makes sure that it really changes.
  flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
  // Each input breaks a different condition: no data, characters outside Base64, four characters
  // that make only three bytes, a cut block, bare padding, and a length that is no multiple of
  // four. Empty input fails although empty text can be encrypted, because its cipher is not empty.
  const std::string inputs[] = {"", "not base64!", "AAAA", "QUJD", truncated, "====", good->substr(1)};
  for (const std::string& input : inputs) EXPECT_FALSE(StringEncryptor::Decrypt(input)) << input;
  auto f = StringEncryptor::Decrypt(flipped);
  if (f) {
    EXPECT_NE(*f, "hello");
  }
}

// ---------------------------------------------------------------- preference keys

TEST_F(PersistenceTest, PreferenceKeysAcrossFreshInstallRegistrationAndACorruptStore) {
  using engine::PlayerPrefs;
  // These strings are the names under which values are stored on the device. Changing one would
  // make existing values unreachable.
  EXPECT_STREQ(SaveKey::UuId, "uuid");
  EXPECT_STREQ(SaveKey::UserId, "userId");
  EXPECT_STREQ(SaveKey::SePlayKey, "SePlayFlag");
  EXPECT_STREQ(SaveKey::BgmPlayKey, "BgmPlayFlag");

  // Fresh install: identity missing, volumes fall back to the caller's 0.5.
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey(SaveKey::UuId));
  EXPECT_FALSE(PlayerPrefs::HasKey(SaveKey::UserId));
  EXPECT_EQ(PlayerPrefs::GetFloat(SaveKey::SePlayKey, 0.5f), 0.5f);

  // Registration stores both identity values and flushes them at once.
  PlayerPrefs::SetString(SaveKey::UuId, engine::DeviceUniqueIdentifier());
  PlayerPrefs::SetString(SaveKey::UserId, "100234");
  PlayerPrefs::SetFloat(SaveKey::BgmPlayKey, 0.0f);
  PlayerPrefs::SetInt("tutorial", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  // Reading again from the file shows that Save wrote the values, not just that they are still in
  // memory.
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetString(SaveKey::UuId), engine::DeviceUniqueIdentifier());
  EXPECT_EQ(PlayerPrefs::GetString(SaveKey::UserId), "100234");
  // A stored 0.0 must win over the fallback 0.5, so a muted volume is not mistaken for a missing
  // one.
  EXPECT_EQ(PlayerPrefs::GetFloat(SaveKey::BgmPlayKey, 0.5f), 0.0f);
  EXPECT_TRUE(PlayerPrefs::HasKey("tutorial"));

  // A store damaged outside the game: set aside, the game starts as new.
  Write(PlayerPrefs::FilePath(), "{\"uuid\":\"abc");
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey(SaveKey::UuId));
  EXPECT_FALSE(PlayerPrefs::HasKey("tutorial"));
  // The damaged store must survive under a name starting with "prefs.json.corrupt-", with its
  // content unchanged. The suffix varies, so the folder is searched for the prefix.
  bool setAside = false;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with("prefs.json.corrupt-")) setAside = Read(e.path()) == "{\"uuid\":\"abc";
  EXPECT_TRUE(setAside);
  // Empties the preferences both in memory and on disk, since they are static and none of the
  // fixture's clean-up calls names them.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
}

// ---------------------------------------------------------------- SavableSingletonBase

TEST_F(PersistenceTest, SaveKeyIsTheSha1OfTheFullTypeName) {
  // SHA-1("Zenfold.PersistenceTestSettings")
  EXPECT_EQ(PersistenceTestSettings::GetSaveKey(), "63-75-56-94-87-3B-17-25-83-26-16-C4-BD-6D-69-70-12-0C-CF-23");
  EXPECT_EQ(PersistenceTestSettings::GetSavePath(), dir + "/" + PersistenceTestSettings::GetSaveKey());
}

TEST_F(PersistenceTest, FirstUseCreatesAFreshInstanceAndSaveWritesCompactJson) {
  auto s = PersistenceTestSettings::Instance();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->IsLoaded());
  // PostLoad runs for a fresh instance too, not just for one read from a file.
  EXPECT_EQ(s->postLoads, 1);
  EXPECT_EQ(s->volume, 5);
  EXPECT_FALSE(fs::exists(PersistenceTestSettings::GetSavePath())) << "creating must not write";
  EXPECT_EQ(PersistenceTestSettings::Instance(), s);

  s->volume = 9;
  s->name = "名前";
  ASSERT_TRUE(s->Save());
  EXPECT_FALSE(s->IsSaving());
  // The keys stand in the order of Fields, without spaces, and non-ASCII text is written as UTF-8
  // rather than as escapes.
  EXPECT_EQ(Read(PersistenceTestSettings::GetSavePath()), R"({"volume":9,"name":"名前","muted":false})");
}

TEST_F(PersistenceTest, AnExistingFileIsLoadedOnFirstUse) {
  // The extra key "unknown" must be ignored, so a file with fields the type does not have still
  // loads.
  Write(PersistenceTestProgress::GetSavePath(), R"({"stage":4,"cleared":[1,2,3],"unknown":true})");
  auto p = PersistenceTestProgress::Instance();
  EXPECT_TRUE(p->IsLoaded());
  EXPECT_EQ(p->stage, 4);
  EXPECT_EQ(p->cleared, (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(PersistenceTest, BadFilesGiveAFreshOrPartlyDefaultInstance) {
  struct Case { std::string text; std::int32_t volume; std::string name; };
  // The first two texts cannot be used at all and give the defaults. In the third only the field
  // with the wrong type falls back to 5, while the name beside it is kept.
  const Case cases[] = {
      {"{\"volume\":", 5, "default"},                       // cut off
      {"[1,2]", 5, "default"},                              // not an object
      {R"({"volume":"loud","name":"kept"})", 5, "kept"},  // one wrong-typed field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Clear has to come before Write, because it deletes the file as well as the instance.
    PersistenceTestSettings::Clear();
    Write(PersistenceTestSettings::GetSavePath(), c.text);
    auto s = PersistenceTestSettings::Instance();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->IsLoaded());
    EXPECT_EQ(s->volume, c.volume);
    EXPECT_EQ(s->name, c.name);
    EXPECT_EQ(Read(PersistenceTestSettings::GetSavePath()), c.text) << "loading must not rewrite the file";
  }
}

// An object built directly is not marked as loaded, and Save refuses it. A stray copy can
// therefore not overwrite the real save.
TEST_F(PersistenceTest, AnInstanceTheBaseDidNotMakeIsNeverSaved) {
  PersistenceTestSettings own;
  own.volume = 1;
  EXPECT_FALSE(own.IsLoaded());
  EXPECT_FALSE(own.Save());
  EXPECT_FALSE(fs::exists(PersistenceTestSettings::GetSavePath()));
}

TEST_F(PersistenceTest, ResetLoadFromJsonAndClear) {
  auto first = PersistenceTestSettings::Instance();
  first->volume = 2;
  ASSERT_TRUE(first->Save());

  first->Reset();
  // The file still holds volume 2, yet the instance after Reset has the default 5: a reset starts
  // anew and does not read the old save back.
  auto fresh = PersistenceTestSettings::Instance();
  EXPECT_NE(fresh, first);
  EXPECT_EQ(fresh->volume, 5);
  EXPECT_EQ(fresh->postLoads, 1);
  // Handles share ownership, so replacing the instance does not destroy the object that a caller
  // still holds.
  EXPECT_EQ(first->volume, 2) << "an old handle stays usable";
  EXPECT_EQ(Read(PersistenceTestSettings::GetSavePath()), R"({"volume":2,"name":"default","muted":false})");

  PersistenceTestSettings::LoadFromJSON(R"({"volume":7,"muted":true})");
  auto loaded = PersistenceTestSettings::Instance();
  EXPECT_EQ(loaded->volume, 7);
  EXPECT_TRUE(loaded->muted);
  // The JSON has no name, so the new instance shows the default for it.
  EXPECT_EQ(loaded->name, "default");
  EXPECT_EQ(loaded->postLoads, 1);

  // Text that does not parse leaves the current instance in place, as the same object.
  PersistenceTestSettings::LoadFromJSON("garbage");
  EXPECT_EQ(PersistenceTestSettings::Instance(), loaded) << "a parse error keeps the instance";

  PersistenceTestSettings::Clear();
  EXPECT_FALSE(fs::exists(PersistenceTestSettings::GetSavePath()));
  EXPECT_EQ(PersistenceTestSettings::Instance()->volume, 5);
}

// ---------------------------------------------------------------- SaveData

TEST_F(PersistenceTest, SaveDataCachesItsTextAndDeleteLeavesTheFile) {
  const std::string path = dir + "/SaveData";
  auto data = SaveData::Instance();
  ASSERT_TRUE(data);
  EXPECT_EQ(SaveData::Instance(), data);
  EXPECT_FALSE(fs::exists(path));
  ASSERT_TRUE(data->Save());
  // The record has no fields to write, so its text is an empty object.
  EXPECT_EQ(Read(path), "{}");

  data->Delete();
  EXPECT_TRUE(fs::exists(path));
  // Neither Delete nor Reload replaces the object, so handles taken earlier still point to the
  // current record.
  data->Reload();
  EXPECT_EQ(SaveData::Instance(), data);

  // A damaged file still gives a usable record.
  SaveData::ForgetCache();
  Write(path, "{{{");
  EXPECT_TRUE(SaveData::Instance());
}

// ---------------------------------------------------------------- BinaryUtil

TEST_F(PersistenceTest, BinaryUtilWritesIndentedJsonAndReadsItBack) {
  const std::string path = dir + "/progress.json";
  PersistenceTestProgress p;
  p.stage = 3;
  p.cleared = {7, 8};
  ASSERT_TRUE(BinaryUtil::Seialize(path, p));
  const std::string text = Read(path);
  // Pins the layout: each field on its own line, indented by four spaces, unlike the compact text
  // of the singletons. The next check compares parsed values and so ignores the layout.
  EXPECT_NE(text.find("\n    \"stage\": 3"), std::string::npos) << text;
  EXPECT_EQ(nlohmann::json::parse(text), nlohmann::json::parse(R"({"stage":3,"cleared":[7,8]})"));

  auto back = BinaryUtil::Deserialize<PersistenceTestProgress>(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->stage, 3);
  EXPECT_EQ(back->cleared, (std::vector<std::int32_t>{7, 8}));
}

TEST_F(PersistenceTest, BinaryUtilDropsUnparsableFilesAndReportsMissingOnes) {
  const std::string path = dir + "/broken.json";
  EXPECT_FALSE(BinaryUtil::Deserialize<PersistenceTestProgress>(path));
  Write(path, "{\"stage\": 3,");
  EXPECT_FALSE(BinaryUtil::Deserialize<PersistenceTestProgress>(path));
  // The unparsable file is removed by the failed read, so the next attempt finds it missing
  // instead of failing on the same text again.
  EXPECT_FALSE(fs::exists(path));
  // A directory in the way cannot be read and is not removed.
  fs::create_directories(dir + "/adir");
  EXPECT_FALSE(BinaryUtil::Deserialize<PersistenceTestProgress>(dir + "/adir"));
  EXPECT_TRUE(fs::exists(dir + "/adir"));
}

}  // namespace
}  // namespace Zenfold
