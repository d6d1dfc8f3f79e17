/*
 * Exercises the pause levels that PauseObjectManager keeps as bits and hands on to the PauseObject
 * components registered with it. A component registers when it wakes, so the fixture creates the
 * manager first, and the level has to be set before the component is activated. Starting a pause
 * reaches the components whose own level holds the requested bits, while ending one reaches every
 * registered component. The later tests cover lifetime: a destroyed component, a destroyed
 * manager, and a second manager beside the first.
 */
#include <gtest/gtest.h>

#include "engine/world.h"
#include "core/pause.h"

using namespace Zenfold;

namespace {

// Counts the calls and then forwards them, so that the base class still keeps the paused state
// that IsPause() reports.
class Pausable : public PauseObject {
 public:
  int starts = 0, endings = 0;
  void PauseStart() override {
    ++starts;
    PauseObject::PauseStart();
  }
  void PauseEnd() override {
    ++endings;
    PauseObject::PauseEnd();
  }
};

class PauseTest : public ::testing::Test {
 protected:
  void SetUp() override { manager = engine::GameObject::Create("Pause")->AddComponent<PauseObjectManager>(); }
  // Removes the manager too, so that the next test's manager is not a second one that removes
  // itself.
  void TearDown() override { engine::World::Get().Clear(); }
  // A pausable component that registers itself when it wakes.
  Pausable* Make(int level = ALL_PAUSE) {
    auto* o = engine::GameObject::Create("pausable");
    // Adding the component to an active object would wake and register it before SetPauseLevel had
    // run.
    o->SetActive(false);
    auto* p = o->AddComponent<Pausable>();
    p->SetPauseLevel(level);
    o->SetActive(true);
    return p;
  }
  PauseObjectManager* manager = nullptr;
};

// IsPause() ignores NONE_PAUSE, while IsPause(mask) needs each bit of the mask to be set.
TEST_F(PauseTest, LevelBits) {
  EXPECT_FALSE(manager->IsPause());
  EXPECT_TRUE(manager->IsPause(NONE_PAUSE));
  EXPECT_EQ(manager->GetPauseLevel(), NONE_PAUSE);

  manager->AllPauseStart(GAME_PAUSE);
  EXPECT_TRUE(manager->IsPause());
  EXPECT_TRUE(manager->IsPause(GAME_PAUSE));
  EXPECT_FALSE(manager->IsPause(GAME_PAUSE | UI_PAUSE));
  manager->AllPauseStart(UI_PAUSE);
  EXPECT_TRUE(manager->IsPause(GAME_PAUSE | UI_PAUSE));
  EXPECT_TRUE(manager->IsPause(NONE_PAUSE)) << "NONE_PAUSE stays set while bits are added";
  EXPECT_EQ(manager->GetPauseLevel(), NONE_PAUSE | GAME_PAUSE | UI_PAUSE);

  manager->AllPauseEnd();
  EXPECT_FALSE(manager->IsPause());
  EXPECT_TRUE(manager->IsPause(NONE_PAUSE));

  manager->SetEnableGamePause(true);
  EXPECT_TRUE(manager->IsPause(GAME_PAUSE));
  manager->SetEnableGamePause(false);
  EXPECT_FALSE(manager->IsPause());
}

TEST_F(PauseTest, StartPausesOnlyObjectsHoldingEveryBit) {
  struct Case {
    int level;
    bool paused;
  };
  // GAME_PAUSE alone fails because UI_PAUSE is requested too; an extra bit such as EVENT_PAUSE
  // does not matter.
  const Case cases[] = {
      {ALL_PAUSE, true},
      {GAME_PAUSE | UI_PAUSE, true},
      {GAME_PAUSE | UI_PAUSE | EVENT_PAUSE, true},
      {GAME_PAUSE, false},
      {UI_PAUSE, false},
      {BATTLE_JOB_PAUSE, false},
  };
  std::vector<Pausable*> objects;
  for (const Case& c : cases) objects.push_back(Make(c.level));
  manager->AllPauseStart(GAME_PAUSE | UI_PAUSE);
  for (size_t i = 0; i < objects.size(); ++i)
    EXPECT_EQ(objects[i]->IsPause(), cases[i].paused) << "level " << cases[i].level;
}

TEST_F(PauseTest, EndUnpausesEveryObjectWhateverItsLevel) {
  Pausable* game = Make(GAME_PAUSE);
  Pausable* ui = Make(UI_PAUSE);
  manager->AllPauseStart(GAME_PAUSE);
  ui->SetIsPause(true);  // paused by hand, never by the manager
  manager->AllPauseEnd();
  EXPECT_FALSE(game->IsPause());
  EXPECT_FALSE(ui->IsPause());
  EXPECT_EQ(ui->endings, 1);
  // SetIsPause changes the flag without calling PauseStart, yet AllPauseEnd does call PauseEnd.
  EXPECT_EQ(ui->starts, 0);
}

TEST_F(PauseTest, RegistrationKeepsTheFirstLevelAndIgnoresRepeats) {
  Pausable* p = Make(ALL_PAUSE);
  ASSERT_TRUE(manager->IsRegistered(p));
  EXPECT_EQ(manager->RegisteredCount(), 1u);
  manager->AddPauseObject(p, GAME_PAUSE);  // already registered: ignored
  EXPECT_EQ(p->PauseLevel(), ALL_PAUSE);
  EXPECT_EQ(manager->RegisteredCount(), 1u);

  manager->RemovePauseObject(p);
  manager->RemovePauseObject(p);  // not registered: ignored
  manager->AddPauseObject(p, BATTLE_JOB_PAUSE);
  EXPECT_EQ(p->PauseLevel(), BATTLE_JOB_PAUSE) << "an explicit level overwrites the object's own";
  manager->AllPauseStart(GAME_PAUSE);
  EXPECT_FALSE(p->IsPause());
  // GAME_PAUSE is still set in the manager, but the object is matched against the bits of this
  // call alone; against the combined level, BATTLE_JOB_PAUSE would not be enough.
  manager->AllPauseStart(BATTLE_JOB_PAUSE);
  EXPECT_TRUE(p->IsPause());
}

TEST_F(PauseTest, DestroyedObjectsLeaveTheList) {
  Pausable* p = Make();
  engine::GameObject::Destroy(p->gameObject());
  // No step has run: the entry goes within Destroy, not at the end of the frame.
  EXPECT_EQ(manager->RegisteredCount(), 0u);
  manager->AllPauseStart(GAME_PAUSE);  // must not touch the destroyed object
  EXPECT_TRUE(manager->IsPause());
}

TEST_F(PauseTest, NoManagerMeansNeverRegistered) {
  engine::GameObject::Destroy(manager->gameObject());
  // Finishes the destruction, so that Make runs with no manager to register with.
  engine::World::Get().Step(1.f / 60.f);
  ASSERT_EQ(PauseObjectManager::Instance(), nullptr);
  Pausable* orphan = Make();

  // A new manager does not pick up components that woke before it existed.
  auto* second = engine::GameObject::Create("Pause2")->AddComponent<PauseObjectManager>();
  ASSERT_EQ(PauseObjectManager::Instance(), second);
  second->AllPauseStart(GAME_PAUSE);
  EXPECT_FALSE(orphan->IsPause());
  EXPECT_FALSE(second->IsRegistered(orphan));
}

TEST_F(PauseTest, DestroyedManagerIgnoresLaterRegistrations) {
  Pausable* p = Make();
  // The manager's memory lives until the end of the frame; its list is gone at once.
  engine::GameObject::Destroy(manager->gameObject());
  EXPECT_EQ(manager->RegisteredCount(), 0u);
  manager->AddPauseObject(p, ALL_PAUSE);
  EXPECT_EQ(manager->RegisteredCount(), 0u);
  EXPECT_FALSE(manager->IsRegistered(p));
}

TEST_F(PauseTest, SecondManagerRemovesItself) {
  auto* obj = engine::GameObject::Create("Pause2");
  obj->AddComponent<PauseObjectManager>();
  // The newcomer takes its whole object with it, and Instance() stays with the first.
  EXPECT_TRUE(obj->IsDestroyed());
  EXPECT_EQ(PauseObjectManager::Instance(), manager);
}

}  // namespace
