// Text with each effect and a full-window nine-grid, against the floor of touching every pixel
// of the window once (one full-window drawImage); pictures at display factors 1, 1.5 and 2.
#include <objbase.h>

#include <cstring>
#include <string>

#include "harness.h"
#include "app/engine_start.h"
#include "ui/primitives/drawing.h"

#if __has_include("assets/picture_ids.h")
#include "assets/picture_ids.h"
#endif

using namespace xh;

int main() {
  CoInitialize(nullptr);
  startProgramEngine();
  constexpr int kW = 742, kH = 547;
  BitmapPtr target = createSurface(kW, kH);
  GraphicsPtr g = graphicsFor(target.get());
  BitmapPtr full = createSurface(kW, kH);
  {
    GraphicsPtr fg = graphicsFor(full.get());
    fillGradient(fg.get(), rectF(0, 0, kW + 1, kH + 1), argb(rgb(30, 40, 90)), argb(rgb(90, 50, 140)));
  }
  const RectF window = rectF(0, 0, kW, kH);
  auto floor = bench::measure("drawImage 742x547 (floor)", [&] { drawImage(g.get(), full.get(), window); });
  bench::print(floor);

  FontPtr font = createFont("宋体", 12);
  const char* line = "星河助手 本周限免 游戏直播 活动礼包 更多数据";
  for (int effect : {0, 3, 4}) {
    auto f = bench::measure("drawText 12px Chinese line, effect " + std::to_string(effect), [&] {
      drawText(g.get(), rectF(10, 10, 300, 16), line, font.get(), argb(0xFFFFFF), nullptr, effect, argb(0, 50));
    }, 51, 10);
    bench::printRatio(f, floor);
  }

#ifdef IDR_MAIN_FRAME
  OwnedImage frame = pictureFromResource(IDR_MAIN_FRAME);
#else
  OwnedImage frame;
#endif
  BitmapPtr fallback = createSurface(154, 155);
  GpImage* picture = frame ? frame.get() : fallback.get();
  auto nine = bench::measure("drawNineGrid 154x155 -> 742x547", [&] {
    drawNineGrid(g.get(), picture, window, {44, 69, 18, 23});
  });
  bench::printRatio(nine, floor);
  // As a window's background is built: into its frame, just cleared, without a clip.
  DibSurface frameBuffer(kW, kH);
  GraphicsPtr fg = graphicsFor(frameBuffer.pixelBitmap());
  auto onClear = bench::measure("drawNineGridOnClear 154x155 -> 742x547, clear frame", [&] {
    std::memset(frameBuffer.pixels(), 0, static_cast<std::size_t>(kW) * kH * 4);
    drawNineGridOnClear(fg.get(), frameBuffer, picture, window, {44, 69, 18, 23});
  });
  bench::printRatio(onClear, floor);

  // A program picture and the window at display factors: at 1 the picture itself, above 1 its
  // larger drawing (or, for the web banner, the picture resampled) onto a device-sized surface.
#ifdef IDR_TAB_HOME_SELECTED
  OwnedImage tab = pictureFromResource(IDR_TAB_HOME_SELECTED);
#else
  OwnedImage tab;
#endif
  BitmapPtr banner = createSurface(598, 250);
  for (const float factor : {1.0f, 1.5f, 2.0f}) {
    const int dw = static_cast<int>(kW * factor), dh = static_cast<int>(kH * factor);
    BitmapPtr device = createSurface(dw, dh);
    GraphicsPtr dg = graphicsFor(device.get());
    if (factor != 1.0f) Gdiplus::DllExports::GdipScaleWorldTransform(dg.get(), factor, factor, Gdiplus::MatrixOrderPrepend);
    const std::string at = " at " + std::to_string(factor).substr(0, 3);
    if (tab) {
      bench::print(bench::measure("drawImageNatural tab 124x44" + at, [&] {
        drawImageNatural(dg.get(), tab.get(), rectF(12, 42, 124, 44), false);
      }));
    }
    bench::print(bench::measure("drawImage web banner 598x250" + at, [&] {
      drawImage(dg.get(), banner.get(), rectF(143, 41, 598, 250));
    }));
    bench::print(bench::measure("drawNineGrid main frame -> 742x547" + at, [&] {
      drawNineGrid(dg.get(), picture, window, {44, 69, 18, 23});
    }));
  }
  return 0;
}
