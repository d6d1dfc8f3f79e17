// SoundManager over silent players (no output device): player choice, BGM,
// volumes, list loading, the shortcuts and SoundUtility through the game root.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/template.h"
#include "screens/shared_object.h"
#include "sound/sound_manager.h"
#include "sound/sound_utility.h"
#include "tests/sound/sound_fixture.h"

namespace soundtest {
namespace {

// Tests compare clips by shared pointer, so equality relies on the resource cache handing back the
// same object for the same path while it stays cached.
std::shared_ptr<engine::AudioClip> Clip(const std::string& path) { return engine::Resources::Load<engine::AudioClip>(path); }

// Gives a test a SoundManager on its own object, with the three game lists already written to the
// temporary root. The manager is left uninitialised and without lists, so a test can pick its own
// starting state.
class SoundManagerTest : public SoundTest {
 protected:
  // The base SetUp must run first because it registers the component types and points Resources at
  // the temporary root; AddComponent and the later list loads depend on both.
  void SetUp() override {
    SoundTest::SetUp();
    WriteGameLists(root);
    object = engine::GameObject::Create("Sound");
    manager = object->AddComponent<SoundManager>();
  }
  // Creates the players and loads the lists in the order Home, Battle, System. Tests about load
  // order or a missing Initialize call the two steps themselves.
  void InitializeAndLoad() {
    manager->Initialize();
    for (const char* name : {"Home", "Battle", "System"}) manager->LoadSoundList(name);
  }
  // The at() call throws when Initialize has not created the players, instead of reading past an
  // empty vector.
  engine::AudioSource& Se(size_t i) { return *manager->seSound.at(i).source; }
  engine::AudioSource& Bgm() { return *manager->bgmSound.at(0).source; }
  // Counts on the fixture's own manager only. Sounds played by another SoundManager in the same
  // world do not show up here.
  size_t PlayingSeCount() {
    size_t n = 0;
    for (auto& node : manager->seSound) n += node.source->isPlaying() ? 1 : 0;
    return n;
  }
  // Both pointers only borrow world objects. They must not be used after TearDown clears the
  // world.
  engine::GameObject* object = nullptr;
  SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, InitializeCreatesSixteenSePlayersAndOneLoopingBgmPlayer) {
  manager->Initialize();
  ASSERT_EQ(manager->seSound.size(), 16u);
  ASSERT_EQ(manager->bgmSound.size(), 1u);
  // A set of addresses shrinks if two nodes share one AudioSource, so its size of 16 proves that
  // the players are separate.
  std::set<engine::AudioSource*> distinct;
  for (auto& node : manager->seSound) {
    ASSERT_TRUE(node.source);
    EXPECT_EQ(node.source->gameObject(), object);
    EXPECT_FALSE(node.source->loop());
    distinct.insert(node.source.get());
  }
  EXPECT_EQ(distinct.size(), 16u);
  EXPECT_TRUE(Bgm().loop());
  EXPECT_EQ(Bgm().gameObject(), object);
  EXPECT_EQ(Bgm().category(), engine::AudioCategory::Music);
  // The 16 SE sources and the one BGM source add up to 17, so Initialize leaves no spare source on
  // the object.
  EXPECT_EQ(object->GetComponentsInChildren<engine::AudioSource>().size(), 17u);
}

TEST_F(SoundManagerTest, SeventeenthSeCutsOffPlayerZero) {
  InitializeAndLoad();
  // Se3 lasts 2.1 s, so all 16 players are still busy after the 0.5 s step below and the next
  // sound has no free player to take.
  for (int i = 0; i < 16; ++i) manager->PlaySE("System", 3);
  EXPECT_EQ(PlayingSeCount(), 16u);
  for (auto& node : manager->seSound) EXPECT_EQ(node.clip, Clip("Sound/Se/Se3"));
  Step(30);  // half a second into every sound
  manager->PlaySE("System", 4);
  EXPECT_EQ(manager->seSound[0].clip, Clip("Sound/Se/Se4"));
  EXPECT_EQ(Se(0).clip(), Clip("Sound/Se/Se4"));
  EXPECT_EQ(Se(0).time(), 0.f) << "player 0 restarts with the new sound";
  // The other players must be untouched: same clip, and a position near 0.5 s. The 0.4 s bound
  // leaves some slack but still catches a restart.
  for (size_t i = 1; i < 16; ++i) {
    EXPECT_EQ(manager->seSound[i].clip, Clip("Sound/Se/Se3")) << i;
    EXPECT_GT(Se(i).time(), 0.4f) << i;
  }
  EXPECT_EQ(PlayingSeCount(), 16u);
}

TEST_F(SoundManagerTest, SeTakesTheFirstPlayerThatIsNotPlaying) {
  InitializeAndLoad();
  // Lists the players stopped before the call and the index that must be chosen. With none stopped
  // the answer falls back to 0; with 9 and 3 stopped it is 3, since the lowest free index wins
  // whatever the order they were stopped in.
  struct Case { std::set<size_t> stopped; int expected; };
  const Case cases[] = {{{}, 0}, {{5}, 5}, {{9, 3}, 3}, {{15}, 15}, {{0, 1}, 0}};
  for (const Case& c : cases) {
    // Plays through the nodes directly, bypassing the player choice under test, and refills all 16
    // players so nothing carries over from the previous case.
    for (int i = 0; i < 16; ++i) manager->seSound[static_cast<size_t>(i)].Play(Clip("Sound/Se/Se3"), 0);
    for (size_t i : c.stopped) manager->seSound[i].Stop();
    EXPECT_EQ(SoundManager::GetFreeSourceIndex(manager->seSound), c.expected);
    // Se1 differs from the Se3 clip filling the other players, so the clip found at the expected
    // index shows where the sound really went.
    manager->PlaySE("System", 1);
    EXPECT_EQ(Se(static_cast<size_t>(c.expected)).clip(), Clip("Sound/Se/Se1"));
    EXPECT_TRUE(Se(static_cast<size_t>(c.expected)).isPlaying());
  }
}

TEST_F(SoundManagerTest, FinishedPlayersAreFreeAgain) {
  InitializeAndLoad();
  manager->PlaySE("System", 1);  // 2.0 s
  manager->PlaySE("System", 4);  // 2.2 s
  // Players 0 and 1 are busy, so the next free index is 2.
  EXPECT_EQ(SoundManager::GetFreeSourceIndex(manager->seSound), 2);
  // The 125 frames of 1/60 s land between the two clip lengths, 2.0 s and 2.2 s, so exactly one of
  // the two sounds has ended.
  Step(125);  // 2.08 s: the first has ended
  EXPECT_FALSE(Se(0).isPlaying());
  EXPECT_TRUE(Se(1).isPlaying());
  manager->PlaySE("System", 3);
  EXPECT_EQ(Se(0).clip(), Clip("Sound/Se/Se3"));
  EXPECT_TRUE(Se(0).isPlaying());
}

TEST_F(SoundManagerTest, BgmLoopsAndIsReplacedByTheNextBgm) {
  InitializeAndLoad();
  manager->PlayBGM("Home", 1);  // 1.0 s clip
  EXPECT_EQ(manager->bgmSound[0].clip, Clip("Sound/Bgm/Home"));
  Step(150);  // 2.5 s
  EXPECT_TRUE(Bgm().isPlaying());
  // After 2.5 s a looping 1.0 s clip has wrapped twice and stands at 0.5 s. The tolerance of 0.02
  // s is a little more than one frame.
  EXPECT_NEAR(Bgm().time(), 0.5f, 0.02f);
  manager->PlayBattleBGM();
  EXPECT_EQ(Bgm().clip(), Clip("Sound/Bgm/Battle"));
  EXPECT_EQ(Bgm().time(), 0.f);
  EXPECT_TRUE(Bgm().isPlaying());
  EXPECT_EQ(PlayingSeCount(), 0u) << "BGM never takes an SE player";
  manager->StopBGM();
  EXPECT_FALSE(Bgm().isPlaying());
}

// The title and home shortcuts resolve to the same clip, so this covers a request for music that
// is already playing: it starts over from 0 rather than carrying on.
TEST_F(SoundManagerTest, PlayingTheSameBgmAgainRestartsIt) {
  InitializeAndLoad();
  manager->PlayHomeBGM();
  Step(30);
  ASSERT_NEAR(Bgm().time(), 0.5f, 0.02f);
  manager->PlayTitleBGM();
  EXPECT_EQ(Bgm().time(), 0.f);
  EXPECT_TRUE(Bgm().isPlaying());
}

TEST_F(SoundManagerTest, UnknownListOrIdPlaysNothing) {
  InitializeAndLoad();
  // Music is started first so that a failed lookup which stopped or replaced it would be noticed.
  manager->PlayHomeBGM();
  struct Case { const char* list; int id; bool bgm; };
  // Covers an unknown list, an id absent from a known list, and an id that exists only among the
  // other kind of sound. System has SE 1 but no BGM 1, so the two kinds must be searched
  // separately.
  const Case cases[] = {{"Nope", 1, false}, {"System", 2, false}, {"Home", 1, false},  // Home has no SE
                        {"Nope", 1, true},  {"Home", 7, true},    {"System", 1, true}};  // System has no BGM
  for (const Case& c : cases) {
    if (c.bgm) manager->PlayBGM(c.list, c.id);
    else manager->PlaySE(c.list, c.id);
    EXPECT_EQ(PlayingSeCount(), 0u) << c.list << " " << c.id;
    EXPECT_EQ(Bgm().clip(), Clip("Sound/Bgm/Home")) << "the playing BGM stays: " << c.list << " " << c.id;
    EXPECT_TRUE(Bgm().isPlaying());
  }
}

TEST_F(SoundManagerTest, VolumesApplyToEveryPlayerOfOneKind) {
  InitializeAndLoad();
  // Four sounds occupy players 0 to 3 and the other twelve stay idle, so the loops below check
  // that volume reaches idle players as well.
  for (int i = 0; i < 4; ++i) manager->PlaySE("System", 3);
  manager->PlayHomeBGM();
  manager->SetVolumeSe(0);
  for (auto& node : manager->seSound) EXPECT_EQ(node.source->volume(), 0.f);
  EXPECT_EQ(PlayingSeCount(), 4u) << "silenced sounds keep playing";
  EXPECT_EQ(Bgm().volume(), 1.f);
  manager->SetVolumeBgm(0.25f);
  EXPECT_EQ(Bgm().volume(), 0.25f);
  for (auto& node : manager->seSound) EXPECT_EQ(node.source->volume(), 0.f);
  // The first argument is the BGM volume and the second the SE volume; different values would
  // expose a swap.
  manager->SetVolume(0.5f, 0.75f);
  EXPECT_EQ(Bgm().volume(), 0.5f);
  for (auto& node : manager->seSound) EXPECT_EQ(node.source->volume(), 0.75f);
  // TestVolume puts both kinds at 0.5. Only the SE players visibly change, from 0.75, because BGM
  // was already there.
  manager->TestVolume();
  EXPECT_EQ(Bgm().volume(), 0.5f);
  for (auto& node : manager->seSound) EXPECT_EQ(node.source->volume(), 0.5f);
  // A player started after the change plays at the set volume.
  manager->SetVolumeSe(0.2f);
  manager->PlaySE("System", 1);
  // No frame has run since the first four sounds, so they still hold players 0 to 3 and the new
  // one lands on player 4.
  EXPECT_FLOAT_EQ(Se(4).volume(), 0.2f);
}

TEST_F(SoundManagerTest, BeforeInitializeNothingHappens) {
  // Loading lists works without Initialize, so the sounds could be found here and only the players
  // are missing. The calls below must tolerate the empty player vectors.
  for (const char* name : {"Home", "System"}) manager->LoadSoundList(name);
  manager->PlaySE("System", 3);
  manager->PlayHomeBGM();
  manager->StopBGM();
  manager->SetVolume(0.1f, 0.1f);
  EXPECT_TRUE(manager->seSound.empty());
  EXPECT_TRUE(manager->bgmSound.empty());
  EXPECT_TRUE(object->GetComponentsInChildren<engine::AudioSource>().empty());
}

TEST_F(SoundManagerTest, ListsLoadOnceInOrderAndAreFoundByName) {
  manager->Initialize();
  // Five requests name three different lists. Repeats are dropped and the first request fixes the
  // position, giving System, Home, Battle.
  for (const char* name : {"System", "Home", "System", "Home", "Battle"}) manager->LoadSoundList(name);
  ASSERT_EQ(manager->soundResource.size(), 3u);
  EXPECT_EQ(manager->soundResource[0]->name(), "System");
  EXPECT_EQ(manager->soundResource[1]->name(), "Home");
  EXPECT_EQ(manager->soundResource[2]->name(), "Battle");
  EXPECT_EQ(manager->FindResourceList("Home"), manager->soundResource[1]);
  // Lookup needs the exact bare name: neither different case nor the resource path matches.
  EXPECT_FALSE(manager->FindResourceList("home"));
  EXPECT_FALSE(manager->FindResourceList("Sound/Home"));
  auto system = manager->FindResourceList("System");
  ASSERT_EQ(system->seSound.size(), 5u);
  EXPECT_EQ(SoundManager::FindClip(system->seSound, 101), Clip("Sound/Se/Se101"));
  EXPECT_FALSE(SoundManager::FindClip(system->seSound, 2));
  // System does have an SE with id 1, but its BGM nodes are empty, so the search must stay within
  // the nodes it is given.
  EXPECT_FALSE(SoundManager::FindClip(system->bgmSound, 1));
}

TEST_F(SoundManagerTest, FindClipTakesTheFirstNodeWithTheId) {
  root.Wav("Sound/Se/A", 0.1f);
  root.Wav("Sound/Se/B", 0.2f);
  // Id 7 appears twice and the earlier node, clip A, must win. Id 8 shows that nodes after the
  // duplicate remain reachable.
  root.Write("Sound/Dup.json", R"({"type":"SoundResourceList","seSound":[
    {"id":7,"clip":"Sound/Se/A"},{"id":7,"clip":"Sound/Se/B"},{"id":8,"clip":"Sound/Se/B"}]})");
  manager->LoadSoundList("Dup");
  auto list = manager->FindResourceList("Dup");
  ASSERT_TRUE(list);
  EXPECT_EQ(SoundManager::FindClip(list->seSound, 7), Clip("Sound/Se/A"));
  EXPECT_EQ(SoundManager::FindClip(list->seSound, 8), Clip("Sound/Se/B"));
}

