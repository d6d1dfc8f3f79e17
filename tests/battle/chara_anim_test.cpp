// Flip-book characters: the motion table with its stand-ins, the frame timing
// and finish callbacks, set-up (textures, position, entry motion), and the
// shipped character asset against the frames the asset tool wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/chara_anim.h"
#include "engine/app.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "support/temp_dir.h"

namespace {

using namespace Molvex;
using Type = CharaAnimType;
using Json = nlohmann::json;

// Each pair is a texture name and its hold count, the number of updates the frame stays beyond its
// first.
MotionData Motion(Type type, std::vector<std::pair<std::string, int>> nodes) {
  MotionData m;
  m._animType = type;
  for (auto& [name, hold] : nodes) m._motionNodes.push_back({name, hold});
  return m;
}

// The default sprite path is the folder AddTexture writes to, so a node only needs the bare
// texture name.
CharaAnimData Character(std::vector<MotionData> motions, int posX = 0, std::string spritePath = "Chara/Test/") {
  CharaAnimData c;
  c._id = 7;
  c._spritePath = std::move(spritePath);
  c._posX = posX;
  c._motionDatas = std::move(motions);
  return c;
}

// ---- the motion table

TEST(CharaAnimDataTest, MissingMotionsPlayTheirStandInsAsTheSameObject) {
  const CharaAnimData c = Character({Motion(Type::Idle, {{"I0", 0}}), Motion(Type::Attack01, {{"A0", 0}})});
  const auto map = c.ToDictionary();
  struct Case { Type missing, source; };
  for (Case k : {Case{Type::Start, Type::Idle}, Case{Type::Win, Type::Idle}, Case{Type::Attack02, Type::Attack01},
                 Case{Type::Attack03, Type::Attack01}}) {
    SCOPED_TRACE(CharaAnimTypeName(k.missing));
    ASSERT_TRUE(map.count(k.missing));
    EXPECT_EQ(map.at(k.missing).get(), map.at(k.source).get());
    EXPECT_EQ(map.at(k.missing)->_animType, k.source);
  }
  // Nothing stands in for a death or a damage motion.
  EXPECT_FALSE(map.count(Type::Death));
  EXPECT_FALSE(map.count(Type::Damage));
  EXPECT_FALSE(map.count(Type::Run));
}

TEST(CharaAnimDataTest, AuthoredMotionsAreNotReplacedAndTheFirstOfTwoWins) {
  // Start and Attack03 are authored here while Win and Attack02 are not, so one table shows both
  // outcomes. Idle appears twice, and Win must stand in with the same first Idle that the map
  // keeps.
  const CharaAnimData c = Character({Motion(Type::Idle, {{"I0", 0}}), Motion(Type::Attack01, {{"A0", 0}}),
                                     Motion(Type::Start, {{"S0", 0}}), Motion(Type::Attack03, {{"C0", 0}}),
                                     Motion(Type::Idle, {{"SecondIdle", 0}})});
  const auto map = c.ToDictionary();
  EXPECT_EQ(map.at(Type::Start)->_motionNodes[0]._textureName, "S0");
  EXPECT_EQ(map.at(Type::Attack03)->_motionNodes[0]._textureName, "C0");
  EXPECT_EQ(map.at(Type::Attack02).get(), map.at(Type::Attack01).get());
  EXPECT_EQ(map.at(Type::Idle)->_motionNodes[0]._textureName, "I0");
  EXPECT_EQ(map.at(Type::Win).get(), map.at(Type::Idle).get());
}

TEST(CharaAnimParamsTest, FindsTheFirstCharacterWithTheId) {
  CharaAnimParams params;
  // Two characters share id 101. The results are compared as addresses inside the vector, so the
  // lookup must return the stored element, and the pointer is good only while the vector is not
  // changed.
  params._charaAnimDatas = {Character({}), Character({}), Character({})};
  params._charaAnimDatas[0]._id = 1;
  params._charaAnimDatas[1]._id = 101;
  params._charaAnimDatas[2]._id = 101;
  params._charaAnimDatas[2]._name = "second";
  ASSERT_NE(params.GetCharaAnimData(101), nullptr);
  EXPECT_EQ(params.GetCharaAnimData(101), &params._charaAnimDatas[1]);
  EXPECT_EQ(params.GetCharaAnimData(1), &params._charaAnimDatas[0]);
  EXPECT_EQ(params.GetCharaAnimData(2), nullptr);
}

TEST(CharaAnimParamsTest, ReadsTheAssetAndLeavesOutWhatCannotBePlayed) {
  // A bad part is dropped at the lowest level that still works: a node without its hold count, a
  // motion without nodes or with an unknown type, a character without an id.
  const Json json = Json::parse(R"({"type": "CharaAnimParams", "_charaAnimDatas": [
    {"_id": 1, "_name": "Knight", "_spritePath": "Chara/Player/", "_posX": 12, "_motionDatas": [
      {"_animType": 1, "_motionNodes": [{"_textureName": "Idle_00", "_frame": 7}, {"_textureName": "Idle_01", "_frame": 3}]},
      {"_animType": 2, "_motionNodes": []},
      {"_animType": 3, "_motionNodes": [{"_textureName": "Bad", "_frame": 1}]},
      {"_animType": 256, "_motionNodes": [{"_textureName": "Run_00"}, {"_textureName": "Run_01", "_frame": 2}]}]},
    {"_name": "no id", "_spritePath": "x/"},
    {"_id": 101, "_spritePath": "Chara/Boss101/"}]})");
  auto params = CharaAnimParams::FromJson(json, "test");
  ASSERT_NE(params, nullptr);
  ASSERT_EQ(params->_charaAnimDatas.size(), 2u);
  const CharaAnimData& knight = params->_charaAnimDatas[0];
  EXPECT_EQ(knight._name, "Knight");
  EXPECT_EQ(knight._spritePath, "Chara/Player/");
  EXPECT_EQ(knight._posX, 12);
  // The empty attack, the unknown type 3 and the run frame without a hold count are gone.
  ASSERT_EQ(knight._motionDatas.size(), 2u);
  EXPECT_EQ(knight._motionDatas[0]._animType, Type::Idle);
  ASSERT_EQ(knight._motionDatas[0]._motionNodes.size(), 2u);
  EXPECT_EQ(knight._motionDatas[0]._motionNodes[1]._textureName, "Idle_01");
  EXPECT_EQ(knight._motionDatas[0]._motionNodes[1]._frame, 3);
  EXPECT_EQ(knight._motionDatas[1]._animType, Type::Run);
  ASSERT_EQ(knight._motionDatas[1]._motionNodes.size(), 1u);
  // Character 101 stays although it has no motions: an id is required, motions are not.
  EXPECT_EQ(params->_charaAnimDatas[1]._id, 101);
  EXPECT_TRUE(params->_charaAnimDatas[1]._motionDatas.empty());

  // Without the character array, or with a root that is no object, there is no asset at all, which
  // differs from an asset whose list came out short.
  EXPECT_EQ(CharaAnimParams::FromJson(Json::parse(R"({"type": "CharaAnimParams"})"), "test"), nullptr);
  EXPECT_EQ(CharaAnimParams::FromJson(Json::array(), "test"), nullptr);
}

