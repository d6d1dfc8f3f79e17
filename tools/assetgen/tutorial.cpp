// The six help pages: a title ribbon, an illustration built from the game's own icons,
// characters and UI parts, and a few lines of explanation.
#include <functional>

#include "tools/assetgen/art_common.h"
#include "tools/assetgen/chara.h"
#include "tools/assetgen/generate.h"
#include "tools/assetgen/icons.h"
#include "tools/assetgen/ui_parts.h"

namespace assetgen {
namespace {

// Illustrations use page pixels, not offsets from the box. The box covers x 60 to 840 and y 190 to
// 730, and the body text starts at y 768, so moving or growing the box means moving both the
// artwork and the text.
constexpr int kW = 900, kH = 1300;
constexpr float kBoxX = 60, kBoxY = 190, kBoxW = 780, kBoxH = 540;

// One help page. Each entry of lines becomes its own bullet, and illustrate is called once the sky
// backdrop is down. DrawPage sets no clip around that call, so the function itself has to stay
// inside the box.
struct Page {
  std::string title;
  std::vector<std::string> lines;
  std::function<void(Canvas&, Fonts&)> illustrate;
};

TextStyle Label(int size, Color color = UiNavy(), bool bold = true) {
  TextStyle s;
  s.size = size;
  s.bold = bold;
  s.fill = color;
  return s;
}

// The outline is a tenth of the text size in whole pixels, with a floor of 2: size 96 gets 9,
// while 28 would get 2 either way.
TextStyle Outlined(int size, Color fill, Color outline) {
  TextStyle s = Label(size, fill);
  s.outline = outline;
  s.outlineWidth = std::max(2, size / 10);
  return s;
}

// Wraps the out parameter of ParseIconName so that an icon name can be used inside a single
// drawing expression.
IconName Icon(const std::string& name) {
  IconName n;
  ParseIconName(name, n);
  return n;
}

// Marks a touch at the given point with rings of radius 16, 30 and 44 that fade from alpha 0.9 to
// 0.65 to 0.4. The hand reaches about 44 right and 56 down from the point, so callers must leave
// room there.
void Tap(Canvas& c, Vec2 at) {
  for (int i = 0; i < 3; ++i) StrokeCircle(c, at, 16.0f + i * 14, 5, Hex(0xffffff, 0.9f - i * 0.25f));
  // A pointing hand: palm and finger.
  OutlinedCapsule(c, at + Vec2{14, 22}, at + Vec2{4, 2}, 8, Hex(0xffe0c4), UiNavy(), 3);
  // The palm goes on after the finger so that it hides the finger's lower end and the two read as
  // one hand.
  OutlinedRoundRect(c, at.x + 4, at.y + 16, 40, 40, 14, Hex(0xffe0c4), UiNavy(), 3);
}

// Places a character by the middle of its feet: cx is the horizontal centre and bottom the ground
// line. The width follows from the height and the character's own proportions, so callers choose
// only a height.
void CharacterAt(Canvas& c, const CharacterDef& chara, float cx, float bottom, float height) {
  const Image frame = RenderFrame(chara, kIdle, 0);
  const float w = height * chara.width / chara.height;
  DrawImage(c, frame, cx - w * 0.5f, bottom - height, w, height);
}

void GoalArt(Canvas& c, Fonts& f) {
  const std::vector<CharacterDef> all = AllCharacters();
  // Ground patch under both fighters. It spans y 540 to 660, so feet at 650 and 670 land near its
  // front edge.
  FillEllipse(c, {450, 600}, 360, 60, Hex(0x7fbf6a, 0.6f));
  CharacterAt(c, all[0], 240, 650, 330);
  // Drawn second with a lower ground line and a larger height, which makes this character look
  // nearer than the first.
  CharacterAt(c, all[1], 640, 670, 420);
  DrawText(c, f, "VS", 450, 300, Outlined(96, Hex(0xffe04a), UiNavy()), Align::Center);
  const char* rewards[] = {"iconC016", "iconD002_bz", "iconF003"};
  // Icons of 72 on a step of 84 run from x 330 to 570, which centres the row on 450, the same axis
  // as the "VS".
  for (int i = 0; i < 3; ++i) DrawImage(c, DrawItemIcon(Icon(rewards[i])), 330.0f + i * 84, 210 + 0.0f * i, 72, 72);
}

// Takes the slot positions, icons and captions from TutorialEquipSlots, so a layout change belongs
// there. Only the character and the tap mark are placed by hand.
void EquipArt(Canvas& c, Fonts& f) {
  CharacterAt(c, PlayerCharacter(), 450, 640, 330);
  for (const TutorialSlot& s : TutorialEquipSlots()) {
    const TutorialBox& b = s.frame;
    DrawSlotFrame(c, b.x, b.y, b.w);
    // A tenth on each side keeps the icon off the slot's trim: a frame of 120 gives an inset of 12
    // and an icon of 96.
    const float inset = b.w * 0.1f;
    DrawImage(c, DrawItemIcon(Icon(s.icon)), b.x + inset, b.y + inset, b.w - 2 * inset, b.h - 2 * inset);
    DrawText(c, f, s.caption, b.x + b.w * 0.5f, b.y + b.h + kTutorialCaptionGap,
             Outlined(static_cast<int>(kTutorialCaptionSize), Hex(0xffffff), UiNavy()), Align::Center);
  }
  // Lands inside the weapon slot, which covers x 110 to 230 and y 230 to 350. Move the two
  // together.
  Tap(c, {190, 320});
}

void ListArt(Canvas& c, Fonts& f) {
  DrawDarkPanel(c, 100, 210, 700, 500, 24);
  struct Row { const char* icon; const char* name; const char* param; };
  const Row rows[] = {{"iconC008", "ブロンズソード", "ATK 120"}, {"iconC009", "鋼の斧", "ATK 210"},
                      {"iconC018", "疾風の槍", "ATK 180  SPD 20"}};
  for (int i = 0; i < 3; ++i) {
    // Plates of 140 on a step of 155 leave gaps of 15. The last one ends at 685, inside the dark
    // panel that ends at 710.
    const float y = 235.0f + i * 155;
    DrawListPlate(c, 125, y, 620, 140);
    DrawImage(c, DrawItemIcon(Icon(rows[i].icon)), 150, y + 14, 112, 112);
    DrawText(c, f, rows[i].name, 285, y + 22, Label(36));
    DrawText(c, f, rows[i].param, 285, y + 80, Label(28, Hex(0x4a5a80), false));
    // Only the first row carries the mark, matching the page text about the item now worn.
    if (i == 0) {
      OutlinedRoundRect(c, 590, y + 20, 130, 50, 14, Paint::Linear({0, y + 20}, {0, y + 70}, Hex(0xff8a5a), Hex(0xd83a30)),
                        UiNavy(), 3);
      DrawText(c, f, "装備中", 655, y + 24, Outlined(28, Hex(0xffffff), Hex(0x7a1410)), Align::Center);
    }
  }
  // Scroll bar: a faint track from y 235 to 695, then a brighter thumb that covers its upper part.
  FillRoundRect(c, 762, 235, 14, 460, 7, Hex(0xffffff, 0.2f));
  FillRoundRect(c, 762, 250, 14, 150, 7, Hex(0xffffff, 0.75f));
  // Falls on the third row, which covers y 545 to 685.
  Tap(c, {600, 560});
}

// Shows the item before and after strengthening on the upper half, joined by an arrow, and the
// required materials with the button below.
void DetailArt(Canvas& c, Fonts& f) {
  DrawSlotFrame(c, 120, 230, 200);
  DrawImage(c, DrawItemIcon(Icon("iconC000")), 140, 250, 160, 160);
  DrawText(c, f, "+3", 220, 440, Outlined(44, Hex(0xffffff), UiNavy()), Align::Center);
  DrawGlyph(c, f, Glyph::ArrowRight, {450, 330}, 110, Hex(0xffd84a));
  // The additive glow has to come before the right-hand slot. The slot covers its middle, leaving
  // light that spills up to 40 pixels past each side.
  FillCircle(c, {680, 330}, 140, Paint::Radial({680, 330}, 140, Hex(0xfff4a0, 0.9f), Hex(0xfff4a0, 0)), 1.0f, BlendMode::Add);
  DrawSlotFrame(c, 580, 230, 200);
  DrawImage(c, DrawItemIcon(Icon("iconC000")), 600, 250, 160, 160);
  Sparkle(c, {760, 250}, 22, Hex(0xffffff));
  DrawText(c, f, "+4", 680, 440, Outlined(44, Hex(0xffe04a), UiNavy()), Align::Center);
  DrawDarkPanel(c, 110, 510, 680, 200, 20);
  DrawText(c, f, "必要素材", 140, 520, Label(30, Hex(0xffffff)));
  const char* mats[] = {"iconF000", "iconF004", "iconC004"};
  for (int i = 0; i < 3; ++i) {
    DrawImage(c, DrawItemIcon(Icon(mats[i])), 140.0f + i * 130, 570, 100, 100);
    // Right-aligned 10 pixels inside the icon's right edge, so a longer count would grow leftwards
    // over its own icon.
    DrawText(c, f, "×2", 230.0f + i * 130, 630, Outlined(30, Hex(0xffffff), UiNavy()), Align::Right);
  }
  DrawButton(c, 560, 580, 200, 96, ButtonStyle::Yellow);
  // The label centre is 624 although the button's middle is 628, because the button's lower edge
  // is thicker than its upper one.
  DrawButtonLabel(c, f, "強化", 660, 624, 40, ButtonStyle::Yellow);
}

void RaidArt(Canvas& c, Fonts& f) {
  const std::vector<CharacterDef> bosses = BossCharacters();
  // The boss field is an index into BossCharacters, which must therefore hold at least three
  // entries for the 2 used below.
  struct Raid { int boss; const char* name; const char* time; int attr; };
  const Raid raids[] = {{2, "スライムキング Lv.30", "開始 12:00  あと 00:42", 2}, {0, "紅蓮のドラゴン Lv.50", "開始 18:00  あと 06:42", 1}};
  for (int i = 0; i < 2; ++i) {
    const float y = 215.0f + i * 250;
    DrawListPlate(c, 90, y, 720, 230);
    FillRoundRect(c, 115, y + 20, 190, 190, 16, Paint::Linear({0, y}, {0, y + 210}, Hex(0xbfe0ff), Hex(0x6a9ad8)));
    // A height of 185 ending at y + 205 puts the head at y + 20, level with the top of the
    // portrait tile behind it.
    CharacterAt(c, bosses[raids[i].boss], 210, y + 205, 185);
    DrawText(c, f, raids[i].name, 330, y + 28, Label(36));
    DrawImage(c, DrawAttrIcon(raids[i].attr), 330, y + 86, 56, 56);
    DrawText(c, f, raids[i].time, 400, y + 96, Label(28, Hex(0x4a5a80), false));
    DrawButton(c, 620, y + 150, 170, 66, ButtonStyle::Yellow);
    DrawButtonLabel(c, f, "参加", 705, y + 180, 32, ButtonStyle::Yellow);
  }
  // Points at the join button of the first raid, which covers x 620 to 790 and y 365 to 431.
  Tap(c, {700, 390});
}

void OptionArt(Canvas& c, Fonts& f) {
  DrawPanel(c, 110, 215, 680, 380, 30);
  const char* rows[] = {"効果音", "BGM"};
  for (int i = 0; i < 2; ++i) {
    const float y = 265.0f + i * 140;
    DrawText(c, f, rows[i], 160, y + 18, Label(40));
    // The coloured button of each pair is the chosen one and the other is grey. The first row
    // shows ON selected, the second OFF.
    DrawButton(c, 420, y, 150, 90, i == 0 ? ButtonStyle::Yellow : ButtonStyle::Grey);
    DrawButtonLabel(c, f, "ON", 495, y + 42, 36, i == 0 ? ButtonStyle::Yellow : ButtonStyle::Grey);
    DrawButton(c, 590, y, 150, 90, i == 0 ? ButtonStyle::Grey : ButtonStyle::Blue);
    DrawButtonLabel(c, f, "OFF", 665, y + 42, 36, i == 0 ? ButtonStyle::Grey : ButtonStyle::Blue);
  }
  DrawRoundButton(c, {300, 660}, 48, Hex(0x3f7fe0));
  DrawGlyph(c, f, Glyph::Help, {300, 660}, 58, Hex(0xffffff));
  DrawText(c, f, "ヘルプ", 370, 638, Outlined(34, Hex(0xffffff), UiNavy()));
  DrawRoundButton(c, {600, 660}, 48, Hex(0x3f7fe0));
  DrawGlyph(c, f, Glyph::Option, {600, 660}, 58, Hex(0xffffff));
}

// The order here is the page order, and DrawTutorialPages derives the printed page numbers from
// it.
std::vector<Page> Pages() {
  return {
      {"ゲームの目的",
       {"レイドクエストは、仲間と力を合わせて強大なボスに挑むレイドバトルゲームです。",
        "装備をととのえてキャラクターを強くし、開催中のレイドに参加しましょう。",
        "バトルはサーバーで行われ、終わったあとに結果とリプレイを見ることができます。",
        "順位に応じて報酬がもらえます。強いボスを倒して最強の装備を目指しましょう！"},
       GoalArt},
      {"装備",
       {"装備画面には、武器・頭・腕・体・脚の5つのスロットがあります。",
        "スロットをタップすると、持っている装備の一覧が開きます。",
        "装備を変えると、画面上部のHP・ATK・DEF・SPD・CRIの合計が変わります。"},
       EquipArt},
      {"アイテム一覧",
       {"一覧には、持っている武器・防具・素材が表示されます。",
        "上下にスクロールして、使いたいアイテムを探しましょう。",
        "「装備中」の印がついているものが、いま身につけている装備です。",
        "素材はヘッダーの素材ボタンからいつでも確認できます。"},
       ListArt},
      {"アイテム詳細・強化",
       {"アイテムをタップすると詳細が開き、パラメータを確認できます。",
        "強化には表示された素材が必要です。素材がそろうと強化できます。",
        "強化するとパラメータが上がります。強化できる回数には上限があります。"},
       DetailArt},
      {"レイド",
       {"レイドボタンから、参加できるレイドの一覧を見られます。",
        "ボスを選んで参加すると、開始時刻にバトルが始まります。",
        "参加中のレイドは、詳細画面からキャンセルすることもできます。",
        "バトルが終わったら結果を確認して、報酬を受け取りましょう。"},
       RaidArt},
      {"オプション",
       {"オプション画面では、効果音とBGMのオン・オフを切りかえられます。",
        "ヘッダーの「？」ボタンから、このヘルプをいつでも見直せます。",
        "クレジットでは、このゲームを作ったメンバーを確認できます。"},
       OptionArt},
  };
}

// Paints back to front: panel, title ribbon, illustration window, artwork, then text. The artwork
// function draws straight onto the page canvas, so it must run after the window's backdrop or it
// would be painted over.
Image DrawPage(Fonts& fonts, const Page& page, int number, int total) {
  Canvas c(kW, kH);
  // The panel ends at y 1284, which leaves 16 pixels below it for the drop shadow.
  DrawPanel(c, 8, 8, kW - 16, kH - 24, 40);
  DrawTitleBand(c, 70, 40, 760, 120);
  DrawText(c, fonts, page.title, kW * 0.5f, 62, Outlined(52, Hex(0xffffff), UiNavy()), Align::Center);

  // Illustration box: a sky-blue window with a soft floor.
  FillRoundRect(c, kBoxX - 6, kBoxY - 6, kBoxW + 12, kBoxH + 12, 30, UiNavy());
  FillRoundRect(c, kBoxX, kBoxY, kBoxW, kBoxH, 24,
                Paint::Linear({0, kBoxY}, {0, kBoxY + kBoxH}, {{0, Hex(0x9fd4ff)}, {0.7f, Hex(0xdff2ff)}, {1, Hex(0xf4fbff)}}));
  // Six soft clouds at x 120 to 770, alternating between y 240 and 270 so that they don't form a
  // straight row.
  for (int i = 0; i < 6; ++i) {
    const float x = kBoxX + 60 + i * 130.0f, y = kBoxY + 50 + (i % 2) * 30.0f;
    FillEllipse(c, {x, y}, 50, 16, Hex(0xffffff, 0.55f), 2.0f);
  }
  page.illustrate(c, fonts);

  // Body text, one bullet per line of explanation.
  float y = 768;
  for (const std::string& line : page.lines) {
    OutlinedPolygon(c, RegularPolygon({88, y + 23}, 11, 4), UiGold(), UiNavy(), 2.5f);
    // DrawParagraph returns where the text ended, so a wrapped line pushes the following bullets
    // down. All bullets of a page have to end above the footer at y 1222.
    y = DrawParagraph(c, fonts, line, 112, y, 720, Label(31, UiNavy(), false), 1.42f) + 14;
  }
  TextStyle footer = Label(28, Hex(0x7a86a6), false);
  DrawText(c, fonts, std::to_string(number) + " / " + std::to_string(total), kW * 0.5f, kH - 78, footer, Align::Center);
  return Image::From(c);
}

}  // namespace

// Built from the same constants DrawPage uses, so the reported box always matches the painted one.
TutorialBox TutorialIllustrationBox() { return {kBoxX, kBoxY, kBoxW, kBoxH}; }

// Three frames down the right side leave a caption's height (and a little air) between
// them and above the box's bottom edge.
std::vector<TutorialSlot> TutorialEquipSlots() {
  // The right column steps by 172, leaving 52 pixels between frames of 120. Its last frame ends at
  // 664, which is 66 above the box's bottom edge at 730. A larger size eats directly into the
  // caption space.
  constexpr float kSize = 120;
  return {{{110, 230, kSize, kSize}, "iconC000", "武器"}, {{110, 450, kSize, kSize}, "iconD000", "頭"},
          {{650, 200, kSize, kSize}, "iconD001", "腕"},   {{650, 372, kSize, kSize}, "iconD002", "体"},
          {{650, 544, kSize, kSize}, "iconD003", "脚"}};
}

std::vector<Image> DrawTutorialPages(Fonts& fonts) {
  const std::vector<Page> pages = Pages();
  std::vector<Image> out;
  for (size_t i = 0; i < pages.size(); ++i)
    out.push_back(DrawPage(fonts, pages[i], static_cast<int>(i) + 1, static_cast<int>(pages.size())));
  return out;
}

}  // namespace assetgen
