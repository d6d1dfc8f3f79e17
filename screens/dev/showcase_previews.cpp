/*
 * Drives the developer previews for character motions and damage numbers. The control components
 * turn keys and button clicks into changes of public fields on the preview components, which act
 * on those triggers in their own Update and clear them, so a request is served in the same frame
 * or the next, whichever component updates first. Deserialize connects the components through
 * references that are checked again at each use. A separate ticker advances the character, because
 * the character preview only starts motions.
 */
#include "screens/dev/showcase_previews.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/time.h"
#include "engine/widgets.h"

namespace Molvex {

namespace {
constexpr const char* kCharaAnimParamsPath = "Chara/CharaAnimParams";

// Binds a button of the template to an action of a component, for as long as the component lives.
template <class C, class F>
void BindButton(const engine::TemplateFields& f, const char* key, C* owner, F action) {
  // A template may leave the button out without a warning; only a key that is present but leads to
  // no Button is reported.
  if (!f.Has(key)) return;
  auto* button = f.ComponentOf<engine::Button>(key);
  if (!button) {
    f.Warn(key, "names no object with a Button");
    return;
  }
  button->onClick.AddListener([self = engine::Ref<C>(owner), action] {
    if (C* c = self.get()) (c->*action)();
  });
}

std::shared_ptr<const CharaAnimParams> LoadParams(const std::string& path) {
  return engine::Resources::Load<CharaAnimParams>(path);
}
}  // namespace

// ---------------------------------------------------------------- TestCharaAnim

void TestCharaAnim::Load() {
  // The data is null both when the asset did not load and when it has no such id. If data and
  // character are both missing, the warning names only the data.
  const CharaAnimData* data = _caParam ? _caParam->GetCharaAnimData(id) : nullptr;
  BaseCharaAnim* chara = _chara.get();
  if (!data || !chara) {
    engine::LogWarning("chara preview: no character ", id, data ? " to show it on" : " in the animation data");
    return;
  }
  chara->Initialize(data, 0);
}

void TestCharaAnim::Start() { Load(); }

void TestCharaAnim::Update() {
  // Loading comes before playing, so when both triggers are set in one frame the motion plays on
  // the character that was just set up.
  if (load) {
    Load();
    load = false;
  }
  if (anim) {
    // The trigger is cleared even if there is no character, so a request that cannot be served is
    // dropped rather than kept for later.
    if (BaseCharaAnim* chara = _chara.get()) chara->PlayAnim(type, nullptr);
    anim = false;
  }
}

void TestCharaAnim::Deserialize(const engine::TemplateFields& f) {
  std::string path = kCharaAnimParamsPath;
  f.Read("_caParam", path);
  _caParam = LoadParams(path);
  if (!_caParam) f.Warn("_caParam", ("names no CharaAnimParams asset: " + path).c_str());
  if (f.Has("_chara")) _chara = f.ComponentOf<BaseCharaAnim>("_chara");
  f.Read("id", id);
  f.Read("load", load);
  f.Read("anim", anim);
  f.Read("animType", type);  // "type" names the component itself
}

// ---------------------------------------------------------------- TestEffect

void TestEffect::Update() {
  if (!_playDamage) return;
  // Cleared before the target and the manager are checked; otherwise a preview without them would
  // try again every frame.
  _playDamage = false;
  BaseCharaAnim* target = _attaker != 0 ? _enemy.get() : _player.get();
  EffectManager* effects = _effectManager.get();
  if (!target || !effects) return;
  // Counts only the requests for which the effect manager reported success.
  if (effects->PlayDamageNumber(target->GetEffectPoint(), kDamage, false)) ++shown_;
}

void TestEffect::Deserialize(const engine::TemplateFields& f) {
  if (f.Has("_effectManager")) _effectManager = f.ComponentOf<EffectManager>("_effectManager");
  if (f.Has("_player")) _player = f.ComponentOf<BaseCharaAnim>("_player");
  if (f.Has("_enemy")) _enemy = f.ComponentOf<BaseCharaAnim>("_enemy");
  f.Read("_playDamage", _playDamage);
  f.Read("_attaker", _attaker);
}

// ---------------------------------------------------------------- CharaAnimTicker

void CharaAnimTicker::Start() {
  // An id of 0 leaves the setup to others, such as TestCharaAnim, and this component then only
  // ticks.
  if (initId == 0) return;
  auto params = LoadParams(kCharaAnimParamsPath);
  const CharaAnimData* data = params ? params->GetCharaAnimData(initId) : nullptr;
  // One warning covers a missing asset, an unknown id and a missing character.
  if (BaseCharaAnim* chara = _chara.get(); chara && data) chara->Initialize(data, 0);
  else engine::LogWarning("chara ticker: no character ", initId, " to set up");
}

void CharaAnimTicker::Update() {
  if (BaseCharaAnim* chara = _chara.get()) chara->UpdateChara();
}

void CharaAnimTicker::Deserialize(const engine::TemplateFields& f) {
  if (f.Has("_chara")) _chara = f.ComponentOf<BaseCharaAnim>("_chara");
  f.Read("initId", initId);
}

// ---------------------------------------------------------------- CharaPreviewControls

void CharaPreviewControls::NextMotion() {
  TestCharaAnim* preview = _preview.get();
  BaseCharaAnim* chara = preview ? preview->_chara.get() : nullptr;
  if (!chara || chara->_animDataDic.empty()) return;
  // Finds the first motion after the current one in key order, even when the character lacks the
  // current one. With motions 1, 3 and 6, type 3 moves to 6, and type 6 reaches the end and wraps
  // to 1. A single motion is simply played again.
  auto it = chara->_animDataDic.upper_bound(preview->type);
  if (it == chara->_animDataDic.end()) it = chara->_animDataDic.begin();
  preview->type = it->first;
  preview->anim = true;
  ShowLabel();
}

void CharaPreviewControls::NextChara() {
  TestCharaAnim* preview = _preview.get();
  if (!preview || !preview->_caParam || preview->_caParam->_charaAnimDatas.empty()) return;
  const auto& all = preview->_caParam->_charaAnimDatas;
  // Starting at 0 makes an id that is not in the list lead to the first character. With ids 1, 2
  // and 5 and the current id 5, i is 2 and (2 + 1) % 3 gives 0, so id 1 follows.
  size_t next = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i]._id == preview->id) next = (i + 1) % all.size();
  preview->id = all[next]._id;
  // The old character's motion is not carried over, so the label and the next NextMotion start
  // from Idle.
  preview->type = CharaAnimType::Idle;
  preview->load = true;
  ShowLabel();
}

