/*
 * Plays the parsed steps one after another as a coroutine on the engine's frame loop. Run looks up
 * each verb in kVerbs and awaits its play function, which reports trouble by filling the failure
 * string; an empty string means the step passed. Steps that name an object go through Resolve,
 * which finds it afresh in the live scene. Touch steps on objects then look for an uncovered point
 * and queue pointer events, waiting a frame between press and release. The first failure quits the
 * app with code 1, and reaching the end quits with 0.
 */
#include "client/script_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "engine/app.h"
#include "engine/debug_panel.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/text.h"
#include "engine/time.h"
#include "engine/ui_events.h"
#include "engine/world.h"
#include "frame/scene_transition_manager.h"
#include "ui/ui_list_plate_base.h"

namespace client {

namespace {
using engine::GameObject;

// Prepends each parent's name on the way up, giving a path such as Canvas/Panel/Button; a null
// object gives an empty path.
std::string PathOf(const GameObject* o) {
  std::string path;
  for (; o; o = o->parent()) path = o->name() + (path.empty() ? "" : "/" + path);
  return path;
}

// An object counts as within itself, and a null object is within nothing.
bool IsWithin(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// An open screen: the active object named after its UI_ID.
GameObject* FindOpenScreen(const std::string& name) {
  // Breadth first, so of several objects with the name the one nearest a root is returned. An
  // inactive object is not queued, which hides everything below it as well.
  std::deque<GameObject*> queue;
  for (auto& r : engine::World::Get().roots())
    if (!r->IsDestroyed() && r->activeSelf()) queue.push_back(r.get());
  while (!queue.empty()) {
    GameObject* o = queue.front();
    queue.pop_front();
    if (o->name() == name) return o;
    for (size_t i = 0; i < o->ChildCount(); ++i)
      if (!o->Child(i)->IsDestroyed() && o->Child(i)->activeSelf()) queue.push_back(o->Child(i));
  }
  return nullptr;
}

// The text a target shows: its own label, or the first label below it.
const engine::Text* TextOf(GameObject* o) {
  if (auto* t = o->GetComponent<engine::Text>()) return t;
  return o->GetComponentInChildren<engine::Text>(true);
}

// Shows line breaks as escapes, so a failure message stays on one line.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out + "\"";
}

// Seconds and frame counts of a step: finite, non-negative and at most a billion, so the
// frame count fits an int and no "inf" wait outlives the run.
bool ParseSeconds(const std::string& text, double& out) {
  // end must reach the terminator, so 5s is refused. out is written even when the text is refused.
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && std::isfinite(out) && out >= 0 && out <= 1e9;
}

engine::Vector2 CenterOf(GameObject* o) { return o->transform().WorldRect().Center(); }

// Only queues the event; the steps wait a frame afterwards for it to take effect.
void Push(engine::InputEvent::Type type, engine::Vector2 at) { engine::Input::Push(engine::InputEvent::Pointer(type, at)); }

std::string SceneNow() {
  auto* m = Zenfold::SceneTransitionManager::Instance();
  if (!m) return "no scene manager";
  return Zenfold::SceneIdName(m->activeSceneId()) + (m->isSceneChangeing ? " (changing)" : "");
}
}  // namespace

// Splits the target at its first dot: Ui_Popup.okButton means okButton under the open screen
// Ui_Popup. Returns null with the reason in why. The pointer is good for the moment of the call,
// as screens close and plates are reused between frames.
GameObject* ScriptRunner::Resolve(const std::string& target, std::string& why) {
  size_t dot = target.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) {
    why = "target " + target + " is not <screen>.<object> or scene.<object>";
    return nullptr;
  }
  std::string head = target.substr(0, dot), tail = target.substr(dot + 1);
  GameObject* root = nullptr;
  if (head == "scene") {
    auto* m = Zenfold::SceneTransitionManager::Instance();
    root = m && m->activeScene ? m->activeScene->gameObject() : nullptr;
    if (!root) {
      why = "no scene controller is active (scene: " + SceneNow() + ")";
      return nullptr;
    }
  } else {
    root = FindOpenScreen(head);
    if (!root) {
      why = head + " is not open";
      return nullptr;
    }
  }
  if (tail.rfind("plate[", 0) == 0) {
    // The plate that shows data index i now: plates are recycled while the list scrolls.
    const std::string digits = tail.substr(6, tail.size() > 7 ? tail.size() - 7 : 0);
    // plate[12] leaves the digits 12 once the first six characters and the last are cut. Nine
    // digits at most keep the number within an int, so stoi cannot throw.
    if (tail.back() != ']' || digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      why = "target " + target + " is not <screen>.plate[<data index>]";
      return nullptr;
    }
    const int wanted = std::stoi(digits);
    // The range shown is gathered along the way for the failure message; any tells a real lowest
    // of 0 from no plates at all.
    bool any = false;
    int lowest = 0, highest = 0;
    for (auto* plate : root->GetComponentsInChildren<Zenfold::UiListPlateBase>(false)) {
      if (plate->Idx() == wanted) return plate->gameObject();
      lowest = any ? std::min(lowest, plate->Idx()) : plate->Idx();
      highest = any ? std::max(highest, plate->Idx()) : plate->Idx();
      any = true;
    }
    why = !any ? head + " shows no list plates"
               : head + " shows data " + std::to_string(lowest) + ".." + std::to_string(highest) + ", not " +
                     std::to_string(wanted);
    return nullptr;
  }
  // "a/b/c": each name is looked for below the object the name before it found, so a
  // name that several plates share ("enhancementNumText") picks the one of a named slot.
  GameObject* o = root;
  std::string found = head;
  // For a/b, start goes 0, 2, 4 and the loop ends, 4 being past the size 3. The test is <= so that
  // a trailing slash, as in a/, still yields an empty name and is refused.
  for (size_t start = 0; start <= tail.size();) {
    const size_t slash = std::min(tail.find('/', start), tail.size());
    const std::string name = tail.substr(start, slash - start);
    if (name.empty()) {
      why = "target " + target + " has an empty name in its path";
      return nullptr;
    }
    // The first name may also be the root's own, so Ui_Popup.Ui_Popup targets the screen itself.
    GameObject* next = start == 0 && o->name() == name ? o : o->FindDeep(name);
    if (!next) {
      why = found + " has no object named " + name;
      return nullptr;
    }
    o = next;
    found += (start == 0 ? "." : "/") + name;
    start = slash + 1;
  }
  return o;
}

