// The scrolling views in a 742 x 547 window, each figure against the floor of presenting the
// whole window once (a BitBlt of the frame DIB to the window):
//   - one wheel notch of the live page's 100-card tile grid, composed and on the screen;
//   - a thumb drag of the grid's scroll bar from top to bottom in 20 moves;
//   - one frame of the scroll bar's fade (held at frame 2 of 5 by not dispatching its timer);
//   - one wheel notch of a 200-row cell list like the activity page.
// After each scroll it also prints how many pixels were recomposed, to show that a scroll step
// recomposes the control's own rectangle and never the whole window.
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_window.h"
#include "tests/support/live_page_grid.h"
#include "tests/support/pictures.h"
#include "ui/controls/cell_list.h"
#include "ui/host/host_window.h"
#include "ui/core/tile_grid.h"

using namespace xh;

namespace {

// One colour with a lighter frame.
std::string picture(int width, int height, RgbValue colour) {
  return test::encodedBmp(width, height, [=](int x, int y) {
    const bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
    return edge ? rgb(240, 240, 240) : colour;
  });
}

void send(HWND window, UINT message, WPARAM wparam, int x, int y) {
  SendMessageW(window, message, wparam, MAKELPARAM(x, y));
}

void printRecomposed(const char* what, const HostWindow& host) {
  const ComposeTally& t = host.compositor().tally();
  std::printf("%-48s recomposed %d areas, %.0f pixels = %.2f of the window\n", what, t.areas, t.pixels,
              t.pixels / (bench::kWindowWidth * bench::kWindowHeight));
  std::fflush(stdout);
}

}  // namespace

