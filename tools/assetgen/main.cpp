// raid_assetgen --out DIR [--font PATH]: writes the generated images and sounds of the
// packaged resources under DIR.
#include <malloc.h>

#include <exception>
#include <iostream>
#include <string>

#include "engine/log.h"
#include "tools/assetgen/generate.h"

namespace {

void Usage(std::ostream& os) {
  os << "usage: raid_assetgen --out DIR [--font PATH] [--verbose]\n"
        "  --out DIR    folder that receives the generated resources\n"
        "  --font PATH  regular Noto Sans CJK collection; the bold face is looked up next to it\n"
        "               (default " << assetgen::DefaultFontPath() << ")\n"
        "  --verbose    log each family and its time\n";
}

}  // namespace

int main(int argc, char** argv) {
  // The run allocates and frees thousands of multi-megabyte canvases; keeping them on the
  // heap instead of fresh mmaps avoids a page-fault storm.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  assetgen::GenerateOptions options;
  engine::SetDebugLogEnabled(false);  // a build step prints nothing unless something is wrong
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return 0;
    }
    if (arg == "--verbose") {
      engine::SetDebugLogEnabled(true);
      continue;
    }
    if ((arg == "--out" || arg == "--font") && i + 1 < argc) {
      (arg == "--out" ? options.outDir : options.fontPath) = argv[++i];
      continue;
    }
    engine::LogError("raid_assetgen: unexpected argument '", arg, "'");
    Usage(std::cerr);
    return 2;
  }
  if (options.outDir.empty()) {
    engine::LogError("raid_assetgen: --out DIR is required");
    Usage(std::cerr);
    return 2;
  }
  try {
    assetgen::GenerateAll(options);
  } catch (const std::exception& e) {
    engine::LogError("raid_assetgen: ", e.what());
    return 1;
  }
  return 0;
}
