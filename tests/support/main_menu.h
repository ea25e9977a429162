#pragma once
// The program's main menu as its title-bar button opens it: the skin submenu (the current skin
// checked), the cache submenu, a separator and two commands, all drawn with the window frame
// and the program's accent colour. For tests, the gallery and the benchmarks.
#include "ui/controls/popup_menu.h"

namespace xh::test {

inline void buildMainMenu(PopupMenu& mainMenu, PopupMenu& skins, PopupMenu& cache) {
  const char* skinNames[] = {"至尊宝紫霞", "星河幻境", "冰雪奇缘", "烈焰战魂", "暗夜精灵"};
  for (int i = 0; i < 5; ++i) skins.addCommand(skinNames[i], 300 + i, i == 0 ? kMenuItemChecked : kMenuItemNormal);
  cache.addCommand("缓存大小：12.5 MB", 0, kMenuItemDisabled);
  cache.addCommand("清理缓存", 401);
  mainMenu.addSubmenu("更换皮肤", skins);
  mainMenu.addSubmenu("缓存管理", cache);
  mainMenu.addSeparator();
  mainMenu.addCommand("检查更新", 501);
  mainMenu.addCommand("关于星河助手", 502);
  for (PopupMenu* m : {&skins, &cache, &mainMenu}) {
    m->setBackgroundPainter([](HWND, GpGraphics* g, int width, int height) { paintWindowFrame(g, width, height); });
    m->setAccentColour(argb(rgb(28, 36, 57), 200));
  }
}

}  // namespace xh::test