int main() {
  bench::BenchWindow bw("scroll bench");
  HWND window = bw.window;
  HostWindow& host = bw.host;

  TileGrid grid;
  test::configureLiveGrid(grid, window);
  host.input().focus(&grid, false);
  bench::pumpMessages();

  auto copy = bw.measureFullCopy();
  // What a scroll step is held to: recomposing the grid's own rectangle once.
  auto recomposeGrid = [&] {
    host.compositor().recompose(grid.bounds());
    GdiFlush();
  };
  // One wheel notch of the grid, alternating down and up so it never meets an end; with the
  // tiles drawn afresh on every paint and with their kept pixels. The machine may be shared, so
  // the three are measured in alternating rounds and each figure is the median of its rounds.
  int direction = -1;
  auto wheelNotch = [&] {
    direction = -direction;
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, direction * -120), 0);
    GdiFlush();
  };
  // The pointer on a card, so that the hover follows the content about every other notch, or
  // beside the grid.
  auto pointerAt = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
  };
  std::vector<double> areaRounds, drawnRounds, cachedRounds, offRounds;
  bench::Figure gridArea, drawn, notch, off;
  for (int round = 0; round < 5; ++round) {
    gridArea = bench::measure("recompose the grid's rectangle (597x470)", recomposeGrid);
    areaRounds.push_back(gridArea.medianUs);
    pointerAt(144 + 146 + 60, 42 + 280);
    grid.cacheTiles(false);
    drawn = bench::measure("tile grid: one wheel notch, tiles drawn afresh", wheelNotch);
    drawnRounds.push_back(drawn.medianUs);
    grid.cacheTiles(true);
    notch = bench::measure("tile grid: one wheel notch (100 cards)", wheelNotch);
    cachedRounds.push_back(notch.medianUs);
    pointerAt(60, 300);
    off = bench::measure("tile grid: one wheel notch, pointer beside it", wheelNotch);
    offRounds.push_back(off.medianUs);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  gridArea.medianUs = median(areaRounds);
  drawn.medianUs = median(drawnRounds);
  notch.medianUs = median(cachedRounds);
  off.medianUs = median(offRounds);
  std::printf("(each figure: the median of 5 alternating rounds, each round the median of 31 runs; the\n"
              " pointer on a card for the first two notches, so the hover follows the content)\n");
  bench::printRatio(gridArea, copy);
  bench::printRatio(drawn, gridArea);
  bench::printRatio(notch, copy);
  bench::printRatio(notch, gridArea);
  bench::printRatio(off, gridArea);
  host.compositor().resetTally();
  SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
  printRecomposed("  one notch", host);

  // --- A thumb drag from one end to the other in 20 moves. The bar is hovered first and its
  // fade allowed to finish, as a user's pointer would be.
  ScrollBar& bar = grid.scrollBar();
  bar.value(0);
  grid.scrollTo(0);
  const int bx = static_cast<int>(bar.left() + 5);
  send(window, WM_MOUSEMOVE, 0, bx, static_cast<int>(bar.top() + 20));
  bench::pumpMessages();
  Sleep(400);
  bench::pumpMessages();
  bool down = true;
  auto drag = bench::measure("tile grid: thumb drag end to end, 20 moves", [&] {
    const float travel = bar.height() - 20 - static_cast<float>(bar.thumbLength());
    const int from = static_cast<int>(bar.top() + bar.thumbRect().y + 5);
    const int sign = down ? 1 : -1;
    send(window, WM_LBUTTONDOWN, MK_LBUTTON, bx, from);
    for (int i = 1; i <= 20; ++i) {
      send(window, WM_MOUSEMOVE, MK_LBUTTON, bx, from + sign * static_cast<int>(travel * i / 20 + 1));
    }
    send(window, WM_LBUTTONUP, 0, bx, from + sign * static_cast<int>(travel + 1));
    GdiFlush();
    down = !down;
  }, 15);
  bench::printRatio(drag, copy);
  std::printf("%-48s per move: %.1f us, ratio %.2f\n", "", drag.medianUs / 20, drag.medianUs / 20 / copy.medianUs);
  std::printf("%-48s per move, ratio to the grid's rectangle: %.2f\n", "", drag.medianUs / 20 / gridArea.medianUs);
  host.compositor().resetTally();
  send(window, WM_LBUTTONDOWN, MK_LBUTTON, bx, static_cast<int>(bar.top() + bar.thumbRect().y + 5));
  send(window, WM_MOUSEMOVE, MK_LBUTTON, bx, static_cast<int>(bar.top() + bar.thumbRect().y + 25));
  printRecomposed("  one drag move", host);
  // Every tile has been on the screen by now.
  std::printf("%-48s %zu bytes for %d tiles of %dx%d\n", "  tile cache after the drags", grid.tileCacheBytes(),
              grid.count(), grid.metrics().tileWidth, grid.metrics().tileHeight);
  send(window, WM_LBUTTONUP, 0, bx, static_cast<int>(bar.top() + bar.thumbRect().y + 5));

  // --- One frame of the fade: the pointer leaves, the fade back to the quiet look is held at
  // frame 2 of 5.
  send(window, WM_MOUSEMOVE, 0, 20, 300);
  bar.transitionTick();
  bar.transitionTick();
  if (!bar.inTransition()) std::printf("the fade did not start\n");
  auto fade = bench::measure("scroll bar: one fade frame (10x468)", [&] {
    host.compositor().recompose(bar.bounds());
    GdiFlush();
  });
  bench::printRatio(fade, copy);
  bench::pumpMessages();
  grid.visible(false);
  bench::pumpMessages();

  // --- The activity page's list with 200 rows, one notch at a time.
  CellList list;
  CellListOptions lo;
  list.create(window, 143, 41, 598, 471, lo);
  list.setRowHeight(55);
  list.setRowBackgroundPainter([](CellList& l, int row, int, GpGraphics* g) {
    fillRect(g, l.rowRect(row), l.rowState(row) == 4 ? argb(rgb(73, 128, 202)) : argb(rgb(239, 244, 250)));
    return -1;
  });
  const std::string tag = picture(23, 14, rgb(230, 80, 60));
  std::vector<std::string> thumbs;
  for (int k = 0; k < 5; ++k) thumbs.push_back(picture(38, 38, rgb(60 + k * 40, 90, 160)));
  for (int n = 1; n <= 200; ++n) {
    const int row = list.addRow(n);
    list.addImageCell(row, tag, 4, 9, 23, 14);
    list.addTextCell(row, L"周末双倍经验活动开启 " + std::to_wstring(n), argb(0xFFFFFF), 30, 10, 280, 20, n);
    list.addTextCell(row, L"第 " + std::to_wstring(n) + L" 期", argb(0xFFFFFF), 60, 30, 100, 20, n);
    for (int k = 0; k < 5; ++k) list.addImageCell(row, thumbs[k], 370 + 41 * k, 8, 38, 38, k);
  }
  list.repaint();
  host.input().focus(&list, false);
  bench::pumpMessages();
  SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, -1200), 0);
  direction = -1;
  auto rows = bench::measure("cell list: one wheel notch (200 rows of 55 px)", [&] {
    direction = -direction;
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, direction * -120), 0);
    GdiFlush();
  });
  bench::printRatio(rows, copy);
  host.compositor().resetTally();
  SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
  printRecomposed("  one notch", host);

  list.destroy();
  grid.destroy();
  DestroyWindow(window);
  return 0;
}
