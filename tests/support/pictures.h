#pragma once
// Small encoded pictures made in the test itself: enough to tell pictures apart by colour.
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>

#include "bmp_bytes.h"  // beside this header, whichever include path found it
#include "ui/core/geometry.h"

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

}  // namespace xh::test
