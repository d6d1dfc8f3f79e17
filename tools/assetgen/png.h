// PNG encoding of straight-alpha RGBA8 images.
//
// Our own small encoder instead of IMG_SavePNG: the atlases and backgrounds are tens of
// megapixels per run, and a fixed row filter with a fast deflate level keeps the clean
// build's asset step short at a modest cost in file size.
#pragma once

#include <string>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// Returns the bytes of a complete PNG file (colour type 6, 8 bits per channel).
std::string EncodePng(const Image& image);

}  // namespace assetgen
