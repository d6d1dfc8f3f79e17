/*
 * Checks the engine's data folder and what lives in it: a device id, a JSON preference store and
 * the file helpers. The data path is global state, so the fixture points it at a temporary folder,
 * and setting it again stands in for a new run. Most store tests set values or write the raw file,
 * save or reload, then read back through PlayerPrefs and look at the folder itself. Reload
 * discards what is held in memory, so reads after it show what reached the disk.
 */
#include "engine/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// Directory iteration has no fixed order, so the names are sorted. Tests can then compare whole
// lists and rely on "prefs.json" coming before longer names that start with it.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Binary mode writes the bytes unchanged, NULs included. The folder must exist already, which is
// why callers create it first.
void WriteRaw(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Points the data folder at a fresh temporary directory for each test.
class DataFolderTest : public ::testing::Test {
 protected:
  // The data subfolder is named here but not created. Tests that write a file by hand create it
  // themselves.
  void SetUp() override { SetPersistentDataPath(dir.path() + "/data"); }
  void TearDown() override { SetPersistentDataPath(""); }
  std::string DataDir() const { return dir.path() + "/data"; }
  // Destroyed after TearDown has run, so the folder still exists while the data path is being
  // reset.
  TempDir dir;
};

// ---------------------------------------------------------------- data folder

class EnvGuard {
 public:
  // Takes a copy of the current value, because a later setenv may invalidate the pointer that
  // getenv returned.
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvGuard() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  void Set(const std::string& value) { ::setenv(name_, value.c_str(), 1); }
  void Unset() { ::unsetenv(name_); }

 private:
  // The pointer is kept, not the text, so the name must outlive the guard. The string literals
  // used here do.
  const char* name_;
  // No value means the variable was not set at all. The destructor then unsets it, which is
  // different from leaving it set to nothing.
  std::optional<std::string> old_;
};

TEST(DataFolder, DefaultFollowsXdgThenHomeAndIsCreatedOnDemand) {
  TempDir dir;
  // Both variables belong to the whole process, so the guards put them back even when a check
  // fails.
  EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
  SetPersistentDataPath("");

  // An absolute XDG_DATA_HOME takes precedence over HOME, and asking for the path is enough to
  // create the folder.
  xdg.Set(dir / "xdg");
  EXPECT_EQ(PersistentDataPath(), dir / "xdg/raid_client");
  EXPECT_TRUE(fs::is_directory(dir / "xdg/raid_client"));

  // The XDG rules accept absolute paths only. A relative value is passed over and the lookup falls
  // through to HOME, with the same result as when the variable is unset below.
  xdg.Set("relative/ignored");
  home.Set(dir / "home");
  EXPECT_EQ(PersistentDataPath(), dir / "home/.local/share/raid_client");
  EXPECT_TRUE(fs::is_directory(dir / "home/.local/share/raid_client"));

  xdg.Unset();
  EXPECT_EQ(PersistentDataPath(), dir / "home/.local/share/raid_client");
}

TEST_F(DataFolderTest, OverrideWinsAndLosesItsTrailingSlash) {
  SetPersistentDataPath(dir / "custom/");
  EXPECT_EQ(PersistentDataPath(), dir / "custom");
  EXPECT_TRUE(fs::is_directory(dir / "custom"));
}

// ---------------------------------------------------------------- device id

TEST_F(DataFolderTest, DeviceIdIsStablePerFolderAndKeptOnDisk) {
  const std::string id = DeviceUniqueIdentifier();
  // The id is 32 lowercase hex digits, which is 128 bits written as text.
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(DeviceUniqueIdentifier(), id);

  // A new run (folder set again, cache dropped) reads the same id back.
  SetPersistentDataPath(DataDir());
  EXPECT_EQ(DeviceUniqueIdentifier(), id);

  // Another installation has another id.
  SetPersistentDataPath(dir / "other");
  EXPECT_NE(DeviceUniqueIdentifier(), id);
}

TEST(ReadTextFile, AFileLongerThanTheBoundIsRefusedLikeAnUnreadableOne) {
  testsupport::TempDir dir("raid_read_bound");
  ASSERT_TRUE(dir.Write("ten.txt", "0123456789"));
  // The bound is inclusive: ten bytes pass with 10 and fail with 9. A file over the bound gives
  // nullopt rather than its first nine bytes, so a caller never mistakes a cut text for the whole.
  EXPECT_EQ(engine::ReadTextFile(dir / "ten.txt", 10), "0123456789");
  EXPECT_EQ(engine::ReadTextFile(dir / "ten.txt", 9), std::nullopt);
  EXPECT_EQ(engine::ReadTextFile(dir / "ten.txt"), "0123456789");
  EXPECT_EQ(engine::ReadTextFile(dir / "missing.txt"), std::nullopt);
}

TEST_F(DataFolderTest, MalformedDeviceIdFileIsReplaced) {
  fs::create_directories(DataDir());
  WriteRaw(DataDir() + "/device_id", "not an id\n");
  const std::string id = DeviceUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_NE(id, "not an id");
  // Setting the folder again drops the cached id, so the next read shows that the replacement was
  // written to disk and not just kept in memory.
  SetPersistentDataPath(DataDir());
  EXPECT_EQ(DeviceUniqueIdentifier(), id);
}

// ---------------------------------------------------------------- preference store

TEST_F(DataFolderTest, MissingKeysGiveTheCallersDefaults) {
  EXPECT_FALSE(PlayerPrefs::HasKey("uuid"));
  EXPECT_EQ(PlayerPrefs::GetString("uuid"), "");
  EXPECT_EQ(PlayerPrefs::GetString("uuid", "fallback"), "fallback");
  EXPECT_EQ(PlayerPrefs::GetInt("tutorial", 7), 7);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SePlayFlag", 0.5f), 0.5f);
  // Reading never creates a file.
  EXPECT_FALSE(fs::exists(PlayerPrefs::FilePath()));
}

TEST_F(DataFolderTest, TypedValuesSurviveSaveAndReload) {
  // Multi-byte text, ending in a four-byte UTF-8 sequence, must come back byte for byte.
  PlayerPrefs::SetString("uuid", "端末-ä-\xF0\x9F\x8E\xAE");
  PlayerPrefs::SetString("empty", "");
  PlayerPrefs::SetInt("tutorial", 1);
  // The smallest int is written as a subtraction because 2147483648 does not fit in an int before
  // the minus sign is applied.
  PlayerPrefs::SetInt("negative", -2147483647 - 1);
  PlayerPrefs::SetFloat("SePlayFlag", 0.5f);
  PlayerPrefs::SetFloat("BgmPlayFlag", 0.0f);
  // A whole float must still be a float after the reload. GetFloat gives the default for a stored
  // int, so a 2.0 saved as plain 2 would read back as -1.
  PlayerPrefs::SetFloat("whole", 2.0f);
  // 0.1f has no exact binary form. The exact comparison below fails if the file holds too few
  // digits to restore the same float.
  PlayerPrefs::SetFloat("tiny", 0.1f);
  ASSERT_TRUE(PlayerPrefs::Save());

  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetString("uuid"), "端末-ä-\xF0\x9F\x8E\xAE");
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
  EXPECT_EQ(PlayerPrefs::GetString("empty", "x"), "");
  EXPECT_EQ(PlayerPrefs::GetInt("tutorial"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("negative"), -2147483647 - 1);
  EXPECT_EQ(PlayerPrefs::GetFloat("SePlayFlag", -1), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetFloat("BgmPlayFlag", -1), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat("whole", -1), 2.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat("tiny", -1), 0.1f);

  // The file is readable JSON with the values as plain JSON values.
  auto text = ReadTextFile(PlayerPrefs::FilePath());
  ASSERT_TRUE(text);
  auto json = nlohmann::json::parse(*text);
  EXPECT_EQ(json["tutorial"], 1);
  // 0.5 is exact in binary, so the float and the double in the JSON compare equal without a
  // tolerance.
  EXPECT_EQ(json["SePlayFlag"], 0.5);
}

TEST_F(DataFolderTest, AValueOfAnotherTypeReadsAsTheDefault) {
  PlayerPrefs::SetFloat("f", 1.0f);
  PlayerPrefs::SetInt("i", 3);
  PlayerPrefs::SetString("s", "12");
  // Values are not converted between types: the float 1.0 is not read as the int 1, nor the text
  // "12" as the number 12. The defaults differ from the stored values, so a conversion would show.
  EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
  EXPECT_EQ(PlayerPrefs::GetFloat("i", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
  EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetFloat("s", -1), -1);
  // Setting a key again replaces its type.
  PlayerPrefs::SetString("i", "now text");
  EXPECT_EQ(PlayerPrefs::GetInt("i", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("i"), "now text");
}

TEST_F(DataFolderTest, HandEditedOutOfRangeIntReadsAsTheDefault) {
  fs::create_directories(DataDir());
  // 4294967296 is 2 to the power 32 and would turn into 0 if cut to 32 bits. The default of -1
  // tells a refused value from a wrapped one.
  WriteRaw(PlayerPrefs::FilePath(), R"({"big": 4294967296, "neg": -4294967296, "ok": 5})");
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("big", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetInt("neg", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetInt("ok", -1), 5);
}

TEST_F(DataFolderTest, DeleteKeyAndDeleteAllReachTheDiskOnSave) {
  PlayerPrefs::SetString("uuid", "u");
  PlayerPrefs::SetString("userId", "42");
  PlayerPrefs::SetInt("tutorial", 1);
  ASSERT_TRUE(PlayerPrefs::Save());

  PlayerPrefs::DeleteKey("userId");
  // Deleting a key that does not exist is allowed and leaves the other keys alone.
  PlayerPrefs::DeleteKey("never-there");
  EXPECT_FALSE(PlayerPrefs::HasKey("userId"));
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_TRUE(PlayerPrefs::HasKey("uuid"));
  EXPECT_FALSE(PlayerPrefs::HasKey("userId"));

  PlayerPrefs::DeleteAll();
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("uuid"));
  EXPECT_FALSE(PlayerPrefs::HasKey("tutorial"));
}

TEST_F(DataFolderTest, UnsavedChangesAreNotOnDisk) {
  PlayerPrefs::SetInt("tutorial", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  // The 2 exists in memory only, so the reload brings back the saved 1.
  PlayerPrefs::SetInt("tutorial", 2);
  PlayerPrefs::Reload();  // as after a crash before Save
  EXPECT_EQ(PlayerPrefs::GetInt("tutorial"), 1);
}

TEST_F(DataFolderTest, SaveIfChangedWritesOnlyAfterAChange) {
  EXPECT_TRUE(PlayerPrefs::SaveIfChanged());
  EXPECT_FALSE(fs::exists(PlayerPrefs::FilePath()));  // nothing changed: no file written
  PlayerPrefs::SetInt("tutorial", 1);
  EXPECT_TRUE(PlayerPrefs::SaveIfChanged());
  ASSERT_TRUE(fs::exists(PlayerPrefs::FilePath()));
  // Removing the file behind the store's back makes a needless write visible, since the file would
  // reappear.
  fs::remove(PlayerPrefs::FilePath());
  EXPECT_TRUE(PlayerPrefs::SaveIfChanged());  // saved already: not written again
  EXPECT_FALSE(fs::exists(PlayerPrefs::FilePath()));
}

TEST_F(DataFolderTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFiles) {
  for (int i = 0; i < 5; ++i) {
    PlayerPrefs::SetInt("counter", i);
    ASSERT_TRUE(PlayerPrefs::Save());
  }
  // Comparing the whole listing catches a temporary file left by any of the five saves, whatever
  // its name.
  EXPECT_EQ(FilesIn(DataDir()), std::vector<std::string>{"prefs.json"});
  // Masks out the one bit of interest, so the check does not depend on the other permissions.
  EXPECT_EQ(fs::status(PlayerPrefs::FilePath()).permissions() & fs::perms::others_read, fs::perms::none);
}

TEST_F(DataFolderTest, FailedSaveKeepsValuesAndReportsFailure) {
  PlayerPrefs::SetString("uuid", "kept");
  // A directory in the store's place (after the store was loaded) makes the final rename fail.
  fs::create_directories(PlayerPrefs::FilePath() + "/blocker");
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::GetString("uuid"), "kept");
  EXPECT_TRUE(fs::is_directory(PlayerPrefs::FilePath() + "/blocker"));
  // Nothing half-written is left next to it.
  EXPECT_EQ(FilesIn(DataDir()), std::vector<std::string>{"prefs.json"});

  // With the obstacle gone, the same values can be saved without being set again, so a failed save
  // loses nothing.
  fs::remove_all(PlayerPrefs::FilePath());
  EXPECT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetString("uuid"), "kept");
}

TEST_F(DataFolderTest, CorruptStoreIsSetAsideAndTheStoreStartsEmpty) {
  // The NUL content needs its length spelled out, because construction from a plain C string would
  // stop at the first NUL.
  const std::string corrupt[] = {
      "{\"uuid\": \"abc\", \"userId\": ",  // cut off mid-write
      "[1, 2, 3]",                         // JSON, but not a store
      "\"just text\"",
      std::string("\0\0\0\0", 4),
      "",
  };
  for (const std::string& content : corrupt) {
    SCOPED_TRACE(testing::Message() << "content: " << content);
    // Starts each round from a new folder, so the file count below covers this round's content
    // alone.
    fs::remove_all(DataDir());
    fs::create_directories(DataDir());
    WriteRaw(PlayerPrefs::FilePath(), content);
    PlayerPrefs::Reload();

    EXPECT_FALSE(PlayerPrefs::HasKey("uuid"));
    EXPECT_EQ(PlayerPrefs::GetString("uuid", "fresh"), "fresh");
    auto files = FilesIn(DataDir());
    // A single file means the corrupt store was moved rather than copied. Its bytes must be
    // unchanged under the new name.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].starts_with("prefs.json.corrupt-")) << files[0];
    EXPECT_EQ(ReadTextFile(DataDir() + "/" + files[0]).value_or("<missing>"), content);

    // The game goes on as on a fresh install and can save again.
    PlayerPrefs::SetString("uuid", "new");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("uuid"), "new");
  }
}

TEST_F(DataFolderTest, UnreadableValuesAreDroppedAndEveryReadableKeyIsKept) {
  struct Case { const char* name; std::string content; };
  // 1e999 is valid JSON but overflows a double, and \q is not a JSON escape. In the second case
  // the "}" inside a nested string must not be taken for the end of an object, or the keys after
  // it would be lost.
  const Case cases[] = {
      {"a number out of range", R"({"uuid": "abc", "SePlayFlag": 1e999, "userId": "42", "tutorial": 1})"},
      {"a bad escape among nested values", R"({"uuid": "abc", "x": "\q", "userId": "42", "o": {"a": [1, "}"]}, "tutorial": 1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(DataDir());
    fs::create_directories(DataDir());
    WriteRaw(PlayerPrefs::FilePath(), c.content);
    PlayerPrefs::Reload();

    EXPECT_EQ(PlayerPrefs::GetString("uuid"), "abc");
    EXPECT_EQ(PlayerPrefs::GetString("userId"), "42");
    EXPECT_EQ(PlayerPrefs::GetInt("tutorial"), 1);
    // Each case contains just one of these two names. The other is absent from the file, so both
    // checks hold in both rounds.
    EXPECT_FALSE(PlayerPrefs::HasKey("SePlayFlag"));
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    // The file as it was is kept beside the store for whoever looks into it.
    auto files = FilesIn(DataDir());
    ASSERT_EQ(files.size(), 2u);
    // The plain store name is a prefix of the copy's name and sorts first, which puts the copy at
    // index 1.
    EXPECT_TRUE(files[1].starts_with("prefs.json.corrupt-")) << files[1];
    EXPECT_EQ(ReadTextFile(DataDir() + "/" + files[1]).value_or("<missing>"), c.content);

    // The readable rest reaches the disk with the next save that needs one.
    ASSERT_TRUE(PlayerPrefs::SaveIfChanged());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("uuid"), "abc");
    EXPECT_EQ(PlayerPrefs::GetString("userId"), "42");
    EXPECT_EQ(FilesIn(DataDir()).size(), 2u) << "a readable store is not set aside again";
  }
}