void ScriptRunner::Start() { StartTask(Run()); }

engine::Task ScriptRunner::Run() {
  for (const ScriptStep& step : steps) {
    // Lives in this coroutine's frame while the step is awaited, so the step may write to it
    // across several frames.
    std::string failure;
    if (const ScriptVerb* verb = FindScriptVerb(step.verb)) co_await verb->play(*this, step, failure);
    else failure = "unknown step " + step.verb;  // a step built in code, not parsed
    if (!failure.empty()) {
      std::cerr << "step " << step.number << " failed: " << failure << " (line " << step.line << ": " << step.verb
                << ")" << std::endl;
      if (auto* app = engine::App::Current()) app->Quit(1);
      co_return;
    }
  }
  if (auto* app = engine::App::Current()) app->Quit(0);
}

// --- The steps: one per verb, each as ScriptVerb::play ------------------------------

namespace {

// Waits until `done` holds, for at most `seconds` of wall-clock time: what it waits for
// (a server's answer, a file) runs in real time, while headless frames race ahead of it.
engine::Task WaitFor(double seconds, std::function<bool()> done) {
  // The condition is tested before the clock, so one that already holds costs no frame. Running
  // out of time is not reported, which is why callers test the condition again.
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done() && std::chrono::steady_clock::now() < until) co_await engine::NextFrame();
}

