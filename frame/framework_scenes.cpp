#include "frame/framework_scenes.h"

#include "frame/scene_transition_manager.h"

namespace Zenfold {

namespace {
engine::Task OneFrame() { co_await engine::NextFrame(); }

void ChangeTo(SceneId id) {
  if (auto* m = SceneTransitionManager::Instance()) m->ChangeScene(id);
}
}  // namespace

engine::Task IgnitionScene::InitCroutineCore() { co_return; }
engine::Task IgnitionScene::EndCroutineCore() { return OneFrame(); }
void IgnitionScene::LoadEndedScene(SendObjectList) { ChangeTo(SceneId::Game); }

engine::Task GameScene::InitCroutineCore() { return OneFrame(); }
engine::Task GameScene::EndCroutineCore() { return OneFrame(); }
void GameScene::LoadEndedScene(SendObjectList) { ChangeTo(SceneId::Title); }

engine::Task EmptyScene::InitCroutineCore() { return OneFrame(); }
engine::Task EmptyScene::EndCroutineCore() { return OneFrame(); }

}  // namespace Zenfold
