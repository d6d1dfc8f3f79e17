// The UI skin atlas: panels, buttons, gauges, marks and header icons. Stretchable
// sprites carry nine-slice borders sized to their rounded corners and outlines.
#include <array>
#include <tuple>

#include "tools/assetgen/art_common.h"
#include "tools/assetgen/atlas.h"
#include "tools/assetgen/generate.h"
#include "tools/assetgen/ui_parts.h"

namespace assetgen {
namespace {

using Border = std::array<int, 4>;  // left, top, right, bottom

// Text style for badges and marks, with an outline of a ninth of the size: 28 gives 3 and 44 gives
// 4.
TextStyle Bold(int size, Color fill, Color outline) {
  TextStyle s;
  s.size = size;
  s.bold = true;
  s.fill = fill;
  s.outline = outline;
  s.outlineWidth = std::max(2, size / 9);
  return s;
}

// Draws a complete pill-shaped badge and returns it as an image. The 3 pixel inset leaves room for
// the outline, and the radius of half the inner height rounds the ends fully: 150 by 58 gives a
// pill of 144 by 52.
Image Badge(Fonts& f, int w, int h, const std::string& text, Color top, Color bottom, Color textOutline, int size) {
  Canvas c(w, h);
  OutlinedRoundRect(c, 3, 3, w - 6.0f, h - 6.0f, (h - 6) * 0.5f, Paint::Linear({0, 3}, {0, h - 3.0f}, top, bottom), UiNavy(), 3);
  FillRoundRect(c, 10, 7, w - 20.0f, (h - 14) * 0.4f, (h - 14) * 0.2f, Hex(0xffffff, 0.35f));
  DrawText(c, f, text, w * 0.5f, h * 0.5f - f.LineHeight(size, true) * 0.5f - 1, Bold(size, Hex(0xffffff), textOutline), Align::Center);
  return Image::From(c);
}

}  // namespace

// Draws the sprites one by one on small canvases, collects them in the builder and writes the
// atlas at the end. A border marks a sprite for nine-slice stretching, and those without one are
// meant to keep their drawn shape. When a canvas or part changes size, its border has to be
// checked again.
void GenerateUiAtlas(const Output& out, Fonts& f) {
  AtlasBuilder atlas;
  auto add = [&](const std::string& name, const Canvas& c, std::optional<Border> border = std::nullopt) {
    atlas.Add(name, Image::From(c), border);
  };
  {
    Canvas c(160, 170);
    DrawPanel(c, 4, 2, 152, 156, 30);
    // The bottom border is 10 larger than the top because 12 pixels lie below the panel, against 2
    // above it. Both then cover the same 46 pixels of the panel itself.
    add("panel_popup", c, Border{48, 48, 48, 58});
  }
  {
    Canvas c(96, 96);
    DrawDarkPanel(c, 2, 2, 92, 92, 22);
    add("panel_dark", c, Border{30, 30, 30, 30});
  }
  {
    Canvas c(360, 128);
    DrawTitleBand(c, 4, 2, 352, 116);
    // The notches are about 41 deep, and the gloss starts 14 further in, near x 59. A side border
    // of 80 contains both, so stretching the band leaves the cut ends undistorted.
    add("title_band", c, Border{80, 40, 80, 48});
  }
  {
    Canvas c(200, 96);
    OutlinedRoundRect(c, 4, 4, 192, 84, 24, Paint::Linear({0, 4}, {0, 88}, {{0, Hex(0xf6d88a)}, {0.5f, UiGold()}, {1, Hex(0xa8701a)}}),
                      UiNavy(), 4);
    FillRoundRect(c, 12, 12, 176, 68, 17, Paint::Linear({0, 12}, {0, 80}, Hex(0x3a5cb0), Hex(0x1d2f66)));
    add("title_frame", c, Border{36, 36, 36, 36});
  }
  const std::pair<const char*, ButtonStyle> buttons[] = {
      {"btn_yellow", ButtonStyle::Yellow}, {"btn_blue", ButtonStyle::Blue},       {"btn_grey", ButtonStyle::Grey},
      {"btn_disabled", ButtonStyle::Disabled}, {"btn_red", ButtonStyle::Red}, {"btn_green", ButtonStyle::Green}};
  for (const auto& [name, style] : buttons) {
    Canvas c(200, 108);
    DrawButton(c, 4, 2, 192, 96, style);
    // The corner radius is 30 and the button starts at x 4, so 44 holds the whole corner. The 52
    // at the bottom also takes in the lip and the 10 pixels left for the shadow.
    add(name, c, Border{44, 40, 44, 52});
  }
  struct Round { const char* name; Glyph glyph; uint32_t color; };
  const Round rounds[] = {{"btn_round_help", Glyph::Help, 0x3f7fe0},       {"btn_round_option", Glyph::Option, 0x5a6a8a},
                          {"btn_round_raid", Glyph::Raid, 0xd8402a},       {"btn_round_material", Glyph::Material, 0x2fae5e},
                          {"btn_round_info", Glyph::Info, 0xe8a020},       {"btn_round_ranking", Glyph::Ranking, 0x9b5fe0},
                          {"btn_round_equip", Glyph::Equip, 0x2f8fd0}};
  for (const Round& r : rounds) {
    Canvas c(116, 120);
    // The centre is at 56, not at half of 120, leaving 4 pixels above the disc and 12 below for
    // its shadow.
    DrawRoundButton(c, {58, 56}, 52, Hex(r.color));
    DrawGlyph(c, f, r.glyph, {58, 56}, 58, Hex(0xffffff));
    add(r.name, c);
  }
  {
    Canvas c(120, 124);
    DrawRoundButton(c, {60, 58}, 54, Hex(0xd83a30));
    DrawGlyph(c, f, Glyph::Close, {60, 58}, 60, Hex(0xffffff));
    add("btn_close", c);
  }
  for (const auto& [name, glyph] : {std::pair{"arrow_left", Glyph::ArrowLeft}, std::pair{"arrow_right", Glyph::ArrowRight}}) {
    Canvas c(100, 104);
    DrawRoundButton(c, {50, 48}, 44, Hex(0x3f7fe0));
    DrawGlyph(c, f, glyph, {50, 48}, 48, Hex(0xffffff));
    add(name, c);
  }
  {
    Canvas c(256, 160);
    // Starting at -40 with a radius of 36 puts the upper rounded corners outside the canvas, so
    // the bar is square at the top and rounded only at the bottom.
    FillRoundRect(c, 0, -40, 256, 196, 36, Paint::Linear({0, 0}, {0, 156}, {{0, Hex(0x0c1430, 0.95f)}, {1, Hex(0x1f2f66, 0.92f)}}));
    FillRoundRect(c, 0, 140, 256, 8, 4, Paint::Linear({0, 140}, {0, 148}, Hex(0xf6d88a), Hex(0xa8701a)));
    // The function is a signed distance to the band from y 148 to 156, negative inside: at 152
    // both terms are -4, at 140 the result is 8. The gradient fades the shadow out downwards.
    c.Fill({0, 148, 256, 160}, [](Vec2 p) { return std::max(148.0f - p.y, p.y - 156.0f); },
           Paint::Linear({0, 148}, {0, 160}, Hex(0x000000, 0.35f), Hex(0x000000, 0)));
    add("header_bar", c, Border{40, 40, 40, 40});
  }
  {
    Canvas c(208, 48);
    DrawGaugeFrame(c, 2, 2, 204, 44);
    // Left and right borders hold the 2 pixel margin plus the cap radius of 22. Top and bottom
    // together take 44 of the 48 rows, leaving 4 to stretch.
    add("gauge_frame", c, Border{24, 22, 24, 22});
  }
  const std::pair<const char*, uint32_t> fills[] = {{"gauge_fill_green", 0x3fd050}, {"gauge_fill_yellow", 0xf5c431},
                                                    {"gauge_fill_red", 0xe8403a},   {"gauge_fill_damage", 0xfff0c0},
                                                    {"gauge_fill_loading", 0x3aa0f0}};
  for (const auto& [name, color] : fills) {
    Canvas c(160, 32);
    DrawGaugeFill(c, 1, 1, 158, 30, Hex(color));
    // Same rule as the frame: a margin of 1 plus a cap radius of 15 at each end, so the caps stay
    // round while the middle grows.
    add(name, c, Border{16, 15, 16, 15});
  }
  {
    Canvas c(240, 88);
    DrawInputBox(c, 2, 2, 236, 84);
    add("input_box", c, Border{24, 24, 24, 24});
  }
  {
    Canvas c(320, 148);
    DrawListPlate(c, 2, 2, 316, 140);
    // The blue stripe ends at x 16, well within the left border of 40, so it keeps its width when
    // the plate is stretched.
    add("list_plate", c, Border{40, 36, 40, 44});
  }
  {
    Canvas c(164, 170);
    DrawSlotFrame(c, 2, 2, 160);
    add("slot_frame", c, Border{40, 40, 40, 46});
  }
  const std::pair<const char*, Glyph> slots[] = {{"slot_weapon", Glyph::Weapon}, {"slot_head", Glyph::Head}, {"slot_arm", Glyph::Arm},
                                                 {"slot_body", Glyph::Body},     {"slot_leg", Glyph::Leg}};
  for (const auto& [name, glyph] : slots) {
    Canvas c(164, 170);
    DrawSlotFrame(c, 2, 2, 160);
    // Drawn without an outline and at 55% opacity, so the symbol looks like a faint hint in an
    // empty slot. The point (82, 82) is the slot's middle: 2 + 80.
    DrawGlyph(c, f, glyph, {82, 82}, 84, Hex(0x8fa6d8, 0.55f), false);
    add(name, c);
  }
  // Badge already returns an image, so it goes to the builder directly. The add helper takes a
  // canvas.
  atlas.Add("equipped_mark", Badge(f, 150, 58, "装備中", Hex(0xff8a5a), Hex(0xd83a30), Hex(0x7a1410), 28));
  {
    Canvas c(64, 64);
    OutlinedCircle(c, {32, 32}, 26, Paint::Linear({0, 6}, {0, 58}, Hex(0xffe680), Hex(0xf0a818)), UiNavy(), 3);
    DrawText(c, f, "E", 32, 32 - f.LineHeight(34, true) * 0.5f, Bold(34, Hex(0xffffff), Hex(0x8a4a00)), Align::Center);
    add("equipped_e", c);
  }
  atlas.Add("mark_new", Badge(f, 124, 58, "NEW", Hex(0xff6a8a), Hex(0xe02050), Hex(0x7a1030), 30));
  {
    Canvas c(72, 72);
    OutlinedCircle(c, {36, 36}, 30, Paint::Linear({0, 6}, {0, 66}, Hex(0xff8a6a), Hex(0xe0302a)), UiNavy(), 3);
    DrawText(c, f, "!", 36, 36 - f.LineHeight(44, true) * 0.5f, Bold(44, Hex(0xffffff), Hex(0x7a1410)), Align::Center);
    add("mark_alert", c);
  }
  // Makes speed_x1 to speed_x3, coloured blue, green and red.
  for (int speed = 1; speed <= 3; ++speed) {
    Canvas c(184, 100);
    const ButtonStyle style = speed == 1 ? ButtonStyle::Blue : (speed == 2 ? ButtonStyle::Green : ButtonStyle::Red);
    DrawButton(c, 4, 2, 176, 88, style);
    DrawGlyph(c, f, Glyph::ArrowRight, {48, 44}, 34, Hex(0xffffff));
    // Speeds 2 and 3 both show two arrows, so the colour and the number label tell them apart.
    if (speed >= 2) DrawGlyph(c, f, Glyph::ArrowRight, {64, 44}, 34, Hex(0xffffff));
    DrawButtonLabel(c, f, "x" + std::to_string(speed), 122, 44, 42, style);
    add("speed_x" + std::to_string(speed), c);
  }
  {
    Canvas c(16, 16);
    c.Clear(Hex(0x000000, 0.6f));
    // The plate is one flat colour, so it can be stretched to any size without visible change.
    add("black_plate", c, Border{4, 4, 4, 4});
  }
  {
    Canvas c(96, 96);
    FillRoundRect(c, 4, 4, 88, 88, 20, Hex(0xffffff, 0.0f));
    StrokeArc(c, {48, 48}, 36, 10, -kPi * 0.5f, kPi * 1.0f, Paint::Linear({12, 12}, {84, 84}, Hex(0xffffff), Hex(0x8fc4ff)));
    // The dot sits at the arc's starting point, 36 above the centre. Its diameter of 14 exceeds
    // the stroke's 10, which gives the arc a visible head when it turns.
    FillCircle(c, {48, 12}, 7, Hex(0xffffff));
    add("connecting_spinner", c);
  }
  {
    // The virtual pad: the ring the knob travels in, the knob, and its two buttons.
    Canvas c(600, 600);
    // Opacity rises from 0.25 in the middle to 0.55 at the rim, so the pad hides less of what lies
    // under its centre.
    FillCircle(c, {300, 300}, 290, Paint::Radial({300, 300}, 290, Hex(0x1f2f66, 0.25f), Hex(0x0c1430, 0.55f)));
    StrokeArc(c, {300, 300}, 284, 10, 0, kPi * 2.0f, Hex(0xf6d88a, 0.85f));
    add("pad_base", c);
  }
  {
    Canvas c(220, 220);
    // The gradient's centre is up and left of the knob's own centre, which makes the disc look
    // domed.
    OutlinedCircle(c, {110, 110}, 100, Paint::Radial({90, 86}, 110, Hex(0xe8eefc), Hex(0x7f92c8)), UiNavy(), 6);
    add("pad_knob", c);
  }
  for (const auto& [name, label, color] : {std::tuple{"btn_pad_a", "A", 0xd8402a}, std::tuple{"btn_pad_b", "B", 0x3f7fe0}}) {
    Canvas c(220, 224);
    DrawRoundButton(c, {110, 106}, 100, Hex(color));
    // Half the line height is taken off the button centre at 106 because DrawText places text by
    // its top edge.
    DrawText(c, f, label, 110, 106 - f.LineHeight(96, true) * 0.5f, Bold(96, Hex(0xffffff), UiNavy()), Align::Center);
    add(name, c);
  }
  // Must stay last, since a sprite added after this call would not be part of what is written.
  atlas.Write(out, "UI/UiAtlas");
}

}  // namespace assetgen