// The limit of a wait step: its second argument, or 10 s.
bool WaitLimit(const ScriptStep& step, double& limit, std::string& failure) {
  limit = 10;
  if (step.args.size() == 2 && !ParseSeconds(step.args[1], limit)) {
    failure = "the time limit \"" + step.args[1] + "\" is not a number of seconds";
    return false;
  }
  return true;
}

// The limit as the script wrote it, or the default.
std::string LimitText(const ScriptStep& step) { return step.args.size() == 2 ? step.args[1] : "10"; }

engine::Task WaitScene(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  const auto& a = step.args;
  double limit;
  if (!WaitLimit(step, limit, failure)) co_return;
  Zenfold::SceneId id;
  if (!Zenfold::SceneIdFromName(a[0], id)) { failure = a[0] + " is not a scene name"; co_return; }
  // The id alone is not enough: a step played during the change would act on a scene still being
  // swapped. A missing manager counts as not there yet.
  auto reached = [id] {
    auto* m = Zenfold::SceneTransitionManager::Instance();
    return m && m->activeSceneId() == id && !m->isSceneChangeing;
  };
  co_await WaitFor(limit, reached);
  if (!reached()) failure = "expected scene " + a[0] + " within " + LimitText(step) + " s, the scene is " + SceneNow();
}

engine::Task WaitScreen(const ScriptStep& step, std::string& failure, bool wantOpen) {
  double limit;
  if (!WaitLimit(step, limit, failure)) co_return;
  std::string name = step.args[0];
  auto reached = [name, wantOpen] { return (FindOpenScreen(name) != nullptr) == wantOpen; };
  co_await WaitFor(limit, reached);
  if (!reached())
    failure = name + (wantOpen ? " did not open" : " did not close") + " within " + LimitText(step) + " s";
}
// Passes on the task of WaitScreen without being a coroutine; step and failure belong to Run, so
// the references outlast this call.
engine::Task WaitUi(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  return WaitScreen(step, failure, true);
}
engine::Task WaitGone(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  return WaitScreen(step, failure, false);
}

// Puts the pointer down on a target: at its centre or, when something else covers the
// centre (a full-screen plate under a popup), at the uncovered point of the target nearest
// to its centre. False with the reason when the target cannot be touched.
bool PressOnObject(GameObject* o, const std::string& target, engine::Vector2& at, std::string& failure) {
  if (!o->activeInHierarchy()) { failure = target + " is not visible (inactive)"; return false; }
  at = CenterOf(o);
  GameObject* hit = engine::EventSystem::Get().ObjectUnderPoint(at);
  // A hit counts in both directions: on a label inside the button, or on a parent whose graphic
  // takes the touch for it.
  if (!hit || !(IsWithin(hit, o) || IsWithin(o, hit))) {
    engine::Rect r = o->transform().WorldRect();
    float best = -1;
    // Tries 17 by 17 points between 2% and 98% of each side, leaving out the very edges. On a
    // target 100 wide they lie at 2, 8, 14 and so on to 98, with index 8 at the centre.
    for (int iy = 0; iy <= 16; ++iy)
      for (int ix = 0; ix <= 16; ++ix) {
        engine::Vector2 p{r.x + r.w * (0.02f + 0.96f * ix / 16), r.y + r.h * (0.02f + 0.96f * iy / 16)};
        GameObject* h = engine::EventSystem::Get().ObjectUnderPoint(p);
        float d = (p - CenterOf(o)).Length();
        if (h && (IsWithin(h, o) || IsWithin(o, h)) && (best < 0 || d < best)) {
          best = d;
          at = p;
        }
      }
    // Asks again at the chosen point, so the check below judges that point. With no free point, at
    // stays the centre and hit names what covers it.
    if (best >= 0) hit = engine::EventSystem::Get().ObjectUnderPoint(at);
  }
  if (!hit || !(IsWithin(hit, o) || IsWithin(o, hit))) {
    std::ostringstream msg;
    msg << target << " at (" << std::lround(at.x) << ", " << std::lround(at.y) << ") is "
        << (hit ? "covered by " + PathOf(hit) : std::string("not under any touchable graphic"));
    failure = msg.str();
    return false;
  }
  // The move goes first, so the pointer already stands on the target when the press arrives.
  Push(engine::InputEvent::Type::PointerMove, at);
  Push(engine::InputEvent::Type::PointerDown, at);
  return true;
}

