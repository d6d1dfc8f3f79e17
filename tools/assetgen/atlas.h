// Packs sprites into one texture and writes it with its sprite list.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/output.h"

namespace assetgen {

class AtlasBuilder {
 public:
  // `padding` pixels around each sprite are filled with copies of its edge pixels, so that
  // filtering at a sprite's edge never picks up its neighbour.
  explicit AtlasBuilder(int padding = 2) : padding_(padding) {}

  void Add(std::string name, Image image, std::optional<std::array<int, 4>> border = std::nullopt);
  size_t Count() const { return sprites_.size(); }

  // Writes `<resource>.png` and `<resource>.json`; the JSON lists the sprites in the order
  // they were added.
  void Write(const Output& out, const std::string& resource) const;

 private:
  struct Sprite {
    std::string name;
    Image image;
    std::optional<std::array<int, 4>> border;
  };
  int padding_;
  std::vector<Sprite> sprites_;
};

}  // namespace assetgen
