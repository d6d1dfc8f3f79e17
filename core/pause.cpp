/*
 * Keeps the list of pausable components and broadcasts pause and resume over it. Components join
 * on waking and leave on destruction, while the manager separately accumulates the requested bits
 * in its own pauseType.
 */
#include "core/pause.h"

#include <algorithm>

namespace Zenfold {

void PauseObject::Awake() {
  if (auto* manager = PauseObjectManager::Instance()) manager->AddPauseObject(this, pauseLevel);
}

void PauseObject::OnDestroy() {
  if (auto* manager = PauseObjectManager::Instance()) manager->RemovePauseObject(this);
}

void PauseObjectManager::Awake() {
  // The list must exist before any sibling object wakes and registers.
  if (!pauseObjectList) {
    pauseObjectList.emplace();
    pauseObjectList->reserve(listCapcityMaxNum);
  }
  SingletonComponent::Awake();
}

void PauseObjectManager::OnDestroy() {
  SingletonComponent::OnDestroy();
  ClearPauseObjectList();
  pauseObjectList.reset();
}

bool PauseObjectManager::IsRegistered(const PauseObject* obj) const {
  if (!pauseObjectList || !obj) return false;
  return std::any_of(pauseObjectList->begin(), pauseObjectList->end(), [obj](auto& r) { return r.get() == obj; });
}

void PauseObjectManager::AddPauseObject(PauseObject* addObj, int pauseLevel) {
  if (!pauseObjectList || !addObj || IsRegistered(addObj)) return;
  addObj->SetPauseLevel(pauseLevel);
  pauseObjectList->emplace_back(addObj);
}

void PauseObjectManager::RemovePauseObject(PauseObject* removeObj) {
  if (!pauseObjectList || !removeObj) return;
  auto& v = *pauseObjectList;
  // Destroyed entries go too: their handles are empty and can never match again.
  v.erase(std::remove_if(v.begin(), v.end(), [removeObj](auto& r) { return !r || r.get() == removeObj; }), v.end());
}

void PauseObjectManager::AllPauseStart(int pauseLevelBit) {
  if (pauseObjectList) {
    // A copy: a PauseStart override may register or remove objects.
    auto objects = *pauseObjectList;
    // All requested bits must match: level 6 answers a request for 2, but level 2 does not answer
    // a request for 6.
    for (auto& o : objects)
      if (o && (o->PauseLevel() & pauseLevelBit) == pauseLevelBit) o->PauseStart();
  }
  // Bits add up, from 1 to 3 with GAME_PAUSE and then 7 with UI_PAUSE. A PauseStart override still
  // sees the old value, since this runs after the loop.
  pauseType |= pauseLevelBit;
}

void PauseObjectManager::AllPauseEnd() {
  if (pauseObjectList) {
    // Copied because a PauseEnd override may also change the list.
    auto objects = *pauseObjectList;
    for (auto& o : objects)
      if (o) o->PauseEnd();
  }
  // Plain assignment drops every category at once.
  pauseType = NONE_PAUSE;
}

void PauseObjectManager::SetEnableGamePause(bool bPause) {
  // Passing false therefore lifts UI and event pauses too, not just GAME_PAUSE.
  if (bPause) AllPauseStart(GAME_PAUSE);
  else AllPauseEnd();
}

void PauseObjectManager::ClearPauseObjectList() {
  if (pauseObjectList) pauseObjectList->clear();
}

}  // namespace Zenfold
