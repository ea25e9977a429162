/*
 * Checks a byte string against the one bitmap layout it accepts, then copies its rows into a
 * PlainBmp. Any other layout gives nullopt. The helpers read header fields little-endian.
 * Signature, info header size, planes, depth, compression, dimensions, pixel count and array
 * bounds are all checked before any memory is allocated.
 */
#include "ui/primitives/plain_bmp.h"

#include <cstddef>

namespace xh {
namespace {

// Bytes are assembled least significant first, so the bytes 01 00 00 00 give 1.
std::uint32_t u32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

std::uint16_t u16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}

constexpr std::size_t kFileHeader = 14;
// The info headers that carry a plain 24-bit picture: BITMAPINFOHEADER, V4 and V5.
constexpr std::uint32_t kInfoSizes[] = {40, 108, 124};
constexpr std::uint32_t kUncompressed = 0;
// Larger pictures go the general way; nothing the program draws comes near.
constexpr std::int64_t kMostPixels = 16 * 1024 * 1024;

}  // namespace

std::optional<PlainBmp> readPlainBmp(std::string_view b) {
  // 54 bytes are the file header plus the smallest info header, and every fixed field read below
  // lies inside them.
  if (b.size() < kFileHeader + 40 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  const std::uint32_t offset = u32(b, 10);
  const std::uint32_t info = u32(b, 14);
  bool knownInfo = false;
  for (std::uint32_t size : kInfoSizes) knownInfo = knownInfo || info == size;
  if (!knownInfo || b.size() < kFileHeader + info) return std::nullopt;
  const auto width = static_cast<std::int32_t>(u32(b, 18));
  const auto rawHeight = static_cast<std::int32_t>(u32(b, 22));
  if (u16(b, 26) != 1 || u16(b, 28) != 24 || u32(b, 30) != kUncompressed) return std::nullopt;
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) return std::nullopt;
  const bool topDown = rawHeight < 0;
  const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
  if (static_cast<std::int64_t>(width) * height > kMostPixels) return std::nullopt;
  // Rows are padded to four bytes: width 5 needs 15 bytes, rounded up to 16.
  const std::int64_t rowBytes = (static_cast<std::int64_t>(width) * 3 + 3) & ~std::int64_t{3};
  if (offset < kFileHeader + info || static_cast<std::int64_t>(offset) + rowBytes * height >
                                         static_cast<std::int64_t>(b.size())) {
    return std::nullopt;
  }

  PlainBmp out;
  out.width = width;
  out.height = static_cast<int>(height);
  out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::int64_t y = 0; y < height; ++y) {
    // A bottom-up file stores the last row first, so output row y comes from stored row
    // height-1-y.
    const std::int64_t stored = topDown ? y : height - 1 - y;
    const auto* src = reinterpret_cast<const unsigned char*>(b.data()) + offset + stored * rowBytes;
    std::uint32_t* dst = out.pixels.data() + y * width;
    for (std::int32_t x = 0; x < width; ++x, src += 3) {
      // Stored bytes run blue, green, red, and are packed with full alpha as 0xFFRRGGBB.
      dst[x] = 0xFF000000u | static_cast<std::uint32_t>(src[2]) << 16 | static_cast<std::uint32_t>(src[1]) << 8 | src[0];
    }
  }
  return out;
}

}  // namespace xh
