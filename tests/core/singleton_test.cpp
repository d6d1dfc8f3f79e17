// The once-only component base over real objects: absent, found when it wakes,
// a second copy removing itself, the first surviving a scene load, and absent
// again once it is gone.
#include <gtest/gtest.h>

#include "core/singleton_component.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace {

class Only : public Zenfold::SingletonComponent<Only> {
  ENGINE_COMPONENT(Only)
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::World::Get().Clear(); }
  void TearDown() override { engine::World::Get().Clear(); }
  static void Frame() { engine::World::Get().Step(1.f / 60.f); }
};

TEST_F(SingletonTest, TheFirstCopyIsTheInstanceUntilItGoesAndASecondRemovesItself) {
  EXPECT_EQ(Only::Instance(), nullptr) << "none was ever made";

  // A copy on an inactive object has not woken: it is not the instance yet.
  engine::GameObject* asleep = engine::GameObject::Create("Asleep");
  asleep->SetActive(false);
  Only* first = asleep->AddComponent<Only>();
  EXPECT_EQ(Only::Instance(), nullptr);
  asleep->SetActive(true);
  EXPECT_EQ(Only::Instance(), first);

  engine::GameObject* extra = engine::GameObject::Create("Extra");
  extra->AddComponent<Only>();
  EXPECT_TRUE(extra->IsDestroyed()) << "the second copy removes its own object";
  EXPECT_EQ(Only::Instance(), first);

  auto load = engine::World::Get().LoadSceneAsync("NoSuchScene");
  while (!load->isDone()) Frame();
  ASSERT_EQ(Only::Instance(), first) << "the instance survives a scene load";
  EXPECT_FALSE(first->gameObject()->IsDestroyed());

  engine::GameObject::Destroy(first->gameObject());
  EXPECT_EQ(Only::Instance(), nullptr) << "gone at once";
  Frame();
  EXPECT_EQ(Only::Instance(), nullptr) << "and after its memory is freed";

  Only* next = engine::GameObject::Create("Next")->AddComponent<Only>();
  EXPECT_EQ(Only::Instance(), next) << "a new copy after the first is gone is the instance";
}

}  // namespace
