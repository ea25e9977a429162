#include "ui/primitives/pixel_blend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace xh {
namespace {

// x * y / 255 rounded half up, written apart from the engine's shift-and-add form.
std::uint32_t divided(std::uint32_t x, std::uint32_t y) { return (2 * x * y + 255) / 510; }

std::uint32_t byteOf(std::uint32_t pixel, int index) { return (pixel >> (8 * index)) & 255; }

TEST(PixelBlend, APremultipliedPixelIsScaledThenLaidOverTheTarget) {
  // Every source alpha with every colour byte it allows, over a spread of target bytes, at
  // the control alphas composition meets most.
  const std::uint32_t targets[] = {0x00000000u, 0xFFFFFFFFu, 0xFF4080C0u, 0x80402010u, 0x7F7F7F7Fu};
  for (const std::uint32_t alpha : {255u, 254u, 128u, 127u, 1u, 0u}) {
    for (std::uint32_t a = 0; a < 256; ++a) {
      for (std::uint32_t c = 0; c <= a; ++c) {
        const std::uint32_t source = a << 24 | c << 16 | (a - c) << 8 | c / 2;
        for (const std::uint32_t target : targets) {
          std::uint32_t got = target;
          blendPixels(&got, &source, 1, alpha);
          const std::uint32_t scaledAlpha = divided(a, alpha);
          std::uint32_t expected = target;
          if (scaledAlpha != 0) {
            expected = 0;
            for (int i = 0; i < 4; ++i) {
              expected |= (divided(byteOf(source, i), alpha) + divided(byteOf(target, i), 255 - scaledAlpha)) << (8 * i);
            }
          }
          ASSERT_EQ(got, expected) << std::hex << "source " << source << " target " << target << " alpha "
                                   << alpha;
        }
      }
    }
  }
}

TEST(PixelBlend, RowsGiveWhatEachPixelBlendedAloneGives) {
  // Rows of every length up to past four groups of eight and a tail, mixing clear, opaque,
  // translucent, clear-but-coloured and not truly premultiplied pixels, so each group of the
  // wide paths (eight and four at a time) meets every mixture, including the ones it must hand
  // back to the plain path.
  std::uint32_t seed = 7;
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  const auto pixel = [&]() -> std::uint32_t {
    const std::uint32_t a = next() % 256;
    switch (next() % 6) {
      case 0: return 0;
      case 1: return 0xFF000000u | (next() & 0xFFFFFFu);
      case 2: return next() & 0x00FFFFFFu;              // clear, yet coloured
      case 3: return a << 24 | (next() & 0xFFFFFFu);    // bytes above the alpha
      default: return a << 24 | (next() % (a + 1)) << 16 | (next() % (a + 1)) << 8 | next() % (a + 1);
    }
  };
  for (const std::uint32_t alpha : {255u, 200u, 128u, 3u, 1u, 0u}) {
    for (int width = 0; width <= 37; ++width) {
      for (int round = 0; round < 120; ++round) {
        std::vector<std::uint32_t> source(static_cast<std::size_t>(width)), wide(source.size()), plain;
        for (std::size_t i = 0; i < source.size(); ++i) {
          source[i] = pixel();
          wide[i] = next() % 3 == 0 ? 0xFF000000u | next() : next() << 8 | next();
        }
        plain = wide;
        blendRow(wide.data(), source.data(), width, alpha);
        for (int i = 0; i < width; ++i) blendPixels(&plain[static_cast<std::size_t>(i)], &source[static_cast<std::size_t>(i)], 1, alpha);
        ASSERT_EQ(wide, plain) << "width " << width << " alpha " << alpha << " round " << round;
      }
    }
  }
}

TEST(PixelBlend, ABoxIsItsRowsBlendedOneByOneAndNothingBesideIt) {
  // A box inside larger buffers, as composition blends a surface into the frame: each row
  // starts its stride after the last, and the pixels around the box keep their values.
  constexpr int kFrameWidth = 29, kFrameHeight = 9, kSourceWidth = 21;
  for (const int width : {1, 4, 11, 17}) {
    for (const std::uint32_t alpha : {255u, 77u}) {
      std::vector<std::uint32_t> frame(kFrameWidth * kFrameHeight), source(kSourceWidth * 7);
      for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint32_t>(i * 2246822519u);
      for (std::size_t i = 0; i < source.size(); ++i) {
        const std::uint32_t a = (i * 37) % 256;
        source[i] = a << 24 | (a / 2) << 16 | (a / 3) << 8 | a / 5;
      }
      std::vector<std::uint32_t> expected = frame;
      for (int y = 0; y < 6; ++y) {
        blendPixels(&expected[static_cast<std::size_t>((2 + y) * kFrameWidth + 3)],
                    &source[static_cast<std::size_t>((1 + y) * kSourceWidth + 2)], width, alpha);
      }
      blendRows(&frame[2 * kFrameWidth + 3], kFrameWidth, &source[kSourceWidth + 2], kSourceWidth, width, 6, alpha);
      EXPECT_EQ(frame, expected) << "width " << width << " alpha " << alpha;
    }
  }
}

TEST(PixelBlend, AMixMovesEveryByteTheGivenWayTowardTheSource) {
  for (const std::uint32_t amount : {0u, 1u, 64u, 127u, 128u, 200u, 254u, 255u}) {
    for (const int count : {0, 1, 3, 4, 5, 17, 742}) {
      SCOPED_TRACE(testing::Message() << "amount " << amount << ", count " << count);
      std::vector<std::uint32_t> source(static_cast<std::size_t>(count) + 2), target(source.size());
      for (std::size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<std::uint32_t>(i * 2654435761u) ^ 0xFF00FF00u;
        target[i] = static_cast<std::uint32_t>(i * 40503u + 7u) * 2246822519u;
      }
      if (count > 1) source[1] = 0xFFFFFFFFu, target[1] = 0;  // the extremes
      const std::vector<std::uint32_t> before = target;
      mixPixels(target.data() + 1, source.data() + 1, count, amount);
      EXPECT_EQ(target.front(), before.front());
      EXPECT_EQ(target.back(), before.back());
      for (int i = 1; i <= count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        for (int b = 0; b < 4; ++b) {
          const std::uint32_t want =
              (byteOf(source[k], b) * amount + byteOf(before[k], b) * (255 - amount) + 127) / 255;
          ASSERT_EQ(byteOf(target[k], b), want) << "pixel " << i << ", byte " << b;
        }
      }
    }
  }
}

TEST(PixelBlend, RowsAreCopiedWholeAndNothingPastThem) {
  for (const int count : {0, 1, 3, 4, 5, 24, 255, 256, 257, 742}) {
    SCOPED_TRACE(count);
    std::vector<std::uint32_t> source(static_cast<std::size_t>(count) + 2), target(source.size(), 0xDEADBEEFu);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint32_t>(i * 2654435761u);
    copyPixels(target.data() + 1, source.data() + 1, count);
    EXPECT_EQ(target.front(), 0xDEADBEEFu);
    EXPECT_EQ(target.back(), 0xDEADBEEFu);
    for (int i = 1; i <= count; ++i) ASSERT_EQ(target[static_cast<std::size_t>(i)], source[static_cast<std::size_t>(i)]);
  }
  // A box of rows: three rows of five from a buffer nine wide into one seven wide.
  std::vector<std::uint32_t> source(9 * 4), target(7 * 4, 0);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint32_t>(i + 1);
  copyRows(&target[7 + 1], 7, &source[9 + 2], 9, 5, 3);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 7; ++x) {
      const bool inside = y >= 1 && x >= 1 && x < 6;
      EXPECT_EQ(target[static_cast<std::size_t>(y * 7 + x)], inside ? source[static_cast<std::size_t>(y * 9 + x + 1)] : 0u)
          << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace xh
