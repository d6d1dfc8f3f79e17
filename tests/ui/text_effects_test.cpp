// Text and image effects: the typewriter feed frame by frame, the rolling
// character fade's timing and colours, the label colour override, the scrolling
// texture with pause and wrap, and the indexed sprite store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/input.h"
#include "engine/template.h"
#include "engine/text.h"
#include "engine/time.h"
#include "engine/world.h"
#include "core/pause.h"
#include "frame/register.h"
#include "ui/register.h"
#include "ui/ui_text_effects.h"

using namespace Zenfold;

namespace {

// Checks effects that change over time by stepping the world by hand, one sixtieth of a second per
// frame, with no app running. Each test creates its component or loads it from a fixture template,
// runs a known number of frames or up to a given clock time, and then reads the label, image or
// callbacks. Expected values are worked out from the step length, so the frame counts and moments
// in the tests are chosen to fall clearly between two steps. The fixtures for the typewriter and
// the rolling fade build on this one and add their own recorders.
class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No app is started here, so the engine's own types are registered by hand, along with those
    // of the framework.
    engine::RegisterEngineTypes();
    Zenfold::RegisterFrameComponents();
    Zenfold::RegisterUiComponents();
    engine::Resources::Reset();
    engine::Resources::SetRoot(RAID_TEST_FIXTURES);
    // The time scale is global. It is set here and again in TearDown, so that the timing neither
    // depends on another test nor disturbs one.
    engine::Time::SetTimeScale(1);
  }
  void TearDown() override {
    // Destroys the objects the test made, so pointers such as feed and label are not valid after
    // this.
    engine::World::Get().Clear();
    engine::Resources::Reset();
    engine::Time::SetTimeScale(1);
  }
  static constexpr float kDt = 1.f / 60.f;
  static void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      engine::Input::BeginFrame();
      engine::World::Get().Step(kDt);
    }
  }
  // Runs frames until the game clock reaches `t`.
  static void RunUntil(double t) {
    // The guard ends the loop if the clock stands still. 100000 frames are about 1667 seconds of
    // game time, far more than any test here asks for.
    for (int guard = 0; engine::Time::time() < t && guard < 100000; ++guard) Frame();
  }
};

// ---------------------------------------------------------------- typewriter

class TypewriterTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    feed = engine::GameObject::Create("Feed")->AddComponent<UiTextScroll>();
    // Connected before any text starts, so the empty text reported at the start is recorded as
    // well.
    feed->OnChangeTextValue = [this](const std::string& s) { shown.push_back(s); };
    feed->OnEndTextScroll = [this] { ++ends; };
  }
  // One frame; the text shown after it.
  std::string Step() {
    // Returns the text held by the component itself; the texts passed to the callback are
    // collected separately in shown.
    Frame();
    return feed->ScrolledTextString();
  }
  UiTextScroll* feed = nullptr;
  std::vector<std::string> shown;
  // How often the end was reported. Several tests run on after the end to show that it does not
  // rise again.
  int ends = 0;
};

struct FeedCase {
  const char* name;
  const char* text;
  float speed;
  int framesPerCharacter;  // at 60 frames a second
};

// Lets the test framework print a case by its name in failure messages instead of as raw bytes.
void PrintTo(const FeedCase& c, std::ostream* os) { *os << c.name; }

class TypewriterSpeedTest : public TypewriterTest, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(TypewriterSpeedTest, ShowsOneMoreCharacterPerInterval) {
  const FeedCase& c = GetParam();
  feed->StartTextScroll(c.text, c.speed);
  // Starting reports the empty text once, before any frame has run.
  EXPECT_EQ(shown, (std::vector<std::string>{""}));
  // Characters are counted as code points: each kana in the table is one step, though it takes
  // three bytes in UTF-8.
  std::u32string full = engine::DecodeUtf8(c.text);
  int frame = 0;
  for (size_t n = 1; n <= full.size(); ++n) {
    std::string expected = engine::EncodeUtf8(full.substr(0, n));
    // The first character comes in the first frame, each next one an interval later.
    int due = n == 1 ? 1 : 1 + static_cast<int>(n - 1) * c.framesPerCharacter;
    // Every frame before the due one must still show the shorter text. With 30 frames per
    // character, the first character is due in frame 1, the second in frame 31 and the third in
    // frame 61, so frames 2 to 30 are checked to show one character.
    while (frame < due - 1) {
      ++frame;
      ASSERT_EQ(Step(), engine::EncodeUtf8(full.substr(0, n - 1))) << "frame " << frame << ": too early";
    }
    ++frame;
    ASSERT_EQ(Step(), expected) << "frame " << frame;
    // The end is reported in the same frame as the last character, not one frame later.
    EXPECT_EQ(ends, n == full.size() ? 1 : 0) << "frame " << frame;
  }
  EXPECT_TRUE(feed->IsNowConverstaionEnd());
  Frame(5);
  EXPECT_EQ(ends, 1);
  // One report for each character plus the empty one at the start; the five extra frames add none.
  // For "abc" that makes 4.
  EXPECT_EQ(shown.size(), full.size() + 1);
}

