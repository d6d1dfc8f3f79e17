/*
 * Advances a tree of game objects, owned through roots_, one frame at a time. Step walks the
 * active components for Start, Update, LateUpdate and OnPostRender, and between those walks it
 * runs registered systems and resumes coroutine tasks. Stopping a task or queueing a free only
 * leaves a mark: SweepTasks later destroys the coroutine frames, and FlushFrameEnd frees objects
 * after the frame's last walk. Code that changes the tree must call TreeChanged, because the walks
 * reuse a cached list of raw pointers until treeVersion_ moves.
 */
#include "engine/world.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/time.h"

namespace engine {

namespace {
enum Phase { kBeforeUpdate = 0, kAfterUpdate = 1, kAfterRender = 2 };
}

World& World::Get() {
  static World world;
  return world;
}

// A counter rather than a flag, so scopes may overlap: loading() stays true until the last one
// closes.
LoadingScope::LoadingScope() { ++World::Get().loadingScopes_; }
LoadingScope::~LoadingScope() { --World::Get().loadingScopes_; }

void World::AddRoot(std::unique_ptr<GameObject> root) {
  TreeChanged();
  root->parent_ = nullptr;
  roots_.push_back(std::move(root));
}

void World::InsertRoot(std::unique_ptr<GameObject> root, size_t index) {
  TreeChanged();
  root->parent_ = nullptr;
  // An index past the end appends: with 3 roots, 9 becomes 3. The size that RootIndex returns for
  // an unknown root therefore also means "at the end".
  index = std::min(index, roots_.size());
  roots_.insert(roots_.begin() + index, std::move(root));
}

// Hands ownership to the caller. A pointer that is not a root gives null and leaves the tree
// version alone.
std::unique_ptr<GameObject> World::TakeRoot(GameObject* root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == root; });
  if (it == roots_.end()) return nullptr;
  TreeChanged();
  auto out = std::move(*it);
  roots_.erase(it);
  return out;
}

size_t World::RootIndex(const GameObject* root) const {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i].get() == root) return i;
  return roots_.size();
}

GameObject* World::FindRoot(std::string_view name) const {
  for (auto& r : roots_)
    if (!r->IsDestroyed() && r->name() == name) return r.get();
  return nullptr;
}

// Notes only whose list needs sweeping, with null standing for the root list; FlushFrameEnd then
// finds the dead entries by IsDestroyed.
void World::QueueFreeOf(GameObject* parent) {
  if (parent) deadChildrenOf_.emplace_back(parent);
  else deadRoots_ = true;
}

void World::QueueComponentFree(GameObject* owner) { deadComponentsOf_.emplace_back(owner); }

// Systems of one phase run in the order they were added. The three Add methods share one id
// counter, so RemoveSystem needs no phase.
int World::AddBeforeUpdate(System s) {
  systems_.push_back({nextSystemId_, kBeforeUpdate, std::make_shared<const System>(std::move(s))});
  return nextSystemId_++;
}
int World::AddAfterUpdate(System s) {
  systems_.push_back({nextSystemId_, kAfterUpdate, std::make_shared<const System>(std::move(s))});
  return nextSystemId_++;
}
int World::AddAfterRender(System s) {
  systems_.push_back({nextSystemId_, kAfterRender, std::make_shared<const System>(std::move(s))});
  return nextSystemId_++;
}
void World::RemoveSystem(int id) {
  std::erase_if(systems_, [id](const SystemEntry& e) { return e.id == id; });
}

template <class F>
void World::ForEachActiveComponent(F&& f) {
  // The list is a snapshot: hooks may add, remove or move objects. Memory of
  // destroyed components lives until the end of the frame, so the raw pointers
  // stay valid. It is rebuilt only when the tree changed since it was made.
  if (componentsVersion_ != treeVersion_) {
    components_.clear();
    walk_.clear();
    // Pushed in reverse because walk_ is a stack: roots A and B, with C under A, come out as A, C,
    // B.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) walk_.push_back(it->get());
    while (!walk_.empty()) {
      GameObject* o = walk_.back();
      walk_.pop_back();
      // Skipping the object here also skips its whole subtree, since its children are never
      // pushed.
      if (o->IsDestroyed() || !o->activeSelf()) continue;
      for (auto& c : o->components_) components_.push_back(c.get());
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) walk_.push_back(it->get());
    }
    componentsVersion_ = treeVersion_;
  }
  // While nothing changed, every listed component's object is active in the
  // hierarchy (that is how it was listed) and only its own state needs a look.
  const std::uint64_t listed = componentsVersion_;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    // Once a hook has changed the tree, being listed no longer proves that the parents are active,
    // so the full check is made.
    bool run = treeVersion_ == listed ? c->alive_ && c->enabled_ : c->IsActiveAndEnabled();
    if (run) f(c);
  }
}

