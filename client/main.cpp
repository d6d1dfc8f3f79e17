// raid_client: boots the engine, loads the boot scene and runs the frame loop.
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <iostream>

#include "client/dev_scenes.h"
#include "client/options.h"
#include "client/replay_file.h"
#include "client/script.h"
#include "client/script_runner.h"
#include "engine/app.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "data/register.h"
#include "effects/register.h"
#include "frame/register.h"
#include "frame/scene_transition_manager.h"
#include "screens/shared_object.h"
#include "net/register.h"
#include "screens/dev/register_dev_scenes.h"
#include "screens/register.h"
#include "sound/register.h"
#include "ui/register.h"

#ifndef RAID_DEFAULT_ASSETS
// Fallback when the build defines no asset root: a folder relative to the working directory.
#define RAID_DEFAULT_ASSETS "assets"
#endif

int main(int argc, char** argv) {
  std::string error;
  auto parsed = client::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) {
    std::fprintf(stderr, "raid_client: %s\n%s", error.c_str(), client::Usage());
    return 2;
  }
  const client::Options& opt = *parsed;
  // Checked after the whole line has parsed, so --help beside an unknown option still ends with
  // code 2.
  if (opt.help) {
    std::fputs(client::Usage(), stdout);
    return 0;
  }

  // Bad input found here ends with code 2 before the engine starts, while a failed start or a
  // timeout ends with 1.
  if (!opt.scene.empty()) {
    if (!client::FindDevScene(opt.scene)) {
      std::fprintf(stderr, "raid_client: unknown scene \"%s\" (developer scenes: %s)\n", opt.scene.c_str(),
                   client::DevSceneNames().c_str());
      return 2;
    }
    if (!opt.replay.empty()) {
      std::fprintf(stderr, "raid_client: --scene and --replay cannot be used together\n");
      return 2;
    }
  }

  std::optional<client::EndRaidRecord> replay;
  if (!opt.replay.empty()) {
    replay = client::LoadReplayFile(opt.replay, error);
    if (!replay) {
      std::fprintf(stderr, "raid_client: cannot replay %s: %s\n", opt.replay.c_str(), error.c_str());
      return 2;
    }
  }

  // An empty option leaves the engine's own data folder in place.
  if (!opt.dataDir.empty()) engine::SetPersistentDataPath(opt.dataDir);
  engine::Resources::SetRoot(opt.assetsDir.empty() ? RAID_DEFAULT_ASSETS : opt.assetsDir);
  Zenfold::RegisterFrameComponents();
  Zenfold::RegisterUiComponents();
  Zenfold::RegisterEffectComponents();
  RegisterSoundComponents();
  Zenfold::RegisterDataComponents();
  Zenfold::RegisterNetComponents();
  Molvex::RegisterScreenComponents();
  Molvex::RegisterDevSceneComponents();
  Molvex::SharedObject::SetApiSettings(opt.apiHost, opt.apiDomain);
  Molvex::SharedObject::SetStartEngineScene(opt.scene);
  engine::HttpSetCaFile(opt.apiCaFile);

  engine::App app;
  engine::AppOptions appOptions;
  appOptions.headless = opt.headless;
  appOptions.maxFrames = opt.frames;
  appOptions.screenshotAtExit = opt.screenshot;
  appOptions.title = "RAID QUEST";
  if (!app.Init(appOptions)) return 1;

  // --replay: once the title stands (nothing there calls the server before a
  // tap), the raid goes into the player's data and the replay starts as the
  // result's replay button starts it; its return to the result ends the run.
  enum class ReplayStage { Waiting, AtTitle, Playing, Done };
  // The stages only move forward: the scene listener sets AtTitle and Done, the per-frame hook
  // sets Playing. Splitting them lets the hook wait for a frame in which a change can start. Both
  // lambdas refer to locals of main, which stay alive until app.Run has returned.
  ReplayStage replayStage = ReplayStage::Waiting;
  if (opt.logScenes || replay)
    Zenfold::SceneTransitionManager::SetSceneChangedListener([&](Zenfold::SceneId id) {
      // std::endl flushes, so a program reading the output sees each scene as it is reached.
      if (opt.logScenes) std::cout << "scene: " << Zenfold::SceneIdName(id) << std::endl;
      if (!replay) return;
      if (id == Zenfold::SceneId::Title && replayStage == ReplayStage::Waiting) replayStage = ReplayStage::AtTitle;
      // Without the Playing condition, a result screen reached in another way would end the run
      // too.
      if (id == Zenfold::SceneId::BattleResult && replayStage == ReplayStage::Playing) {
        replayStage = ReplayStage::Done;
        app.Quit(0);
      }
    });
  if (replay)
    engine::World::Get().AddBeforeUpdate([&] {
      auto* transitions = Zenfold::SceneTransitionManager::Instance();
      Molvex::SharedObject* root = Molvex::SharedObject::Instance();
      // A change asked for while another runs would be dropped.
      if (replayStage != ReplayStage::AtTitle || !transitions || !transitions->IsLoadEnd() || !root) return;
      // Set before the change is asked for, so the hook, which runs every frame, asks for it once.
      replayStage = ReplayStage::Playing;
      // assign replaces the whole list, leaving the file's raid as its single entry.
      root->userData.endRaidListData.assign(1, *replay);
      transitions->ChangeScene(Zenfold::SceneId::BattleReplay, Zenfold::SceneChangeEffect::eDissolveIn,
                               Zenfold::SceneChangeEffect::eDissolveOut, nullptr, /*isDrawLoadingUi=*/true,
                               /*isUnloadAsset=*/false);
    });

  if (!opt.script.empty()) {
    std::string why;
    // A script is a few hundred short lines; a larger file is no script.
    constexpr std::size_t kMaxScriptBytes = 1u << 20;
    std::optional<std::string> text = engine::ReadTextFile(opt.script, kMaxScriptBytes);
    if (!text) {
      std::fprintf(stderr, "raid_client: cannot read script %s (missing, unreadable or over 1 MiB)\n",
                   opt.script.c_str());
      return 2;
    }
    auto steps = client::ParseScript(*text, why);
    if (!steps) {
      std::fprintf(stderr, "raid_client: script %s: %s\n", opt.script.c_str(), why.c_str());
      return 2;
    }
    // The runner has to outlive scene loads, as the script goes on across them. Its steps and
    // baseDir must be filled in before its Start, which begins playing the list.
    auto* holder = engine::GameObject::Create("ScriptRunner");
    holder->DontDestroyOnLoad();
    auto* runner = holder->AddComponent<client::ScriptRunner>();
    runner->steps = std::move(*steps);
    runner->baseDir = std::filesystem::path(opt.script).parent_path().string();
  }

  engine::World::Get().LoadSceneAsync("Boot");

  // Zero, the default, sets no deadline. The clock starts here, after engine start-up, and is
  // looked at once a frame, so one long frame can overrun it.
  if (opt.timeoutSeconds > 0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(opt.timeoutSeconds);
    engine::World::Get().AddBeforeUpdate([deadline, &app] {
      if (std::chrono::steady_clock::now() < deadline) return;
      std::fprintf(stderr, "raid_client: timed out\n");
      app.Quit(1);
    });
  }
  int code = app.Run();
  engine::PlayerPrefs::SaveIfChanged();  // values set without an explicit save survive the exit
  // Cleared while app still exists, since app is destroyed when main returns.
  engine::World::Get().Clear();
  return code;
}