// The wait is one second minus the speed. At 1.0 or more nothing is left to wait, so one character
// comes per frame, never more. At 0.505 the wait is 0.495 s: 29 frames make 0.483 s and are too
// short, 30 make 0.5 s.
INSTANTIATE_TEST_SUITE_P(Table, TypewriterSpeedTest, ::testing::Values(
    FeedCase{"OnePerFrame", "abc", 1.0f, 1},
    FeedCase{"FasterThanOneIsOnePerFrame", "xyz", 3.0f, 1},
    FeedCase{"JapaneseByCodePoints", "ようこそ", 1.0f, 1},
    FeedCase{"AboutHalfASecond", "abc", 0.505f, 30}),  // 0.495 s: the 30th frame passes it
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TypewriterTest, SlowestSpeedIsOneCharacterASecond) {
  // A negative speed is held at the slowest one; taken as it stands, it would mean a wait of three
  // seconds. The second character is due about 60 frames after the first, between the checks at
  // frames 56 and 66.
  feed->StartTextScroll("ab", -2.f);
  EXPECT_EQ(Step(), "a");
  Frame(55);
  EXPECT_EQ(feed->ScrolledTextString(), "a");
  Frame(10);
  EXPECT_EQ(feed->ScrolledTextString(), "ab");
}

TEST_F(TypewriterTest, ForceEndWithoutTextDoesNothing) {
  // With no text given there is nothing to complete, so neither callback may run, and the feed
  // counts as ended from the beginning.
  feed->ForceEnd();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(feed->IsNowConverstaionEnd());
  Frame(3);
  EXPECT_EQ(ends, 0);
}

TEST_F(TypewriterTest, ForceEndShowsEverythingAndEndsOnce) {
  feed->StartTextScroll("あいうえお", 0.5f);
  Step();
  feed->ForceEnd();
  EXPECT_EQ(feed->ScrolledTextString(), "あいうえお");
  // Five characters, not the 15 bytes they take.
  EXPECT_EQ(feed->TextLength(), 5);
  EXPECT_EQ(ends, 1);
  // Longer than the half-second wait at this speed, so a timer still running after the forced end
  // would show itself.
  Frame(40);
  EXPECT_EQ(ends, 1);
}

TEST_F(TypewriterTest, AddedTextShowsItsLeadAtOnceWithTheNextCharacter) {
  feed->StartTextScroll("abc", 1.0f);
  EXPECT_EQ(Step(), "a");
  EXPECT_EQ(Step(), "ab");
  // The added text goes behind what is still waiting. The next frame shows the outstanding "c" and
  // the whole lead "XY" with it; "Z" then takes its own turn. The end is not reported until all of
  // it is shown.
  feed->AddTextScroll("XY", "Z", 1.0f);
  EXPECT_EQ(Step(), "abcXY");
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(Step(), "abcXYZ");
  EXPECT_EQ(ends, 1);
}

TEST_F(TypewriterTest, AddingOnlyALeadAfterTheEndShowsItAndEndsAgain) {
  feed->StartTextScroll("ab", 1.0f);
  Step();
  Step();
  ASSERT_EQ(ends, 1);
  // The feed had ended, and the lead alone makes it active again although no character is left to
  // feed. It therefore ends a second time, and the last step shows that there is no third.
  feed->AddTextScroll("!?", "", 1.0f);
  EXPECT_FALSE(feed->IsNowConverstaionEnd());
  EXPECT_EQ(Step(), "ab!?");
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(Step(), "ab!?");
  EXPECT_EQ(ends, 2);
}

