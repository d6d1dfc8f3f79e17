#include "client/script_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "engine/app.h"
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

std::string PathOf(const GameObject* o) {
  std::string path;
  for (; o; o = o->parent()) path = o->name() + (path.empty() ? "" : "/" + path);
  return path;
}

bool IsWithin(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// An open screen: the active object named after its UI_ID.
GameObject* FindOpenScreen(const std::string& name) {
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

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out + "\"";
}

bool ParseSeconds(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && out >= 0;
}

engine::Vector2 CenterOf(GameObject* o) { return o->transform().WorldRect().Center(); }

void Push(engine::InputEvent::Type type, engine::Vector2 at) { engine::Input::Push(engine::InputEvent::Pointer(type, at)); }

std::string SceneNow() {
  auto* m = Zenfold::SceneTransitionManager::Instance();
  if (!m) return "no scene manager";
  return Zenfold::SceneIdName(m->activeSceneId()) + (m->isSceneChangeing ? " (changing)" : "");
}
}  // namespace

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
    if (tail.back() != ']' || digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      why = "target " + target + " is not <screen>.plate[<data index>]";
      return nullptr;
    }
    const int wanted = std::stoi(digits);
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
  GameObject* o = root->name() == tail ? root : root->FindDeep(tail);
  if (!o) why = head + " has no object named " + tail;
  return o;
}

void ScriptRunner::Start() { StartTask(Run()); }

engine::Task ScriptRunner::Run() {
  for (const ScriptStep& step : steps) {
    std::string failure;
    co_await RunStep(step, failure);
    if (!failure.empty()) {
      std::cerr << "step " << step.number << " failed: " << failure << " (line " << step.line << ": " << step.verb
                << ")" << std::endl;
      if (auto* app = engine::App::Current()) app->Quit(1);
      co_return;
    }
  }
  if (auto* app = engine::App::Current()) app->Quit(0);
}

