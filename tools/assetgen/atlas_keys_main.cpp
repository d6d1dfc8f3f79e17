// raid_atlas_keys_gen FILE: writes the game's atlas key header from the sprite atlas lists.
// An unchanged header is left untouched, so that rebuilding this tool recompiles nothing.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/assetgen/atlas_keys_header.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: raid_atlas_keys_gen FILE\n";
    return 2;
  }
  const std::filesystem::path file = argv[1];
  try {
    const std::string text = assetgen::AtlasKeysHeader(assetgen::SpriteAtlasLists());
    std::ifstream in(file, std::ios::binary);
    std::ostringstream old;
    old << in.rdbuf();
    if (in && old.str() == text) return 0;
    in.close();
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    const std::filesystem::path partial = file.string() + ".partial";
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out << text;
      if (!out.flush()) throw std::runtime_error("cannot write " + partial.string());
    }
    std::filesystem::rename(partial, file);  // a build never sees half a header
  } catch (const std::exception& e) {
    std::cerr << "raid_atlas_keys_gen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
