// Opening and closing the main menu with a submenu 100 times, and filling and destroying a
// 1,000-row list 50 times, leave the process's GDI objects and windows where they were and its
// private memory about where it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "support/gui_counts.h"
#include "support/menu_script.h"
#include "support/ui_driver.h"
#include "ui/controls/list_control.h"
#include "ui/controls/popup_menu.h"

namespace xh {
namespace {

using test::gui_counts;
using test::GuiCounts;

class ListMenuResources : public ::testing::Test {
 protected:
  ListMenuResources() {
    const char* names[] = {"至尊宝紫霞", "星河幻境", "冰雪奇缘"};
    for (int i = 0; i < 3; ++i) skins.addCommand(names[i], 300 + i, i == 0 ? kMenuItemChecked : kMenuItemNormal);
    mainMenu.addSubmenu("更换皮肤", skins);
    mainMenu.addSeparator();
    mainMenu.addCommand("关于", 502);
    for (PopupMenu* m : {&skins, &mainMenu}) {
      m->setBackgroundPainter([](HWND, GpGraphics* g, int width, int height) { paintWindowFrame(g, width, height); });
      m->setAccentColour(argb(rgb(28, 36, 57), 200));
    }
  }

  // Root opened, submenu opened by a click, then a click elsewhere closes both.
  bool openAndCloseMenus() {
    test::MenuScript script;
    script.waitFor([&] { return test::menuShown(mainMenu.window()); });
    script.then([&] { test::clickMenuItem(mainMenu.window(), 1); });
    script.waitFor([&] { return test::menuShown(skins.window()); });
    script.then([&] { SetForegroundWindow(w.hwnd()); });
    RECT r{};
    GetWindowRect(w.hwnd(), &r);
    SetCursorPos(r.left + 100, r.top + 60);
    mainMenu.popupAt(w.hwnd());
    return script.finished();
  }

  void fillAndDestroyList() {
    auto list = std::make_unique<ListControl>();
    ListOptions o;
    o.checkBoxes = true;
    list->create(w.hwnd(), rectF(10, 10, 280, 200), o);
    list->insertColumn(std::nullopt, "a", 120);
    list->insertColumn(std::nullopt, "b", 200);
    for (int i = 0; i < 1000; ++i) {
      const int row = list->insertRow(std::nullopt, "row " + std::to_string(i));
      list->cellText(row, 2, "second cell");
    }
    w.ui().pump(0);
    list->ensureVisible(500);
    list->destroy();
    w.ui().pump(0);
  }

  test::TestWindow w{test::TestWindow::plainHost(rgb(30, 40, 60)), {}};
  PopupMenu mainMenu, skins;
};

TEST_F(ListMenuResources, MenusAndListsLeaveNoGdiObjectsOrWindowsBehind) {
  // Warm-up: first windows of the thread, shared pictures, the first screen DC.
  ASSERT_TRUE(openAndCloseMenus());
  fillAndDestroyList();
  const GuiCounts start = gui_counts();

  // Under Wine without a window manager a cascade is now and then closed by a stray focus
  // change before its submenu shows; such a round still opens and closes windows.
  int cascaded = 0;
  for (int i = 0; i < 100; ++i) cascaded += openAndCloseMenus() ? 1 : 0;
  EXPECT_GE(cascaded, 90);
  w.ui().pump();
  const GuiCounts afterMenus = gui_counts();
  EXPECT_EQ(start.gdiObjects, afterMenus.gdiObjects);
  EXPECT_EQ(start.windows, afterMenus.windows);
  EXPECT_TRUE(test::menuWindows().empty());

  for (int i = 0; i < 50; ++i) fillAndDestroyList();
  w.ui().pump();
  const GuiCounts afterLists = gui_counts();
  EXPECT_EQ(start.gdiObjects, afterLists.gdiObjects);
  EXPECT_EQ(start.windows, afterLists.windows);

  const long long grown = static_cast<long long>(afterLists.privateBytes) - static_cast<long long>(start.privateBytes);
  std::printf("%d cascades; GDI objects %d -> %d -> %d, windows %d -> %d -> %d, private bytes %+lld\n", cascaded,
              start.gdiObjects,
              afterMenus.gdiObjects, afterLists.gdiObjects, start.windows, afterMenus.windows, afterLists.windows,
              grown);
  // Heap caches may keep a little; a leak of a list's rows (about 100 KB each time) would not fit.
  EXPECT_LT(grown, 2ll * 1024 * 1024);
}

}  // namespace
}  // namespace xh
