#include "app/content_on_screen.h"

#include "app/main_window.h"

namespace xh {

namespace {
bool g_live_started = false;
}  // namespace

void start_content_threads(MainWindow&) {}

int live_search_state() { return 0; }
bool live_search_started() { return g_live_started; }
void clear_live_search_started() { g_live_started = false; }
void start_live_search() { g_live_started = true; }

DWORD WINAPI load_activity_feed(void*) { return 0; }

void open_banner_link() {}
void show_live_card_details(int) {}
void open_live_link() {}
void open_news_link(int) {}

}  // namespace xh
