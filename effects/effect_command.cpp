/*
 * Parses an authored command text and applies it to running effects, and separately starts an
 * effect where the pointer goes down. An animation event hands its text to ExecuteEffectCommand,
 * which parses it, drops handles that are no longer its own, and then either plays a new effect or
 * applies the operation to each handle it still holds. effCtrls and plays_ describe the same plays
 * and have to be edited together: a handle without a live token in plays_ is discarded at the next
 * valid command.
 */
#include "effects/effect_command.h"

#include <algorithm>
#include <charconv>
#include <deque>

#include "engine/input.h"
#include "engine/template.h"
#include "engine/world.h"

namespace Zenfold {

namespace {

// The position in this table is cast straight to EFFECT_COMMAND, so the order must match the enum
// values from 0 up. None is -1 and therefore handled apart.
constexpr std::string_view kCommandNames[] = {"Play",  "PlayAsync",      "Stop",           "Pause",
                                              "Resume", "SetEffectSpeed", "SetTrailTransform"};
constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";

std::string RemoveSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
    } else if (text.substr(i, kFullWidthSpace.size()) == kFullWidthSpace) {
      i += kFullWidthSpace.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// Digits with an optional sign and an optional decimal point: "2", "0.5", "-1.25".
bool ParseSpeed(std::string_view text, float& out) {
  size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  size_t digits = 0, points = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] >= '0' && text[k] <= '9') ++digits;
    else if (text[k] == '.') ++points;
    else return false;
  }
  // Refuses "-" and "." for having no digit, and "1.2.3" for its second point. From here on the
  // text is known not to be empty.
  if (digits == 0 || points > 1) return false;
  // std::from_chars accepts a leading minus but no plus, so "+2" is passed on as "2".
  std::string_view number = text.substr(text[0] == '+' ? 1 : 0);
  float v = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
  if (ec != std::errc() || end != number.data() + number.size()) return false;
  out = v;
  return true;
}

}  // namespace

bool EffectCommandFromName(std::string_view name, EFFECT_COMMAND& out) {
  if (name == "None") {
    out = EFFECT_COMMAND::None;
    return true;
  }
  for (size_t i = 0; i < std::size(kCommandNames); ++i)
    if (kCommandNames[i] == name) {
      out = static_cast<EFFECT_COMMAND>(i);
      return true;
    }
  return false;
}

// ---------------------------------------------------------------- parser

