/*
 * Plays scene-change effects by index on the manager's effect controller and checks when each one
 * shows, ends and hides. The effect tests start an effect with a counting callback, step the world
 * by hand and compare the count with the state of the effect's objects. The loader tests count
 * success and failure callbacks in the same way, both for direct calls and for tasks that a
 * component runs. The last two tests build their own objects for a 31-update fade and for a
 * switcher that loads an engine scene by name.
 */
#include "frame/screen_effect.h"
#include "frame_fixture.h"
#include "ui/effect_loader.h"

using namespace frametest;
using Zenfold::SceneChangeEffect;

namespace {

class SceneEffectTest : public FrameTest {
 protected:
  // Goes through Manager(), so the first call in a test also creates the manager and its effect
  // objects.
  SceneChangeEffect* Effects() { return Manager()->sceneChangeEffectController.get(); }
  engine::GameObject* Fx(const char* name) { return Manager()->gameObject()->Find(name); }
};

TEST_F(SceneEffectTest, EffectObjectsStartInactive) {
  for (const char* n : {"ToBlack0", "ToBlack1", "Plain", "Dissolve"}) EXPECT_FALSE(Fx(n)->activeSelf()) << n;
}

TEST_F(SceneEffectTest, TweenEffectEndsOnceAndHidesOneFrameLater) {
  int ends = 0;
  // The object is visible as soon as the call returns, before any frame has run.
  Effects()->OnEffectScene(SceneChangeEffect::ToBlack1, [&] { ++ends; });
  EXPECT_TRUE(Fx("ToBlack1")->activeSelf());
  int frames = 0;
  while (ends == 0 && frames < 60) { Step(); ++frames; }
  EXPECT_EQ(ends, 1);
  // At 60 frames a second, 0.05 s is three frames, so an earlier end would mean the tween was cut
  // short.
  EXPECT_GE(frames, 3);  // the authored 0.05 s tween
  EXPECT_TRUE(Fx("ToBlack1")->activeSelf());
  // The object outlives the end callback by one frame, so the checks before and after this step
  // must differ.
  Step();
  EXPECT_FALSE(Fx("ToBlack1")->activeSelf());
  Step(10);
  EXPECT_EQ(ends, 1);
}

TEST_F(SceneEffectTest, PlayingTheSameTweenTwiceRestartsIt) {
  int first = 0, second = 0;
  Effects()->OnEffectScene(SceneChangeEffect::ToBlack1, [&] { ++first; });
  // Ten frames are about 0.17 s, well past the 0.05 s tween, so the first play has ended and left
  // the alpha at its end value.
  Step(10);
  Effects()->OnEffectScene(SceneChangeEffect::ToBlack1, [&] { ++second; });
  // Read before any step, so it is the restart itself that puts the alpha back to 0.
  EXPECT_FLOAT_EQ(Fx("ToBlack1")->GetComponent<engine::Image>()->color.a, 0.f);  // from its beginning
  Step(10);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(SceneEffectTest, NothingToPlayEndsAtOnceAndHidesThePreviousEffect) {
  int ends = 0;
  Effects()->OnEffectScene(SceneChangeEffect::ToBlack1, [] {});
  EXPECT_TRUE(Fx("ToBlack1")->activeSelf());
  // Valid indices run from 0 to 4, so index 5 is the first one out of range.
  const int kArrayLength = 5;
  // No frame is stepped from here to the end of the test, so each callback has to run inside its
  // own call.
  Effects()->OnEffectScene(kArrayLength, [&] { ++ends; });  // one past the end
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(Fx("ToBlack1")->activeSelf());
  Effects()->OnEffectScene(2, [&] { ++ends; });  // an empty entry
  EXPECT_EQ(ends, 2);
  Effects()->OnEffectScene(3, [&] { ++ends; });  // an object with neither tween nor clip
  EXPECT_EQ(ends, 3);
  EXPECT_FALSE(Fx("Plain")->activeSelf());
}

TEST_F(SceneEffectTest, EndEffectSceneJumpsATweenToItsEnd) {
  int ends = 0;
  Effects()->OnEffectScene(SceneChangeEffect::ToBlack1, [&] { ++ends; });
  // Also without a step: the call itself runs the end callback and leaves the alpha at 1.
  Effects()->EndEffectScene();
  EXPECT_EQ(ends, 1);
  EXPECT_FLOAT_EQ(Fx("ToBlack1")->GetComponent<engine::Image>()->color.a, 1.f);
}

TEST_F(SceneEffectTest, DelayedDissolveDrawsTwoFramesAfterItsClipStarts) {
  int ends = 0;
  Effects()->OnEffectScene(4, [&] { ++ends; });
  auto* image = Fx("Dissolve")->GetComponent<engine::Image>();
  auto* anim = Fx("Dissolve")->GetComponent<engine::Animation>();
  // The clip runs from the first moment while the image stays disabled, so for two frames the
  // animation advances with nothing drawn.
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_FALSE(image->enabled());
  Step();
  EXPECT_FALSE(image->enabled());
  Step();
  EXPECT_TRUE(image->enabled());
  Step(3);
  // The changer copies the animated value into the shader threshold every frame.
  auto* changer = Fx("Dissolve")->GetComponent<Zenfold::DissolvePropertyChanger>();
  // Five frames have passed by now, two hidden and three drawn, and both the animated value and
  // the shader's copy have to be below 1.
  EXPECT_LT(changer->ChangeDissolveValue, 1.f);
  EXPECT_LT(image->material->GetFloat("_Threshold"), 1.f);
  for (int i = 0; i < 30 && !ends; ++i) Step();
  EXPECT_EQ(ends, 1);
}

// ---------------------------------------------------------------- loaders

TEST_F(SceneEffectTest, LoadersReportEachOutcomeOnce) {
  Zenfold::EffectResourceLoader loader;
  // An idle loader counts as complete: not loading, progress 1.
  EXPECT_FALSE(loader.IsLoading());
  EXPECT_FLOAT_EQ(loader.GetLoadProgress(), 1.f);
  int ok = 0, fail = 0;
  auto success = [&](std::shared_ptr<engine::Asset>) { ++ok; };
  auto failure = [&] { ++fail; };
  // The missing asset raises only the failure count and the existing one only the success count.
  // The third call adds to neither.
  loader.Load("Data/Missing", success, failure);
  loader.Load("Data/Loose", success, failure);
  loader.Load("Data/Missing", nullptr, nullptr);  // absent callbacks are skipped
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(fail, 1);

  // FxProbe serves here only as a component that can run the loader's tasks.
  auto* owner = engine::GameObject::Create("owner")->AddComponent<FxProbe>();
  ok = fail = 0;
  // A started task runs up to its first wait at once, which is why IsLoading is already true
  // before any step.
  owner->StartTask(loader.LoadAsync("Data/Loose", success, failure));
  EXPECT_TRUE(loader.IsLoading());
  owner->StartTask(loader.LoadAsync("Data/Loose", success, failure));  // busy: fails at once
  EXPECT_EQ(fail, 1);
  Step(2);
  EXPECT_EQ(ok, 1);  // the first load still delivered
  EXPECT_FALSE(loader.IsLoading());
  EXPECT_FLOAT_EQ(loader.GetLoadProgress(), 1.f);
  // After a delivery the same loader can be used again. This failure takes the count from 1 to 2
  // and leaves the successes alone.
  owner->StartTask(loader.LoadAsync("Data/Missing", success, failure));
  Step(2);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(fail, 2);
}

TEST_F(SceneEffectTest, AssetBundleLoaderAlwaysFailsAtOnce) {
  Zenfold::EffectAssetBundleLoader loader;
  int ok = 0, fail = 0;
  // The resource loader can load this same path, so the failure comes from this loader and not
  // from the asset.
  loader.Load("Data/Loose", [&](std::shared_ptr<engine::Asset>) { ++ok; }, [&] { ++fail; });
  auto* owner = engine::GameObject::Create("owner")->AddComponent<FxProbe>();
  owner->StartTask(loader.LoadAsync("Data/Loose", [&](std::shared_ptr<engine::Asset>) { ++ok; }, [&] { ++fail; }));
  EXPECT_EQ(fail, 2);
  EXPECT_EQ(ok, 0);
  EXPECT_FALSE(loader.IsLoading());
  EXPECT_FLOAT_EQ(loader.GetLoadProgress(), 0.f);
}

// ---------------------------------------------------------------- older switcher

TEST_F(SceneEffectTest, FadeTakes31UpdatesFromZeroToOne) {
  auto* go = engine::GameObject::Create("fade");
  auto* image = go->AddComponent<engine::Image>();
  auto* fade = go->AddComponent<Zenfold::FadeScreenEffect>();
  fade->fadeImage = image;
  // The component starts disabled, so StartScreenEffect has to enable it for the updates to run.
  // It is disabled again once the fade has ended.
  fade->SetEnabled(false);
  int finished = 0;
  std::vector<float> alphas;
  fade->StartScreenEffect([&] { ++finished; });
  for (int i = 0; i < 40 && !finished; ++i) {
    Step();
    alphas.push_back(image->color.a);
  }
  EXPECT_EQ(finished, 1);
  // 31 samples include both ends, 0 and 1, which leaves 30 intervals between them.
  EXPECT_EQ(alphas.size(), 31u);
  EXPECT_FLOAT_EQ(alphas.front(), 0.f);
  EXPECT_FLOAT_EQ(alphas.back(), 1.f);
  EXPECT_FALSE(fade->enabled());
}

TEST_F(SceneEffectTest, OldSwitcherLoadsItsNamedEngineScene) {
  auto* go = engine::GameObject::Create("switcher");
  // Loading an engine scene destroys ordinary objects. Without this the switcher would go too, and
  // tm could not be read below.
  go->DontDestroyOnLoad();
  auto* tm = go->AddComponent<Zenfold::TransitionManager>();
  tm->ChangeScene(Zenfold::TransitionManager::Scene::Main);
  EXPECT_TRUE(tm->isChangeScene);
  Step(3);
  EXPECT_FALSE(tm->isChangeScene);
  EXPECT_EQ(engine::World::Get().activeSceneName(), "Main3D");
  EXPECT_EQ(tm->currentScene, Zenfold::TransitionManager::Scene::Main);
  // The switcher started with no scene, so None is what it records as the scene it left.
  EXPECT_EQ(tm->lastScene, Zenfold::TransitionManager::Scene::None);
}

}  // namespace
