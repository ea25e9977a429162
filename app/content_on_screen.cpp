#include "app/content_on_screen.h"

#include "app/home_content.h"
#include "app/main_window.h"
#include "app/ui_thread.h"

namespace xh {

void start_content_threads(MainWindow&) {
  start_ui_queue();
  for (LPTHREAD_START_ROUTINE body :
       {measure_latency, load_banner, load_news, load_free_heroes, check_update, send_beacon_thread}) {
    HANDLE thread = CreateThread(nullptr, 0, body, nullptr, 0, nullptr);
    if (thread) CloseHandle(thread);
  }
}

}  // namespace xh