// Lists that are missing or broken in different ways.
TEST_F(SoundManagerTest, MissingAndMalformedLists) {
  root.Wav("Sound/Se/Good", 0.3f);
  // One row per list file: what is written, whether a list results, which SE nodes survive and
  // which of them hold a clip.
  struct Case {
    const char* name;
    const char* json;  // null: no file
    bool loaded;
    std::vector<int> seIds;       // nodes kept, in order
    std::vector<int> seWithClip;  // ids that have a clip
    const char* warning;          // part of the warning logged, or null
  };
  // A file that is not a typed sound list gives no list at all, whereas bad content inside one
  // only costs the affected nodes. In BadNodes just 1 and 6 survive out of seven entries. A node
  // whose clip path is valid text but names no file is kept without a clip, as id 1 in MissingClip
  // shows.
  const Case cases[] = {
      {"Missing", nullptr, false, {}, {}, nullptr},
      {"NotJson", "{\"type\": \"SoundResourceList\", \"seSound\": [", false, {}, {}, "malformed"},
      {"Untyped", R"({"seSound":[{"id":1,"clip":"Sound/Se/Good"}]})", false, {}, {}, "not the expected kind"},
      {"OtherType", R"({"type":"AnimationClip","length":1})", false, {}, {}, "not the expected kind"},
      {"Empty", R"({"type":"SoundResourceList"})", true, {}, {}, nullptr},
      {"NotArray", R"({"type":"SoundResourceList","seSound":{"id":1}})", true, {}, {}, "not an array"},
      {"BadNodes", R"({"type":"SoundResourceList","seSound":[
          {"id":1,"clip":"Sound/Se/Good"}, {"clip":"Sound/Se/Good"}, {"id":"2","clip":"Sound/Se/Good"},
          {"id":3}, 5, {"id":4,"clip":7}, {"id":6,"clip":"Sound/Se/Good"}]})",
       true, {1, 6}, {1, 6}, "needs an integer"},
      {"MissingClip", R"({"type":"SoundResourceList","seSound":[{"id":1,"clip":"Sound/Se/Gone"},{"id":2,"clip":"Sound/Se/Good"}]})",
       true, {1, 2}, {2}, "Sound/Se/Gone"},
  };
  // Players are needed because the surviving nodes are also played at the end of each case.
  manager->Initialize();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.json) root.Write(std::string("Sound/") + c.name + ".json", c.json);
    // Only the load is captured, so the warning text checked below cannot come from another step.
    testing::internal::CaptureStderr();
    manager->LoadSoundList(c.name);
    std::string log = testing::internal::GetCapturedStderr();
    auto list = manager->FindResourceList(c.name);
    ASSERT_EQ(static_cast<bool>(list), c.loaded);
    // Without an expected warning the log must hold no warning at all, which makes an absent file
    // a silent case.
    if (c.warning) EXPECT_NE(log.find(c.warning), std::string::npos) << log;
    else EXPECT_EQ(log.find("[warning]"), std::string::npos) << log;
    if (!list) continue;
    std::vector<int> ids, withClip;
    for (auto& node : list->seSound) {
      ids.push_back(node.id);
      if (node.clip) withClip.push_back(node.id);
    }
    EXPECT_EQ(ids, c.seIds);
    EXPECT_EQ(withClip, c.seWithClip);
    // A node without its clip plays nothing; the others play.
    for (int id : c.seIds) {
      manager->PlaySE(c.name, id);
      bool expected = std::find(c.seWithClip.begin(), c.seWithClip.end(), id) != c.seWithClip.end();
      EXPECT_EQ(PlayingSeCount(), expected ? 1u : 0u) << "id " << id;
      // Frees the players again, so the count for the next id is exactly 0 or 1.
      for (auto& node : manager->seSound) node.Stop();
    }
  }
  // Four rows have loaded set to true: Empty, NotArray, BadNodes and MissingClip. Failed loads
  // must leave no entry behind.
  EXPECT_EQ(manager->soundResource.size(), 4u);
}

