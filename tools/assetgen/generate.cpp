#include "tools/assetgen/generate.h"

#include <chrono>
#include <functional>

#include "engine/log.h"
#include "tools/assetgen/parallel.h"

namespace assetgen {

namespace {
// Runs one family and logs how long it took (debug log only; timing never reaches the output).
void Step(const char* name, const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  engine::Log("assetgen: ", name, " ", ms, " ms");
}
}  // namespace

void GenerateAll(const GenerateOptions& options) {
  const Output out(options.outDir);
  Fonts fonts(options.fontPath, BoldFontPathFor(options.fontPath));
  // Two independent lanes that write disjoint files: everything that draws text (the fonts
  // stay on one thread), and everything that does not.
  ParallelFor(2, [&](size_t lane) {
    if (lane == 0) {
      Step("sprite atlases", [&] { GenerateSpriteAtlases(out, fonts); });
      Step("ui atlas", [&] { GenerateUiAtlas(out, fonts); });
      Step("backgrounds", [&] { GenerateBackgrounds(out, fonts); });
    } else {
      Step("characters", [&] { GenerateCharacters(out); });
      Step("showcase", [&] { GenerateShowcase(out); });
      Step("effects", [&] { GenerateEffects(out); });
      Step("sounds", [&] { GenerateSounds(out); });
    }
  });
}

}  // namespace assetgen
