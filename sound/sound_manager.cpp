/*
 * Plays music and effects by list name and id through a fixed set of audio sources. Initialize
 * creates the sources and must run before anything can be heard; LoadSoundList then supplies the
 * lists that the play calls search. An unknown list or id is ignored silently.
 */
#include "sound/sound_manager.h"

#include <algorithm>

#include "engine/template.h"

void SoundManager::SoundNode::Play(std::shared_ptr<engine::AudioClip> newClip, float delay) {
  clip = std::move(newClip);
  engine::AudioSource* s = source.get();
  // Without a source the clip is still remembered, but nothing plays.
  if (!s) return;
  s->SetClip(clip);
  s->PlayDelayed(delay);  // restarts a clip that is already playing
}

void SoundManager::SoundNode::Stop() {
  if (auto* s = source.get()) s->Stop();
}

void SoundManager::SoundNode::SetVolume(float v) {
  if (auto* s = source.get()) s->SetVolume(v);
}

void SoundManager::Initialize() {
  auto addPlayer = [this](engine::AudioCategory category) {
    auto* s = gameObject()->AddComponent<engine::AudioSource>();
    s->playOnAwake = false;
    s->SetCategory(category);
    return s;
  };
  for (int i = 0; i < MaxSeCount; ++i) seSound.emplace_back(addPlayer(engine::AudioCategory::Effect));
  for (int i = 0; i < MaxBgmCount; ++i) {
    auto* s = addPlayer(engine::AudioCategory::Music);
    s->SetLoop(true);
    bgmSound.emplace_back(s);
  }
}

void SoundManager::LoadSoundList(const std::string& fileName) {
  auto list = engine::Resources::Load<SoundResourceList>(SoundResourcePath + fileName);
  if (!list) return;
  // Compared by pointer, so a list object that is already held is not added twice.
  if (std::find(soundResource.begin(), soundResource.end(), list) == soundResource.end()) soundResource.push_back(list);
}

void SoundManager::UnLoad() {
  for (auto& list : soundResource) {
    // Clips are unloaded before their list, because they are reached through its nodes.
    for (auto* nodes : {&list->bgmSound, &list->seSound})
      for (auto& node : *nodes) engine::Resources::UnloadAsset(node.clip);
    engine::Resources::UnloadAsset(list);
  }
  soundResource.clear();
}

void SoundManager::PlayBGM(const std::string& fileName, int id) {
  auto list = FindResourceList(fileName);
  if (!list) return;
  auto clip = FindClip(list->bgmSound, id);
  if (!clip || bgmSound.empty()) return;
  // Only the first music source is used, so a new track replaces the one playing.
  bgmSound.front().Play(clip, 0);
}

void SoundManager::StopBGM() {
  for (auto& node : bgmSound) node.Stop();
}

void SoundManager::PlaySE(const std::string& fileName, int id) {
  auto list = FindResourceList(fileName);
  if (!list) return;
  auto clip = FindClip(list->seSound, id);
  // The empty check must come before the indexing below: GetFreeSourceIndex returns 0 for an empty
  // vector too.
  if (!clip || seSound.empty()) return;
  seSound[static_cast<size_t>(GetFreeSourceIndex(seSound))].Play(clip, 0);
}

void SoundManager::SetVolumeBgm(float bgmVol) {
  for (auto& node : bgmSound) node.SetVolume(bgmVol);
}

void SoundManager::SetVolumeSe(float seVol) {
  for (auto& node : seSound) node.SetVolume(seVol);
}

void SoundManager::SetVolume(float bgmVol, float seVol) {
  SetVolumeBgm(bgmVol);
  SetVolumeSe(seVol);
}

// Matches the asset's own name, without the resource path prefix; among equal names the first
// loaded wins.
std::shared_ptr<SoundResourceList> SoundManager::FindResourceList(const std::string& fileName) const {
  for (auto& list : soundResource)
    if (list->name() == fileName) return list;
  return nullptr;
}

std::shared_ptr<engine::AudioClip> SoundManager::FindClip(const std::vector<SoundResourceList::SoundListNode>& list, int id) {
  for (auto& node : list)
    if (node.id == id) return node.clip;
  return nullptr;
}

// Gives the first idle source: with 0 and 1 playing and 2 idle, it returns 2. A missing source
// counts as idle, though Play then does nothing with it. When all are playing it returns 0, so the
// new effect cuts off the one on the first source.
int SoundManager::GetFreeSourceIndex(const std::vector<SoundNode>& sources) {
  for (size_t i = 0; i < sources.size(); ++i) {
    engine::AudioSource* s = sources[i].source.get();
    if (!s || !s->isPlaying()) return static_cast<int>(i);
  }
  return 0;
}

void SoundManager::TestLoad() {
  LoadSoundList("System");
  LoadSoundList("Home");
}

void SoundManager::TestUnLoad() { UnLoad(); }
void SoundManager::TestPlayBGM() { PlayBGM(testlist, testid); }
void SoundManager::TestPlaySE() { PlaySE(testlist, testid); }
void SoundManager::TestVolume() { SetVolume(0.5f, 0.5f); }

// Fills the list name and id that TestPlayBGM and TestPlaySE pass on.
void SoundManager::Deserialize(const engine::TemplateFields& f) {
  f.Read("testlist", testlist);
  f.Read("testid", testid);
}
