#include "ui/core/pixel_blend.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define XH_BLEND_SSE2 1
#else
#define XH_BLEND_SSE2 0
#endif

namespace xh {

namespace {

// x * y / 255, rounded, for bytes.
inline std::uint32_t mulDiv255(std::uint32_t x, std::uint32_t y) {
  const std::uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// mulDiv255 on the two bytes of 0x00XX00YY at once: each product stays below 65536, so the
// halves never reach each other and every byte gets exactly what mulDiv255 gives it.
inline std::uint32_t mulDiv255Pair(std::uint32_t pair, std::uint32_t y) {
  const std::uint32_t t = pair * y + 0x00800080u;
  return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline std::uint32_t scalePixel(std::uint32_t p, std::uint32_t a) {
  return mulDiv255Pair(p & 0x00FF00FFu, a) | (mulDiv255Pair((p >> 8) & 0x00FF00FFu, a) << 8);
}

// Source over destination for premultiplied pixels, the source alpha neither 0 nor 255.
inline std::uint32_t overPixel(std::uint32_t p, std::uint32_t d) {
  const std::uint32_t k = 255 - (p >> 24);
  const std::uint32_t low = (p & 0x00FF00FFu) + mulDiv255Pair(d & 0x00FF00FFu, k);
  const std::uint32_t high = ((p >> 8) & 0x00FF00FFu) + mulDiv255Pair((d >> 8) & 0x00FF00FFu, k);
  if (((low | high) & 0xFF00FF00u) == 0) return low | (high << 8);
  // A source byte above its alpha (not truly premultiplied) overflows; bytes then combine bitwise.
  return (((p >> 24) + mulDiv255(d >> 24, k)) << 24) | ((((p >> 16) & 255) + mulDiv255((d >> 16) & 255, k)) << 16) |
         ((((p >> 8) & 255) + mulDiv255((d >> 8) & 255, k)) << 8) | ((p & 255) + mulDiv255(d & 255, k));
}

#if XH_BLEND_SSE2
// mulDiv255 on eight 16-bit lanes of bytes: (x * y + 128) * 257 >> 16 is exactly it.
inline __m128i mulDiv255Lanes(__m128i x, __m128i y) {
  return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Each pixel's alpha in all four of its lanes.
inline __m128i alphaLanes(__m128i pixels) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xFF), 0xFF); }

// Two pixels widened to 16-bit lanes, none with alpha 0, blended as overPixel does.
inline __m128i overLanes(__m128i source, __m128i target) {
  return _mm_add_epi16(source, mulDiv255Lanes(target, _mm_sub_epi16(_mm_set1_epi16(255), alphaLanes(source))));
}

// The same for a source scaled by `alpha` first; a pixel whose alpha becomes 0 leaves the
// target as it is, whatever its colour bytes hold.
inline __m128i scaledOverLanes(__m128i source, __m128i target, __m128i alpha) {
  source = mulDiv255Lanes(source, alpha);
  const __m128i untouched = _mm_cmpeq_epi16(alphaLanes(source), _mm_setzero_si128());
  return _mm_or_si128(_mm_and_si128(untouched, target), _mm_andnot_si128(untouched, overLanes(source, target)));
}
#endif

}  // namespace

void blendPixels(std::uint32_t* dst, const std::uint32_t* src, int width, std::uint32_t alpha) {
  if (alpha == 255) {
    for (int i = 0; i < width; ++i) {
      const std::uint32_t p = src[i];
      if (p >= 0xFF000000u) {
        dst[i] = p;
      } else if (p >> 24) {
        dst[i] = overPixel(p, dst[i]);
      }
    }
    return;
  }
  for (int i = 0; i < width; ++i) {
    const std::uint32_t p = scalePixel(src[i], alpha);
    if (p >= 0xFF000000u) {
      dst[i] = p;
    } else if (p >> 24) {
      dst[i] = overPixel(p, dst[i]);
    }
  }
}

void blendRow(std::uint32_t* dst, const std::uint32_t* src, int width, std::uint32_t alpha) {
#if XH_BLEND_SSE2
  const __m128i zero = _mm_setzero_si128(), alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i scale = _mm_set1_epi16(static_cast<short>(alpha)), byteMax = _mm_set1_epi16(255);
  const bool scaled = alpha != 255;
  int i = 0;
  for (; i + 4 <= width; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i sourceAlpha = _mm_and_si128(s, alphaByte);
    const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(sourceAlpha, zero));
    if (clear == 0xFFFF) continue;
    if (!scaled && _mm_movemask_epi8(_mm_cmpeq_epi32(sourceAlpha, alphaByte)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
      continue;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i sLow = _mm_unpacklo_epi8(s, zero), sHigh = _mm_unpackhi_epi8(s, zero);
    const __m128i dLow = _mm_unpacklo_epi8(d, zero), dHigh = _mm_unpackhi_epi8(d, zero);
    __m128i low, high;
    if (scaled || clear) {
      // A pixel without alpha (given or after scaling) must keep the target's bytes.
      low = scaledOverLanes(sLow, dLow, scaled ? scale : byteMax);
      high = scaledOverLanes(sHigh, dHigh, scaled ? scale : byteMax);
    } else {
      low = overLanes(sLow, dLow);
      high = overLanes(sHigh, dHigh);
    }
    // Lanes hold at most 510, so a byte overflowed exactly when the two halves together do.
    if (_mm_movemask_epi8(_mm_cmpgt_epi16(_mm_or_si128(low, high), byteMax)) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(low, high));
    } else {
      blendPixels(dst + i, src + i, 4, alpha);
    }
  }
  blendPixels(dst + i, src + i, width - i, alpha);
#else
  blendPixels(dst, src, width, alpha);
#endif
}

void copyPixels(std::uint32_t* dst, const std::uint32_t* src, int count) {
#if XH_BLEND_SSE2
  if (count < 256) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
    }
    for (; i < count; ++i) dst[i] = src[i];
    return;
  }
#endif
  if (count > 0) std::memcpy(dst, src, static_cast<std::size_t>(count) * 4);
}

}  // namespace xh