bool PressOn(const std::string& target, engine::Vector2& at, std::string& failure) {
  std::string why;
  GameObject* o = ScriptRunner::Resolve(target, why);
  if (!o) { failure = why; return false; }
  return PressOnObject(o, target, at, failure);
}

// The frame after the release lets its handlers run before the next step looks at the result.
engine::Task Lift(engine::Vector2 at) {
  Push(engine::InputEvent::Type::PointerUp, at);
  co_await engine::NextFrame();
}

engine::Task Tap(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  engine::Vector2 at;
  if (!PressOn(step.args[0], at, failure)) co_return;
  co_await engine::NextFrame();
  co_await Lift(at);
}

// A tap at a point of the design canvas, whether or not anything there takes it.
engine::Task TapAt(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  char* e1 = nullptr;
  char* e2 = nullptr;
  const engine::Vector2 at{std::strtof(step.args[0].c_str(), &e1), std::strtof(step.args[1].c_str(), &e2)};
  // Written as a negated range so that nan, which fails every comparison here, is refused as well.
  // Points on the canvas border are allowed.
  if (*e1 || *e2 || !(at.x >= 0 && at.x <= engine::kDesignWidth && at.y >= 0 && at.y <= engine::kDesignHeight)) {
    failure = "tap-at needs a point of the 1080 x 1920 canvas";
    co_return;
  }
  Push(engine::InputEvent::Type::PointerDown, at);
  co_await engine::NextFrame();
  co_await Lift(at);
}

// Hold and drag check their numbers before pressing, so a failing step leaves no pointer down.
engine::Task Hold(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  double seconds = 0;
  if (!ParseSeconds(step.args[1], seconds)) {
    failure = "\"" + step.args[1] + "\" is not a number of seconds";
    co_return;
  }
  engine::Vector2 at;
  if (!PressOn(step.args[0], at, failure)) co_return;
  co_await engine::NextFrame();
  // Counts real time, so a headless run does not shorten the hold.
  co_await engine::WaitSecondsRealtime(static_cast<float>(seconds));
  co_await Lift(at);
}

engine::Task Drag(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  char* e1 = nullptr;
  char* e2 = nullptr;
  float dx = std::strtof(step.args[1].c_str(), &e1), dy = std::strtof(step.args[2].c_str(), &e2);
  if (*e1 || *e2 || !std::isfinite(dx) || !std::isfinite(dy)) { failure = "drag offsets must be numbers"; co_return; }
  engine::Vector2 at;
  if (!PressOn(step.args[0], at, failure)) co_return;
  co_await engine::NextFrame();
  const int steps = 12;
  // Each move is measured from the pressed point: a drag of 240 goes 20 further each frame and
  // reaches the full offset at the twelfth. Spread out like this, it arrives as a drag over
  // several frames and not as one jump.
  for (int i = 1; i <= steps; ++i) {
    Push(engine::InputEvent::Type::PointerMove, at + engine::Vector2{dx, dy} * (static_cast<float>(i) / steps));
    co_await engine::NextFrame();
  }
  co_await Lift(at + engine::Vector2{dx, dy});
}

// A tap that focuses the input field, then the text.
engine::Task Type(ScriptRunner& runner, const ScriptStep& step, std::string& failure) {
  co_await Tap(runner, step, failure);
  // Tap tells of its failure only through this string; without the check the text would go to
  // whatever field has the focus.
  if (!failure.empty()) co_return;
  engine::InputEvent text;
  text.type = engine::InputEvent::Type::TextInput;
  text.text = step.args[1];
  engine::Input::Push(text);
  co_await engine::NextFrame();
}

