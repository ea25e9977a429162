// Roles and names for screen readers on the main window and the about dialog.
#include "app/reader_names.h"

#include <string>

#include "app/main_window.h"
#include "app/navigation.h"
#include "app/skins_about.h"
#include "content/version.h"
#include "ui/host/accessibility.h"

namespace xh {

void name_main_window_for_readers(MainWindow& w) {
  for (Button& tab : w.nav_tabs) tab.accessibleRole(kRolePageTab);
  w.logo_picture.accessibleName(kMainWindowTitle);
  w.loading_overlay.accessibleName("正在加载");
  w.hero_pictures[0].accessibleName("本周限免");
  const char* listNames[] = {"公告", "新闻"};
  for (std::size_t k = 0; k < w.news_lists.size(); ++k) {
    ListControl& list = w.news_lists[k];
    list.accessibleName(listNames[k]);
    // Columns: type, title, date, link.
    list.accessibleItemNamer([&list](int row) {
      std::string name = list.cellText(row, 2);
      const std::string date = list.cellText(row, 3);
      if (!date.empty()) name += (name.empty() ? "" : ", ") + date;
      return name;
    });
  }
  w.live_canvas.accessibleName("游戏直播");
  w.live_canvas.accessibleItemNamer([&w](int card) { return w.live.card_name_for_readers(card); });
  w.activity_list.accessibleName("活动礼包");
}

void name_about_dialog_for_readers(AboutDialog& d) {
  // The dialog's window has no title of its own.
  d.about_host.accessibility().setRootName("关于");
  d.about_picture.accessibleName(std::string(kMainWindowTitle) + " Beta" XH_PROGRAM_VERSION);
  // The label only catches the double click over the picture: nothing to read.
  d.about_drag_label.accessibleRole(kRoleGraphic);
}

void mark_selected_tab_for_readers(MainWindow& w, int tab) {
  for (int k = 1; k <= kTabCount; ++k) {
    Button& button = w.nav_tabs[k - 1];
    const int state = k == tab ? kAccessibleSelected : 0;
    if (button.accessibleExtraState() == state) continue;
    button.accessibleExtraState(state);
    notifyStateChange(button);
  }
}

}  // namespace xh
