// The home page's sources and the latency corner.
//
//   Banner ........... load_banner, show_banners, rotate_banner, open_banner_link
//   News ............. load_news, show_news, open_news_link
//   Free heroes ...... load_free_heroes, show_free_heroes
//   Update, beacon ... check_update, send_beacon_thread
//   Latency .......... measure_latency, show_latency
#include "app/home_content.h"

#include <memory>
#include <optional>

#include "app/main_window.h"
#include "app/page_rules.h"
#include "app/page_state.h"
#include "app/shell.h"
#include "app/shell_open.h"
#include "app/ui_thread.h"
#include "assets/picture_ids.h"
#include "content/endpoints.h"
#include "content/fetch/echo_time.h"
#include "content/fetch/news_fetch.h"
#include "content/home_feeds.h"
#include "content/news.h"
#include "content/text/text.h"
#include "ui/core/drawing.h"

namespace xh {
namespace {

struct HomeState {
  std::vector<Banner> banners;
  BannerRotation rotation;
};

HomeState& home() {
  static HomeState s;
  return s;
}

}  // namespace

// --- Banner --------------------------------------------------------------------------------------

void show_banners(std::vector<Banner> banners) {
  home().banners = std::move(banners);
  start_named_timer(main_window().window, kBannerTimerName, kBannerPeriodMs,
                    [](HWND, UINT, UINT_PTR, DWORD) { rotate_banner(); });
}

void rotate_banner() {
  MainWindow& w = main_window();
  HomeState& s = home();
  const BannerRotation::Step step = s.rotation.tick(home_page_showing(w), static_cast<int>(s.banners.size()));
  if (step.banner == 0) return;
  const Banner& banner = s.banners[static_cast<std::size_t>(step.banner - 1)];
  w.banner_picture.picture(banner.picture, step.transition);
  w.banner_picture.tipText(banner_caption(banner.link_record), true);
}

void open_banner_link() {
  const std::string& shown = main_window().banner_picture.picture();
  for (const Banner& banner : home().banners) {
    if (banner.picture == shown) {
      shell_open(banner_link(banner.link_record));
      return;
    }
  }
}

DWORD WINAPI load_banner(void*) {
  auto banners = std::make_shared<std::vector<Banner>>(fetch_banners());
  post_to_ui([banners] { show_banners(std::move(*banners)); });
  return 0;
}

// --- News ----------------------------------------------------------------------------------------

void show_news(const std::string& announcements, const std::string& news) {
  MainWindow& w = main_window();
  const int rows = line_count(announcements);
  for (int i = 1; i <= rows; ++i) {
    const struct {
      ListControl& list;
      const char* mark;
      const std::string& text;
    } sides[] = {{w.news_lists[0], ANNOUNCEMENT_MARK, announcements}, {w.news_lists[1], NEWS_MARK, news}};
    for (const auto& side : sides) {
      const NewsEntry entry = news_entry(line_at(side.text, i));
      side.list.insertRow(i, "");
      side.list.cellText(i, 1, side.mark);
      side.list.cellText(i, 2, entry.title);
      side.list.cellText(i, 3, entry.date);
      side.list.cellText(i, 4, entry.link);
    }
  }
}

void open_news_link(int list) {
  if (list < 0 || list > 1) return;
  const ListControl& news = main_window().news_lists[static_cast<std::size_t>(list)];
  if (news.rowCount() == 0) return;
  const int row = news.currentRowOf();
  if (row < 1) return;
  shell_open(news.cellText(row, 4));
}

DWORD WINAPI load_news(void*) {
  auto texts = std::make_shared<std::pair<std::string, std::string>>(fetch_announcements(), fetch_news());
  post_to_ui([texts] { show_news(texts->first, texts->second); });
  return 0;
}

// --- Free heroes -----------------------------------------------------------------------------------

void show_free_heroes(std::vector<FreeHeroPicture> heroes) {
  MainWindow& w = main_window();
  if (heroes.size() != static_cast<std::size_t>(FREE_HERO_COUNT)) return;
  for (std::size_t k = 0; k < heroes.size(); ++k) {
    ImageBox& box = w.hero_pictures[k + 1];
    box.picture(heroes[k].picture);
    box.tipText(heroes[k].name, true);
  }
}

DWORD WINAPI load_free_heroes(void*) {
  auto heroes = std::make_shared<std::vector<FreeHeroPicture>>(fetch_free_heroes());
  post_to_ui([heroes] { show_free_heroes(std::move(*heroes)); });
  return 0;
}

// --- Update and beacon -----------------------------------------------------------------------------

DWORD WINAPI check_update(void*) {
  const std::optional<UpdateOffer> offer = fetch_update_offer();
  if (!offer) return 0;
  // Shown from this thread, owned by the main window, as a modal question of its own.
  const int answer = MessageBoxW(main_window().window, widen(offer->message).c_str(),
                                 widen(UPDATE_CAPTION).c_str(), MB_YESNO | MB_ICONINFORMATION);
  if (answer == IDYES) shell_open(offer->address);
  return 0;
}

DWORD WINAPI send_beacon_thread(void*) {
  send_beacon();
  return 0;
}

// --- Latency ---------------------------------------------------------------------------------------

void show_latency(const LatencyDisplay& display) {
  MainWindow& w = main_window();
  int icon = IDR_LATENCY_RED;
  if (display.icon == SignalIcon::kGreen) icon = IDR_LATENCY_GREEN;
  if (display.icon == SignalIcon::kYellow) icon = IDR_LATENCY_YELLOW;
  const std::string_view bytes = resourceBytes(icon);
  if (w.latency_icon.picture() != bytes) w.latency_icon.picture(bytes, kCrossFade);
  w.latency_label.textColour(argb(display.colour));
  w.latency_label.labelText(display.text);
}

DWORD WINAPI measure_latency(void*) {
  constexpr int kPasses = 999999;
  for (int pass = 0; pass < kPasses; ++pass) {
    const LatencyDisplay display = latency_display(echo_time_ms(endpoints().game_server, kEchoTimeoutMs));
    post_to_ui([display] { show_latency(display); });
    Sleep(kLatencyPeriodMs);
  }
  return 0;
}

}  // namespace xh
