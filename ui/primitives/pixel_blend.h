#pragma once
// Rows of premultiplied 32-bit pixels blended and copied without GDI+: composition does this
// for every surface at its own size on whole pixels, most of its work.
#include <cstddef>
#include <cstdint>

namespace xh {

// Blends `width` source pixels over the target, the source scaled by `alpha` (0..255) first;
// each product of bytes is divided by 255 and rounded. A pixel left without alpha leaves the
// target alone. Where a source byte is above its alpha (not truly premultiplied) and a sum
// passes 255, the pixel's byte sums are put side by side, each carrying into the next.
void blendPixels(std::uint32_t* dst, const std::uint32_t* src, int width, std::uint32_t alpha);
// The same result, several pixels at a time where the processor allows.
void blendRow(std::uint32_t* dst, const std::uint32_t* src, int width, std::uint32_t alpha);
// blendRow on `height` rows, each the stride's pixels after the one before.
void blendRows(std::uint32_t* dst, std::ptrdiff_t dstStride, const std::uint32_t* src, std::ptrdiff_t srcStride,
               int width, int height, std::uint32_t alpha);
// Each byte of the target moved `amount` (0..255) of the way to the source's, as a blend of
// constant alpha does: (source * amount + target * (255 - amount) + 127) / 255.
void mixPixels(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t amount);
// A row copied; short rows without a library call.
void copyPixels(std::uint32_t* dst, const std::uint32_t* src, int count);
void copyRows(std::uint32_t* dst, std::ptrdiff_t dstStride, const std::uint32_t* src, std::ptrdiff_t srcStride,
              int count, int height);

}  // namespace xh
