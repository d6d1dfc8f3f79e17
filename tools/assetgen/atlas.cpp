/*
 * Collects named images and writes them as one texture plus a JSON list of their rectangles. Add
 * only stores sprites; Write does the packing, copies the pixels and emits both outputs from the
 * same positions. Packing works on a sorted list of indices, so the stored sprites keep the order
 * they were added in.
 */
#include "tools/assetgen/atlas.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace assetgen {

void AtlasBuilder::Add(std::string name, Image image, std::optional<std::array<int, 4>> border) {
  for (const Sprite& s : sprites_)
    if (s.name == name) throw std::runtime_error("sprite added twice: " + name);
  sprites_.push_back({std::move(name), std::move(image), border});
}

void AtlasBuilder::Write(const Output& out, const std::string& resource) const {
  if (sprites_.empty()) throw std::runtime_error("empty atlas: " + resource);
  // Shelf packing, tallest first; the width aims at a roughly square texture.
  std::vector<size_t> order(sprites_.size());
  std::iota(order.begin(), order.end(), 0);
  // The stable sort keeps sprites of equal height in the order they were added, so the same input
  // packs the same way each time.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return sprites_[a].image.height > sprites_[b].image.height; });
  const int pad = padding_;
  double area = 0;
  int widest = 0;
  for (const Sprite& s : sprites_) {
    area += double(s.image.width + 2 * pad) * (s.image.height + 2 * pad);
    widest = std::max(widest, s.image.width + 2 * pad);
  }
  // The 5% extra allows for gaps on the shelves, and the root is rounded up to a multiple of 4.
  // Four 60x60 sprites with padding 2 cover 16384 pixels: the root of 17203 is about 131.2, giving
  // width 132 and two sprites per shelf. A wider single sprite overrides this, so a sprite always
  // fits on an empty shelf.
  const int width = std::max(widest, static_cast<int>(std::ceil(std::sqrt(area * 1.05) / 4.0)) * 4);

  std::vector<std::array<int, 2>> pos(sprites_.size());
  int x = 0, y = 0, shelf = 0;
  for (size_t i : order) {
    const Image& img = sprites_[i].image;
    const int w = img.width + 2 * pad, h = img.height + 2 * pad;
    if (x + w > width) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    // The stored position is that of the sprite itself, inside its padding; the JSON rectangle
    // uses it unchanged.
    pos[i] = {x + pad, y + pad};
    x += w;
    shelf = std::max(shelf, h);
  }
  const int height = y + shelf;

  Image atlas{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0)};
  for (size_t i = 0; i < sprites_.size(); ++i) {
    const Image& img = sprites_[i].image;
    for (int dy = -pad; dy < img.height + pad; ++dy) {
      for (int dx = -pad; dx < img.width + pad; ++dx) {
        // Offsets in the padding are clamped to the nearest edge pixel, which fills the border and
        // the sprite in one loop.
        const uint8_t* src = img.At(std::clamp(dx, 0, img.width - 1), std::clamp(dy, 0, img.height - 1));
        uint8_t* dst = &atlas.rgba[(static_cast<size_t>(pos[i][1] + dy) * width + pos[i][0] + dx) * 4];
        std::copy(src, src + 4, dst);
      }
    }
  }
  out.WritePng(resource, atlas);

  // One sprite per line: readable in a diff, small on disk.
  std::string text = "{\n \"type\": \"SpriteAtlas\",\n \"texture\": " + nlohmann::json(resource).dump() +
                     ",\n \"sprites\": [\n";
  for (size_t i = 0; i < sprites_.size(); ++i) {
    nlohmann::ordered_json s;
    s["name"] = sprites_[i].name;
    s["rect"] = {pos[i][0], pos[i][1], sprites_[i].image.width, sprites_[i].image.height};
    // The key is left out when no border was given, rather than written as null.
    if (sprites_[i].border) s["border"] = *sprites_[i].border;
    text += "  " + s.dump() + (i + 1 < sprites_.size() ? ",\n" : "\n");
  }
  text += " ]\n}\n";
  out.WriteBytes(resource, "json", text);
}

}  // namespace assetgen