TEST_F(SoundManagerTest, UnLoadReleasesListsAndTheirClips) {
  InitializeAndLoad();
  // Holding this pointer keeps the old list alive after UnLoad, so a reloaded list cannot reuse
  // its address and the inequality check further down is meaningful. It also shows that the cache
  // entry goes even while someone still holds the list.
  auto home = manager->FindResourceList("Home");
  // Checked before UnLoad, since the later not-cached checks would prove nothing if these paths
  // had never been cached.
  ASSERT_TRUE(engine::Resources::IsCached("Sound/Home"));
  ASSERT_TRUE(engine::Resources::IsCached("Sound/Bgm/Home"));
  manager->UnLoad();
  EXPECT_TRUE(manager->soundResource.empty());
  for (const char* path : {"Sound/Home", "Sound/Battle", "Sound/System", "Sound/Bgm/Home", "Sound/Se/Se3"})
    EXPECT_FALSE(engine::Resources::IsCached(path)) << path;
  manager->PlaySE("System", 3);
  EXPECT_EQ(PlayingSeCount(), 0u);
  manager->TestLoad();  // System and Home
  ASSERT_EQ(manager->soundResource.size(), 2u);
  EXPECT_EQ(manager->soundResource[0]->name(), "System");
  EXPECT_NE(manager->FindResourceList("Home"), home) << "a fresh load after release";
  manager->TestUnLoad();
  EXPECT_TRUE(manager->soundResource.empty());
}

