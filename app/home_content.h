#pragma once
// The home page's content and the status corner: the rotating banner, the two news lists, the
// week's free heroes, the update offer and the latency figure, each fetched on its own thread
// and applied on the UI thread.
#include <windows.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/content_pictures.h"
#include "app/page_rules.h"
#include "app/ui_thread.h"
#include "app/worker_thread.h"
#include "content/fetch/feed_fetch.h"
#include "content/fetch/home_fetch.h"
#include "content/latency.h"

namespace xh {

class MainWindow;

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

// The home page and the latency corner: what their threads brought, and the threads.
class HomePage {
 public:
  explicit HomePage(MainWindow& window) : w_(window) {}
  // Stops the latency thread and waits for every thread of the page.
  ~HomePage();
  HomePage(const HomePage&) = delete;
  HomePage& operator=(const HomePage&) = delete;

  // Starts the six start-up threads in their order: latency, banner, news, free heroes, update
  // check, beacon.
  void start_threads();

  // UI-thread halves: what each source's thread hands over.
  void show_banners(std::vector<ShownBanner> banners);  // also starts the rotation timer
  void rotate_banner();
  void show_news(const std::string& announcements, const std::string& news);
  void show_free_heroes(std::vector<ShownHero> heroes);
  void show_latency(const LatencyDisplay& display);

  // Handlers bound by the composition.
  void open_banner_link();
  void open_news_link(int list);  // 0 announcements, 1 news

 private:
  // Thread bodies.
  void load_banner();
  void load_news();
  void load_free_heroes();
  void check_update();
  void send_beacon_thread();
  void measure_latency();

  MainWindow& w_;
  // Made on the UI thread before the threads start.
  std::optional<UiPoster> poster_;
  std::vector<ShownBanner> banners_;
  BannerRotation rotation_;
  // Set when the page ends: the latency thread's pause ends with it.
  HANDLE stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The update question is a modal loop on its thread: the page's end posts that thread a quit,
  // so a question nobody answers does not hold the end.
  std::mutex question_mutex_;
  bool ending_ = false;
  DWORD question_thread_ = 0;
  std::vector<WorkerThread> threads_;
};

}  // namespace xh
