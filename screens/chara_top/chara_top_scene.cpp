/*
 * Sets up the home screens while the scene loads, then moves on as soon as loading has ended.
 * InitCroutineCore waits for the resources, starts the music and opens header, menu and equipment
 * in turn; a screen that fails to open is logged and the others still follow. The menu receives
 * its scene changes here, as it knows no destinations itself.
 */
#include "screens/chara_top/chara_top_scene.h"

#include "data/resource_manager.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "screens/shared_object.h"
#include "screens/chara_top/ui_chara_top.h"
#include "screens/screen_common.h"
#include "sound/sound_manager.h"
#include "sound/sound_utility.h"
#include "ui/ui_utility.h"

namespace Molvex {

using namespace Zenfold;

engine::Task CharaTopScene::InitCroutineCore() {
  if (ResourceManager* resources = ResourceManager::Instance()) {
    // Awaited before any screen opens, so that none of them is laid out while the atlases are
    // still loading.
    engine::Task atlases = resources->LoadingResource();
    co_await atlases;
  }
  if (SoundManager* sound = GameSound()) sound->PlayHomeBGM();

  if (!UiUtility::StartUI(UI_ID::Ui_Header)) engine::LogWarning("home: the header cannot be opened");
  if (auto* menu = dynamic_cast<UiCharaTop*>(UiUtility::StartUI(UI_ID::Ui_CharaTop))) {
    // The menu outlives this scene, so its callbacks hold nothing of it.
    menu->GoEquipSceneCallback = [] {
      SoundUtility::PlayDecisionSe();
      ChangeScene(SceneId::CharaEquip);
    };
    menu->GoBattleSceneCallback = [] {
      SoundUtility::PlayDecisionSe();
      ChangeScene(SceneId::CheckExistRaid);
    };
  } else {
    engine::LogWarning("home: the menu cannot be opened");
  }
  if (!UiUtility::StartUI(UI_ID::Ui_CharaEquip)) engine::LogWarning("home: the equipment screen cannot be opened");

  // Only the presence of the key is tested; the stored 1 is never read here.
  if (!engine::PlayerPrefs::HasKey(kTutorialKey)) {
    // Marked before it opens, and kept on disk at once, so that it opens by itself only once.
    engine::PlayerPrefs::SetInt(kTutorialKey, 1);
    engine::PlayerPrefs::Save();
    SharedObject* root = SharedObject::Instance();
    if (TutorialManager* tutorial = root ? root->tutorialManager.get() : nullptr) tutorial->OpenTutorial();
  }
}

engine::Task CharaTopScene::EndCroutineCore() { co_await engine::NextFrame(); }

void CharaTopScene::LoadEndedScene(SendObjectList) { ChangeScene(SceneId::CharaEquip); }

}  // namespace Molvex