TEST_F(SoundManagerTest, ShortcutsPlayTheirListAndId) {
  InitializeAndLoad();
  struct Case { const char* name; std::function<void()> play; bool bgm; const char* clip; };
  // A local copy lets the lambdas capture the pointer by value rather than capturing the fixture.
  SoundManager* m = manager;
  const Case cases[] = {
      {"PlayTitleBGM", [m] { m->PlayTitleBGM(); }, true, "Sound/Bgm/Home"},
      {"PlayHomeBGM", [m] { m->PlayHomeBGM(); }, true, "Sound/Bgm/Home"},
      {"PlayBattleBGM", [m] { m->PlayBattleBGM(); }, true, "Sound/Bgm/Battle"},
      {"PlayButtonSelectSE", [m] { m->PlayButtonSelectSE(); }, false, "Sound/Se/Se1"},
      {"PlayButtonDecideSE", [m] { m->PlayButtonDecideSE(); }, false, "Sound/Se/Se4"},
      {"PlayJingleLose", [m] { m->PlayJingleLose(); }, false, "Sound/Se/Se101"},
      {"PlayJingleWin", [m] { m->PlayJingleWin(); }, false, "Sound/Se/Se102"},
  };
  for (const Case& c : cases) {
    // Stopping everything makes player 0 the first free SE player and ensures that isPlaying
    // reflects this shortcut, not the previous one. Title and home share a clip, so the clip check
    // alone could not tell them apart.
    manager->StopBGM();
    for (auto& node : manager->seSound) node.Stop();
    c.play();
    engine::AudioSource& player = c.bgm ? Bgm() : Se(0);
    EXPECT_TRUE(player.isPlaying()) << c.name;
    EXPECT_EQ(player.clip(), Clip(c.clip)) << c.name;
    EXPECT_EQ(PlayingSeCount(), c.bgm ? 0u : 1u) << c.name;
  }
}