void CharaPreviewControls::ShowLabel() {
  TestCharaAnim* preview = _preview.get();
  engine::Text* label = _label.get();
  if (!preview || !label) return;
  const CharaAnimData* data = preview->_caParam ? preview->_caParam->GetCharaAnimData(preview->id) : nullptr;
  label->SetText((data ? data->_name : std::string("?")) + " (" + std::to_string(preview->id) + ")  " +
                 CharaAnimTypeName(preview->type));
}

void CharaPreviewControls::Update() {
  // If both arrows go down in one frame, NextChara runs last and resets the type to Idle while
  // anim stays set, so the preview loads the new character and plays Idle.
  if (engine::Input::GetKeyDown(engine::kKeyRight)) NextMotion();
  if (engine::Input::GetKeyDown(engine::kKeyLeft)) NextChara();
  // The empty text serves as the "not written yet" mark. ShowLabel does nothing while the preview
  // is unresolved, so this is tried again each frame until it succeeds.
  if (_label && _label->text().empty()) ShowLabel();  // the first frame: what the preview starts with
}

void CharaPreviewControls::Deserialize(const engine::TemplateFields& f) {
  if (f.Has("_preview")) _preview = f.ComponentOf<TestCharaAnim>("_preview");
  if (f.Has("_label")) _label = f.ComponentOf<engine::Text>("_label");
  BindButton(f, "_motionButton", this, &CharaPreviewControls::NextMotion);
  BindButton(f, "_charaButton", this, &CharaPreviewControls::NextChara);
}

// ---------------------------------------------------------------- EffectPreviewControls

void EffectPreviewControls::ShowLabel() {
  engine::Text* label = _label.get();
  if (!label || !_preview || _preview->_attaker == shownAttaker_) return;
  shownAttaker_ = _preview->_attaker;
  label->SetText(shownAttaker_ != 0 ? "ダメージ: ボス側" : "ダメージ: ナイト側");
}

void EffectPreviewControls::Update() {
  TestEffect* preview = _preview.get();
  if (!preview) return;
  using engine::Input;
  if (Input::GetKeyDown(engine::kKeyReturn)) preview->_playDamage = true;
  // Both arrows do the same, and pressing them together switches once. Any non-zero side becomes
  // 0, and 0 becomes 1.
  if (Input::GetKeyDown(engine::kKeyLeft) || Input::GetKeyDown(engine::kKeyRight))
    preview->_attaker = preview->_attaker != 0 ? 0 : 1;
  // The initial nextAuto_ of -1 makes the first number fire at once. The next time counts from the
  // current frame, not from the due time: with autoEvery 2, a shot due at 12.0 but fired at 12.03
  // is followed by one due at 14.03.
  if (autoEvery > 0 && engine::Time::time() >= nextAuto_) {
    preview->_playDamage = true;
    nextAuto_ = engine::Time::time() + autoEvery;
  }
  ShowLabel();  // only when the side changed (keys or the side button)
}

void EffectPreviewControls::Deserialize(const engine::TemplateFields& f) {
  if (f.Has("_preview")) _preview = f.ComponentOf<TestEffect>("_preview");
  if (f.Has("_label")) _label = f.ComponentOf<engine::Text>("_label");
  f.Read("autoEvery", autoEvery);
  // These actions set fields of the preview instead of calling a member function of the controls,
  // so they do not fit BindButton. The label follows in the next Update.
  struct Actions {
    static void Fire(EffectPreviewControls& c) { if (c._preview) c._preview->_playDamage = true; }
    static void Side(EffectPreviewControls& c) { if (c._preview) c._preview->_attaker = c._preview->_attaker != 0 ? 0 : 1; }
  };
  for (auto [key, action] : {std::pair{"_damageButton", &Actions::Fire}, std::pair{"_sideButton", &Actions::Side}}) {
    if (!f.Has(key)) continue;
    auto* button = f.ComponentOf<engine::Button>(key);
    if (!button) {
      f.Warn(key, "names no object with a Button");
      continue;
    }
    button->onClick.AddListener([self = engine::Ref<EffectPreviewControls>(this), action] {
      if (EffectPreviewControls* c = self.get()) action(*c);
    });
  }
}

}  // namespace Molvex
