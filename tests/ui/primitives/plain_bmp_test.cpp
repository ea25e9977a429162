/*
 * Tests readPlainBmp against bitmaps built in memory by test::bmpBytes. Every pixel's colour comes
 * from colourAt, so each expected value is known without reading the file back. One test reads
 * well-formed files of several layouts and checks each pixel comes back opaque, in top-to-bottom
 * order. The other gives damaged or unsupported files and expects no result from any of them.
 */
#include "ui/primitives/plain_bmp.h"

#include <gtest/gtest.h>

#include "support/bmp_bytes.h"

namespace xh {
namespace {

// Each coordinate gets its own byte. For example, (2, 1) gives red 87, green 33 and blue 2 ^ 1 =
// 3, which is 0x572103. For the sizes used here every part stays below 256, so no byte spills into
// its neighbour.
std::uint32_t colourAt(int x, int y) { return static_cast<std::uint32_t>(x * 40 + 7) << 16 | static_cast<std::uint32_t>(y * 30 + 3) << 8 | static_cast<std::uint32_t>(x ^ y); }

TEST(PlainBmp, ReadsEveryRowInPlaceWhateverTheLayout) {
  // Widths whose rows need 0..3 bytes of padding, both row orders, the longer headers and a
  // gap before the pixels (a colour table a 24-bit file may carry).
  const test::BmpLayout layouts[] = {
      {1, 1}, {2, 3}, {3, 2, false}, {4, 5, false}, {5, 1, true, 108}, {6, 4, false, 124}, {3, 3, true, 40, 16},
  };
  for (const test::BmpLayout& layout : layouts) {
    SCOPED_TRACE(testing::Message() << layout.width << " x " << layout.height << (layout.topDown ? " top-down" : " bottom-up")
                                    << ", header " << layout.infoSize << ", gap " << layout.gap);
    const std::optional<PlainBmp> read = readPlainBmp(test::bmpBytes(layout, colourAt));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->width, layout.width);
    ASSERT_EQ(read->height, layout.height);
    ASSERT_EQ(read->pixels.size(), static_cast<std::size_t>(layout.width * layout.height));
    // The index is y * width + x whatever the file's row order, so pixels must be stored top row
    // first, with the alpha byte forced to 0xFF.
    for (int y = 0; y < layout.height; ++y)
      for (int x = 0; x < layout.width; ++x)
        EXPECT_EQ(read->pixels[static_cast<std::size_t>(y * layout.width + x)], 0xFF000000u | colourAt(x, y)) << x << ", " << y;
  }
}

// Overwrites four bytes at `at`, low byte first, as BMP headers store their numbers. The offsets
// the cases use are 10 (start of the pixels), 14 (info header size), 18 (width) and 22 (height),
// and each lies inside the headers of `plain`.
std::string withWord(std::string bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 255);
  return bytes;
}

TEST(PlainBmp, RefusesWhatItDoesNotReadWithoutReadingPastTheBytes) {
  const std::string plain = test::bmpBytes({5, 4}, colourAt);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Each case breaks one thing in an otherwise readable 5 x 4 file. "Rows that overflow 32 bits"
  // makes a width of 0x40000000 whose row bytes at 24 bits a pixel no longer fit in 32 bits.
  // "Huge" asks for far more pixel bytes than the file holds.
  const Case cases[] = {
      {"empty", ""},
      {"not a bitmap", "PK" + plain.substr(2)},
      {"headers cut short", plain.substr(0, 50)},
      {"last row cut short", plain.substr(0, plain.size() - 1)},
      {"32 bits a pixel", test::bmpBytes({5, 4, true, 40, 0, 32}, colourAt)},
      {"run-length compressed", test::bmpBytes({5, 4, true, 40, 0, 24, 1}, colourAt)},
      {"colour masks", test::bmpBytes({5, 4, true, 40, 0, 24, 3}, colourAt)},
      {"OS/2 header", withWord(plain, 14, 12)},
      {"header longer than the file", withWord(plain, 14, 124)},
      {"pixels inside the headers", withWord(plain, 10, 20)},
      {"pixels past the end", withWord(plain, 10, 0xFFFFFFF0u)},
      {"no width", withWord(plain, 18, 0)},
      {"negative width", withWord(plain, 18, 0xFFFFFFFBu)},
      {"no height", withWord(plain, 22, 0)},
      {"most negative height", withWord(plain, 22, 0x80000000u)},
      {"huge, with few bytes", withWord(withWord(plain, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF)},
      {"rows that overflow 32 bits", withWord(withWord(plain, 18, 0x40000000), 22, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(readPlainBmp(c.bytes));
  }
  // A file longer than its pixels is read: the extra bytes are ignored as Windows ignores them.
  EXPECT_TRUE(readPlainBmp(plain + "trailing"));
}

}  // namespace
}  // namespace xh
