// One frame of an animated image box (what each tick of its frame timer costs: paint the
// surface, compose the box's area, present it) against the floor of copying the whole
// 742 x 547 frame to the window once.
#include <objbase.h>

#include <algorithm>
#include <string>

#include "assets/picture_ids.h"
#include "bench_window.h"
#include "ui/host/host_window.h"
#include "ui/core/image_box.h"

using namespace xh;
using namespace Gdiplus::DllExports;

namespace {

constexpr int kW = 742, kH = 547;

void putWord(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 255));
  out.push_back(static_cast<char>((v >> 8) & 255));
}

// Index 0 is transparent, 1..216 a 6 x 6 x 6 colour cube.
int paletteIndex(std::uint32_t argbPixel) {
  if ((argbPixel >> 24) < 128) return 0;
  const auto level = [](std::uint32_t c) { return static_cast<int>((c * 5 + 127) / 255); };
  return 1 + level((argbPixel >> 16) & 255) * 36 + level((argbPixel >> 8) & 255) * 6 + level(argbPixel & 255);
}

// LZW data made of literal codes only: a clear code every 254 literals keeps every code at 9
// bits, so no string table is needed to write it.
std::string literalLzw(const std::vector<int>& indexes) {
  constexpr int kClear = 256, kEnd = 257, kRun = 254;
  std::string bytes;
  std::uint32_t bits = 0;
  int count = 0;
  const auto emit = [&](int code) {
    bits |= static_cast<std::uint32_t>(code) << count;
    count += 9;
    while (count >= 8) {
      bytes.push_back(static_cast<char>(bits & 255));
      bits >>= 8;
      count -= 8;
    }
  };
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    if (i % kRun == 0) emit(kClear);
    emit(indexes[i]);
  }
  emit(kEnd);
  if (count > 0) bytes.push_back(static_cast<char>(bits & 255));
  std::string blocks;
  for (std::size_t at = 0; at < bytes.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, bytes.size() - at);
    blocks.push_back(static_cast<char>(n));
    blocks.append(bytes, at, n);
  }
  blocks.push_back('\0');
  return blocks;
}

// The loading picture bobbing up and down: three 128 x 128 frames of 100 ms.
std::string loadingGif() {
  OwnedImage loading = pictureFromResource(IDR_LOADING);
  const int w = imageWidth(loading.get()), h = imageHeight(loading.get());
  std::string gif = "GIF89a";
  putWord(gif, w);
  putWord(gif, h);
  gif += std::string("\xF7\x00\x00", 3);  // a global table of 256 colours
  for (int i = 0; i < 256; ++i) {
    const int c = i - 1;
    const bool cube = i >= 1 && i <= 216;
    gif.push_back(static_cast<char>(cube ? c / 36 * 51 : 0));
    gif.push_back(static_cast<char>(cube ? c / 6 % 6 * 51 : 0));
    gif.push_back(static_cast<char>(cube ? c % 6 * 51 : 0));
  }
  gif += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  for (int offset : {0, 4, 8}) {
    BitmapPtr frame = createSurface(w, h);
    {
      GraphicsPtr g = graphicsFor(frame.get());
      drawImage(g.get(), loading.get(), rectF(0, offset - 4, w, h));
    }
    std::vector<int> indexes;
    indexes.reserve(static_cast<std::size_t>(w) * h);
    {
      const LockedPixels pixels(frame.get(), 0, 0, w, h, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB);
      for (int y = 0; pixels && y < h; ++y) {
        const std::uint32_t* row = pixels.row(y);
        for (int x = 0; x < w; ++x) indexes.push_back(paletteIndex(row[x]));
      }
    }
    gif += std::string("\x21\xF9\x04\x09", 4);  // restore to background, transparent index
    putWord(gif, 10);
    gif += std::string("\x00\x00\x2C", 3);
    putWord(gif, 0);
    putWord(gif, 0);
    putWord(gif, w);
    putWord(gif, h);
    gif += std::string("\x00\x08", 2);
    gif += literalLzw(indexes);
  }
  gif.push_back('\x3B');
  return gif;
}

}  // namespace

int main() {
  bench::BenchWindow bw("image box bench");
  HWND window = bw.window;
  HostWindow& host = bw.host;
  auto copy = bw.measureFullCopy();

  const std::string gif = loadingGif();
  // As the home page's banner shows the loading picture: centred over a tinted background.
  ImageBox banner;
  ImageBoxOptions o;
  o.playing = true;
  o.drawMode = kDrawCentred;
  o.backgroundColour = argb(rgb(53, 137, 221), 50);
  banner.create(window, rectF(143, 41, 598, 250), gif, o);
  std::printf("GIF %zu bytes, %d frames\n", gif.size(), banner.frameTotal());
  auto centred = bench::measure("ImageBox GIF frame 128x128 centred, 598x250", [&] { banner.paint(); });
  bench::printRatio(centred, copy);
  // The frame as the animation paints it: its timer, then the frame's own rectangle. From the
  // second round on, a frame's pixels are those kept from the first.
  auto tick = bench::measure("ImageBox GIF next frame on its timer, same box", [&] {
    banner.handleEvent(kEventTimer, 0, 0);
  });
  bench::printRatio(tick, copy);
  // The first round: a whole paint forgets the kept frames.
  auto firstRound = bench::measure("  whole paint, then the next frame drawn afresh", [&] {
    banner.paint();
    banner.handleEvent(kEventTimer, 0, 0);
  });
  std::printf("  => a frame drawn afresh on its timer: %.1f us\n", firstRound.medianUs - centred.medianUs);

  ImageBox stretched;
  o.drawMode = kDrawStretched;
  stretched.create(window, rectF(143, 300, 598, 212), gif, o);
  auto scaled = bench::measure("ImageBox GIF frame stretched to 598x212", [&] { stretched.paint(); });
  bench::printRatio(scaled, copy);

  // The parts that dominate under Wine's GDI+: filling the box's background colour and
  // recomposing its area.
  BitmapPtr surface = createSurface(598, 250);
  GraphicsPtr g = graphicsFor(surface.get());
  auto fill = bench::measure("  part: fillRect 598x250 alpha 50", [&] {
    fillRect(g.get(), rectF(0, 0, 598, 250), argb(rgb(53, 137, 221), 50));
  });
  bench::printRatio(fill, copy);
  OwnedImage frames = imageFromBytes(gif);
  int frameIndex = 0;
  auto select = bench::measure("  part: select the GIF's next frame", [&] {
    frameIndex = (frameIndex + 1) % std::max(1, frameCount(frames.get()));
    selectFrame(frames.get(), frameIndex);
  });
  bench::printRatio(select, copy);
  auto picture = bench::measure("  part: draw a 128x128 frame centred", [&] {
    drawImageNatural(g.get(), frames.get(), rectF(0, 0, 598, 250), true);
  });
  bench::printRatio(picture, copy);
  auto clippedFill = bench::measure("  part: fillRect 598x250 clipped to 128x128", [&] {
    GdipSetClipRect(g.get(), 235, 61, 128, 128, Gdiplus::CombineModeReplace);
    fillRect(g.get(), rectF(0, 0, 598, 250), argb(rgb(53, 137, 221), 50));
    GdipResetClip(g.get());
  });
  bench::printRatio(clippedFill, copy);
  auto compose = bench::measure("  part: recompose 598x250", [&] { host.compositor().recompose(rectF(143, 41, 598, 250)); });
  bench::printRatio(compose, copy);

  stretched.destroy();
  banner.destroy();
  DestroyWindow(window);
  return 0;
}