// ---- playing motions

// Textures come from a resources root of small JSON stand-ins, so that what a
// frame shows can be told by its size: texture "<w>x<h>" is w by h pixels.
class BaseCharaAnimTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::RegisterEngineTypes();
    RegisterCharaAnimTypes();
    engine::Resources::RegisterJsonType("TestTexture", [](Json j, const std::string&) -> std::shared_ptr<engine::Asset> {
      return engine::Texture::Create(j.at("w").get<int>(), j.at("h").get<int>());
    });
  }

  void SetUp() override {
    ASSERT_FALSE(root.path().empty());
    // Drops what earlier tests cached before the new root is set; the same texture paths are used
    // again in several tests.
    engine::Resources::Reset();
    engine::Resources::SetRoot(root.path());
    engine::GameObject* o = engine::GameObject::Create("Chara");
    // The x value must be overwritten by Initialize and the height must survive it.
    o->transform().anchoredPosition = {55, 640};
    chara = o->AddComponent<BaseCharaAnim>();
    engine::GameObject* imageObject = engine::GameObject::Create("image", o);
    image = imageObject->AddComponent<engine::RawImage>();
    chara->_image = image;
    engine::GameObject* point = engine::GameObject::Create("effectPoint", o);
    chara->_effectPoint = point;
  }

  void TearDown() override {
    // The world owns the objects, so chara and image must not be used after this call.
    engine::World::Get().Clear();
    engine::Resources::Reset();
  }

  // A texture resource "Chara/Test/<w>x<h>".
  void AddTexture(int w, int h) {
    // A failed ASSERT in a helper returns from the helper only; the test itself goes on.
    ASSERT_TRUE(root.Write("Chara/Test/" + Name(w, h) + ".json", Json{{"type", "TestTexture"}, {"w", w}, {"h", h}}.dump()));
  }
  static std::string Name(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

  // What the image shows: the texture's width, 0 when nothing.
  int Shown() const { return image->enabled() && image->texture ? image->texture->width() : 0; }

  testsupport::TempDir root{"raid_chara_anim"};
  BaseCharaAnim* chara = nullptr;
  engine::RawImage* image = nullptr;
};

