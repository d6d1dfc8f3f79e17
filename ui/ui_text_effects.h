// Small self-running effects that screen templates carry on labels and images:
// a rolling character fade, a label colour override, a typewriter text feed, a
// scrolling texture and an indexed sprite store.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/text.h"
#include "core/pause.h"

namespace Zenfold {

// Fades the characters of the label on the same object one after another, a few
// at a time; when all have vanished the text comes back after a second and the
// roll starts again a second later. Runs by itself from the first frame.
// Fields: "FadeSpeed", "RolloverCharacterSpread", "ColorTint".
class RollingTextFade : public engine::Component {
  ENGINE_COMPONENT(RollingTextFade)
 public:
  engine::Ref<engine::Text> m_TextComponent;
  float FadeSpeed = 1.0f;             // larger is faster
  int RolloverCharacterSpread = 10;   // characters fading at the same time
  // Multiplied into each fading character's colour at every step; all zero
  // unless authored, which makes each character vanish at its first step.
  engine::Color ColorTint{0, 0, 0, 0};

  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct Color32 { uint8_t r, g, b, a; };
  engine::Task AnimateVertexColors();
  // The label's current character colours, as the fade works on them.
  void ReadColors(engine::Text& label);
  void PushColors(engine::Text& label);
  std::vector<Color32> colors_;
  int layoutListener_ = 0;
};

// Keeps the label on the same object in one colour. Fields: "colorTint".
class GlyphColorChanger : public engine::Component {
  ENGINE_COMPONENT(GlyphColorChanger)
 public:
  engine::Ref<engine::Text> textComponent;
  engine::Color colorTint{0, 0, 0, 0};

  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void Update() override;
};

// A typewriter: shows a text one character (code point) at a time. Whoever holds
// it shows the text through OnChangeTextValue. ScrollSpeed 1 shows a character
// every frame, 0.5 one every half second (game time).
class UiTextScroll : public engine::Component {
  ENGINE_COMPONENT(UiTextScroll)
 public:
  std::function<void(const std::string&)> OnChangeTextValue;
  std::function<void()> OnEndTextScroll;

  float ScrollSpeed() const { return scrollSpeed_; }
  void SetScrollSpeed(float speed) { scrollSpeed_ = speed; }
  const std::string& ScrolledTextString() const { return scrolledTextString; }
  // Runs OnChangeTextValue with the new value.
  void SetScrolledTextString(const std::string& value);

  // Starts feeding `str`; its first character shows in the next frame.
  void StartTextScroll(const std::string& str, float spped);
  // Appends `addstr` + `str`; `addstr` shows at once together with the next character.
  void AddTextScroll(const std::string& addstr, const std::string& str, float spped);
  // Shows the whole text at once (when there is one) and reports the end.
  void ForceEnd();
  bool IsNowConverstaionEnd() const;

  const std::string& scrollTextValue() const { return scrollText; }
  int TextLength() const { return textLength; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void ShowFirst(int count);

  std::string scrollText;
  std::u32string scrollText32_;   // scrollText as code points
  std::string scrolledTextString;
  int shownLength_ = 0;           // code points in scrolledTextString
  std::string stringBuilder;
  float countTimer = 0;
  int textLength = 0;
  float scrollSpeed_ = 0.5f;
};

// Scrolls the texture of the raw image on the same object by `scrollSpeed`
// texture widths per frame (not per second); stands still while paused.
// Fields: "scrollSpeed".
class UvScrollRawImage : public PauseObject {
  ENGINE_COMPONENT(UvScrollRawImage)
 public:
  engine::Ref<engine::RawImage> scrollTargetRawImage;
  bool hasRawImage = false;
  float scrollSpeed = 0;
  engine::Rect nowRect;

  void Deserialize(const engine::TemplateFields& f) override;

 protected:
  void Awake() override;
  void Update() override;
};

// Sprites by position, for templates that pick one by number. Fields: "_Sprites"
// (a list of sprite references "Atlas/Path:name").
class UiCacheSprites : public engine::Component {
  ENGINE_COMPONENT(UiCacheSprites)
 public:
  std::vector<std::shared_ptr<engine::Sprite>> _Sprites;
  // The sprite at `idx`, or null outside the list.
  std::shared_ptr<engine::Sprite> GetSprite(int idx) const;

  void Deserialize(const engine::TemplateFields& f) override;
};

// Holds a dialog template's shared canvas and mask image for whoever needs them.
// Fields: "canvas", "maskImage" (object paths).
class DialogManager : public engine::Component {
  ENGINE_COMPONENT(DialogManager)
 public:
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::Image> maskImage;

  void Deserialize(const engine::TemplateFields& f) override;
};

}  // namespace Zenfold
