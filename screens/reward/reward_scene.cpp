/*
 * Both steps only wait one frame and do no work.
 */
#include "screens/reward/reward_scene.h"

namespace Molvex {

engine::Task RewardScene::InitCroutineCore() { co_await engine::NextFrame(); }
engine::Task RewardScene::EndCroutineCore() { co_await engine::NextFrame(); }

}  // namespace Molvex