engine::Task ScriptRunner::RunStep(const ScriptStep& step, std::string& failure) {
  const auto& a = step.args;
  const std::string& verb = step.verb;

  // Waits until `done` holds, for at most `seconds` of wall-clock time: what it waits for
  // (a server's answer, a file) runs in real time, while headless frames race ahead of it.
  auto waitFor = [](double seconds, std::function<bool()> done) -> engine::Task {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) co_await engine::NextFrame();
  };
  double limit = 10;
  if ((verb == "wait-scene" || verb == "wait-ui" || verb == "wait-gone") && a.size() == 2 && !ParseSeconds(a[1], limit)) {
    failure = "the time limit \"" + a[1] + "\" is not a number of seconds";
    co_return;
  }

  if (verb == "wait-scene") {
    Zenfold::SceneId id;
    if (!Zenfold::SceneIdFromName(a[0], id)) { failure = a[0] + " is not a scene name"; co_return; }
    auto reached = [id] {
      auto* m = Zenfold::SceneTransitionManager::Instance();
      return m && m->activeSceneId() == id && !m->isSceneChangeing;
    };
    co_await waitFor(limit, reached);
    if (!reached()) failure = "expected scene " + a[0] + " within " + a.back() + " s, the scene is " + SceneNow();
  } else if (verb == "wait-ui" || verb == "wait-gone") {
    bool wantOpen = verb == "wait-ui";
    std::string name = a[0];
    auto reached = [name, wantOpen] { return (FindOpenScreen(name) != nullptr) == wantOpen; };
    co_await waitFor(limit, reached);
    if (!reached()) failure = name + (wantOpen ? " did not open" : " did not close") + " within " + std::to_string(static_cast<int>(limit)) + " s";
  } else if (verb == "tap" || verb == "hold" || verb == "drag" || verb == "type") {
    std::string why;
    GameObject* o = Resolve(a[0], why);
    if (!o) { failure = why; co_return; }
    if (!o->activeInHierarchy()) { failure = a[0] + " is not visible (inactive)"; co_return; }
    engine::Vector2 at = CenterOf(o);
    GameObject* hit = engine::EventSystem::Get().ObjectUnderPoint(at);
    if (!hit || !(IsWithin(hit, o) || IsWithin(o, hit))) {
      // The centre is covered (a full-screen plate under a popup): take the uncovered
      // point of the target nearest to its centre, if there is one.
      engine::Rect r = o->transform().WorldRect();
      float best = -1;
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
      if (best >= 0) hit = engine::EventSystem::Get().ObjectUnderPoint(at);
    }
    if (!hit || !(IsWithin(hit, o) || IsWithin(o, hit))) {
      std::ostringstream msg;
      msg << a[0] << " at (" << std::lround(at.x) << ", " << std::lround(at.y) << ") is "
          << (hit ? "covered by " + PathOf(hit) : std::string("not under any touchable graphic"));
      failure = msg.str();
      co_return;
    }
    Push(engine::InputEvent::Type::PointerMove, at);
    Push(engine::InputEvent::Type::PointerDown, at);
    co_await engine::NextFrame();
    if (verb == "hold") {
      double seconds = 0;
      if (!ParseSeconds(a[1], seconds)) { failure = "\"" + a[1] + "\" is not a number of seconds"; co_return; }
      co_await engine::WaitSecondsRealtime(static_cast<float>(seconds));
    } else if (verb == "drag") {
      char* e1 = nullptr;
      char* e2 = nullptr;
      float dx = std::strtof(a[1].c_str(), &e1), dy = std::strtof(a[2].c_str(), &e2);
      if (*e1 || *e2) { failure = "drag offsets must be numbers"; co_return; }
      const int steps = 12;
      for (int i = 1; i <= steps; ++i) {
        Push(engine::InputEvent::Type::PointerMove, at + engine::Vector2{dx, dy} * (static_cast<float>(i) / steps));
        co_await engine::NextFrame();
      }
      at = at + engine::Vector2{dx, dy};
    }
    Push(engine::InputEvent::Type::PointerUp, at);
    co_await engine::NextFrame();
    if (verb == "type") {
      engine::InputEvent text;
      text.type = engine::InputEvent::Type::TextInput;
      text.text = a[1];
      engine::Input::Push(text);
      co_await engine::NextFrame();
    }
  } else if (verb == "expect-text" || verb == "expect-contains") {
    std::string why;
    GameObject* o = Resolve(a[0], why);
    if (!o) { failure = why; co_return; }
    const engine::Text* t = TextOf(o);
    if (!t) { failure = a[0] + " shows no text"; co_return; }
    bool ok = verb == "expect-text" ? t->text() == a[1] : t->text().find(a[1]) != std::string::npos;
    if (!ok) failure = "expected " + a[0] + (verb == "expect-text" ? " to read " : " to contain ") + Quote(a[1]) + ", found " + Quote(t->text());
  } else if (verb == "expect-visible" || verb == "expect-hidden") {
    std::string why;
    GameObject* o = Resolve(a[0], why);
    bool visible = o && o->activeInHierarchy();
    if (verb == "expect-visible" && !visible) failure = o ? a[0] + " is inactive" : why;
    if (verb == "expect-hidden" && visible) failure = a[0] + " is visible";
  } else if (verb == "expect-pref") {
    if (!engine::PlayerPrefs::HasKey(a[0])) { failure = "preference " + a[0] + " is not set"; co_return; }
    const std::string missing = "\x01";
    std::string found = engine::PlayerPrefs::GetString(a[0], missing);
    if (found == missing) {
      const int noInt = -2147483647;
      int i = engine::PlayerPrefs::GetInt(a[0], noInt);
      if (i != noInt) found = std::to_string(i);
      else {
        std::ostringstream f;
        f << engine::PlayerPrefs::GetFloat(a[0]);
        found = f.str();
      }
    }
    if (found != a[1]) failure = "expected preference " + a[0] + " = " + Quote(a[1]) + ", found " + Quote(found);
  } else if (verb == "expect-scene") {
    Zenfold::SceneId id;
    auto* m = Zenfold::SceneTransitionManager::Instance();
    if (!Zenfold::SceneIdFromName(a[0], id)) failure = a[0] + " is not a scene name";
    else if (!m || m->activeSceneId() != id) failure = "expected scene " + a[0] + ", the scene is " + SceneNow();
  } else if (verb == "frames") {
    double n = 0;
    if (!ParseSeconds(a[0], n)) { failure = "\"" + a[0] + "\" is not a number of frames"; co_return; }
    co_await engine::WaitFrames(static_cast<int>(n));
  } else if (verb == "wait") {
    double s = 0;
    if (!ParseSeconds(a[0], s)) { failure = "\"" + a[0] + "\" is not a number of seconds"; co_return; }
    co_await engine::WaitSecondsRealtime(static_cast<float>(s));
  } else if (verb == "screenshot") {
    std::filesystem::path file(a[0]);
    if (file.is_relative() && !baseDir.empty()) file = std::filesystem::path(baseDir) / file;
    auto* app = engine::App::Current();
    if (!app || !app->SaveScreenshot(file.string())) failure = "could not write screenshot " + file.string();
  } else {
    failure = "unknown step " + verb;
  }
}

}  // namespace client
