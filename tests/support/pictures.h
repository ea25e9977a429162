#pragma once
// Small encoded pictures made in the test itself: enough to tell pictures apart by colour.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bmp_bytes.h"  // beside this header, whichever include path found it
#include "ui/primitives/geometry.h"

namespace xh::test {

// A 24-bit BMP file whose pixel (x, y) (top-down) has the colour colourAt gives.
inline std::string encodedBmp(int width, int height, const std::function<RgbValue(int, int)>& colourAt) {
  return bmpBytes({width, height}, [&](int x, int y) {
    const RgbValue c = colourAt(x, y);  // 0x00BBGGRR
    return (c & 255) << 16 | (c & 0xFF00) | ((c >> 16) & 255);
  });
}

inline std::string solidPicture(int width, int height, RgbValue colour) {
  return encodedBmp(width, height, [colour](int, int) { return colour; });
}

// Columns left of `split` in one colour, the rest in another.
inline std::string twoTonePicture(int width, int height, int split, RgbValue left, RgbValue right) {
  return encodedBmp(width, height, [=](int x, int) { return x < split ? left : right; });
}

// Rows in equal bands, one colour each, top first: a strip of state skins.
inline std::string bandedPicture(int width, int height, const std::vector<RgbValue>& bands) {
  const auto count = static_cast<int>(bands.size());
  return encodedBmp(width, height, [&](int, int y) { return bands[static_cast<std::size_t>(y * count / height)]; });
}

// From `top` to `bottom` down the rows: a window skin or a strip behind a panel.
inline std::string gradientPicture(int width, int height, RgbValue top, RgbValue bottom) {
  return encodedBmp(width, height, [=](int, int y) {
    const auto mix = [&](int shift) {
      const int a = static_cast<int>((top >> shift) & 255), b = static_cast<int>((bottom >> shift) & 255);
      return static_cast<RgbValue>(a + (b - a) * y / std::max(1, height - 1)) << shift;
    };
    return mix(0) | mix(8) | mix(16);
  });
}

// `fill` inside a one-pixel `edge`: a button face, a tab or a placeholder in one look.
inline std::string facePicture(int width, int height, RgbValue fill, RgbValue edge) {
  return encodedBmp(width, height, [=](int x, int y) {
    return x == 0 || y == 0 || x == width - 1 || y == height - 1 ? edge : fill;
  });
}

}  // namespace xh::test
