// BGM and sound effects. One manager lives on the game root's object: sixteen SE
// players and one looping BGM player, each an AudioSource of that object. Every
// sound is played by list name and id from the sound lists loaded into it.
//
// Nothing here reports failure: an unknown list or id, or a call before
// Initialize, plays nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/object.h"
#include "sound/sound_resource_list.h"

class SoundManager : public engine::Component {
  ENGINE_COMPONENT(SoundManager)
 public:
  static constexpr int MaxSeCount = 16;
  static constexpr int MaxBgmCount = 1;
  static constexpr const char* SoundResourcePath = "Sound/";

  // One player: the clip it played last and its audio source.
  class SoundNode {
   public:
    explicit SoundNode(engine::AudioSource* source) : source(source) {}
    std::shared_ptr<engine::AudioClip> clip;
    engine::Ref<engine::AudioSource> source;

    // Starts `clip` from its beginning after `delay` seconds, replacing what played.
    void Play(std::shared_ptr<engine::AudioClip> clip, float delay);
    void Stop();
    void SetVolume(float v);
  };

  std::vector<SoundNode> seSound;
  std::vector<SoundNode> bgmSound;
  std::vector<std::shared_ptr<SoundResourceList>> soundResource;  // load order, no duplicates
  std::string testlist = "System";
  int testid = 0;

  // Creates the players on this object; run once, before lists are loaded.
  void Initialize();
  void LoadSoundList(const std::string& fileName);
  // Releases every loaded list (and its clips) from the resource cache.
  void UnLoad();

  void PlayBGM(const std::string& fileName, int id);
  void StopBGM();
  void PlaySE(const std::string& fileName, int id);
  void SetVolumeBgm(float bgmVol);
  void SetVolumeSe(float seVol);
  void SetVolume(float bgmVol, float seVol);

  std::shared_ptr<SoundResourceList> FindResourceList(const std::string& fileName) const;
  static std::shared_ptr<engine::AudioClip> FindClip(const std::vector<SoundResourceList::SoundListNode>& list, int id);
  // The first player that is not playing, else 0 (its sound is cut off).
  static int GetFreeSourceIndex(const std::vector<SoundNode>& sources);

  void PlayTitleBGM() { PlayBGM("Home", 1); }
  void PlayHomeBGM() { PlayBGM("Home", 1); }
  void PlayBattleBGM() { PlayBGM("Battle", 1); }
  void PlayButtonSelectSE() { PlaySE("System", 1); }
  void PlayButtonDecideSE() { PlaySE("System", 4); }
  void PlayJingleLose() { PlaySE("System", 101); }
  void PlayJingleWin() { PlaySE("System", 102); }

  // Operations of the settings panel, on `testlist` and `testid`.
  void TestLoad();
  void TestUnLoad();
  void TestPlayBGM();
  void TestPlaySE();
  void TestVolume();

  // Authored fields: "testlist", "testid".
  void Deserialize(const engine::TemplateFields& f) override;
};
