#pragma once
// Reading the simplest Windows bitmap straight into pixels: uncompressed, 24 bits a pixel, the
// form the program writes for its own pictures. Decoding one through GDI+ costs about a
// millisecond under Wine, most of it the codec's set-up; these are only copied.
//
// Anything else (other depths, compression, colour masks, a header or pixel array that does not
// fit the bytes) is refused, and the caller decodes it the general way.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace xh {

struct PlainBmp {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // opaque BGRA, top row first, width per row
};

std::optional<PlainBmp> readPlainBmp(std::string_view bytes);

}  // namespace xh
