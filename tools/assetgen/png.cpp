/*
 * Builds a PNG file in memory: EncodePng filters the rows into one buffer, deflates that as a
 * single zlib stream and wraps header and data with Chunk.
 */
#include "tools/assetgen/png.h"

#include <cstdlib>
#include <stdexcept>

#include <zlib.h>

namespace assetgen {
namespace {

void Put32(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xff));
}

// The CRC covers type and data but not the length. Four characters of type are read.
void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  Put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// Ties must resolve in the order a, b, c, because decoders repeat this choice. With a=10, b=20,
// c=15, p is 15 and c wins at distance 0.
uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

}  // namespace

std::string EncodePng(const Image& image) {
  const size_t stride = static_cast<size_t>(image.width) * 4;
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() != stride * image.height)
    throw std::runtime_error("EncodePng: bad image size");
  // Every row uses the Paeth filter: good on the gradients that most of the art is made of.
  std::string raw(static_cast<size_t>(image.height) * (stride + 1), '\0');
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.rgba.data() + y * stride;
    const uint8_t* up = y > 0 ? row - stride : nullptr;
    char* dst = &raw[y * (stride + 1)];
    dst[0] = 4;
    for (size_t i = 0; i < stride; ++i) {
      // Neighbours are taken from the unfiltered image, four bytes per pixel; those outside it
      // count as zero.
      const int a = i >= 4 ? row[i - 4] : 0;
      const int b = up ? up[i] : 0;
      const int c = (up && i >= 4) ? up[i - 4] : 0;
      // The difference wraps modulo 256: 5 - 250 is stored as 11.
      dst[1 + i] = static_cast<char>(static_cast<uint8_t>(row[i] - Paeth(a, b, c)));
    }
  }
  // compressBound gives the worst case; compress2 replaces packedSize with the real size, hence
  // the resize.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 2) != Z_OK)
    throw std::runtime_error("EncodePng: deflate failed");
  packed.resize(packedSize);

  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  Put32(ihdr, static_cast<uint32_t>(image.width));
  Put32(ihdr, static_cast<uint32_t>(image.height));
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", "");
  return out;
}

}  // namespace assetgen
