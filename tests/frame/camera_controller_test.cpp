// The camera controller's formulas on tables, and the component in a frame:
// the wheel, pause, the snap that only the picture sees, and the map bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "core/pause.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/world.h"
#include "frame/camera_controller.h"

namespace {

using engine::Rect;
using engine::Vector2;
using Zenfold::CameraController;

TEST(CameraFormulas, OrthographicSizeFollowsPixelHeightAndZoom) {
  struct Case {
    float pixelHeight, zoom, size;
  } cases[] = {{1080, 1, 5.4f}, {1080, 2, 2.7f}, {1920, 1, 9.6f}, {1920, 0.5f, 19.2f}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(CameraController::OrthographicSize(c.pixelHeight, c.zoom), c.size) << c.pixelHeight << " " << c.zoom;
}

TEST(CameraFormulas, TheWheelStepsTheZoomByOneTwentiethAndNotBelowTheLimit) {
  struct Case {
    float zoom;
    std::vector<float> wheel;
    float expected;
  } cases[] = {
      {1, {-1, -1}, 0.9f},           // down twice
      {1, {2.5f}, 1.05f},             // any amount up is one step
      {1, {0, 0, 0}, 1},              // no scroll, no change
      {1, {1, -1}, 1},
      {0.1f, {-1, -1, -1}, CameraController::kMinZoom},
  };
  for (const Case& c : cases) {
    float zoom = c.zoom;
    for (float w : c.wheel) zoom = CameraController::ZoomAfterWheel(zoom, w);
    EXPECT_NEAR(zoom, c.expected, 1e-5f) << "from " << c.zoom;
  }
}

TEST(CameraFormulas, TheSnapRemainderIsTheOffsetFromTheScreenPixelGrid) {
  struct Case {
    Vector2 corner;
    float zoom;
    Vector2 rest;
  } cases[] = {
      {{1.234f, 2.5f}, 1, {0.004f, 0}},       // a pixel is 0.01 units
      {{-1.234f, -0.005f}, 1, {-0.004f, -0.005f}},  // the remainder keeps the coordinate's sign
      {{1.234f, 0.3f}, 2, {0.004f, 0}},        // 0.005 units at zoom 2
      {{3, -4}, 0.5f, {0, 0}},
  };
  for (const Case& c : cases) {
    const Vector2 rest = CameraController::SnapRemainder(c.corner, c.zoom);
    EXPECT_NEAR(rest.x, c.rest.x, 1e-5f) << c.corner.x;
    EXPECT_NEAR(rest.y, c.rest.y, 1e-5f) << c.corner.y;
  }
}

TEST(CameraFormulas, TheViewIsKeptInsideTheMapAndCentredWhereTheMapIsSmaller) {
  const Rect map{-8, -12, 16, 24};  // x -8..8, y -12..12
  struct Case {
    const char* what;
    Vector2 camera, view, shift;
  } cases[] = {
      {"inside", {1, 2}, {10, 20}, {0, 0}},
      {"out at the left", {-5, 0}, {10, 20}, {2, 0}},
      {"out at the top", {0, 4}, {10, 20}, {0, -2}},
      {"out at the right and the bottom", {6, -5}, {10, 20}, {-3, 3}},
      {"wider than the map", {3, 0}, {20, 20}, {-3, 0}},
      {"larger both ways", {3, -2}, {30, 30}, {-3, 2}},
  };
  for (const Case& c : cases) {
    const Vector2 shift = CameraController::BoundsShift(c.camera, c.view, map);
    EXPECT_NEAR(shift.x, c.shift.x, 1e-5f) << c.what;
    EXPECT_NEAR(shift.y, c.shift.y, 1e-5f) << c.what;
  }
  for (auto [zoom, w, h] : {std::tuple{1.f, 10.8f, 19.2f}, std::tuple{2.f, 5.4f, 9.6f}}) {
    const Vector2 view = CameraController::ViewSize({1080, 1920}, zoom);
    EXPECT_NEAR(view.x, w, 1e-5f);
    EXPECT_NEAR(view.y, h, 1e-5f);
  }
}

TEST(FollowMousePosition, StandsRightOfThePointerInsideTheArea) {
  using Zenfold::FollowMousePosition;
  const Rect area{0, 0, 1080, 1920};
  EXPECT_EQ(FollowMousePosition::PlaceFor({100, 300}, area), (Vector2{250, 300}));
  EXPECT_EQ(FollowMousePosition::PlaceFor({1000, 300}, area), (Vector2{1080, 300}));
  EXPECT_EQ(FollowMousePosition::PlaceFor({1000, 300}, {}), (Vector2{1150, 300}));
}

class CameraControllerTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  void SetUp() override {
    engine::RegisterEngineTypes();
    engine::Input::Reset();
    engine::GameObject::Create("pause")->AddComponent<Zenfold::PauseObjectManager>();
    auto* o = engine::GameObject::Create("camera");
    o->SetActive(false);  // wakes with its authored map, as from a template
    camera = o->AddComponent<engine::Camera>();
    controller = o->AddComponent<CameraController>();
    controller->boundingBoxPos = {-20, 30};
    controller->boundingBoxSize = {40, 60};
    o->SetActive(true);
  }
  void TearDown() override {
    engine::World::Get().Clear();
    engine::Input::Reset();
  }
  void Frame(float wheel = 0, const std::function<void()>& render = {}) {
    if (wheel != 0) {
      engine::InputEvent e = engine::InputEvent::Pointer(engine::InputEvent::Type::Wheel, {500, 500});
      e.wheel = {0, wheel};
      engine::Input::Push(e);
    }
    engine::Input::BeginFrame();
    engine::World::Get().Step(kFrame, render);
  }
  engine::Camera* camera = nullptr;
  CameraController* controller = nullptr;
};

TEST_F(CameraControllerTest, TheWheelZoomsAndTheSizeFollowsUnlessPaused) {
  Frame(-1);
  Frame(-1);
  EXPECT_NEAR(controller->Zoom, 0.9f, 1e-5f);
  EXPECT_NEAR(camera->orthographicSize, 1920 / (0.9f * 200), 1e-4f);

  Zenfold::PauseObjectManager::Instance()->AllPauseStart(Zenfold::GAME_PAUSE);
  ASSERT_TRUE(controller->IsPause());
  controller->Zoom = 2;  // set by code: the size still follows while paused
  Frame(1);
  EXPECT_FLOAT_EQ(controller->Zoom, 2);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 4.8f);

