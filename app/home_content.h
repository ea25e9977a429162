#pragma once
// The home page's content and the status corner: the rotating banner, the two news lists, the
// week's free heroes, the update offer and the latency figure, each fetched on its own thread
// and applied on the UI thread.
#include <windows.h>

#include <string>
#include <vector>

#include "app/content_on_screen.h"
#include "app/content_pictures.h"
#include "content/fetch/feed_fetch.h"
#include "content/fetch/home_fetch.h"
#include "content/latency.h"

namespace xh {

struct MainWindow;

inline constexpr char kBannerTimerName[] = "轮播";
inline constexpr UINT kBannerPeriodMs = 5000;
inline constexpr unsigned kEchoTimeoutMs = 10000;
inline constexpr DWORD kLatencyPeriodMs = 3000;

// A banner or a free hero as its thread hands it over: its picture decoded there.
struct ShownBanner {
  ReadyPicture picture;
  std::string link_record;  // caption丨link
};
struct ShownHero {
  ReadyPicture picture;
  std::string name;
};

// UI-thread halves: what each source's thread hands over.
void show_banners(std::vector<ShownBanner> banners);  // also starts the rotation timer
void rotate_banner();
void show_news(const std::string& announcements, const std::string& news);
void show_free_heroes(std::vector<ShownHero> heroes);
void show_latency(const LatencyDisplay& display);

// Thread bodies.
DWORD WINAPI load_banner(void*);
DWORD WINAPI load_news(void*);
DWORD WINAPI load_free_heroes(void*);
DWORD WINAPI check_update(void*);
DWORD WINAPI send_beacon_thread(void*);
DWORD WINAPI measure_latency(void*);

}  // namespace xh
