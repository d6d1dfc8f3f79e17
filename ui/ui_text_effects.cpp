/*
 * Changes labels and images over time, through frame updates and, for the fade, a task that sleeps
 * between steps. The fade works on a byte copy of the label's character colours, which its task
 * and the layout listener both refill, and writes that copy back after each step. The typewriter
 * holds its text as UTF-8 and as code points; starting or appending sets up counters, and later
 * updates lengthen the shown prefix and hand it to OnChangeTextValue. The texture scroller
 * advances its own copy of the image's UV rectangle.
 */
#include "ui/ui_text_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/template.h"
#include "engine/time.h"

namespace Zenfold {

// ---------------------------------------------------------------- RollingTextFade

void RollingTextFade::Deserialize(const engine::TemplateFields& f) {
  f.Read("FadeSpeed", FadeSpeed);
  f.Read("RolloverCharacterSpread", RolloverCharacterSpread);
  f.Read("ColorTint", ColorTint);
}

void RollingTextFade::Awake() { m_TextComponent = gameObject()->GetComponent<engine::Text>(); }

void RollingTextFade::Start() {
  if (engine::Text* label = m_TextComponent.get())
    // A new layout (the text changed) brings back every colour: the fade goes on from there.
    layoutListener_ = label->AddLayoutListener([this](engine::Text& t) { ReadColors(t); });
  StartTask(AnimateVertexColors());
}

// The listener captures this component, so it must be taken off a label that could outlive it.
void RollingTextFade::OnDestroy() {
  if (engine::Text* label = m_TextComponent.get()) label->RemoveLayoutListener(layoutListener_);
}

void RollingTextFade::ReadColors(engine::Text& label) {
  int count = label.CharacterCount();
  colors_.resize(count);
  for (int i = 0; i < count; ++i) {
    engine::Color c = label.CharacterColor(i);
    colors_[i] = {c.R8(), c.G8(), c.B8(), c.A8()};
  }
}

void RollingTextFade::PushColors(engine::Text& label) {
  // The copy and the label can differ in length, so the write stops at the shorter one.
  int count = std::min(label.CharacterCount(), static_cast<int>(colors_.size()));
  for (int i = 0; i < count; ++i) {
    const Color32& c = colors_[i];
    label.SetCharacterColor(i, {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f});
  }
}

engine::Task RollingTextFade::AnimateVertexColors() {
  engine::Text* label = m_TextComponent.get();
  if (!label) co_return;
  label->ForceMeshUpdate();
  ReadColors(*label);
  int current = 0, start = 0;
  while (true) {
    label = m_TextComponent.get();
    if (!label) co_return;
    int count = label->CharacterCount();
    // The loop below indexes colors_ by character, and the count may have changed during the wait.
    if (static_cast<int>(colors_.size()) != count) ReadColors(*label);
    // A spread of 0 or less fades one character at a time.
    int fadeStep = std::max(1, 255 / std::max(1, RolloverCharacterSpread));

    // The fading window runs from start to current. With a spread of 10 the step is 255 / 10 = 25:
    // leaving the tint aside, alpha 255 is down to 5 after ten steps and clamps to 0 on the
    // eleventh.
    for (int i = start; i < current + 1 && i < count; ++i) {
      if (!label->CharacterAt(i).visible) continue;
      Color32& c = colors_[i];
      uint8_t alpha = static_cast<uint8_t>(std::clamp(static_cast<int>(c.a) - fadeStep, 0, 255));
      c.a = alpha;
      engine::Color tinted{c.r / 255.f * ColorTint.r, c.g / 255.f * ColorTint.g, c.b / 255.f * ColorTint.b,
                           c.a / 255.f * ColorTint.a};
      c = {tinted.R8(), tinted.G8(), tinted.B8(), tinted.A8()};
      // This tests the alpha from before the tint, so a character cleared by the tint alone counts
      // as vanished one step later.
      if (alpha == 0) {
        ++start;
        if (start == count) {
          PushColors(*label);
          co_await engine::WaitSeconds(1.0f);
          // The label may have gone during the wait, so the pointer is fetched again after each
          // one.
          label = m_TextComponent.get();
          if (!label) co_return;
          label->ForceMeshUpdate();
          // Replaces the faded copy with the rebuilt mesh's colours; otherwise the next roll would
          // start from alpha 0.
          ReadColors(*label);
          co_await engine::WaitSeconds(1.0f);
          label = m_TextComponent.get();
          if (!label) co_return;
          count = label->CharacterCount();
          if (static_cast<int>(colors_.size()) != count) ReadColors(*label);
          current = 0;
          start = 0;
        }
      }
    }
    PushColors(*label);
    if (current + 1 < count) ++current;
    // FadeSpeed 1 waits 0.24 s between steps, 5 waits 0.2 s.
    co_await engine::WaitSeconds(0.25f - FadeSpeed * 0.01f);
  }
}

// ---------------------------------------------------------------- GlyphColorChanger

void GlyphColorChanger::Deserialize(const engine::TemplateFields& f) { f.Read("colorTint", colorTint); }

void GlyphColorChanger::Awake() { textComponent = gameObject()->GetComponent<engine::Text>(); }

void GlyphColorChanger::Update() {
  // Written on each update, so a colour set elsewhere lasts no longer than the next one.
  if (engine::Text* label = textComponent.get()) label->color = colorTint;
}

// ---------------------------------------------------------------- UiTextScroll

void UiTextScroll::Awake() {
  stringBuilder.reserve(128);
  scrolledTextString.clear();
  shownLength_ = 0;
}

void UiTextScroll::SetScrolledTextString(const std::string& value) {
  scrolledTextString = value;
  // Counted in code points, not bytes: "あ" is three bytes but adds 1. It is set before the
  // callback, which can therefore already ask whether the text has ended.
  shownLength_ = static_cast<int>(engine::DecodeUtf8(value).size());
  if (OnChangeTextValue) OnChangeTextValue(scrolledTextString);
}

void UiTextScroll::StartTextScroll(const std::string& str, float spped) {
  SetScrolledTextString("");
  scrollText = str;
  scrollText32_ = engine::DecodeUtf8(str);
  scrollSpeed_ = spped;
  // The interval is at most 1, so a full timer lets the first character through without waiting.
  countTimer = 1;
  textLength = 0;
}

void UiTextScroll::AddTextScroll(const std::string& addstr, const std::string& str, float spped) {
  scrollText += addstr + str;
  scrollText32_ = engine::DecodeUtf8(scrollText);
  // Skips over addstr: with "ab" fully shown, adding "-" and "cd" moves textLength from 2 to 3,
  // and the next step shows "ab-c".
  textLength += static_cast<int>(engine::DecodeUtf8(addstr).size());
  countTimer = 1;
  scrollSpeed_ = spped;
}

void UiTextScroll::ForceEnd() {
  if (scrollText.empty()) return;
  // Moves the counter to the end as well, so text appended later continues from there.
  textLength = static_cast<int>(scrollText32_.size());
  SetScrolledTextString(scrollText);
  if (OnEndTextScroll) OnEndTextScroll();
}

bool UiTextScroll::IsNowConverstaionEnd() const {
  return scrollText.empty() || shownLength_ >= static_cast<int>(scrollText32_.size());
}

void UiTextScroll::ShowFirst(int count) {
  // Never past the end: an appended part may be empty.
  count = std::clamp(count, 0, static_cast<int>(scrollText32_.size()));
  stringBuilder.clear();
  // Encoding whole code points keeps a multi-byte character from being cut in half.
  for (int i = 0; i < count; ++i) engine::AppendUtf8(stringBuilder, scrollText32_[i]);
  SetScrolledTextString(stringBuilder);
}

void UiTextScroll::Update() {
  if (IsNowConverstaionEnd()) return;
  countTimer += engine::Time::deltaTime();
  // A speed of 0.5 gives 0.5 s per character; speeds of 1 and above give 0, and those of 0 and
  // below give 1 s.
  float interval = std::clamp(1.f - scrollSpeed_, 0.f, 1.f);
  if (countTimer > interval) {
    textLength = std::min(textLength + 1, static_cast<int>(scrollText32_.size()));
    ShowFirst(textLength);
    countTimer = 0;
  }
  // Reached once per text as it completes, because the next update returns at the top. An empty
  // text returns there too and reports no end.
  if (shownLength_ == static_cast<int>(scrollText32_.size()) && OnEndTextScroll) OnEndTextScroll();
}

// ---------------------------------------------------------------- UvScrollRawImage

void UvScrollRawImage::Deserialize(const engine::TemplateFields& f) { f.Read("scrollSpeed", scrollSpeed); }

void UvScrollRawImage::Awake() {
  PauseObject::Awake();
  scrollTargetRawImage = gameObject()->GetComponent<engine::RawImage>();
  hasRawImage = static_cast<bool>(scrollTargetRawImage);
  if (!hasRawImage) {
    SetEnabled(false);
    return;
  }
  // Starts from the authored rectangle, so its y and size are kept while x moves.
  nowRect = scrollTargetRawImage->uvRect;
}

void UvScrollRawImage::Update() {
  if (IsPause() || !hasRawImage) return;
  engine::RawImage* image = scrollTargetRawImage.get();
  if (!image) return;
  // The picture repeats every texture width: keeping x within one width draws
  // the same and keeps the float exact however long the image scrolls.
  nowRect.x += scrollSpeed;
  // 1.05 becomes 0.05, and a negative speed wraps too: -0.05 becomes 0.95.
  nowRect.x -= std::floor(nowRect.x);
  image->uvRect = nowRect;
}

// ---------------------------------------------------------------- UiCacheSprites

std::shared_ptr<engine::Sprite> UiCacheSprites::GetSprite(int idx) const {
  if (idx < 0 || idx >= static_cast<int>(_Sprites.size())) return nullptr;
  return _Sprites[idx];
}

void UiCacheSprites::Deserialize(const engine::TemplateFields& f) {
  std::vector<std::string> refs;
  if (!f.Read("_Sprites", refs)) return;
  _Sprites.clear();
  // An empty reference still takes a slot as null, so the sprites after it keep their numbers.
  for (const auto& r : refs) _Sprites.push_back(r.empty() ? nullptr : engine::LoadSprite(r));
}

// ---------------------------------------------------------------- DialogManager

void DialogManager::Deserialize(const engine::TemplateFields& f) {
  // An absent field leaves the reference as it was.
  if (f.Has("canvas")) canvas = f.ComponentOf<engine::Canvas>("canvas");
  if (f.Has("maskImage")) maskImage = f.ComponentOf<engine::Image>("maskImage");
}

}  // namespace Zenfold
