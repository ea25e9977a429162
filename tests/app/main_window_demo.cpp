// The composed main window's looks written as PNG files for a person to compare with the
// layout: each page, each skin, the about dialog fully open and half-way through its animation.
// Run by hand: XH_SHELL_SHOTS='Z:\tmp\shots' scripts/wine-run build/win/xh_main_window_demo.exe
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "app/navigation.h"
#include "app/skins_about.h"
#include "support/menu_script.h"
#include "support/screenshot.h"
#include "support/ui_driver.h"

namespace xh {
namespace {

void writeShot(const DibSurface& surface, const char* name) { test::writeShot(surface, "XH_SHELL_SHOTS", name); }

TEST(MainWindowLooks, EveryPageSkinAndTheAboutDialog) {
  MainWindow w;
  HWND window = create_main_window();
  compose_main_window(w, window, {"xh-demo-main-window"});
  test::UiDriver ui(window);
  ui.pumpFor(300);
  writeShot(w.main_host.compositor().frame(), "page_home");
  show_live_page(w);
  ui.pumpFor(500);
  writeShot(w.main_host.compositor().frame(), "page_live");
  show_activity_page(w);
  ui.pumpFor(500);
  writeShot(w.main_host.compositor().frame(), "page_activity");
  show_home_page(w);
  for (int n : {2, 3, 4, 5, 1}) {
    apply_skin(w, n);
    ui.pumpFor(100);
    writeShot(w.main_host.compositor().frame(), ("skin_" + std::to_string(n)).c_str());
  }

  // The main menu with the skins' submenu open, each as its own window composed it.
  {
    test::MenuScript script;
    script.waitFor([&] { return test::menuShown(w.main_menu.window()); });
    script.then([&] { test::hoverMenuItem(w.main_menu.window(), 3); });
    script.waitFor([&] { return test::menuShown(w.skin_menu.window()); });
    script.then([&] { test::hoverMenuItem(w.skin_menu.window(), 2); });
    script.waitIdle();
    script.then([&] {
      writeShot(HostWindow::fromWindow(w.main_menu.window())->compositor().frame(), "menu_main");
      writeShot(HostWindow::fromWindow(w.skin_menu.window())->compositor().frame(), "menu_skins");
    });
    script.then([&] { test::clickMenuItem(w.skin_menu.window(), 1); });
    open_main_menu(w);
    ui.pumpUntil([&] { return script.finished() || script.timedOut(); }, 15000);
  }

  w.about.open_about_dialog();
  ASSERT_NE(w.about.about_dialog(), nullptr);
  AboutDialog& d = *w.about.about_dialog();
  ui.pumpFor(300);
  writeShot(d.about_host.compositor().frame(), "about_open");
  // Style 7 closes as it opens, in reverse: the middle step of the close is the half-way look.
  bool written = false;
  d.about_host.setAnimationStepHook([&](HWND, const AnimationStep& step) {
    if (written || step.step * 2 < step.steps || !step.picture) return;
    written = true;
    writeShot(*step.picture, "about_half_way");
  });
  w.about.close_about_dialog();
  ui.pumpFor(300);
  EXPECT_TRUE(IsWindowEnabled(window));
}

}  // namespace
}  // namespace xh
