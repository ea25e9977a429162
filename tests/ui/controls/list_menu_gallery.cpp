// A gallery window built like the program's home page: the news list over a skin picture
// (four columns with the link hidden, no header, row lines, white text in "微软雅黑" 12 on the
// translucent blue), one row hovered and one selected; a report list with a header, check
// boxes and both scroll bars; and the main menu opened with the skin submenu cascaded and the
// current skin checked, drawn with the window frame and the program's accent colour.
//
// XH_DEMO_SHOTS=<folder> writes what it shows as list_menu_gallery.png there (the window's
// frame with the menu windows blended over it where they stand); XH_UI_HOLD_MS=<ms> keeps it
// on the screen that long with the menus open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <string>

#include "support/main_menu.h"
#include "support/menu_script.h"
#include "support/pictures.h"
#include "support/screenshot.h"
#include "support/ui_driver.h"
#include "ui/controls/list_control.h"
#include "ui/controls/menu_item_control.h"
#include "ui/controls/popup_menu.h"
#include "ui/host/host_window.h"

namespace xh {
namespace {

using test::sameColour;

// The main window's frame with each menu window's frame blended over it at its place.
void writeShot(HWND main, const std::vector<HWND>& menus) {
  if (!std::getenv("XH_DEMO_SHOTS")) return;  // the blend is work only a person looks at
  HostWindow* host = HostWindow::fromWindow(main);
  const DibSurface& frame = host->compositor().frame();
  DibSurface shot = test::opaqueCopy(frame.pixels(), frame.width(), frame.height());
  RECT mr{};
  GetWindowRect(main, &mr);
  for (HWND menu : menus) {
    const DibSurface& over = HostWindow::fromWindow(menu)->compositor().frame();
    RECT r{};
    GetWindowRect(menu, &r);
    for (int y = 0; y < over.height(); ++y) {
      for (int x = 0; x < over.width(); ++x) {
        const int tx = r.left - mr.left + x, ty = r.top - mr.top + y;
        if (tx < 0 || ty < 0 || tx >= shot.width() || ty >= shot.height()) continue;
        const std::uint32_t s = over.pixels()[y * over.width() + x];
        std::uint32_t& d = shot.pixels()[ty * shot.width() + tx];
        const std::uint32_t keep = 255 - (s >> 24);
        std::uint32_t out = 0xFF000000u;
        for (int shift : {0, 8, 16}) {
          const std::uint32_t c = ((s >> shift) & 255) + ((d >> shift) & 255) * keep / 255;
          out |= std::min<std::uint32_t>(c, 255) << shift;
        }
        d = out;
      }
    }
  }
  test::writeShot(shot, "XH_DEMO_SHOTS", "list_menu_gallery");
}

int holdMs() {
  const char* v = std::getenv("XH_UI_HOLD_MS");
  return v ? std::atoi(v) : 0;
}

ListOptions newsListOptions() {
  ListOptions o;
  o.headerHidden = true;
  o.gridLines = kGridRows;
  o.singleSelect = true;
  o.textColour = argb(rgb(255, 255, 255));
  o.hoverFill = argb(rgb(27, 39, 51), 50);
  o.selectedFill = argb(rgb(27, 39, 51), 50);
  o.backColour = argb(rgb(53, 137, 221), 50);
  o.fontFamily = "微软雅黑";
  o.fontSize = 12;
  o.border = 0;
  return o;
}

void fillNews(ListControl& list) {
  list.insertColumn(std::nullopt, "类型", 41);
  list.insertColumn(std::nullopt, "名称", 200);
  list.insertColumn(std::nullopt, "日期", 50);
  list.insertColumn(std::nullopt, "链接", 0);
  const char* rows[][3] = {
      {"公告", "新英雄上线：星河守望者登场", "12/13"}, {"新闻", "冬季赛季开启，排位奖励一览", "12/12"},
      {"活动", "登录送限定皮肤，连续七天", "12/11"},    {"公告", "服务器维护公告（12月14日）", "12/10"},
      {"新闻", "职业联赛总决赛观赛指南", "12/09"},      {"活动", "组队开黑双倍经验周末", "12/08"},
  };
  int n = 0;
  for (const auto& r : rows) {
    const int row = list.insertRow(std::nullopt, r[0]);
    list.cellText(row, 2, r[1]);
    list.cellText(row, 3, r[2]);
    list.cellText(row, 4, "http://127.0.0.1/news/" + std::to_string(++n));
  }
}

TEST(ListMenuGallery, HomeNewsListReportListAndCascadedMainMenu) {
  HostOptions ho;
  const std::string skin = test::gradientPicture(742, 547, rgb(58, 92, 150), rgb(24, 32, 60));
  ho.backgroundPicture = skin;
  ho.styleFlags = 0;
  ho.dragAnywhere = false;
  ho.resizable = false;
  ho.blurBehind = false;
  test::TestWindowOptions wo;
  wo.x = 20;
  wo.y = 20;
  wo.width = 742;
  wo.height = 547;
  test::TestWindow w(ho, wo);

  ListControl news;
  news.create(w.hwnd(), rectF(160, 260, 300, 150), newsListOptions());
  fillNews(news);

  ListControl report;
  ListOptions ro;
  ro.checkBoxes = true;
  ro.singleSelect = false;
  report.create(w.hwnd(), rectF(480, 260, 240, 150), ro);
  report.insertColumn(std::nullopt, "名称", 120);
  report.insertColumn(std::nullopt, "大小", 70, kAlignFar);
  report.insertColumn(std::nullopt, "日期", 90, kAlignCentre);
  for (int i = 1; i <= 14; ++i) {
    const int row = report.insertRow(std::nullopt, "缓存文件 " + std::to_string(i) + ".dat");
    report.cellText(row, 2, std::to_string(i * 37) + " KB");
    report.cellText(row, 3, "2026-12-" + std::to_string(10 + i % 9));
  }
  report.checked(2, true);
  report.checked(5, true);
  w.ui().pump();

  // One row selected, the next one hovered.
  const RectF second = news.rowBounds(2), fourth = news.rowBounds(4);
  w.ui().moveTo(static_cast<int>(second.x) + 60, static_cast<int>(second.y + 8));
  w.ui().click(static_cast<int>(second.x) + 60, static_cast<int>(second.y + 8));
  w.ui().moveTo(static_cast<int>(fourth.x) + 60, static_cast<int>(fourth.y + 8));
  w.ui().pump();
  EXPECT_EQ(2, news.currentRowOf());
  EXPECT_EQ(kRowHover, news.rowState(4));
  report.selectRow(3);
  report.selectRow(4);
  w.ui().pump();
  EXPECT_TRUE(report.horizontalBar().visible());
  EXPECT_TRUE(report.verticalBar().visible());

  // The main menu with its two submenus, as the title bar's menu button opens it.
  PopupMenu skins, cache, mainMenu;
  test::buildMainMenu(mainMenu, skins, cache);

  bool submenuShown = false;
  ColourWord hoverPixel = 0;
  test::MenuScript script(15000 + holdMs());
  script.waitFor([&] { return test::menuShown(mainMenu.window()); });
  script.then([&] { test::hoverMenuItem(mainMenu.window(), 1); });
  script.waitFor([&] { return test::menuShown(skins.window()); });
  script.waitIdle();
  DWORD until = 0;
  script.then([&] {
    submenuShown = true;
    // The item that opened the submenu keeps its accent fill.
    HostWindow* host = HostWindow::fromWindow(mainMenu.window());
    const RectF item = test::menuItem(mainMenu.window(), 1)->bounds();
    const DibSurface& frame = host->compositor().frame();
    hoverPixel = frame.pixels()[static_cast<int>(item.y + 11) * frame.width() + static_cast<int>(item.right() - 10)];
    writeShot(w.hwnd(), {mainMenu.window(), skins.window()});
    until = GetTickCount() + static_cast<DWORD>(holdMs());
  });
  script.waitFor([&] { return static_cast<LONG>(GetTickCount() - until) >= 0; });
  script.then([&] { SetForegroundWindow(w.hwnd()); });
  RECT r{};
  GetWindowRect(w.hwnd(), &r);
  SetCursorPos(r.left + 330, r.top + 50);
  mainMenu.popupAt(w.hwnd());
  EXPECT_TRUE(submenuShown) << "steps done: " << script.stepsDone();
  // The open submenu's item is filled with the accent: dark, under white text.
  EXPECT_LT(redOf(hoverPixel) + greenOf(hoverPixel) + blueOf(hoverPixel), 3 * 120) << test::describeColour(hoverPixel);
  EXPECT_TRUE(test::menuWindows().empty());
}

}  // namespace
}  // namespace xh
