#pragma once
// Colour words and float rectangles: the engine's platform-neutral vocabulary.
// Rectangles are position plus size, in client pixels of the host window.
#include <cmath>
#include <cstdint>
#include <optional>

namespace xh {

// ARGB as GDI+ wants it: alpha 24-31, red 16-23, green 8-15, blue 0-7.
using ColourWord = std::uint32_t;
// A Windows RGB value: red 0-7, green 8-15, blue 16-23.
using RgbValue = std::uint32_t;

constexpr RgbValue rgb(int r, int g, int b) {
  return static_cast<RgbValue>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}

// A missing alpha, or 255, becomes 254: the engine keeps 255 free so that a fully opaque
// surface can be told apart from one painted by a control.
constexpr ColourWord argb(RgbValue colour, std::optional<int> alpha = std::nullopt) {
  std::uint32_t a = 254;
  if (alpha && *alpha != 255) a = static_cast<std::uint32_t>(*alpha) & 255u;
  return (a << 24) | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

constexpr int alphaOf(ColourWord c) { return static_cast<int>(c >> 24); }
constexpr int redOf(ColourWord c) { return static_cast<int>((c >> 16) & 255); }
constexpr int greenOf(ColourWord c) { return static_cast<int>((c >> 8) & 255); }
constexpr int blueOf(ColourWord c) { return static_cast<int>(c & 255); }

struct RectF {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const RectF&) const = default;
  constexpr float right() const { return x + width; }
  constexpr float bottom() const { return y + height; }
};

constexpr RectF rectF(int x, int y, int width, int height) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
          static_cast<float>(height)};
}

constexpr RectF rectFromEdges(float left, float top, float right, float bottom) {
  return {left, top, right - left, bottom - top};
}

inline constexpr float kRectTolerance = 1e-7f;

// Half-open: the left and top edges are inside, the right and bottom edges are not.
constexpr bool pointInRect(const RectF& r, float x, float y) {
  return x - r.x >= -kRectTolerance && y - r.y >= -kRectTolerance &&
         (r.x + r.width) - x > kRectTolerance && (r.y + r.height) - y > kRectTolerance;
}

// Strict: rectangles that only share an edge do not overlap.
constexpr bool rectsOverlap(const RectF& a, const RectF& b) {
  return (b.x + b.width) - a.x > kRectTolerance && (a.x + a.width) - b.x > kRectTolerance &&
         (a.y + a.height) - b.y > kRectTolerance && (b.y + b.height) - a.y > kRectTolerance;
}

// std::floor and std::ceil for floats, done inline: the library's are calls (into msvcrt under
// MinGW) and composing one small area asks for a dozen. The same values, a zero's sign aside.
inline float floorPixel(float v) {
  if (!(std::fabs(v) < 8388608.0f)) return v;  // whole already, infinite or NaN
  const float t = static_cast<float>(static_cast<std::int32_t>(v));
  return t > v ? t - 1.0f : t;
}
inline float ceilPixel(float v) {
  if (!(std::fabs(v) < 8388608.0f)) return v;
  const float t = static_cast<float>(static_cast<std::int32_t>(v));
  return t < v ? t + 1.0f : t;
}
inline bool isWholePixel(float v) { return v == floorPixel(v); }
// Every edge on a pixel boundary: such a rectangle can be copied pixel for pixel.
inline bool onWholePixels(const RectF& r) {
  return isWholePixel(r.x) && isWholePixel(r.y) && isWholePixel(r.width) && isWholePixel(r.height);
}

// The rectangle scaled by sx and sy when every edge then lands on a whole pixel (within float
// error, snapped): such a part of a scaled surface can be written pixel for pixel.
inline std::optional<RectF> scaledOnWholePixels(const RectF& r, float sx, float sy) {
  const float edges[4] = {r.x * sx, r.y * sy, r.right() * sx, r.bottom() * sy};
  float whole[4];
  for (int i = 0; i < 4; ++i) {
    whole[i] = floorPixel(edges[i] + 0.5f);
    if (std::fabs(whole[i] - edges[i]) > 1e-3f) return std::nullopt;
  }
  return RectF{whole[0], whole[1], whole[2] - whole[0], whole[3] - whole[1]};
}

// The intersection, or an empty rectangle at (0, 0) when there is none.
constexpr RectF intersectRects(const RectF& a, const RectF& b) {
  float l = a.x > b.x ? a.x : b.x;
  float t = a.y > b.y ? a.y : b.y;
  float r = a.right() < b.right() ? a.right() : b.right();
  float btm = a.bottom() < b.bottom() ? a.bottom() : b.bottom();
  if (r <= l || btm <= t) return {};
  return {l, t, r - l, btm - t};
}

// The smallest rectangle holding both; an empty one counts as nothing.
constexpr RectF unionRects(const RectF& a, const RectF& b) {
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  float l = a.x < b.x ? a.x : b.x;
  float t = a.y < b.y ? a.y : b.y;
  float r = a.right() > b.right() ? a.right() : b.right();
  float btm = a.bottom() > b.bottom() ? a.bottom() : b.bottom();
  return {l, t, r - l, btm - t};
}

// Mouse coordinates: x in the signed low word, y in what lies above it. Handlers read them
// through MouseAt (input_args.h).
constexpr int loWord(std::intptr_t v) { return static_cast<std::int16_t>(v & 0xFFFF); }
constexpr int hiWord(std::intptr_t v) { return static_cast<std::int16_t>((v >> 16) & 0xFFFF); }

}  // namespace xh