void World::Step(float delta, const std::function<void()>& render) {
  Time::BeginFrame(delta);
  auto runSystems = [this](int phase) {
    // The systems of the phase as it starts: one added by a system runs from
    // the next frame, one removed by a system still runs this time.
    phaseSystems_.clear();
    // Copying the shared pointers keeps a system's function alive while it runs, even if it
    // removes itself from systems_.
    for (auto& s : systems_)
      if (s.phase == phase) phaseSystems_.push_back(s.fn);
    for (size_t i = 0; i < phaseSystems_.size(); ++i) {
      std::shared_ptr<const System> fn = phaseSystems_[i];
      (*fn)();
    }
  };
  MainThreadQueue::Pump();
  runSystems(kBeforeUpdate);
  ForEachActiveComponent([](Component* c) {
    // Marked before the call, so Start is not repeated for this component. One that becomes active
    // only after this walk gets no Update until a later frame has started it.
    if (!c->started_) { c->started_ = true; c->Start(); }
  });
  ForEachActiveComponent([](Component* c) {
    if (c->started_) c->Update();
  });
  RunTasks();
  runSystems(kAfterUpdate);
  ForEachActiveComponent([](Component* c) {
    if (c->started_) c->LateUpdate();
  });
  if (render) {
    render();
    ForEachActiveComponent([](Component* c) { c->OnPostRender(); });
  }
  // Runs without a render callback too, so systems that undo per-frame changes can rely on it.
  runSystems(kAfterRender);
  FlushFrameEnd();
}

// ---------------------------------------------------------------- tasks

TaskId World::StartTask(Component* owner, Task task) {
  if (!task.Valid()) return 0;
  // Refusal returns 0, which no task has because ids count up from 1.
  if (!owner || owner->IsDestroyed() || !owner->gameObject()->activeInHierarchy()) {
    LogWarning("task not started: its object ",
               owner && owner->gameObject() ? owner->gameObject()->name() : std::string("?"),
               " is inactive or destroyed");
    return 0;
  }
  TaskId id = nextTaskId_++;
  tasks_.push_back({id, task.Release(), owner, owner->alive_, Time::frameCount()});
  // The first step happens inside StartTask. The entry already carries the current frame number,
  // so RunTasks does not resume it a second time in this frame.
  StepTask(tasks_.size() - 1);
  return id;
}

void World::StepTask(size_t index) {
  TaskEntry& e = tasks_[index];
  if (e.cancelled || e.running || e.ownerAlive.expired() || e.root.promise().done) return;
  // A task waiting on a nested one is resumed at the innermost child, whose ready condition is the
  // one that counts.
  TaskCoroutine leaf = e.root;
  while (leaf.promise().child) leaf = leaf.promise().child;
  auto& ready = leaf.promise().ready;
  // An unmet condition leaves lastFrame as it was and is asked again in the next frame; no
  // condition means resume now.
  if (ready && !ready()) return;
  // Dropped before resuming, so that a met condition does not hold back the next wait.
  ready = nullptr;
  e.lastFrame = Time::frameCount();
  e.running = true;
  leaf.resume();  // may start tasks and so grow tasks_; re-fetch the entry afterwards
  tasks_[index].running = false;
}

void World::RunTasks() {
  uint64_t frame = Time::frameCount();
  // The size is read again on each pass because a resumed task may append others; those carry this
  // frame's number and are passed over.
  for (size_t i = 0; i < tasks_.size(); ++i)
    if (tasks_[i].lastFrame != frame) StepTask(i);
  SweepTasks();
}

void World::SweepTasks() {
  // Frames are destroyed only here, never while one of them is running.
  // A frame's destruction may end other tasks' owners: take the list first.
  std::vector<TaskCoroutine> dead = std::move(deadTasks_);
  dead.clear();
  std::erase_if(tasks_, [&](TaskEntry& e) {
    if (e.running) return false;
    if (e.cancelled || e.ownerAlive.expired() || e.root.promise().done) {
      dead.push_back(e.root);
      return true;
    }
    return false;
  });
  // Destroyed only after tasks_ is consistent again, as destructors of a coroutine's locals may
  // call back into World.
  for (auto h : dead) h.destroy();
  dead.clear();
  if (deadTasks_.capacity() < dead.capacity()) deadTasks_ = std::move(dead);
}