TEST_F(SoundManagerTest, AuthoredTestSettingsDriveTheTestOperations) {
  // The testlist and testid fields are read from the template JSON; the second template omits them
  // to show the defaults.
  root.Write("T/Manager.json", R"({"type":"Template","root":{"name":"Root",
    "components":[{"type":"SoundManager","testlist":"Battle","testid":1}]}})");
  root.Write("T/Default.json", R"({"type":"Template","root":{"name":"Root","components":[{"type":"SoundManager"}]}})");
  auto* byDefault = engine::ObjectTemplate::Instantiate("T/Default")->GetComponent<SoundManager>();
  ASSERT_TRUE(byDefault);
  EXPECT_EQ(byDefault->testlist, "System");
  EXPECT_EQ(byDefault->testid, 0);

  auto* m = engine::ObjectTemplate::Instantiate("T/Manager")->GetComponent<SoundManager>();
  ASSERT_TRUE(m);
  m->Initialize();
  m->LoadSoundList("Battle");
  m->TestPlaySE();  // Battle has no SE 1
  for (auto& node : m->seSound) EXPECT_FALSE(node.source->isPlaying());
  // The same list and id that gave no SE do give a BGM, so the two test operations look in
  // different node lists.
  m->TestPlayBGM();
  EXPECT_EQ(m->bgmSound[0].source->clip(), Clip("Sound/Bgm/Battle"));
  // Changing the fields on the live component affects the next test operation, because they are
  // read when it is called.
  m->testlist = "System";
  m->testid = 102;
  m->LoadSoundList("System");
  m->TestPlaySE();
  EXPECT_EQ(m->seSound[0].source->clip(), Clip("Sound/Se/Se102"));
}