  Zenfold::PauseObjectManager::Instance()->AllPauseEnd();
  controller->SetCameraFunc(CameraController::INBOUND);  // zoom switched off
  Frame(1);
  EXPECT_FLOAT_EQ(controller->Zoom, 2);
}

TEST_F(CameraControllerTest, OnlyThePictureSeesTheSnappedPositionAlsoWhilePaused) {
  Zenfold::PauseObjectManager::Instance()->AllPauseStart(Zenfold::GAME_PAUSE);
  camera->position = {1.2345f, -2.0077f, -10};
  engine::Vector3 drawnAt{};
  Frame(0, [&] { drawnAt = camera->position; });
  // The picture: the screen's bottom-left corner on the pixel grid (0.01 units).
  const engine::Vector3 corner{drawnAt.x - 5.4f, drawnAt.y - 9.6f, 0};
  EXPECT_NEAR(std::remainder(corner.x, 0.01f), 0, 1e-4f);
  EXPECT_NEAR(std::remainder(corner.y, 0.01f), 0, 1e-4f);
  EXPECT_NE(drawnAt.x, 1.2345f);
  // Everyone else: the real position, in frames with and without a picture.
  EXPECT_FLOAT_EQ(camera->position.x, 1.2345f);
  EXPECT_FLOAT_EQ(camera->position.y, -2.0077f);
  Frame();
  EXPECT_FLOAT_EQ(camera->position.x, 1.2345f);
  EXPECT_EQ(controller->m_vCamRealPos, camera->position);
}

TEST_F(CameraControllerTest, TheBoundsMoveTheRealPositionTooAndAreAppliedWhilePaused) {
  Zenfold::PauseObjectManager::Instance()->AllPauseStart(Zenfold::GAME_PAUSE);
  // Half a pixel off the grid, so that the snap moves the picture by -0.005.
  camera->position = {-18.005f, 0, -10};  // the view's left edge near -23.4, the map's at -20
  Frame();
  EXPECT_NEAR(camera->position.x, -14.605f, 1e-3f);
  controller->boundingBoxSize = {8, 60};  // x -20..-12, narrower than the 10.8-unit view: centred
  camera->position.x = -15.005f;
  Frame();
  EXPECT_NEAR(camera->position.x, -16.005f, 1e-3f);
  controller->SetCameraFunc(CameraController::ZOOM);  // bounds off: the camera stays
  camera->position.x = -40;
  Frame();
  EXPECT_FLOAT_EQ(camera->position.x, -40.f);
  controller->DoKeepInsideBounds();  // against the map as it was when the controller woke
  EXPECT_NEAR(camera->position.x, -14.6f, 1e-4f);
}

}  // namespace
