// The game root object: a singleton of the boot scene that lives for the whole
// run, holds what every scene shares (master data, sound, the player's data,
// the tutorial) and runs the start-up order. Its common failure handler is the
// one place where failed API calls reach the player.
#pragma once

#include <string>

#include "battle/logic/battle_info.h"
#include "data/param_manager.h"
#include "data/shared_param.h"
#include "data/tutorial_manager.h"
#include "data/user_data.h"
#include "core/singleton_component.h"
#include "net/http_client.h"

class SoundManager;

namespace Molvex {

class SharedObject : public Zenfold::SingletonComponent<SharedObject> {
  ENGINE_COMPONENT(SharedObject)
 public:
  // ---- authored settings (object paths in the boot scene)
  Zenfold::SharedParam sharedParam;
  engine::Ref<Zenfold::ParamManager> paramManager;
  engine::Ref<SoundManager> soundManager;  // the one on this object when not authored
  BattleInfo battleInfo;
  engine::Ref<Zenfold::TutorialManager> tutorialManager;
  engine::Ref<engine::GameObject> mainCamera;

  // The player's data: created with the root and never replaced.
  Zenfold::UserData userData;

  // ---- the game server's address, a setting of the program
  static inline const std::string kDefaultApiHost = "127.0.0.1";
  static inline const std::string kApiPortAndPath = ":38080/vtx-api-0.0.1-SNAPSHOT";
  // `host` gives host + kApiPortAndPath; a non-empty `domain` replaces all of
  // that (everything after "http://"). Read when the root starts.
  static void SetApiSettings(std::string host, std::string domain = {});
  // What ApiClient::SetDomain receives at start-up.
  static std::string ApiDomainSetting();

  // A developer scene: when set, the root loads the engine scene of that name
  // where it would change to the ignition scene, so the game's flow never
  // starts. Read when the root starts; empty (the default) plays the game.
  static void SetStartEngineScene(std::string name) { startEngineScene_ = std::move(name); }
  static const std::string& StartEngineScene() { return startEngineScene_; }

  // Loads master data, then initialises sound and loads the sound lists
  // "Home", "Battle" and "System".
  void Initialize();
  // Sets the stored volumes (0.5 where none is stored) on the sound manager.
  void ApplyStoredVolumes();

  // ---- the common failure handler
  static constexpr const char* kReturnTitleText = "\n\rタイトルに戻ります。";
  static constexpr const char* kHttpErrorFormat = "サーバーでエラーが発生しました({0})\n\rタイトルに戻ります。";
  static constexpr const char* kNetworkErrorFormat = "{0}\n\rタイトルに戻ります。";

  struct FailureMessage {
    std::string text;    // for the player: short sentences
    std::string detail;  // for the log: what failed where
    bool returnToTitle = false;
  };
  // The popup text for a failed call, what the log is told about it and whether
  // OK goes back to the title. `domain` is the API client's URL prefix, cut out
  // of the failed URL in the detail.
  static FailureMessage BuildFailureMessage(const Zenfold::HttpErrorStruct& error, const std::string& domain);

  // Closes the overlays and shows the error; for errors that require it, OK
  // closes every screen, releases the UI pool and the atlases and restarts
  // from the ignition scene.
  void OnCommonFailed(const Zenfold::HttpErrorStruct& error);
  // What OK does after such an error.
  static void ReturnToTitle();

  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static inline std::string apiHost_ = kDefaultApiHost;
  static inline std::string apiDomain_;
  static inline std::string startEngineScene_;
  bool registeredDebugOperations_ = false;
};

}  // namespace Molvex