bool EffectCommandParser::Parse(std::string_view commandStr) {
  // Cleared before the first check, so a rejected text leaves nothing behind from an earlier one.
  argumentDic.clear();
  if (commandStr.size() > kMaxCommandLength) return false;
  const std::string text = RemoveSpaces(commandStr);
  // Parts gather in a local map that is moved into argumentDic only after the last check passes.
  std::map<std::string, std::string, std::less<>> parsed;
  size_t start = 0;
  while (true) {
    size_t bar = text.find('|', start);
    // In "Command:Play|EffectId:Eff_Test" the bar is at index 12, so the first part is
    // "Command:Play" and the next search starts at 13. A trailing bar leaves an empty part, which
    // the colon check rejects.
    std::string_view part = std::string_view(text).substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    size_t colon = part.find(':');
    if (colon == std::string_view::npos) return false;
    std::string_view key = part.substr(0, colon);
    std::string_view value = part.substr(colon + 1);
    // Cuts at a second colon: "SpeedValue:2:5" has the value "2".
    value = value.substr(0, value.find(':'));
    // emplace does not overwrite, so a failed insertion means the key was already given.
    if (!parsed.emplace(std::string(key), std::string(value)).second) return false;
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  // Every value is checked here, so the getters never meet a bad one.
  if (auto it = parsed.find("Command"); it != parsed.end()) {
    EFFECT_COMMAND c;
    if (!EffectCommandFromName(it->second, c)) return false;
  }
  if (auto it = parsed.find("EffectId"); it != parsed.end()) {
    EFFECT_ID id;
    if (!EffectIdFromName(it->second, id)) return false;
  }
  if (auto it = parsed.find("SpeedValue"); it != parsed.end()) {
    float v;
    if (!ParseSpeed(it->second, v)) return false;
  }
  argumentDic = std::move(parsed);
  return true;
}

const std::string* EffectCommandParser::Value(std::string_view key) const {
  auto it = argumentDic.find(key);
  return it == argumentDic.end() ? nullptr : &it->second;
}

EFFECT_COMMAND EffectCommandParser::EffectCommand() const {
  EFFECT_COMMAND c = EFFECT_COMMAND::None;
  if (const std::string* v = Value("Command")) EffectCommandFromName(*v, c);
  return c;
}

EFFECT_ID EffectCommandParser::EffectId() const {
  EFFECT_ID id = EFFECT_ID::None;
  if (const std::string* v = Value("EffectId")) EffectIdFromName(*v, id);
  return id;
}

std::string EffectCommandParser::EffectName() const {
  const std::string* v = Value("EffectName");
  return v ? *v : std::string();
}

float EffectCommandParser::EffectSpeed() const {
  float speed = 1.f;
  if (const std::string* v = Value("SpeedValue")) ParseSpeed(*v, speed);
  return speed;
}

std::string EffectCommandParser::TrailTransformName() const {
  const std::string* v = Value("TrailTransformName");
  return v ? *v : std::string();
}

// ---------------------------------------------------------------- connecter

engine::GameObject* FindActiveObject(std::string_view name) {
  std::deque<engine::GameObject*> queue;
  for (auto& r : engine::World::Get().roots())
    if (!r->IsDestroyed() && r->activeSelf()) queue.push_back(r.get());
  while (!queue.empty()) {
    engine::GameObject* o = queue.front();
    queue.pop_front();
    // Names are compared as objects leave the queue, so a match nearer the roots wins over a
    // deeper one. Children of an inactive object are never queued, even if they are active
    // themselves.
    if (o->name() == name) return o;
    for (size_t i = 0; i < o->ChildCount(); ++i)
      if (engine::GameObject* ch = o->Child(i); !ch->IsDestroyed() && ch->activeSelf()) queue.push_back(ch);
  }
  return nullptr;
}

void EffectCommandConnecter::OnAnimationEvent(std::string_view function, std::string_view argument) {
  if (function == "ExecuteEffectCommand") ExecuteEffectCommand(argument);
}

void EffectCommandConnecter::ExecuteEffectCommand(std::string_view effCommandStr) {
  EffectCommandParser parser;
  if (!parser.Parse(effCommandStr)) return;
  // A handle whose effect was taken over elsewhere or destroyed never reports
  // its end here; it is dropped before it could reach someone else's effect.
  std::erase_if(effCtrls, [this](const EffectManager::Handle& h) {
    // A handle stays only if it is in use and its token is alive. The token entry goes together
    // with the handle, so plays_ does not keep keys of released handles.
    auto it = plays_.find(h.get());
    bool gone = !h->IsUse() || it == plays_.end() || it->second.expired();
    if (gone && it != plays_.end()) plays_.erase(it);
    return gone;
  });
  auto each = [this](auto&& f) {
    auto handles = effCtrls;  // an operation may end an effect, which edits the list
    for (auto& h : handles) f(*h);
  };

  switch (parser.EffectCommand()) {
    case EFFECT_COMMAND::Play: {
      EFFECT_ID id = parser.EffectId();
      EffectManager* manager = EffectManager::Instance();
      if (id == EFFECT_ID::None || !manager) return;
      // The end action may run after this component is gone, so it goes through this reference and
      // checks it instead of capturing the raw pointer.
      engine::Ref<EffectCommandConnecter> self(this);
      // The end action must be passed in before the handle exists, so it shares this slot, which
      // is filled once PlayEffect returns. If the action ran during that call, the slot would be
      // empty and it would do nothing. The inner weak_ptr keeps the action from holding its own
      // handle alive.
      auto slot = std::make_shared<std::weak_ptr<EffectManager::EffectCtrlInstnace>>();
      auto handle = manager->PlayEffect(
          id,
          [self, slot] {
            EffectCommandConnecter* c = self.get();
            auto h = slot->lock();
            if (c && h) {
              std::erase(c->effCtrls, h);
              c->plays_.erase(h.get());
            }
          },
          parser.EffectName());
      if (!handle) return;
      *slot = handle;
      plays_[handle.get()] = slot;  // the end action holds the slot: the token
      // A forced play may hand back a handle this connecter already holds.
      if (std::find(effCtrls.begin(), effCtrls.end(), handle) == effCtrls.end()) effCtrls.push_back(handle);
      return;
    }
    case EFFECT_COMMAND::Stop:
      each([](EffectManager::EffectCtrlInstnace& h) { h.StopEffect(); });
      return;
    case EFFECT_COMMAND::Pause:
      each([](EffectManager::EffectCtrlInstnace& h) { h.PauseEffect(); });
      return;
    case EFFECT_COMMAND::Resume:
      each([](EffectManager::EffectCtrlInstnace& h) { h.ResumeEffect(); });
      return;
    case EFFECT_COMMAND::SetEffectSpeed: {
      float speed = parser.EffectSpeed();
      each([speed](EffectManager::EffectCtrlInstnace& h) { h.SetEffectSpeed(speed); });
      return;
    }
    case EFFECT_COMMAND::SetTrailTransform: {
      std::string name = parser.TrailTransformName();
      if (name.empty()) return;
      engine::GameObject* trail = FindActiveObject(name);
      // An unknown or inactive name leaves the current trails as they are.
      if (!trail) return;
      each([trail](EffectManager::EffectCtrlInstnace& h) { h.SetTrailTransform(trail); });
      return;
    }
    case EFFECT_COMMAND::PlayAsync:
    case EFFECT_COMMAND::None:
      return;
  }
}

// ---------------------------------------------------------------- touch

void InvokeEffectAtTouch::Deserialize(const engine::TemplateFields& f) {
  std::string name;
  // Without the field effId keeps its value; an unknown name only raises a warning.
  if (f.Read("effId", name) && !EffectIdFromName(name, effId)) f.Warn("effId", "names no EFFECT_ID");
}

void InvokeEffectAtTouch::Update() {
  if (effId == EFFECT_ID::None) return;
  const auto& events = engine::Input::Events();
  // Takes the first press in the event list, so several presses in one frame start one effect.
  auto down = std::find_if(events.begin(), events.end(),
                           [](const engine::InputEvent& e) { return e.type == engine::InputEvent::Type::PointerDown; });
  if (down == events.end()) return;
  EffectManager* manager = EffectManager::Instance();
  if (!manager) return;
  // The position can be set only after the play, since the handle comes from it; no handle means
  // nothing was started.
  if (auto handle = manager->PlayEffect(effId)) handle->SetPosition(down->position);
}

}  // namespace Zenfold
