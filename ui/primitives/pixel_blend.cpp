#include "ui/primitives/pixel_blend.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define XH_BLEND_SSE2 1
#else
#define XH_BLEND_SSE2 0
#endif

// Eight pixels at a time where the processor has AVX2, chosen when the program runs: the
// build itself targets processors without it.
#if XH_BLEND_SSE2 && (defined(__GNUC__) || defined(_MSC_VER))
#include <immintrin.h>
#define XH_BLEND_AVX2 1
#if defined(__GNUC__)
#define XH_TARGET_AVX2 __attribute__((target("avx2")))
#else
#include <intrin.h>
#define XH_TARGET_AVX2
#endif
#else
#define XH_BLEND_AVX2 0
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

namespace {

#if XH_BLEND_SSE2
// Blends the row's whole groups of four pixels; answers where they end.
inline int blendFours(std::uint32_t* dst, const std::uint32_t* src, int width, std::uint32_t alpha) {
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
  return i;
}

inline void blendRowSse2(std::uint32_t* dst, const std::uint32_t* src, int width, std::uint32_t alpha) {
  const int i = blendFours(dst, src, width, alpha);
  if (i < width) blendPixels(dst + i, src + i, width - i, alpha);
}
#endif

#if XH_BLEND_AVX2
// The four-pixel helpers on eight pixels: the byte unpacks and the pack work within each
// 128-bit half, so pixels come back in their places.
XH_TARGET_AVX2 inline __m256i mulDiv255Lanes8(__m256i x, __m256i y) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128)),
                            _mm256_set1_epi16(257));
}

XH_TARGET_AVX2 inline __m256i alphaLanes8(__m256i pixels) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pixels, 0xFF), 0xFF);
}

XH_TARGET_AVX2 inline __m256i overLanes8(__m256i source, __m256i target) {
  return _mm256_add_epi16(source, mulDiv255Lanes8(target, _mm256_sub_epi16(_mm256_set1_epi16(255), alphaLanes8(source))));
}

XH_TARGET_AVX2 inline __m256i scaledOverLanes8(__m256i source, __m256i target, __m256i alpha) {
  source = mulDiv255Lanes8(source, alpha);
  const __m256i untouched = _mm256_cmpeq_epi16(alphaLanes8(source), _mm256_setzero_si256());
  return _mm256_or_si256(_mm256_and_si256(untouched, target), _mm256_andnot_si256(untouched, overLanes8(source, target)));
}

XH_TARGET_AVX2 void blendRowsAvx2(std::uint32_t* dst, std::ptrdiff_t dstStride, const std::uint32_t* src,
                                  std::ptrdiff_t srcStride, int width, int height, std::uint32_t alpha) {
  const __m256i zero = _mm256_setzero_si256(), alphaByte = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i scale = _mm256_set1_epi16(static_cast<short>(alpha)), byteMax = _mm256_set1_epi16(255);
  const bool scaled = alpha != 255;
  for (int y = 0; y < height; ++y, dst += dstStride, src += srcStride) {
    int i = 0;
    for (; i + 8 <= width; i += 8) {
      const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
      const __m256i sourceAlpha = _mm256_and_si256(s, alphaByte);
      const auto clear = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi32(sourceAlpha, zero)));
      if (clear == 0xFFFFFFFFu) continue;
      if (!scaled && static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi32(sourceAlpha, alphaByte))) == 0xFFFFFFFFu) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
        continue;
      }
      const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
      const __m256i sLow = _mm256_unpacklo_epi8(s, zero), sHigh = _mm256_unpackhi_epi8(s, zero);
      const __m256i dLow = _mm256_unpacklo_epi8(d, zero), dHigh = _mm256_unpackhi_epi8(d, zero);
      __m256i low, high;
      if (scaled || clear) {
        low = scaledOverLanes8(sLow, dLow, scaled ? scale : byteMax);
        high = scaledOverLanes8(sHigh, dHigh, scaled ? scale : byteMax);
      } else {
        low = overLanes8(sLow, dLow);
        high = overLanes8(sHigh, dHigh);
      }
      if (_mm256_movemask_epi8(_mm256_cmpgt_epi16(_mm256_or_si256(low, high), byteMax)) == 0) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(low, high));
      } else {
        blendPixels(dst + i, src + i, 8, alpha);
      }
    }
    if (i < width) blendRowSse2(dst + i, src + i, width - i, alpha);
  }
}

bool processorHasAvx2() {
#if defined(__GNUC__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  int info[4];
  __cpuid(info, 0);
  if (info[0] < 7) return false;
  __cpuid(info, 1);
  // The processor has AVX and the system saves its registers.
  if ((info[2] & (1 << 27)) == 0 || (info[2] & (1 << 28)) == 0 || (_xgetbv(0) & 6) != 6) return false;
  __cpuidex(info, 7, 0);
  return (info[1] & (1 << 5)) != 0;
#endif
}

const bool kAvx2 = processorHasAvx2();
#endif

}  // namespace

void blendRow(std::uint32_t* dst, const std::uint32_t* src, int width, std::uint32_t alpha) {
  blendRows(dst, 0, src, 0, width, 1, alpha);
}

void blendRows(std::uint32_t* dst, std::ptrdiff_t dstStride, const std::uint32_t* src, std::ptrdiff_t srcStride,
               int width, int height, std::uint32_t alpha) {
#if XH_BLEND_AVX2
  if (kAvx2) return blendRowsAvx2(dst, dstStride, src, srcStride, width, height, alpha);
#endif
  for (int y = 0; y < height; ++y, dst += dstStride, src += srcStride) {
#if XH_BLEND_SSE2
    blendRowSse2(dst, src, width, alpha);
#else
    blendPixels(dst, src, width, alpha);
#endif
  }
}

void mixPixels(std::uint32_t* dst, const std::uint32_t* src, int count, std::uint32_t amount) {
  int i = 0;
#if XH_BLEND_SSE2
  // Each sum stays below 65536 in a 16-bit lane; (x * 32897) >> 23 is x / 255 for all of them.
  const __m128i zero = _mm_setzero_si128(), toward = _mm_set1_epi16(static_cast<short>(amount));
  const __m128i away = _mm_set1_epi16(static_cast<short>(255 - amount)), half = _mm_set1_epi16(127);
  const __m128i divisor = _mm_set1_epi16(static_cast<short>(32897));
  auto mix = [&](__m128i s, __m128i d) {
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, toward), _mm_mullo_epi16(d, away)), half);
    return _mm_srli_epi16(_mm_mulhi_epu16(sum, divisor), 7);
  };
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i low = mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i high = mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < count; ++i) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const std::uint32_t s = (src[i] >> shift) & 255, d = (dst[i] >> shift) & 255;
      out |= ((s * amount + d * (255 - amount) + 127) / 255) << shift;
    }
    dst[i] = out;
  }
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

void copyRows(std::uint32_t* dst, std::ptrdiff_t dstStride, const std::uint32_t* src, std::ptrdiff_t srcStride,
              int count, int height) {
  for (int y = 0; y < height; ++y, dst += dstStride, src += srcStride) copyPixels(dst, src, count);
}

}  // namespace xh
