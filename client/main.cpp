// raid_client: boots the engine, loads the boot scene and runs the frame loop.
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <iostream>

#include "client/options.h"
#include "client/script.h"
#include "client/script_runner.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "data/register.h"
#include "frame/register.h"
#include "frame/scene_transition_manager.h"
#include "screens/shared_object.h"
#include "net/register.h"
#include "screens/register.h"
#include "sound/register.h"
#include "ui/register.h"

#ifndef RAID_DEFAULT_ASSETS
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
  if (opt.help) {
    std::fputs(client::Usage(), stdout);
    return 0;
  }

  if (!opt.dataDir.empty()) engine::SetPersistentDataPath(opt.dataDir);
  engine::Resources::SetRoot(opt.assetsDir.empty() ? RAID_DEFAULT_ASSETS : opt.assetsDir);
  Zenfold::RegisterFrameComponents();
  Zenfold::RegisterUiComponents();
  RegisterSoundComponents();
  Zenfold::RegisterDataComponents();
  Zenfold::RegisterNetComponents();
  Molvex::RegisterScreenComponents();
  Molvex::SharedObject::SetApiSettings(opt.apiHost, opt.apiDomain);

  engine::App app;
  engine::AppOptions appOptions;
  appOptions.headless = opt.headless;
  appOptions.maxFrames = opt.frames;
  appOptions.screenshotAtExit = opt.screenshot;
  appOptions.title = "RAID QUEST";
  if (!app.Init(appOptions)) return 1;

  if (opt.logScenes)
    Zenfold::SceneTransitionManager::SetSceneChangedListener([](Zenfold::SceneId id) {
      std::cout << "scene: " << Zenfold::SceneIdName(id) << std::endl;
    });

  if (!opt.script.empty()) {
    std::string why;
    std::optional<std::string> text = engine::ReadTextFile(opt.script);
    if (!text) {
      std::fprintf(stderr, "raid_client: cannot read script %s\n", opt.script.c_str());
      return 2;
    }
    auto steps = client::ParseScript(*text, why);
    if (!steps) {
      std::fprintf(stderr, "raid_client: script %s: %s\n", opt.script.c_str(), why.c_str());
      return 2;
    }
    auto* holder = engine::GameObject::Create("ScriptRunner");
    holder->DontDestroyOnLoad();
    auto* runner = holder->AddComponent<client::ScriptRunner>();
    runner->steps = std::move(*steps);
    runner->baseDir = std::filesystem::path(opt.script).parent_path().string();
  }

  engine::World::Get().LoadSceneAsync("Boot");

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
  engine::World::Get().Clear();
  return code;
}
