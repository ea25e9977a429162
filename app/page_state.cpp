/*
 * Tells the shown page from visibility alone: live is when neither the home panel nor the activity
 * list shows.
 */
#include "app/page_state.h"

#include "app/main_window.h"

namespace xh {

bool home_page_showing(const MainWindow& w) { return w.page_panels[1].visible(); }

bool live_page_showing(const MainWindow& w) {
  return !w.page_panels[1].visible() && !w.activity_list.visible();
}

}  // namespace xh
