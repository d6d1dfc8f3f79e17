// The in-game debug panel: a small overlay that lists the operations of one
// options object as buttons. A tap on a button runs that operation, then the
// panel closes. The engine knows nothing of what the operations do; the game
// adds them to DebugOptions::Shared().
//
// [Order] The panel is a root object of its own (kObjectName) with a Canvas at
// kSortingOrder, so it draws above every screen and overlay. While it is open a
// dimming plate covers the whole canvas: nothing below takes a touch. A tap on the
// plate closes the panel without running anything. A list taller than the frame
// (about ten operations) scrolls by drag and wheel and stops at both ends; a drag
// that starts on a button runs nothing.
//
// [Keys] Once installed (the App does it at start), F12 and the back-quote key
// open and close the panel, but only while debug logging is on
// (engine/log.h, IsDebugLogEnabled): release builds switch it off and with it
// the keys. The back-quote is left to a focused text field that takes typing.
//
// [Lifetime] Open() copies the operations, so the options object may change or
// go while the panel shows them. The panel survives engine scene loads; an
// operation that changes the scene sees it closed right after it returns.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/object.h"

namespace engine {

class ScrollRect;

// Named operations, listed in the order they were added.
class DebugOptions {
 public:
  struct Operation {
    std::string name;
    std::function<void()> run;
  };

  // Adds an operation at the end; one of the same name is replaced where it stands.
  void Add(std::string name, std::function<void()> run);
  // False when there was no operation of that name.
  bool Remove(std::string_view name);
  const Operation* Find(std::string_view name) const;
  const std::vector<Operation>& operations() const { return operations_; }
  void Clear() { operations_.clear(); }

  // The options object the game adds its operations to; what the keys open.
  static DebugOptions& Shared();

 private:
  std::vector<Operation> operations_;
};

// The panel's root component; at most one panel is open at a time.
class DebugPanel : public Component {
  ENGINE_COMPONENT(DebugPanel)
 public:
  static constexpr const char* kObjectName = "DebugPanel";
  static constexpr int kSortingOrder = std::numeric_limits<int>::max();
  // The keys that open and close it (engine/input.h).
  static constexpr int kKeyBackquote = engine::kKeyBackquote;
  static constexpr int kKeyF12 = engine::kKeyF12;

  // Opens the panel over everything with the operations of `options` (the shared
  // object when null); an open panel is closed first. Returns the panel's root.
  static GameObject* Open(const DebugOptions* options = nullptr);
  static void Close();
  static bool IsOpen();
  // The open panel, or null.
  static DebugPanel* Current();
  // Hooks the keys into the frame (before the UI events); idempotent.
  static void Install();
  static void Uninstall();

  // The button of an operation (named like it), or null.
  GameObject* ButtonFor(std::string_view name) const;
  // Scrolls the list so that the operation's button is wholly in view (as near
  // the middle as the ends allow); false for an unknown name.
  bool ScrollIntoView(std::string_view name);
  const std::vector<DebugOptions::Operation>& operations() const { return operations_; }

 private:
  void Build();
  void Run(size_t index);

  std::vector<DebugOptions::Operation> operations_;
  std::vector<Ref<GameObject>> buttons_;
  Ref<ScrollRect> scroll_;
  float viewHeight_ = 0;
  float listHeight_ = 0;
};

}  // namespace engine
