#include "ui/core/pixel_blend.h"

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
  // Rows of every length up to past four groups and a tail, mixing clear, opaque, translucent,
  // clear-but-coloured and not truly premultiplied pixels, so each group of the wide path
  // meets every mixture, including the ones it must hand back to the plain path.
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
    for (int width = 0; width <= 19; ++width) {
      for (int round = 0; round < 200; ++round) {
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
}

}  // namespace
}  // namespace xh