// Only marks the entry, so a task can stop itself while running; its frame lives until a later
// SweepTasks. Unknown ids are ignored.
void World::StopTask(TaskId id) {
  for (auto& e : tasks_)
    if (e.id == id) e.cancelled = true;
}

void World::StopTasksOf(const Component* owner) {
  for (auto& e : tasks_)
    if (e.owner == owner) e.cancelled = true;
}

// True also for a task that is merely waiting. Finished, stopped, ownerless and unknown ids give
// false.
bool World::IsTaskRunning(TaskId id) const {
  for (auto& e : tasks_)
    if (e.id == id) return !e.cancelled && !e.ownerAlive.expired() && !e.root.promise().done;
  return false;
}

// ---------------------------------------------------------------- end of frame

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  pendingScenes_.push_back({name, op});
  return op;
}

void World::ApplySceneLoad(const std::string& name) {
  // Collected first, so that changes to roots_ caused by Destroy cannot upset the loop over it.
  std::vector<GameObject*> doomed;
  for (auto& r : roots_)
    if (!r->IsDestroyed() && !r->dontDestroyOnLoad_) doomed.push_back(r.get());
  for (GameObject* o : doomed) GameObject::Destroy(o);
  // Set before the file is looked up, so a missing scene still becomes the active name.
  sceneName_ = name;
  auto scene = Resources::Load<JsonAsset>("Scenes/" + name);
  if (!scene) {
    LogWarning("engine scene Scenes/", name, ": not found, loaded as an empty scene");
    return;
  }
  // find also yields end() when the document is not a JSON object, so that case takes the warning
  // path too.
  const auto& objects = scene->json().find("objects");
  if (objects == scene->json().end() || !objects->is_array()) {
    LogWarning("engine scene Scenes/", name, ": no \"objects\" array, loaded as an empty scene");
    return;
  }
  for (const auto& def : *objects) ObjectTemplate::InstantiateDefinition(def, nullptr, "Scenes/" + name);
}

void World::FlushFrameEnd() {
  // Scene loads asked for during an earlier frame complete now.
  lastFrameCompletedLoads_ = !pendingScenes_.empty();
  if (!pendingScenes_.empty()) {
    // Taken out first: a load requested while these are applied waits for the next frame end.
    auto pending = std::move(pendingScenes_);
    pendingScenes_.clear();
    for (auto& p : pending) {
      ApplySceneLoad(p.name);
      p.op->Complete();
    }
  }
  if (Resources::ProcessPending() > 0) lastFrameCompletedLoads_ = true;
  Texture::FinishDecodes(/*wait=*/false);
  // Coroutine frames go before the objects swept below, while the memory of those objects still
  // exists.
  SweepTasks();
  std::vector<std::unique_ptr<GameObject>> freed = std::move(freed_);
  freed.clear();
  // The cached component list points into memory about to be freed, so the next walk must rebuild
  // it.
  if (deadRoots_ || !deadChildrenOf_.empty() || !deadComponentsOf_.empty()) TreeChanged();
  // Moves dead entries to freed and then erases the gaps: A, dead B, C becomes A, C. Destructors
  // run later, at freed.clear(), when no list is half edited.
  auto sweep = [&](std::vector<std::unique_ptr<GameObject>>& v) {
    for (auto& p : v)
      if (p->IsDestroyed()) freed.push_back(std::move(p));
    std::erase_if(v, [](auto& p) { return !p; });
  };
  if (deadRoots_) { sweep(roots_); deadRoots_ = false; }
  for (auto& parent : deadChildrenOf_)
    if (parent) sweep(parent->children_);
  deadChildrenOf_.clear();
  for (auto& owner : deadComponentsOf_)
    if (owner) std::erase_if(owner->components_, [](auto& c) { return c->IsDestroyed(); });
  deadComponentsOf_.clear();
  freed.clear();  // destructors may queue more; those wait for the next frame end
  if (freed_.capacity() < freed.capacity()) freed_ = std::move(freed);
}

void World::Clear() {
  for (auto& r : roots_) GameObject::Destroy(r.get());
  // Dropped before FlushFrameEnd, which would otherwise build these scenes into the emptied world.
  pendingScenes_.clear();
  for (auto& e : tasks_) e.cancelled = true;
  SweepTasks();
  deadRoots_ = true;
  FlushFrameEnd();
  roots_.clear();
  TreeChanged();
  sceneName_.clear();
}

}  // namespace engine
