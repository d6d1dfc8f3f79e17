// Small value types of the 2D engine. Screen space is y-down: (0,0) is the
// top-left corner of the 1080 x 1920 design canvas.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // Component by component, not a dot product; used to apply sizes and scales per axis.
  constexpr Vector2 operator*(Vector2 o) const { return {x * o.x, y * o.y}; }
  constexpr bool operator==(const Vector2&) const = default;
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  float Length() const { return std::sqrt(x * x + y * y); }
  // t is not clamped: values outside 0 to 1 extrapolate beyond a or b.
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr bool operator==(const Vector3&) const = default;
};

struct Color {
  // A default color is opaque white, not transparent.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // From 0xRRGGBB or 0xRRGGBBAA written as text "#RRGGBB" / "#RRGGBBAA"; false on bad text.
  static bool FromHex(const char* text, Color& out);
  uint8_t R8() const { return To8(r); }
  uint8_t G8() const { return To8(g); }
  uint8_t B8() const { return To8(b); }
  uint8_t A8() const { return To8(a); }
  // Clamped first so the cast cannot wrap, then rounded to nearest: 0.5 gives 127.5 and so 128.
  static uint8_t To8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr bool operator==(const Rect&) const = default;
  // The right and bottom edges are outside, so a point on the border shared by two adjacent rects
  // belongs to one of them. A rect of zero width or height contains nothing.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  constexpr Vector2 Center() const { return {x + w / 2, y + h / 2}; }
  Rect Intersect(const Rect& o) const {
    float l = std::max(x, o.x), t = std::max(y, o.y);
    float r = std::min(x + w, o.x + o.w), b = std::min(y + h, o.y + o.h);
    // Without overlap the size becomes 0 rather than negative: spans 0 to 10 and 20 to 25 give l =
    // 20, r = 10 and width 0.
    return {l, t, std::max(0.f, r - l), std::max(0.f, b - t)};
  }
};

inline constexpr float kDesignWidth = 1080.f;
inline constexpr float kDesignHeight = 1920.f;

}  // namespace engine
