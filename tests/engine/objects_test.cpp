/*
 * Checks the object model: the order of component hooks, activation, destruction, the object tree,
 * rectangle layout and scene loading. Most tests attach a Recorder, whose hooks write lines into a
 * log shared by the whole program, and compare that log with the expected order. Some effects
 * happen inside the call, such as waking, disabling and emptying references, while others wait for
 * Step, such as Start, Update and the change of scene. The tests therefore look at the state both
 * before and after stepping.
 */
#include <gtest/gtest.h>

#include "engine/time.h"
#include "engine/world.h"
#include "recorder.h"

using namespace engine;
using enginetest::Log;
using enginetest::Recorder;
using enginetest::Step;

namespace {

class ObjectsTest : public ::testing::Test {
 protected:
  // The log outlives a test, and clearing the world afterwards can still add lines, so it is
  // emptied before each one.
  void SetUp() override { Log().clear(); }
  void TearDown() override { World::Get().Clear(); }
};

// Awake and OnEnable run inside AddComponent, Start waits for the first frame and comes once
// before Update. Destroy runs its hooks at once, but the object leaves the roots only with the
// next step.
TEST_F(ObjectsTest, HooksRunInFrameOrder) {
  auto* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  EXPECT_EQ(Log(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  Step();
  Step();
  EXPECT_EQ(Log(), (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate", "r.Update",
                                             "r.LateUpdate"}));
  Log().clear();
  GameObject::Destroy(go);
  EXPECT_EQ(Log(), (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
  EXPECT_TRUE(r->IsDestroyed());  // memory lives until the end of the frame
  Step();
  EXPECT_TRUE(World::Get().roots().empty());
}

TEST_F(ObjectsTest, AwakeWaitsForFirstActivation) {
  auto* parent = GameObject::Create("p");
  parent->SetActive(false);
  auto* child = GameObject::Create("c", parent);
  child->AddComponent<Recorder>();
  Step();
  EXPECT_TRUE(Log().empty());
  parent->SetActive(true);
  EXPECT_EQ(Log(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  // Switching off and on again repeats OnDisable and OnEnable but not Awake, which comes once in a
  // component's life.
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(Log(), (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable"}));
}

TEST_F(ObjectsTest, RefBecomesEmptyOnDestroyAndChildrenGoWithParent) {
  auto* parent = GameObject::Create("p");
  auto* child = GameObject::Create("c", parent);
  Ref<GameObject> p(parent), c(child);
  Ref<Recorder> rec(child->AddComponent<Recorder>());
  GameObject::Destroy(parent);
  // No step has run yet: references turn empty within Destroy, for the child and its component as
  // well as for the parent.
  EXPECT_FALSE(p);
  EXPECT_FALSE(c);
  EXPECT_FALSE(rec);
  EXPECT_TRUE(c == nullptr);
}

TEST_F(ObjectsTest, DestroyFromAnotherUpdateIsSafe) {
  // Objects update in the order of their creation, so a has its turn before b and can destroy it
  // within the same frame.
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  auto* ra = a->AddComponent<Recorder>();
  ra->tag = "a";
  b->AddComponent<Recorder>()->tag = "b";
  ra->onUpdate = [b] { GameObject::Destroy(b); };
  Step();
  Step();
  int bUpdates = 0;
  for (auto& l : Log()) bUpdates += l == "b.Update";
  EXPECT_EQ(bUpdates, 0);  // destroyed before its turn in the first frame
  EXPECT_EQ(World::Get().roots().size(), 1u);
}

TEST_F(ObjectsTest, ParentingSiblingsAndPaths) {
  auto* root = GameObject::Create("root");
  auto* a = GameObject::Create("a", root);
  auto* b = GameObject::Create("b", root);
  auto* deep = GameObject::Create("deep", b);
  // Find follows a path step by step from the object's own children, while FindDeep looks for a
  // name at any depth.
  EXPECT_EQ(root->Find("b/deep"), deep);
  EXPECT_EQ(root->Find("a/deep"), nullptr);
  EXPECT_EQ(root->FindDeep("deep"), deep);
  b->SetAsFirstSibling();
  EXPECT_EQ(root->Child(0), b);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  deep->SetParent(a);
  EXPECT_EQ(root->Find("a/deep"), deep);
  root->SetParent(deep);  // a cycle is refused
  EXPECT_EQ(root->parent(), nullptr);
}

TEST_F(ObjectsTest, ReparentingUnderInactiveParentDisables) {
  auto* off = GameObject::Create("off");
  off->SetActive(false);
  auto* go = GameObject::Create("go");
  go->AddComponent<Recorder>();
  // Moving under an inactive parent disables the component at once, although go itself was never
  // switched off.
  go->SetParent(off);
  EXPECT_EQ(Log().back(), "r.OnDisable");
  EXPECT_FALSE(go->activeInHierarchy());
}

TEST_F(ObjectsTest, DisabledComponentSkipsUpdateButKeepsObjectActive) {
  auto* go = GameObject::Create("go");
  auto* r = go->AddComponent<Recorder>();
  r->SetEnabled(false);
  // Disabling has just logged OnDisable, so the log is cleared to leave only what the step adds.
  Log().clear();
  Step();
  EXPECT_TRUE(Log().empty());
  r->SetEnabled(true);
  EXPECT_EQ(Log(), (std::vector<std::string>{"r.OnEnable"}));
}

struct RectCase {
  Vector2 anchorMin, anchorMax, pivot, pos, size;
  Rect expected;
};

// Size is the anchor span times the parent's size plus sizeDelta; the corner is the anchor point
// plus position minus pivot times size. For the stretched case the width is 400 - 20 = 380, and x
// is 100 + 200 - 190 = 110.
TEST_F(ObjectsTest, WorldRectFollowsAnchorsAndPivot) {
  // Parent: a 400 x 200 box with its top-left corner at (100, 50).
  const RectCase cases[] = {
      {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {110, 70, 30, 40}},           // top-left anchor
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 125, 100, 50}},  // centred
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 60, 380, 180}},  // stretched with inset
      {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}, {450, 200, 50, 50}},           // bottom-right corner
  };
  auto* parent = GameObject::Create("parent");
  parent->transform().anchorMin = parent->transform().anchorMax = {0, 0};
  parent->transform().pivot = {0, 0};
  parent->transform().anchoredPosition = {100, 50};
  parent->transform().sizeDelta = {400, 200};
  auto* child = GameObject::Create("child", parent);
  for (const auto& c : cases) {
    Transform& t = child->transform();
    t.anchorMin = c.anchorMin;
    t.anchorMax = c.anchorMax;
    t.pivot = c.pivot;
    t.anchoredPosition = c.pos;
    t.sizeDelta = c.size;
    Rect r = t.WorldRect();
    EXPECT_FLOAT_EQ(r.x, c.expected.x);
    EXPECT_FLOAT_EQ(r.y, c.expected.y);
    EXPECT_FLOAT_EQ(r.w, c.expected.w);
    EXPECT_FLOAT_EQ(r.h, c.expected.h);
  }
  parent->transform().localScale = {2, 2};  // scales the child around the parent's pivot
  // Drops the values left by the last case. With every anchor and pivot at the corner, only the
  // scale acts: 10 x 10 becomes 20 x 20 at (100, 50).
  child->transform() = Transform{};
  child->transform().anchorMin = child->transform().anchorMax = child->transform().pivot = {0, 0};
  child->transform().sizeDelta = {10, 10};
  EXPECT_EQ(child->transform().WorldRect(), (Rect{100, 50, 20, 20}));
}

// The load is only requested by the call and takes place in the next step. The child carries no
// mark of its own and survives because its parent does.
TEST_F(ObjectsTest, SceneLoadKeepsOnlySurvivors) {
  Resources::SetRoot(RAID_TEST_FIXTURES);
  auto* keep = GameObject::Create("keep");
  keep->DontDestroyOnLoad();
  auto* child = GameObject::Create("child", keep);
  GameObject::Create("drop");
  auto op = World::Get().LoadSceneAsync("Small");
  EXPECT_FALSE(op->isDone());
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(World::Get().activeSceneName(), "Small");
  EXPECT_NE(World::Get().FindRoot("keep"), nullptr);
  // The same pointer as before, so the kept tree is carried over and not rebuilt.
  EXPECT_EQ(keep->Find("child"), child);
  EXPECT_EQ(World::Get().FindRoot("drop"), nullptr);
  EXPECT_NE(World::Get().FindRoot("FromScene"), nullptr);
}

// A scene that cannot be found still completes its operation and still removes the old objects, so
// a caller waiting on isDone() is not stuck.
TEST_F(ObjectsTest, MissingEngineSceneLoadsEmpty) {
  Resources::SetRoot(RAID_TEST_FIXTURES);
  GameObject::Create("drop");
  auto op = World::Get().LoadSceneAsync("NoSuchScene");
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(World::Get().roots().empty());
}

}  // namespace