// A press and a release of a named key, a frame apart, as a keyboard sends them.
engine::Task Key(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  const int key = engine::KeyFromName(step.args[0]);
  if (key == 0) {
    failure = "no key is called " + Quote(step.args[0]);
    co_return;
  }
  engine::InputEvent press;
  press.type = engine::InputEvent::Type::KeyDown;
  press.key = key;
  engine::Input::Push(press);
  co_await engine::NextFrame();
  engine::InputEvent release = press;
  release.type = engine::InputEvent::Type::KeyUp;
  engine::Input::Push(release);
  co_await engine::NextFrame();
}

// Looks once at the text of this moment and does not wait, so a script puts a wait step before it
// when the text comes later. exact picks equality over a substring search.
engine::Task ExpectShownText(const ScriptStep& step, std::string& failure, bool exact) {
  const auto& a = step.args;
  std::string why;
  GameObject* o = ScriptRunner::Resolve(a[0], why);
  if (!o) { failure = why; co_return; }
  const engine::Text* t = TextOf(o);
  if (!t) { failure = a[0] + " shows no text"; co_return; }
  bool ok = exact ? t->text() == a[1] : t->text().find(a[1]) != std::string::npos;
  if (!ok)
    failure = "expected " + a[0] + (exact ? " to read " : " to contain ") + Quote(a[1]) + ", found " + Quote(t->text());
}
engine::Task ExpectText(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  return ExpectShownText(step, failure, true);
}
engine::Task ExpectContains(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  return ExpectShownText(step, failure, false);
}

engine::Task ExpectVisible(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  std::string why;
  GameObject* o = ScriptRunner::Resolve(step.args[0], why);
  if (!o || !o->activeInHierarchy()) failure = o ? step.args[0] + " is inactive" : why;
  // With nothing to await, this co_return is what makes the function a coroutine that yields a
  // Task.
  co_return;
}

engine::Task ExpectHidden(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  std::string why;
  GameObject* o = ScriptRunner::Resolve(step.args[0], why);
  // A target that cannot be resolved passes, since an object on a closed screen is not visible.
  if (o && o->activeInHierarchy()) failure = step.args[0] + " is visible";
  co_return;
}

engine::Task ExpectPref(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  const auto& a = step.args;
  if (!engine::PlayerPrefs::HasKey(a[0])) { failure = "preference " + a[0] + " is not set"; co_return; }
  // The kind of value stored is found by trial: each read passes a default that stands for no such
  // value, and getting it back moves on from string to int to float.
  const std::string missing = "\x01";
  std::string found = engine::PlayerPrefs::GetString(a[0], missing);
  if (found == missing) {
    const int noInt = -2147483647;
    int i = engine::PlayerPrefs::GetInt(a[0], noInt);
    if (i != noInt) found = std::to_string(i);
    else {
      // Streams print up to six significant digits, so 0.5 is compared as 0.5 and 1.0 as 1.
      std::ostringstream f;
      f << engine::PlayerPrefs::GetFloat(a[0]);
      found = f.str();
    }
  }
  if (found != a[1]) failure = "expected preference " + a[0] + " = " + Quote(a[1]) + ", found " + Quote(found);
}

// Checks the id at once, without waiting and without asking whether a change is still running,
// unlike WaitScene.
engine::Task ExpectScene(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  const auto& a = step.args;
  Zenfold::SceneId id;
  auto* m = Zenfold::SceneTransitionManager::Instance();
  if (!Zenfold::SceneIdFromName(a[0], id)) failure = a[0] + " is not a scene name";
  else if (!m || m->activeSceneId() != id) failure = "expected scene " + a[0] + ", the scene is " + SceneNow();
  co_return;
}

engine::Task Frames(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  double n = 0;
  if (!ParseSeconds(step.args[0], n)) { failure = "\"" + step.args[0] + "\" is not a number of frames"; co_return; }
  // The cast drops a fraction, so 2.9 waits two frames; the limit of a billion fits an int.
  co_await engine::WaitFrames(static_cast<int>(n));
}