TEST_F(BaseCharaAnimTest, NodesAreHeldForTheirCountPlusOneAndTheCallbackComesWithTheLastShowing) {
  for (int w : {10, 11, 12}) AddTexture(w, 5);
  struct Case {
    // A hold of n shows the node for n + 1 updates. With {1, 0, 2} the widths last 2, 1 and 3
    // updates, so the callback comes on update 6, the last showing of the third node, and update 7
    // still shows that node because an attack does not loop.
    std::vector<int> holds;
    std::vector<int> shown;  // width shown on each update, first update first
    int firstCallback;       // update on which the finish callback first runs
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, {10, 11, 12}, 3},
      {{1, 0, 2}, {10, 10, 11, 12, 12, 12, 12}, 6},
      {{3}, {10, 10, 10, 10, 10}, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("holds of " + std::to_string(k.holds.size()) + " nodes, first callback " + std::to_string(k.firstCallback));
    std::vector<std::pair<std::string, int>> nodes;
    // Node i gets width 10 + i, so the width on screen tells which node is up.
    for (size_t i = 0; i < k.holds.size(); ++i) nodes.push_back({Name(10 + static_cast<int>(i), 5), k.holds[i]});
    // The idle motion is there for the set-up, which plays it in place of the missing Start before
    // the attack is asked for.
    const CharaAnimData c = Character({Motion(Type::Idle, {{Name(10, 5), 0}}), Motion(Type::Attack01, nodes)});
    chara->Initialize(&c, 0);
    // Declared outside the loop because the callback captures it by reference and reads the number
    // of the update that is running.
    int update = 0, firstCall = 0, calls = 0;
    chara->PlayAnim(Type::Attack01, [&] {
      ++calls;
      if (!firstCall) firstCall = update;
    });
    std::vector<int> shown;
    for (update = 1; update <= static_cast<int>(k.shown.size()); ++update) {
      chara->UpdateChara();
      shown.push_back(Shown());
    }
    EXPECT_EQ(shown, k.shown);
    EXPECT_EQ(firstCall, k.firstCallback);
    // The counts end before a second hold of the last node has passed; a longer run would call
    // again.
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(BaseCharaAnimTest, RepeatedCallbacksFollowEveryCycleOrEveryHoldOfTheLastNode) {
  for (int w : {10, 11}) AddTexture(w, 5);
  // Loop: two nodes held 2 and 1 -> a cycle of 5 updates. Not looping: the last
  // node stays, and its hold of 2 updates elapses again and again.
  struct Case { Type type; std::vector<int> callbackUpdates; int shownAfter; };
  // Both motions first finish on update 3 + 2 = 5. After that Run needs a full cycle of 5 updates,
  // while Attack01 only waits out the last node's hold again, which is 2.
  for (const Case& k : {Case{Type::Run, {5, 10, 15}, 10}, Case{Type::Attack01, {5, 7, 9, 11, 13, 15}, 11}}) {
    SCOPED_TRACE(CharaAnimTypeName(k.type));
    const CharaAnimData c = Character({Motion(Type::Idle, {{Name(10, 5), 0}}),
                                       Motion(k.type, {{Name(10, 5), 2}, {Name(11, 5), 1}})});
    chara->Initialize(&c, 0);
    std::vector<int> at;
    int update = 0;
    chara->PlayAnim(k.type, [&] { at.push_back(update); });
    for (update = 1; update <= 15; ++update) chara->UpdateChara();
    EXPECT_EQ(at, k.callbackUpdates);
    chara->UpdateChara();  // update 16: a loop is back on its first node
    EXPECT_EQ(Shown(), k.shownAfter);
  }
}

TEST_F(BaseCharaAnimTest, AMotionStartedFromTheCallbackShowsFromTheNextUpdate) {
  for (int w : {10, 20, 21}) AddTexture(w, 5);
  const CharaAnimData c = Character(
      {Motion(Type::Idle, {{Name(10, 5), 3}}), Motion(Type::Attack01, {{Name(20, 5), 0}, {Name(21, 5), 0}})});
  chara->Initialize(&c, 0);
  // The callback changes the current motion while UpdateChara is still running, so the update must
  // cope with its motion being replaced under it. Code that chains motions relies on this.
  chara->PlayAnim(Type::Attack01, [this] { chara->PlayAnim(Type::Idle, nullptr); });
  std::vector<int> shown;
  std::vector<bool> idle;
  for (int i = 0; i < 4; ++i) {
    chara->UpdateChara();
    shown.push_back(Shown());
    idle.push_back(chara->IsIdle());
  }
  // Update 2 shows the attack's last frame and runs the callback, so 21 stays up for that update
  // although Idle is already current. Idle's first frame appears on update 3.
  EXPECT_EQ(shown, (std::vector<int>{20, 21, 10, 10}));
  // The idle motion is current from the callback on.
  EXPECT_EQ(idle, (std::vector<bool>{false, true, true, true}));
}

TEST_F(BaseCharaAnimTest, SetUpShowsTheEntryMotionAtOnceThenIdlesAndPlacesTheCharacter) {
  // The height is twice the width, so a mix-up of the two in the image size would show.
  for (int w : {10, 11, 30}) AddTexture(w, w * 2);
  const CharaAnimData c = Character(
      {Motion(Type::Idle, {{Name(10, 20), 1}, {Name(11, 22), 1}}), Motion(Type::Start, {{Name(30, 60), 1}})}, 100);
  // The second argument is added to the authored position: 100 - 420 = -320.
  chara->Initialize(&c, -420.f);
  // The title's offset: authored at 100, placed at -320; the height stays.
  EXPECT_FLOAT_EQ(chara->transform().anchoredPosition.x, -320.f);
  EXPECT_FLOAT_EQ(chara->transform().anchoredPosition.y, 640.f);
  // The entry motion's first frame is up before any update, at its own size.
  EXPECT_EQ(Shown(), 30);
  EXPECT_FLOAT_EQ(image->transform().sizeDelta.x, 30.f);
  EXPECT_FLOAT_EQ(image->transform().sizeDelta.y, 60.f);
  EXPECT_FALSE(chara->IsIdle());
  // Start (held 2 updates, one of them spent by the set-up) hands over to the idle loop.
  chara->UpdateChara();
  EXPECT_EQ(Shown(), 30);
  EXPECT_TRUE(chara->IsIdle());
  std::vector<int> shown;
  for (int i = 0; i < 5; ++i) {
    chara->UpdateChara();
    shown.push_back(Shown());
  }
  // Each idle frame has a hold of 1 and so lasts two updates; the fifth update is back on the
  // first frame.
  EXPECT_EQ(shown, (std::vector<int>{10, 10, 11, 11, 10}));
  ASSERT_NE(chara->GetEffectPoint(), nullptr);
  EXPECT_EQ(chara->GetEffectPoint()->gameObject()->name(), "effectPoint");
}

TEST_F(BaseCharaAnimTest, StandInMotionsCountAsIdleAndAttacksFallBackToTheFirst) {
  for (int w : {10, 20}) AddTexture(w, 5);
  const CharaAnimData c = Character({Motion(Type::Idle, {{Name(10, 5), 0}}), Motion(Type::Attack01, {{Name(20, 5), 0}})});
  chara->Initialize(&c, 0);
  EXPECT_TRUE(chara->IsIdle());  // the idle loop plays for Start
  chara->PlayAnim(Type::Win, nullptr);
  chara->UpdateChara();
  EXPECT_TRUE(chara->IsIdle());
  EXPECT_EQ(Shown(), 10);
  // Attack03 is not authored and resolves to Attack01, whose only frame is 20 wide.
  chara->PlayAnim(Type::Attack03, nullptr);
  chara->UpdateChara();
  EXPECT_FALSE(chara->IsIdle());
  EXPECT_EQ(Shown(), 20);
}

TEST_F(BaseCharaAnimTest, AMotionTheCharacterLacksLeavesTheCurrentOneRunning) {
  for (int w : {10, 11, 20}) AddTexture(w, 5);
  const CharaAnimData c = Character({Motion(Type::Idle, {{Name(10, 5), 0}, {Name(11, 5), 0}}),
                                     Motion(Type::Attack01, {{Name(20, 5), 0}})});
  chara->Initialize(&c, 0);  // shows 10; the stand-in Start finishes into Idle
  bool called = false;
  // Nothing stands in for Death, so the request is dropped together with its callback. Code that
  // waits for that callback to go on would not be woken.
  chara->PlayAnim(Type::Death, [&] { called = true; });
  std::vector<int> shown;
  for (int i = 0; i < 3; ++i) {
    chara->UpdateChara();
    shown.push_back(Shown());
  }
  EXPECT_EQ(shown, (std::vector<int>{11, 10, 11}));
  EXPECT_TRUE(chara->IsIdle());
  EXPECT_FALSE(called);
}

TEST_F(BaseCharaAnimTest, TexturesLoadOncePerNameWhenTheirMotionFirstPlaysAndAMissingOneShowsNothing) {
  for (int w : {10, 20}) AddTexture(w, 5);
  const CharaAnimData c = Character({Motion(Type::Idle, {{Name(10, 5), 0}, {"Missing", 0}}),
                                     Motion(Type::Attack01, {{Name(20, 5), 0}, {Name(10, 5), 0}}),
                                     Motion(Type::Death, {{Name(30, 5), 0}})});
  // The file exists, so if the texture is absent from the dictionary below, it was not asked for,
  // rather than not found.
  AddTexture(30, 5);
  chara->Initialize(&c, 0);
  // Only the entry motion (the idle one standing in for Start) is loaded.
  ASSERT_EQ(chara->_textureDic.size(), 2u);
  // A failed load is kept as a null entry under its name, so code that reads the dictionary must
  // expect null values as well as missing keys.
  EXPECT_EQ(chara->_textureDic.at("Missing"), nullptr);
  ASSERT_NE(chara->_textureDic.at(Name(10, 5)), nullptr);
  const auto idleFrame = chara->_textureDic.at(Name(10, 5));
  // The idle frame and the attack's second frame are one texture object.
  chara->PlayAnim(Type::Attack01, nullptr);
  // The attack names two textures but adds one entry, since its second frame is already there from
  // the idle motion.
  EXPECT_EQ(chara->_textureDic.size(), 3u);
  EXPECT_EQ(chara->_textureDic.count(Name(30, 5)), 0u);  // Death has not played
  EXPECT_EQ(chara->_textureDic.at(Name(10, 5)), idleFrame);
  chara->UpdateChara();
  chara->UpdateChara();
  EXPECT_EQ(image->texture, chara->_textureDic.at(Name(10, 5)));
  chara->PlayAnim(Type::Idle, nullptr);
  chara->UpdateChara();
  EXPECT_EQ(Shown(), 10);
  chara->UpdateChara();
  // The frame without a texture still takes its turn in the loop: the image is switched off for
  // that update and must be switched on again for the next one.
  EXPECT_EQ(Shown(), 0);
  EXPECT_FALSE(image->enabled());
  chara->UpdateChara();
  EXPECT_EQ(Shown(), 10);

  // A new set-up forgets the old character's textures.
  const CharaAnimData other = Character({Motion(Type::Idle, {{Name(20, 5), 0}}), Motion(Type::Attack01, {{Name(20, 5), 0}})});
  chara->Initialize(&other, 0);
  // Had the old entries been kept, there would be three. Both motions of the new character use one
  // texture, so only one entry is expected.
  EXPECT_EQ(chara->_textureDic.size(), 1u);
}

TEST_F(BaseCharaAnimTest, NoDataChangesNothing) {
  AddTexture(10, 5);
  const CharaAnimData c = Character({Motion(Type::Idle, {{Name(10, 5), 0}}), Motion(Type::Attack01, {{Name(10, 5), 0}})}, 5);
  chara->Initialize(&c, 0);
  // A null character must leave everything as it was. The offset of -420 would move the character
  // if it were applied before the null check, so x staying at 5 shows the order.
  chara->Initialize(nullptr, -420.f);
  EXPECT_FLOAT_EQ(chara->transform().anchoredPosition.x, 5.f);
  EXPECT_TRUE(chara->IsIdle());
  chara->UpdateChara();
  EXPECT_EQ(Shown(), 10);
}

// ---- the shipped characters

TEST(ShippedCharactersTest, EveryCharacterHasItsRequiredMotionsAndEveryFrameLoads) {
  engine::RegisterEngineTypes();
  RegisterCharaAnimTypes();
  engine::Resources::Reset();
  // RAID_ASSETS_DIR comes from the build and points at the real assets, so this test fails when a
  // shipped file is missing or misnamed.
  engine::Resources::SetRoot(RAID_ASSETS_DIR);
  auto params = engine::Resources::Load<CharaAnimParams>("Chara/CharaAnimParams");
  ASSERT_NE(params, nullptr);
  // The player and the bosses the server's raids name by resourceId.
  for (int id : {1, 101, 102, 103, 104, 105, 106}) {
    SCOPED_TRACE("character " + std::to_string(id));
    const CharaAnimData* c = params->GetCharaAnimData(id);
    ASSERT_NE(c, nullptr);
    const auto map = c->ToDictionary();
    for (Type required : {Type::Idle, Type::Attack01, Type::Death, Type::Attack02, Type::Attack03, Type::Start, Type::Win})
      EXPECT_TRUE(map.count(required)) << CharaAnimTypeName(required);
    if (id == 1) {
      for (Type t : {Type::Run, Type::Damage, Type::Start, Type::Win})
        EXPECT_EQ(map.at(t)->_animType, t) << CharaAnimTypeName(t) << " is the player's own";
    }
    // Walks the authored list and not the map, so a motion that also stands in for others is
    // checked once.
    for (const MotionData& m : c->_motionDatas) {
      EXPECT_GE(m._motionNodes.size(), 2u) << CharaAnimTypeName(m._animType) << " is a flip-book of several frames";
      for (const MotionNode& n : m._motionNodes)
        EXPECT_NE(engine::Resources::Load<engine::Texture>(c->_spritePath + n._textureName), nullptr)
            << c->_spritePath << n._textureName;
    }
  }
  engine::Resources::Reset();
}

}  // namespace
