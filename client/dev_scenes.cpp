/*
 * Holds the fixed table of developer scenes and answers from it, so the command line check, the
 * help text and the error message name the same scenes in the same order.
 */
#include "client/dev_scenes.h"

namespace client {

namespace {
constexpr DevScene kDevScenes[] = {
    {"Battle", "two fighters on fixed attack timers until a gauge is empty, with a reset button"},
    {"Showcase", "a character's 26 animations and their effects, stepped with the arrow keys"},
    {"CharaPreview", "a flip-book character of the battle, one motion at a time"},
    {"EffectPreview", "the battle's damage number over the two fighters"},
    {"Pad", "the virtual pad moving a character; A attacks, B jumps"},
};
}  // namespace

std::span<const DevScene> DevScenes() { return kDevScenes; }

const DevScene* FindDevScene(std::string_view name) {
  for (const DevScene& scene : kDevScenes)
    if (scene.name == name) return &scene;
  return nullptr;
}

std::string DevSceneNames() {
  std::string out;
  for (const DevScene& scene : kDevScenes) {
    // The separator goes before every name but the first, so the text has no trailing comma.
    if (!out.empty()) out += ", ";
    out += scene.name;
  }
  return out;
}

}  // namespace client