engine::Task Wait(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  double s = 0;
  if (!ParseSeconds(step.args[0], s)) { failure = "\"" + step.args[0] + "\" is not a number of seconds"; co_return; }
  co_await engine::WaitSecondsRealtime(static_cast<float>(s));
}

// "debug" opens the debug panel; "debug <operation>" also taps that operation's button
// (opening the panel first when it is closed) and expects the panel to close.
engine::Task Debug(ScriptRunner&, const ScriptStep& step, std::string& failure) {
  if (!engine::DebugPanel::IsOpen()) {
    engine::DebugPanel::Open();
    co_await engine::NextFrame();
  }
  // The bare step ends here and leaves the panel open.
  if (step.args.empty()) co_return;
  const std::string& name = step.args[0];
  engine::DebugPanel* panel = engine::DebugPanel::Current();
  GameObject* button = panel ? panel->ButtonFor(name) : nullptr;
  if (!button) {
    std::string listed;
    for (const auto& op : panel ? panel->operations() : std::vector<engine::DebugOptions::Operation>{})
      listed += (listed.empty() ? "" : ", ") + op.name;
    failure = "the debug panel has no operation " + Quote(name) + " (it lists: " + (listed.empty() ? "nothing" : listed) + ")";
    co_return;
  }
  // A long list shows only some of its buttons: bring this one into view first.
  panel->ScrollIntoView(name);
  // The scroll gets a frame before the button's place is read for the press.
  co_await engine::NextFrame();
  engine::Vector2 at;
  if (!PressOnObject(button, std::string(engine::DebugPanel::kObjectName) + "." + name, at, failure)) co_return;
  co_await engine::NextFrame();
  co_await Lift(at);
  // Lift has already waited a frame, so a panel still open here did not close on the tap.
  if (engine::DebugPanel::IsOpen()) failure = "the debug panel stayed open after " + Quote(name);
}

engine::Task Screenshot(ScriptRunner& runner, const ScriptStep& step, std::string& failure) {
  std::filesystem::path file(step.args[0]);
  // Relative names are taken from the script's folder, so a script writes to the same place from
  // wherever the client is started.
  if (file.is_relative() && !runner.baseDir.empty()) file = std::filesystem::path(runner.baseDir) / file;
  auto* app = engine::App::Current();
  if (!app || !app->SaveScreenshot(file.string())) failure = "could not write screenshot " + file.string();
  co_return;
}

// [Verbs] The steps of a UI script: name, arguments (least, most, whether the last one is
// the rest of the line) and the step that plays it.
const ScriptVerb kVerbs[] = {
    {"wait-scene", 1, 2, false, WaitScene},
    {"wait-ui", 1, 2, false, WaitUi},
    {"wait-gone", 1, 2, false, WaitGone},
    {"tap", 1, 1, false, Tap},
    {"tap-at", 2, 2, false, TapAt},
    {"hold", 2, 2, false, Hold},
    {"drag", 3, 3, false, Drag},
    {"type", 2, 2, true, Type},
    {"key", 1, 1, false, Key},
    {"expect-text", 2, 2, true, ExpectText},
    {"expect-contains", 2, 2, true, ExpectContains},
    {"expect-visible", 1, 1, false, ExpectVisible},
    {"expect-hidden", 1, 1, false, ExpectHidden},
    {"expect-pref", 2, 2, true, ExpectPref},
    {"expect-scene", 1, 1, false, ExpectScene},
    {"frames", 1, 1, false, Frames},
    {"wait", 1, 1, false, Wait},
    {"screenshot", 1, 1, true, Screenshot},
    {"debug", 0, 1, true, Debug},
};

}  // namespace

// The parser and Run share this lookup. The row returned lies in a static table and stays valid
// for the whole run.
const ScriptVerb* FindScriptVerb(std::string_view name) {
  for (const ScriptVerb& verb : kVerbs)
    if (name == verb.name) return &verb;
  return nullptr;
}

}  // namespace client
