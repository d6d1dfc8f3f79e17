// The whole asset run and its families.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/output.h"
#include "tools/assetgen/text.h"

namespace assetgen {

struct GenerateOptions {
  std::string outDir;
  std::string fontPath = DefaultFontPath();  // the bold face is taken from next to it
};

// Writes every generated file under options.outDir. Throws std::runtime_error on the first
// failure.
void GenerateAll(const GenerateOptions& options);

// Families, each writing its own files.
void GenerateSpriteAtlases(const Output& out, Fonts& fonts);  // SpriteAtlas/*
void GenerateUiAtlas(const Output& out, Fonts& fonts);        // UI/UiAtlas
void GenerateBackgrounds(const Output& out, Fonts& fonts);    // UI/Bg/*
void GenerateCharacters(const Output& out);                   // Chara/*
void GenerateShowcase(const Output& out);                     // Chara/Showcase/*, Animation/Showcase/*
void GenerateEffects(const Output& out);                       // Effect/*
void GenerateSounds(const Output& out);                       // Sound/Bgm/*, Sound/Se/*

// The six tutorial pages, in page order.
std::vector<Image> DrawTutorialPages(Fonts& fonts);

// The equipment page's illustration, in page pixels (the page is 900 x 1300): the sky
// box, and per slot a square frame with the piece's icon and, below the frame, the slot's
// caption (the equipment screen's word for it), a caption line high.
struct TutorialBox {
  float x, y, w, h;
};
struct TutorialSlot {
  TutorialBox frame;
  std::string icon, caption;
};
inline constexpr float kTutorialCaptionGap = 4, kTutorialCaptionSize = 30;
TutorialBox TutorialIllustrationBox();
std::vector<TutorialSlot> TutorialEquipSlots();

}  // namespace assetgen
