#pragma once
// Small encoded pictures made in the test itself: enough to tell pictures apart by colour.
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>

#include "ui/core/geometry.h"

namespace xh::test {

// A 24-bit BMP file whose pixel (x, y) (top-down) has the colour colourAt gives.
inline std::string encodedBmp(int width, int height, const std::function<RgbValue(int, int)>& colourAt) {
  const int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = -height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * height);
  std::string bytes(file.bfSize, '\0');
  std::memcpy(bytes.data(), &file, sizeof file);
  std::memcpy(bytes.data() + sizeof file, &info, sizeof info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const RgbValue c = colourAt(x, y);
      char* p = bytes.data() + file.bfOffBits + y * stride + x * 3;
      p[0] = static_cast<char>((c >> 16) & 255);  // blue first
      p[1] = static_cast<char>((c >> 8) & 255);
      p[2] = static_cast<char>(c & 255);
    }
  }
  return bytes;
}

inline std::string solidPicture(int width, int height, RgbValue colour) {
  return encodedBmp(width, height, [colour](int, int) { return colour; });
}

// Columns left of `split` in one colour, the rest in another.
inline std::string twoTonePicture(int width, int height, int split, RgbValue left, RgbValue right) {
  return encodedBmp(width, height, [=](int x, int) { return x < split ? left : right; });
}

}  // namespace xh::test
