// The loaded scene graph and the frame step.
//
// [Frame order] World::Step runs, once per frame:
//   1. main-thread work posted by background threads (HTTP completions)
//   2. input and the "before update" systems (UI event dispatch)
//   3. Start of components that have not started yet
//   4. Update
//   5. resumable tasks (once per frame each)
//   6. "after update" systems (tweens, animation clips)
//   7. LateUpdate
//   8. render (when the platform asks for a picture) and OnPostRender
//   9. end of frame: destroyed objects are freed, finished engine scene loads applied,
//      decoded pictures taken over (engine/render.h, Texture)
// Objects created, destroyed or (de)activated during a phase take part in the
// next phase that reaches them; nothing walks a list while it is being changed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

// An asynchronous engine operation (scene load, asset unload): done in a later frame.
class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.f : progress_; }
  void Complete() { done_ = true; progress_ = 1.f; }
  void SetProgress(float p) { progress_ = p; }

 private:
  bool done_ = false;
  float progress_ = 0;
};

// Marks, while it lives, that the game is loading (see World::loading). Held
// in the coroutine that loads, so that it ends with it however that ends.
class LoadingScope {
 public:
  LoadingScope();
  ~LoadingScope();
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;
};

class World {
 public:
  static World& Get();

  // One frame of `delta` real seconds; `render` draws a picture this frame.
  void Step(float delta, const std::function<void()>& render = {});

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  // Engine scenes: the packaged resource "Scenes/<name>" lists root objects.
  // Loading replaces the loaded scene at the end of a later frame: every root not
  // marked to survive is destroyed, then the new scene's objects are created.
  // A missing scene file loads an empty scene (one warning).
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  const std::string& activeSceneName() const { return sceneName_; }
  // Whether the last frame ended by completing a load (an engine scene, a
  // resource request, an unload): a frame spent waiting for one.
  bool lastFrameCompletedLoads() const { return lastFrameCompletedLoads_; }
  // Whether a LoadingScope is open: the game is changing scenes or loading
  // behind a cover, and frames that show nothing new are only waiting.
  bool loading() const { return loadingScopes_ > 0; }

  // Systems that are not components (UI events, tweens, clips) hook into the frame.
  using System = std::function<void()>;
  int AddBeforeUpdate(System s);
  int AddAfterUpdate(System s);
  int AddAfterRender(System s);
  void RemoveSystem(int id);

  // Finds the first live component of type T among all loaded objects.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& r : roots_)
      if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  GameObject* FindRoot(std::string_view name) const;

  // Everything gone: all objects destroyed, tasks dropped, systems kept.
  void Clear();

  // [Internal] used by GameObject, Component and the scheduler.
  TaskId StartTask(Component* owner, Task task);
  void StopTask(TaskId id);
  void StopTasksOf(const Component* owner);
  bool IsTaskRunning(TaskId id) const;
  void AddRoot(std::unique_ptr<GameObject> root);
  std::unique_ptr<GameObject> TakeRoot(GameObject* root);
  // A destroyed object stays in its parent's list until the end of the frame.
  void QueueFreeOf(GameObject* parentOrNullForRoot);
  void QueueComponentFree(GameObject* owner);
  void InsertRoot(std::unique_ptr<GameObject> root, size_t index);
  size_t RootIndex(const GameObject* root) const;
  size_t TaskCount() const { return tasks_.size(); }
  // Any change of the tree (objects made, destroyed, moved, (de)activated,
  // components added or removed): the frame loop's component list is rebuilt
  // before its next walk.
  void TreeChanged() { ++treeVersion_; }

 private:
  struct TaskEntry {
    TaskId id;
    TaskCoroutine root;
    Component* owner;
    std::weak_ptr<AliveToken> ownerAlive;
    uint64_t lastFrame;
    bool cancelled = false;
    bool running = false;
  };
  void RunTasks();
  void StepTask(size_t index);
  void SweepTasks();
  void FlushFrameEnd();
  void ApplySceneLoad(const std::string& name);
  template <class F>
  void ForEachActiveComponent(F&& f);

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Ref<GameObject>> deadChildrenOf_;    // parents with destroyed children
  bool deadRoots_ = false;
  std::vector<Ref<GameObject>> deadComponentsOf_;
  std::vector<TaskEntry> tasks_;
  TaskId nextTaskId_ = 1;
  struct Pending { std::string name; std::shared_ptr<AsyncOperation> op; };
  std::vector<Pending> pendingScenes_;
  std::string sceneName_;
  bool lastFrameCompletedLoads_ = false;
  int loadingScopes_ = 0;
  friend class LoadingScope;
  struct SystemEntry { int id; int phase; std::shared_ptr<const System> fn; };
  std::vector<SystemEntry> systems_;
  int nextSystemId_ = 1;
  // Kept between frames so that a steady frame allocates nothing: the components
  // of active objects in tree order as of treeVersion_ == componentsVersion_, and
  // the systems of the phase being run.
  std::vector<Component*> components_;
  std::vector<GameObject*> walk_;
  std::uint64_t treeVersion_ = 1;
  std::uint64_t componentsVersion_ = 0;
  std::vector<std::shared_ptr<const System>> phaseSystems_;
  std::vector<TaskCoroutine> deadTasks_;
  std::vector<std::unique_ptr<GameObject>> freed_;
};

}  // namespace engine
