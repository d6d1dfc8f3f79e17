// The UI look, as drawing routines: the skin atlas, the tutorial pages (which show
// miniature screens) and the backgrounds all draw their panels and buttons with these, so
// every screen shares one style: navy outlines, cream panels, glossy buttons.
#pragma once

#include <string>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/text.h"

namespace assetgen {

Color UiNavy();   // outlines and dark text
Color UiCream();  // panel body
Color UiGold();   // trims

enum class ButtonStyle { Yellow, Blue, Grey, Disabled, Red, Green };

void DrawPanel(Canvas& c, float x, float y, float w, float h, float r = 28);      // popup body
void DrawDarkPanel(Canvas& c, float x, float y, float w, float h, float r = 20);  // translucent navy box
void DrawTitleBand(Canvas& c, float x, float y, float w, float h);               // ribbon behind titles
void DrawButton(Canvas& c, float x, float y, float w, float h, ButtonStyle style);
// Centred label in the look of the button style (white with a dark outline, or navy).
void DrawButtonLabel(Canvas& c, Fonts& fonts, const std::string& text, float cx, float cy, int size,
                     ButtonStyle style);
void DrawListPlate(Canvas& c, float x, float y, float w, float h);
void DrawSlotFrame(Canvas& c, float x, float y, float size);
void DrawGaugeFrame(Canvas& c, float x, float y, float w, float h);
void DrawGaugeFill(Canvas& c, float x, float y, float w, float h, Color base);
void DrawInputBox(Canvas& c, float x, float y, float w, float h);

// Small symbols for round buttons and slot placeholders.
enum class Glyph { Help, Option, Raid, Material, Info, Ranking, Equip, Close, ArrowLeft, ArrowRight,
                   Weapon, Head, Arm, Body, Leg };
void DrawGlyph(Canvas& c, Fonts& fonts, Glyph glyph, Vec2 centre, float size, Color color, bool outlined = true);
void DrawRoundButton(Canvas& c, Vec2 centre, float r, Color base);

}  // namespace assetgen
