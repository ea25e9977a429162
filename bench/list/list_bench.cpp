// The list control against the floor of presenting the whole 742 x 547 window once: filling a
// list with 1,000 and 10,000 rows (the time should grow linearly), and one wheel notch of a
// 1,000-row list (the rows canvas redrawn and the list recomposed and presented).
#include <objbase.h>

#include <string>

#include "bench_window.h"
#include "ui/controls/list_control.h"

using namespace xh;

namespace {

// Dispatches what is queued without waiting for more.
void drainQueue() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

ListOptions newsOptions() {
  ListOptions o;
  o.headerHidden = true;
  o.gridLines = kGridRows;
  o.textColour = argb(rgb(255, 255, 255));
  o.hoverFill = o.selectedFill = argb(rgb(27, 39, 51), 50);
  o.backColour = argb(rgb(53, 137, 221), 50);
  o.fontFamily = "微软雅黑";
  o.fontSize = 12;
  o.border = 0;
  return o;
}

void fill(ListControl& list, int rows) {
  for (int i = 0; i < rows; ++i) {
    const int row = list.insertRow(std::nullopt, "公告");
    list.cellText(row, 2, "新英雄上线：星河守望者登场 " + std::to_string(i));
    list.cellText(row, 3, "12/13");
    list.cellText(row, 4, "http://127.0.0.1/news/" + std::to_string(i));
  }
  drainQueue();
}

void makeColumns(ListControl& list) {
  list.insertColumn(std::nullopt, "类型", 41);
  list.insertColumn(std::nullopt, "名称", 200);
  list.insertColumn(std::nullopt, "日期", 50);
  list.insertColumn(std::nullopt, "链接", 0);
}

bench::Figure measureFill(HWND window, int rows, int runs) {
  return bench::measure("fill " + std::to_string(rows) + " rows (4 columns)", [&] {
    ListControl list;
    list.create(window, rectF(160, 260, 300, 150), newsOptions());
    makeColumns(list);
    fill(list, rows);
  }, runs, 1, 1);
}

}  // namespace

int main() {
  bench::BenchWindow bw("list bench");
  auto copy = bw.measureFullCopy();

  const bench::Figure small = measureFill(bw.window, 1000, 11);
  bench::printRatio(small, copy);
  const bench::Figure large = measureFill(bw.window, 10000, 5);
  bench::printRatio(large, copy);
  std::printf("%-48s 10x rows took %.2fx the time\n", "", small.medianUs > 0 ? large.medianUs / small.medianUs : 0.0);

  ListControl list;
  list.create(bw.window, rectF(160, 260, 300, 150), newsOptions());
  makeColumns(list);
  fill(list, 1000);
  bw.host.input().focus(&list, false);
  bench::pumpMessages();
  int direction = -120;
  int notches = 0;
  auto notch = bench::measure("one wheel notch, 1000-row list 300x150", [&] {
    // Down to the end and back up: every notch really scrolls.
    if (++notches % 40 == 0) direction = -direction;
    SendMessageW(bw.window, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(direction)) << 16, 0);
    GdiFlush();
  }, 101);
  bench::printRatio(notch, copy);

  list.destroy();
  DestroyWindow(bw.window);
  return 0;
}
