// Resumable tasks: C++20 coroutines that advance once per frame.
//
// A task belongs to the component that started it (Component::StartTask) and is
// stopped when that component's object is destroyed or deactivated. Inside a task:
//   co_await engine::NextFrame();            // go on in the next frame
//   co_await engine::WaitFrames(3);          // go on three frames later
//   co_await engine::WaitSeconds(0.5f);      // scaled game time
//   co_await engine::WaitUntil([&]{ return done; });  // checked once per frame; no wait if it holds
//   co_await OtherTask();                    // runs the other task to its end, starting now
// Starting a task runs it at once up to its first wait, like a function call.
//
// [g++ 12] A lambda that captures by value, written inside a co_await expression,
// is destroyed twice by g++ 12. Capture by reference ([&], [this]), name the
// lambda before the co_await, or use WaitDone(op) for an operation object.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Task;

struct TaskPromise {
  std::function<bool()> ready;          // what this (innermost) task waits for; empty: the next step
  std::coroutine_handle<TaskPromise> child;  // the task this one is awaiting, if any
  std::coroutine_handle<TaskPromise> parent; // the task awaiting this one, if any
  bool done = false;

  Task get_return_object() noexcept;
  std::suspend_always initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<TaskPromise> h) noexcept;
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept;
};

using TaskCoroutine = std::coroutine_handle<TaskPromise>;

// Owns a coroutine frame until it is started (or awaited).
class [[nodiscard]] Task {
 public:
  using promise_type = TaskPromise;
  Task() = default;
  explicit Task(TaskCoroutine h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) { Reset(); handle_ = std::exchange(o.handle_, {}); }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.promise().done; }
  TaskCoroutine Release() { return std::exchange(handle_, {}); }

  // Awaiting a task starts it at once and resumes the awaiting task when it ends.
  bool await_ready() const noexcept { return Done(); }
  std::coroutine_handle<> await_suspend(TaskCoroutine awaiting) noexcept {
    awaiting.promise().child = handle_;
    handle_.promise().parent = awaiting;
    return handle_;
  }
  void await_resume() noexcept {}

 private:
  void Reset() { if (handle_) { handle_.destroy(); handle_ = {}; } }
  TaskCoroutine handle_;
};

inline Task TaskPromise::get_return_object() noexcept { return Task(TaskCoroutine::from_promise(*this)); }

// Base of the frame waits: the awaiting task records what it waits for.
struct WaitAwaiter {
  std::function<bool()> ready;
  bool await_ready() const noexcept { return false; }
  void await_suspend(TaskCoroutine h) noexcept { h.promise().ready = std::move(ready); }
  void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() { return {}; }
WaitAwaiter WaitFrames(int frames);
WaitAwaiter WaitSeconds(float seconds);  // scaled game time
WaitAwaiter WaitSecondsRealtime(float seconds);

struct UntilAwaiter {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(TaskCoroutine h) noexcept { h.promise().ready = std::move(condition); }
  void await_resume() const noexcept {}
};
inline UntilAwaiter WaitUntil(std::function<bool()> condition) { return {std::move(condition)}; }
inline UntilAwaiter WaitWhile(std::function<bool()> condition) {
  return {[c = std::move(condition)] { return !c(); }};
}

// Waits until op->isDone() (an engine::AsyncOperation, a resource request, ...).
template <class Op>
UntilAwaiter WaitDone(Op op) {
  return WaitUntil([op] { return op->isDone(); });
}

// Identifies a started task; 0 is no task.
using TaskId = uint64_t;

}  // namespace engine