TEST_F(TypewriterTest, RestartClearsTheShownText) {
  feed->StartTextScroll("abc", 1.0f);
  Step();
  Step();
  // Leaves only the reports made by the restart. The "c" of the first text must never appear.
  shown.clear();
  feed->StartTextScroll("de", 1.0f);
  EXPECT_EQ(shown, (std::vector<std::string>{""}));
  EXPECT_EQ(Step(), "d");
}

// ---------------------------------------------------------------- rolling fade

class RollingFadeTest : public EffectsTest {
 protected:
  // Sets the fade up completely before the first frame, because its first step already uses these
  // settings.
  RollingTextFade* Make(const std::string& text, int spread, float speed, engine::Color tint) {
    auto* o = engine::GameObject::Create("Fade");
    o->transform().sizeDelta = {900, 100};
    label = o->AddComponent<engine::Text>();
    label->SetText(text);
    auto* fade = o->AddComponent<RollingTextFade>();
    fade->RolloverCharacterSpread = spread;
    fade->FadeSpeed = speed;
    fade->ColorTint = tint;
    Frame();  // the fade's first step runs before its first frame
    // Taken after that first step, so step k of the roll falls at about t0 plus k intervals.
    t0 = engine::Time::time();
    return fade;
  }
  // Alpha of one character, from 0 to 255.
  int Alpha(int i) { return label->CharacterColor(i).A8(); }
  engine::Text* label = nullptr;
  double t0 = 0;
};

// A fade speed with the seconds between two steps. The table fits 0.25 - 0.01 x speed: 0.24 for 1,
// 0.20 for 5 and 0.10 for 15.
struct FadeTimingCase {
  const char* name;
  float fadeSpeed;
  double interval;
};

void PrintTo(const FadeTimingCase& c, std::ostream* os) { *os << c.name; }

class RollingFadeTimingTest : public RollingFadeTest, public ::testing::WithParamInterface<FadeTimingCase> {};

