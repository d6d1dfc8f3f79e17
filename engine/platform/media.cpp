#include "engine/platform/media.h"

namespace engine::platform {

namespace {
// Function-local so that a platform installing itself during static
// initialisation never finds the slot uninitialised.
ImageCodec*& ImageSlot() {
  static ImageCodec* codec = nullptr;
  return codec;
}
FontRasterizer*& FontSlot() {
  static FontRasterizer* fonts = nullptr;
  return fonts;
}
}  // namespace

ImageCodec* Images() { return ImageSlot(); }
FontRasterizer* Fonts() { return FontSlot(); }

ImageCodec* InstallImageCodec(ImageCodec* codec) {
  ImageCodec* previous = ImageSlot();
  ImageSlot() = codec;
  return previous;
}

FontRasterizer* InstallFontRasterizer(FontRasterizer* fonts) {
  FontRasterizer* previous = FontSlot();
  FontSlot() = fonts;
  return previous;
}

}  // namespace engine::platform