// SoundUtility goes through the game root object.
TEST_F(SoundManagerTest, SoundUtilityPlaysSystemSoundsOnTheRootsManager) {
  SoundUtility::PlayDecisionSe();  // no game root yet: nothing to reach
  engine::GameObject* rootObject = engine::GameObject::Create("SharedObject");
  rootObject->AddComponent<Molvex::SharedObject>();
  // Works whether or not adding SharedObject already brought a SoundManager with it, and
  // initialises only when there are no players yet, so a second set is not created.
  auto* rootManager = rootObject->GetComponent<SoundManager>();
  if (!rootManager) rootManager = rootObject->AddComponent<SoundManager>();
  if (rootManager->seSound.empty()) rootManager->Initialize();
  for (const char* name : {"Home", "Battle", "System"}) rootManager->LoadSoundList(name);
  // This manager gets the same lists and its own players, so a sound sent to the wrong manager
  // would be audible to the count at the end.
  InitializeAndLoad();  // another manager, not on the root: must stay silent

  struct Case { const char* name; std::function<void()> play; const char* clip; };
  const Case cases[] = {
      {"PlaySysemSe(1)", [] { SoundUtility::PlaySysemSe(1); }, "Sound/Se/Se1"},
      {"PlaySysemSe(102)", [] { SoundUtility::PlaySysemSe(102); }, "Sound/Se/Se102"},
      {"PlayDecisionSe", [] { SoundUtility::PlayDecisionSe(); }, "Sound/Se/Se3"},
      {"PlayCancelSe", [] { SoundUtility::PlayCancelSe(); }, "Sound/Se/Se4"},
  };
  for (const Case& c : cases) {
    // With the root's players stopped, each call must land on player 0, where the checks look.
    for (auto& node : rootManager->seSound) node.Stop();
    c.play();
    EXPECT_TRUE(rootManager->seSound[0].source->isPlaying()) << c.name;
    EXPECT_EQ(rootManager->seSound[0].source->clip(), Clip(c.clip)) << c.name;
  }
  EXPECT_EQ(PlayingSeCount(), 0u);
}