TEST_P(RollingFadeTimingTest, ANewCharacterStartsFadingEachInterval) {
  const FadeTimingCase& c = GetParam();
  // With a spread of 10, one step takes 255 / 10 = 25 in whole numbers.
  Make("ABCD", 10, c.fadeSpeed, engine::Color::White());
  // Step k (from 0) has run by the middle of interval k; each step takes 25 from
  // every character that has started, and one more character starts.
  for (int k = 0; k < 3; ++k) {
    // The middle of an interval is half an interval away from the steps on either side, so
    // rounding to whole frames can't change the result.
    RunUntil(t0 + c.interval * k + c.interval / 2);
    SCOPED_TRACE("step " + std::to_string(k));
    for (int i = 0; i < 4; ++i) {
      // Character i starts i steps late. After the third step (k = 2) the four have taken 3, 2, 1
      // and 0 steps, which gives 180, 205, 230 and 255.
      int steps = std::max(0, k + 1 - i);
      EXPECT_EQ(Alpha(i), 255 - 25 * steps) << "character " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RollingFadeTimingTest, ::testing::Values(
    FadeTimingCase{"Default", 1.0f, 0.24},
    FadeTimingCase{"Faster", 5.0f, 0.20},
    FadeTimingCase{"Fastest", 15.0f, 0.10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RollingFadeTest, WideSpreadFadesByOneStep) {
  // 255 / 300 is 0 in whole numbers, which would never fade anything, so the step is held at 1 or
  // more.
  Make("AB", 300, 1.0f, engine::Color::White());
  EXPECT_EQ(Alpha(0), 254);
  // One and a half intervals of 0.24 s: the second step has run and the third has not.
  RunUntil(t0 + 0.36);
  EXPECT_EQ(Alpha(0), 253);
  EXPECT_EQ(Alpha(1), 254);
}

TEST_F(RollingFadeTest, TintIsMultipliedAtEveryStep) {
  Make("AB", 10, 1.0f, {1, 0.5f, 1, 1});
  // The tint is applied to the colour the character already has, so it builds up. Green goes from
  // 255 to 128 in the first step and to 64 in the second, while character 1, one step behind, is
  // at 128.
  engine::Color c = label->CharacterColor(0);
  EXPECT_EQ(c.G8(), 128);
  EXPECT_EQ(c.A8(), 230);
  RunUntil(t0 + 0.36);
  EXPECT_EQ(label->CharacterColor(0).G8(), 64);
  EXPECT_EQ(label->CharacterColor(1).G8(), 128);
}

TEST_F(RollingFadeTest, UnsetTintMakesACharacterVanishAtItsFirstStep) {
  auto* o = engine::GameObject::Create("Fade");
  o->transform().sizeDelta = {900, 100};
  label = o->AddComponent<engine::Text>();
  label->SetText("AB");
  o->AddComponent<RollingTextFade>();  // ColorTint as constructed
  Frame();
  // The tint starts with every channel at 0, and multiplying by it clears colour and alpha at
  // once. Character 1 has not started yet and is untouched.
  EXPECT_EQ(label->CharacterColor(0), (engine::Color{0, 0, 0, 0}));
  EXPECT_EQ(Alpha(1), 255);
}

TEST_F(RollingFadeTest, WholeTextReturnsAfterASecondAndRollsAgainASecondLater) {
  Make("AB", 1, 1.0f, engine::Color::White());  // a step of 255: one step per character
  EXPECT_EQ(Alpha(0), 0);
  EXPECT_EQ(Alpha(1), 255);
  RunUntil(t0 + 0.5);  // the second step took the last character
  EXPECT_EQ(Alpha(0), 0);
  EXPECT_EQ(Alpha(1), 0);
  RunUntil(t0 + 1.5);  // a second after: all back
  EXPECT_EQ(Alpha(0), 255);
  EXPECT_EQ(Alpha(1), 255);
  // This check and the next lie on either side of the new start: at 2.36 s the text is still
  // whole, at 2.6 s the first character is gone again.
  RunUntil(t0 + 2.36);  // still resting
  EXPECT_EQ(Alpha(0), 255);
  RunUntil(t0 + 2.6);  // rolling again
  EXPECT_EQ(Alpha(0), 0);
}

TEST_F(RollingFadeTest, SpacesAreNotFadedAndTheRollStillEnds) {
  // Index 1 is the space, so the two letters are 0 and 2. A roll that waited for the space to
  // reach zero as well would never finish, and the text would not come back.
  Make("A B", 1, 1.0f, engine::Color::White());
  RunUntil(t0 + 0.6);
  EXPECT_EQ(Alpha(0), 0);
  EXPECT_EQ(Alpha(2), 0);
  RunUntil(t0 + 2.0);
  EXPECT_EQ(Alpha(0), 255) << "the text came back";
}

TEST_F(RollingFadeTest, ChangedTextStartsFromItsOwnColours) {
  Make("ABC", 10, 1.0f, engine::Color::White());
  RunUntil(t0 + 0.4);
  // Changed in the middle of a roll, and to a longer text, so the fade can't go on with the old
  // character count or colours.
  label->SetText("XYZW");
  EXPECT_EQ(Alpha(0), 255);  // a new layout restores every colour
  RunUntil(t0 + 0.6);
  EXPECT_LT(Alpha(0), 255);
  EXPECT_EQ(Alpha(3), 255);
}

TEST_F(RollingFadeTest, ReadsItsSettingsFromTheTemplate) {
  auto* root = engine::ObjectTemplate::Instantiate("Lists/Effects");
  ASSERT_NE(root, nullptr);
  auto* fade = root->Find("Fade")->GetComponent<RollingTextFade>();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->RolloverCharacterSpread, 10);
  EXPECT_EQ(fade->ColorTint, engine::Color::White());
  label = root->Find("Fade")->GetComponent<engine::Text>();
  // One frame is enough: the first step runs in it and takes 25 from 255, which shows that the
  // spread from the template is really used.
  Frame();
  EXPECT_EQ(Alpha(0), 230);
}

// ---------------------------------------------------------------- colour override

TEST_F(EffectsTest, GlyphColorChangerHoldsTheLabelColour) {
  auto* root = engine::ObjectTemplate::Instantiate("Lists/Effects");
  auto* label = root->Find("Tinted")->GetComponent<engine::Text>();
  engine::Color tint;
  engine::Color::FromHex("#336699", tint);
  Frame();
  EXPECT_EQ(label->color, tint);
  // Overwriting the label shows that the colour is applied again in later frames, not just once at
  // the start.
  label->color = engine::Color::White();
  Frame();
  EXPECT_EQ(label->color, tint);
}

// ---------------------------------------------------------------- scrolling texture

TEST_F(EffectsTest, UvScrollMovesPerFrameWrapsAndHoldsWhilePaused) {
  // The pause manager has to exist before the template is instantiated, as the scroller is
  // expected to be registered with it right away.
  auto* pause = engine::GameObject::Create("PauseObjectManager")->AddComponent<PauseObjectManager>();
  auto* root = engine::ObjectTemplate::Instantiate("Lists/Effects");
  auto* image = root->Find("Scroller")->GetComponent<engine::RawImage>();
  auto* scroll = root->Find("Scroller")->GetComponent<UvScrollRawImage>();
  ASSERT_TRUE(scroll->hasRawImage);
  EXPECT_TRUE(pause->IsRegistered(scroll));
  // A quarter of the texture per frame. The fourth frame reaches 1 and wraps to 0, where the
  // picture looks the same.
  const float expected[] = {0.25f, 0.5f, 0.75f, 0.f, 0.25f};
  for (float x : expected) {
    Frame();
    EXPECT_FLOAT_EQ(image->uvRect.x, x);
  }
  pause->AllPauseStart(GAME_PAUSE);
  // Without the pause these three frames would have moved it by 0.75.
  Frame(3);
  EXPECT_FLOAT_EQ(image->uvRect.x, 0.25f);
  pause->AllPauseEnd();
  // Goes on from where it stopped, with no jump to make up for the paused frames.
  Frame();
  EXPECT_FLOAT_EQ(image->uvRect.x, 0.5f);
  // The rest of the rectangle is left as it was.
  EXPECT_EQ(image->uvRect.w, 1.f);
  EXPECT_EQ(image->uvRect.y, 0.f);
}

TEST_F(EffectsTest, UvScrollStaysExactOverLongRuns) {
  auto* o = engine::GameObject::Create("Scroller");
  auto* image = o->AddComponent<engine::RawImage>();
  image->uvRect = {0.5f, 0, 1, 1};
  auto* scroll = o->AddComponent<UvScrollRawImage>();
  scroll->scrollSpeed = -0.125f;  // backwards wraps too
  // Eight steps of 1/8 make one full turn, and 100003 = 8 x 12500 + 3. What remains is 0.5 - 3/8 =
  // 0.125. Both numbers are exact in binary, so no rounding error builds up.
  Frame(100003);
  // 100003 steps of 1/8 backwards from 0.5: kept within one texture width.
  EXPECT_FLOAT_EQ(image->uvRect.x, 0.125f);
}

TEST_F(EffectsTest, UvScrollWithoutARawImageTurnsItselfOff) {
  auto* o = engine::GameObject::Create("NoImage");
  auto* scroll = o->AddComponent<UvScrollRawImage>();
  EXPECT_FALSE(scroll->hasRawImage);
  EXPECT_FALSE(scroll->enabled());
  // A further frame shows that the switched-off component does not reach for the image it lacks.
  Frame();
}

// ---------------------------------------------------------------- sprite store

TEST_F(EffectsTest, CachedSpritesByIndex) {
  auto* root = engine::ObjectTemplate::Instantiate("Lists/Effects");
  auto* sprites = root->Find("Sprites")->GetComponent<UiCacheSprites>();
  // Three places although one name matched nothing: that place stays in the list as null, so the
  // sprites after it keep their index.
  ASSERT_EQ(sprites->_Sprites.size(), 3u);
  ASSERT_NE(sprites->GetSprite(0), nullptr);
  EXPECT_EQ(sprites->GetSprite(0)->name, "blue");
  EXPECT_EQ(sprites->GetSprite(1), nullptr);  // named no sprite of the atlas
  ASSERT_NE(sprites->GetSprite(2), nullptr);
  EXPECT_EQ(sprites->GetSprite(2)->name, "red");
  // Indexes outside the list on either side give null, and so does any index when the list is
  // empty.
  EXPECT_EQ(sprites->GetSprite(-1), nullptr);
  EXPECT_EQ(sprites->GetSprite(3), nullptr);
  auto* none = engine::GameObject::Create("NoSprites")->AddComponent<UiCacheSprites>();
  EXPECT_EQ(none->GetSprite(0), nullptr);
}

}  // namespace
