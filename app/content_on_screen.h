#pragma once
// What the content threads hand to the main window, and the handlers that act on that content.
// The composition binds these; every function here runs on the UI thread unless it says so.
#include <windows.h>

namespace xh {

struct MainWindow;

// Starts the six start-up content threads in their order: latency, banner, news, free heroes,
// update check, beacon.
void start_content_threads(MainWindow& window);

// Live search: 0 idle, 2 running; started clears only through refresh.
int live_search_state();
bool live_search_started();
void clear_live_search_started();
void start_live_search();

// The activity feed's thread body (the navigation starts it once).
DWORD WINAPI load_activity_feed(void*);

// Handlers bound by the composition.
void open_banner_link();
void show_live_card_details(int card);  // 1-based
void open_live_link();
void open_news_link(int list);  // 0 announcements, 1 news

}  // namespace xh