// The game's own lists, when the asset tool has built them.
TEST(GameSoundLists, EveryNamedSoundHasAClip) {
  const std::string assets = RAID_ASSETS_DIR;
  if (!HaveBuiltSounds()) GTEST_SKIP() << "the asset tool has not built the sounds into " << assets;
  engine::RegisterEngineTypes();
  RegisterSoundComponents();
  engine::Resources::Reset();
  engine::Resources::SetRoot(assets);
  auto* m = engine::GameObject::Create("Sound")->AddComponent<SoundManager>();
  m->Initialize();
  for (const char* name : {"Home", "Battle", "System"}) m->LoadSoundList(name);
  // Stops here unless all three lists loaded, because the loops below dereference the
  // FindResourceList results directly.
  ASSERT_EQ(m->soundResource.size(), 3u);
  // Starting values for a running maximum and minimum: any real clip length replaces them.
  float longestSe = 0, shortestBgm = 1e9f;
  for (auto [list, id] : {std::pair{"Home", 1}, std::pair{"Battle", 1}}) {
    auto clip = SoundManager::FindClip(m->FindResourceList(list)->bgmSound, id);
    // Must abort rather than merely record a failure, since the next line reads the clip's length.
    ASSERT_TRUE(clip) << list << " BGM " << id;
    shortestBgm = std::min(shortestBgm, clip->length());
  }
  for (int id : {1, 3, 4, 101, 102}) {
    auto clip = SoundManager::FindClip(m->FindResourceList("System")->seSound, id);
    ASSERT_TRUE(clip) << "System SE " << id;
    EXPECT_GT(clip->length(), 0.f) << id;
    longestSe = std::max(longestSe, clip->length());
  }
  EXPECT_GT(shortestBgm, longestSe) << "music loops outlast every sound effect";
  m->PlayBattleBGM();
  EXPECT_TRUE(m->bgmSound[0].source->isPlaying());
  // Clears the world and the resource root so that later tests in this process do not inherit the
  // real assets.
  engine::World::Get().Clear();
  engine::Resources::Reset();
}

}  // namespace
}  // namespace soundtest
