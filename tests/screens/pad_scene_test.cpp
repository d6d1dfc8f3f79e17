// The developer scene "Pad" after the real boot, headless: the stick walks the
// knight, A attacks, B jumps, all through real pointer events, and nothing
// logs a warning. The picture lands in build/screens/pad_scene.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework_components.h"
#include "engine/input.h"
#include "engine/world.h"
#include "frame/scene_transition_manager.h"
#include "screens/dev/pad_scene.h"
#include "screens/register.h"
#include "support/data_folder.h"
#include "support/headless_app.h"

namespace {

using namespace Molvex;
using engine::InputEvent;

// Both component sets are registered after the app starts and before a scene is loaded, because
// the scenes are built from them.
class PadSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_.Start());
    screentest::RegisterFrameworkComponents();
    RegisterScreenComponents();
  }
  void TearDown() override { app_.Stop(); }

  // Runs a frame per event, so a drag of ten moves is seen as ten separate positions and not just
  // the last one.
  void Pointer(InputEvent::Type type, engine::Vector2 at) {
    engine::Input::Push(InputEvent::Pointer(type, at));
    app_.Frame();
  }
  // A character with no target motion counts as idle, so an Idle result does not prove that an
  // idle clip was set.
  CharaAnimType Motion(const PadScene& scene) const {
    const auto& motion = scene._chara->_targetMotion;
    return motion ? motion->_animType : CharaAnimType::Idle;
  }

  // Declared before the app, so the folder exists first and is removed after the app is destroyed.
  testsupport::TempDataFolder data_;
  testsupport::HeadlessApp app_;
};

TEST_F(PadSceneTest, ThePadWalksTheKnightAndItsButtonsAttackAndJump) {
  // Starts before the boot, so warnings logged while booting also fail the test at the end.
  testing::internal::CaptureStderr();
  engine::World::Get().LoadSceneAsync("Boot");
  // The boot must have settled on the title before the next scene is loaded. The manager may not
  // exist in the first frames, hence the null check.
  ASSERT_TRUE(app_.FramesUntil([] {
    auto* transitions = Zenfold::SceneTransitionManager::Instance();
    return transitions && transitions->IsLoadEnd() && transitions->activeSceneId() == Zenfold::SceneId::Title;
  }));
  auto load = engine::World::Get().LoadSceneAsync("Pad");
  ASSERT_TRUE(app_.FramesUntil([&] { return load->isDone(); }));
  PadScene* scene = engine::World::Get().FindObjectOfType<PadScene>();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->_pad && scene->_actor && scene->_chara);
  Zenfold::UiInputVirtualPad* pad = scene->_pad.get();
  app_.Frames(60);  // the entry motion
  EXPECT_EQ(Motion(*scene), CharaAnimType::Idle);

  // Stick up and to the right, held there.
  const engine::Vector2 start = scene->_actor->transform().anchoredPosition;
  const engine::Vector2 knob = pad->_DirPad->transform().WorldRect().Center();
  Pointer(InputEvent::Type::PointerDown, knob);
  // Screen y grows downwards, so the negative step is up. The last point is (200, -160) from the
  // knob, about 39 degrees above the horizontal, and the nearest of eight directions is up-right.
  for (int i = 1; i <= 10; ++i) Pointer(InputEvent::Type::PointerMove, knob + engine::Vector2{20.f * i, -16.f * i});
  // No pointer events are sent here: a stick that is merely held must keep him walking.
  app_.Frames(30);
  Zenfold::UiInputVirtualPad::PadData read;
  pad->GetDirPadDir(read);
  EXPECT_TRUE(read._IsMoving);
  EXPECT_EQ(read._PadDirId, 1);  // eight directions: up-right
  EXPECT_EQ(Motion(*scene), CharaAnimType::Run);
  const engine::Vector2 moved = scene->_actor->transform().anchoredPosition;
  EXPECT_GT(moved.x - start.x, 200.f);
  EXPECT_LT(moved.y, start.y);
  EXPECT_TRUE(app_.Screenshot(std::string(RAID_BINARY_DIR) + "/screens/pad_scene.png"));

  // Held against the edge of the field, he stops there.
  app_.Frames(120);
  const engine::Vector2 edge = scene->_actor->transform().anchoredPosition;
  // The right edge is x + w and the top edge is y, as he ran up and to the right; he is held on
  // both axes.
  EXPECT_FLOAT_EQ(edge.x, scene->_field.x + scene->_field.w);
  EXPECT_FLOAT_EQ(edge.y, scene->_field.y);

  // Released exactly where the last move ended, so the release brings no new direction.
  Pointer(InputEvent::Type::PointerUp, knob + engine::Vector2{200, -160});
  app_.Frames(2);
  pad->GetDirPadDir(read);
  EXPECT_FALSE(read._IsMoving);
  EXPECT_EQ(Motion(*scene), CharaAnimType::Idle);
  // Exactly the same position: he must not slide on after the release.
  EXPECT_EQ(scene->_actor->transform().anchoredPosition, edge);

  app_.Tap(pad->_AButton->gameObject());
  EXPECT_EQ(scene->action(), PadScene::Action::Attack);
  EXPECT_EQ(Motion(*scene), CharaAnimType::Attack01);
  ASSERT_TRUE(app_.FramesUntil([&] { return scene->action() == PadScene::Action::None; }));
  EXPECT_EQ(Motion(*scene), CharaAnimType::Idle);

  app_.Tap(pad->_BButton->gameObject());
  EXPECT_EQ(scene->action(), PadScene::Action::Jump);
  float highest = 0;
  ASSERT_TRUE(app_.FramesUntil([&] {
    // Up is negative, so the smallest y seen is the top of the jump.
    highest = std::min(highest, scene->_chara->transform().anchoredPosition.y);
    return scene->action() == PadScene::Action::None;
  }));
  // The height is sampled once a frame and the peak may fall between two frames, so nine tenths of
  // it is enough.
  EXPECT_LT(highest, -PadScene::kJumpHeight * 0.9f);
  EXPECT_EQ(scene->_chara->transform().anchoredPosition.y, 0);

  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find("[warning]"), std::string::npos) << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

}  // namespace
