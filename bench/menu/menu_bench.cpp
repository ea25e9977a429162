// Popup menus against the floor of presenting the whole 742 x 547 window once: opening the
// main menu until its window is painted and shown, and hovering from
// one item to the next (the old item repainted plain, the new one filled, both recomposed and
// the layered window presented).
#include <objbase.h>

#include <algorithm>
#include <vector>

#include "bench_window.h"
#include "tests/support/main_menu.h"
#include "ui/controls/menu_item_control.h"
#include "ui/controls/popup_menu.h"
#include "ui/host/host_window.h"

using namespace xh;

namespace {

LPARAM centreOf(Control* c) {
  const RectF r = c->bounds();
  const int x = static_cast<int>(r.x + r.width / 2), y = static_cast<int>(r.y + r.height / 2);
  return static_cast<LPARAM>((y << 16) | (x & 0xFFFF));
}

}  // namespace

int main() {
  bench::BenchWindow bw("menu bench");
  auto copy = bw.measureFullCopy();

  PopupMenu mainMenu, skins, cache;
  test::buildMainMenu(mainMenu, skins, cache);
  RECT wr{};
  GetWindowRect(bw.window, &wr);
  SetCursorPos(wr.left + 600, wr.top + 40);

  // From the call until the menu's own loop takes its first message: the window has been
  // built, painted and shown by then. The owner then closes it; closing is not measured (under
  // Wine without a window manager hiding an activated window waits for one).
  std::vector<double> times;
  LARGE_INTEGER frequency{}, start{};
  QueryPerformanceFrequency(&frequency);
  bw.host.setMessageHook([&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message != WM_APP) return -1;
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    times.push_back(static_cast<double>(now.QuadPart - start.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart));
    if (mainMenu.window()) PostMessageW(mainMenu.window(), WM_CLOSE, 0, 0);
    return 0;
  });
  constexpr int kOpenings = 9;
  for (int i = 0; i < kOpenings; ++i) {
    PostMessageW(bw.window, WM_APP, 0, 0);
    QueryPerformanceCounter(&start);
    mainMenu.popupAt(bw.window);
  }
  bw.host.setMessageHook(nullptr);
  std::sort(times.begin(), times.end());
  bench::Figure open{"main menu opened until painted and shown", times.empty() ? 0 : times[times.size() / 2],
                     times.empty() ? 0 : times.front(), times.empty() ? 0 : times.back(), static_cast<int>(times.size())};
  bench::printRatio(open, copy);

  // Hovering: measured inside the menu's own loop, from its onPopup (before the window shows;
  // the composition and presentation are the same).
  bench::Figure hover;
  mainMenu.setOnPopup([&](HWND popup, bool) {
    HostWindow* host = HostWindow::fromWindow(popup);
    std::vector<Control*> items;
    for (Control* c = host->firstControl(); c; c = c->nextSibling()) {
      if (c->kind() == kKindMenuItem && static_cast<MenuItemControl*>(c)->item().kind == kMenuCommand) items.push_back(c);
    }
    RECT pr{};
    GetWindowRect(popup, &pr);
    std::size_t next = 0;
    hover = bench::measure("hover moves to the next menu item", [&] {
      Control* item = items[next++ % items.size()];
      const RectF r = item->bounds();
      SetCursorPos(pr.left + static_cast<int>(r.x + 20), pr.top + static_cast<int>(r.y + 10));
      SendMessageW(popup, WM_MOUSEMOVE, 0, centreOf(item));
      GdiFlush();
    }, 101);
    PostMessageW(popup, WM_CLOSE, 0, 0);
  });
  mainMenu.popupAt(bw.window);
  bench::printRatio(hover, copy);

  DestroyWindow(bw.window);
  return 0;
}
