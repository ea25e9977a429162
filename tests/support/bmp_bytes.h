#pragma once
// Windows bitmap files written byte by byte, in any of the layouts a reader has to accept or
// refuse. No windows.h: the native tests use it too.
#include <cstdint>
#include <functional>
#include <string>

namespace xh::test {

struct BmpLayout {
  int width = 1, height = 1;
  bool topDown = true;
  std::uint32_t infoSize = 40;  // 40, 108 or 124 for the headers Windows knows
  std::uint32_t gap = 0;        // bytes between the headers and the pixels
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
};

// Pixel (x, y), top row first, has the colour rgbAt gives as 0xRRGGBB.
inline std::string bmpBytes(const BmpLayout& layout, const std::function<std::uint32_t(int, int)>& rgbAt) {
  const int bytesPerPixel = layout.bits / 8;
  const int stride = (layout.width * bytesPerPixel + 3) & ~3;
  const std::uint32_t offset = 14 + layout.infoSize + layout.gap;
  std::string out(offset + static_cast<std::size_t>(stride) * static_cast<std::size_t>(layout.height), '\0');
  const auto put = [&out](std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 255);
  };
  out[0] = 'B';
  out[1] = 'M';
  put(2, static_cast<std::uint32_t>(out.size()), 4);
  put(10, offset, 4);
  put(14, layout.infoSize, 4);
  put(18, static_cast<std::uint32_t>(layout.width), 4);
  put(22, static_cast<std::uint32_t>(layout.topDown ? -layout.height : layout.height), 4);
  put(26, 1, 2);
  put(28, layout.bits, 2);
  put(30, layout.compression, 4);
  put(34, static_cast<std::uint32_t>(stride * layout.height), 4);
  for (int y = 0; y < layout.height; ++y) {
    const int stored = layout.topDown ? y : layout.height - 1 - y;
    for (int x = 0; x < layout.width; ++x) {
      const std::uint32_t c = rgbAt(x, y);
      put(offset + static_cast<std::size_t>(stored) * static_cast<std::size_t>(stride) +
              static_cast<std::size_t>(x * bytesPerPixel),
          c | (bytesPerPixel == 4 ? 0xFF000000u : 0u), bytesPerPixel);
    }
  }
  return out;
}

}  // namespace xh::test