TEST_F(DataFolderTest, ChangingTheFolderSwitchesStores) {
  PlayerPrefs::SetString("uuid", "first");
  // Saved before the switch, so the value is on disk when the folder is set back.
  ASSERT_TRUE(PlayerPrefs::Save());
  SetPersistentDataPath(dir / "second");
  EXPECT_FALSE(PlayerPrefs::HasKey("uuid"));
  SetPersistentDataPath(DataDir());
  EXPECT_EQ(PlayerPrefs::GetString("uuid"), "first");
}

// ---------------------------------------------------------------- file helpers

TEST_F(DataFolderTest, AtomicWriteReplacesAndReadBackMatches) {
  const std::string path = dir / "file.bin";
  // The length of 4 keeps the bytes after the embedded NUL; without it the string would be just
  // "a".
  const std::string binary("a\0b\xff", 4);
  // The first content is longer than the second, so a write over it without truncation would leave
  // a tail behind.
  ASSERT_TRUE(WriteFileAtomic(path, "old content that is longer"));
  ASSERT_TRUE(WriteFileAtomic(path, binary));
  EXPECT_EQ(ReadTextFile(path).value_or(""), binary);
  EXPECT_FALSE(ReadTextFile(dir / "missing"));
  // Missing parent folders are reported as a failure, not created.
  EXPECT_FALSE(WriteFileAtomic(dir / "no/such/folder/file", "x"));
}

}  // namespace
}  // namespace engine
