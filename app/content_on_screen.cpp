/*
 * Starts the UI queue before the home page's threads that post to it.
 */
#include "app/content_on_screen.h"

#include "app/main_window.h"
#include "app/ui_thread.h"

namespace xh {

void start_content_threads(MainWindow& window) {
  start_ui_queue();
  window.home.start_threads();
}

}  // namespace xh
