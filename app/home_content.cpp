// The home page's sources and the latency corner.
//
//   Banner ........... load_banner, show_banners, rotate_banner, open_banner_link
//   News ............. load_news, show_news, open_news_link
//   Free heroes ...... load_free_heroes, show_free_heroes
//   Update, beacon ... check_update, send_beacon_thread
//   Latency .......... measure_latency, show_latency
#include "app/home_content.h"

#include <algorithm>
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
#include "content/limits.h"
#include "content/news.h"
#include "content/text/text.h"
#include "ui/core/drawing.h"

namespace xh {
namespace {

struct HomeState {
  std::vector<ShownBanner> banners;
  BannerRotation rotation;
};

HomeState& home() {
  static HomeState s;
  return s;
}

// A picture that was refused or does not decode would leave the box empty: it shows its
// placeholder instead.
void show_picture_or_placeholder(ImageBox& box, const ReadyPicture& picture, int placeholder,
                                 std::optional<int> transition = std::nullopt) {
  if (picture.decoded) {
    box.picture(picture.bytes, picture.decoded, transition);
  } else {
    box.picture(resourceBytes(placeholder), transition);
  }
}

}  // namespace

// --- Banner --------------------------------------------------------------------------------------

void show_banners(std::vector<ShownBanner> banners) {
  home().banners = std::move(banners);
  start_named_timer(main_window().window, kBannerTimerName, kBannerPeriodMs,
                    [](HWND, UINT, UINT_PTR, DWORD) { rotate_banner(); });
}

void rotate_banner() {
  MainWindow& w = main_window();
  HomeState& s = home();
  const BannerRotation::Step step = s.rotation.tick(home_page_showing(w), static_cast<int>(s.banners.size()));
  if (step.banner == 0) return;
  const ShownBanner& banner = s.banners[static_cast<std::size_t>(step.banner - 1)];
  show_picture_or_placeholder(w.banner_picture, banner.picture, IDR_LOADING, step.transition);
  w.banner_picture.tipText(banner_caption(banner.link_record), true);
}

void open_banner_link() {
  const std::string& shown = main_window().banner_picture.picture();
  for (const ShownBanner& banner : home().banners) {
    if (banner.picture.bytes == shown) {
      shell_open(banner_link(banner.link_record));
      return;
    }
  }
}

DWORD WINAPI load_banner(void*) {
  auto banners = std::make_shared<std::vector<ShownBanner>>();
  for (Banner& banner : fetch_banners()) {
    // Shown centred at its own size: decoded here, never scaled.
    banners->push_back({ready_for_box(std::move(banner.picture), kBannerPicture, false), std::move(banner.link_record)});
  }
  post_to_ui([banners] { show_banners(std::move(*banners)); });
  return 0;
}

// --- News ----------------------------------------------------------------------------------------

void show_news(const std::string& announcements, const std::string& news) {
  MainWindow& w = main_window();
  // Each text is split once: reading line i from the start for every row made the fill grow
  // with the square of the rows.
  const std::vector<std::string> lines[] = {split_text(announcements, CRLF), split_text(news, CRLF)};
  const struct {
    ListControl& list;
    const char* mark;
  } sides[] = {{w.news_lists[0], ANNOUNCEMENT_MARK}, {w.news_lists[1], NEWS_MARK}};
  const std::size_t rows = std::min(lines[0].size(), kMaxNewsRows);
  for (std::size_t i = 0; i < rows; ++i) {
    const int row = static_cast<int>(i) + 1;
    for (std::size_t side = 0; side < 2; ++side) {
      const NewsEntry entry = news_entry(i < lines[side].size() ? lines[side][i] : std::string());
      ListControl& list = sides[side].list;
      list.insertRow(row, "");
      list.cellText(row, 1, sides[side].mark);
      list.cellText(row, 2, entry.title);
      list.cellText(row, 3, entry.date);
      list.cellText(row, 4, entry.link);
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

void show_free_heroes(std::vector<ShownHero> heroes) {
  MainWindow& w = main_window();
  if (heroes.size() != static_cast<std::size_t>(FREE_HERO_COUNT)) return;
  for (std::size_t k = 0; k < heroes.size(); ++k) {
    ImageBox& box = w.hero_pictures[k + 1];
    show_picture_or_placeholder(box, heroes[k].picture, IDR_HERO_PLACEHOLDER);
    box.tipText(heroes[k].name, true);
  }
}

DWORD WINAPI load_free_heroes(void*) {
  auto heroes = std::make_shared<std::vector<ShownHero>>();
  for (FreeHeroPicture& hero : fetch_free_heroes()) {
    // Stretched over its box: a still picture arrives at the box's size.
    heroes->push_back({ready_for_box(std::move(hero.picture), kHeroPicture, true), std::move(hero.name)});
  }
  post_to_ui([heroes] { show_free_heroes(std::move(*heroes)); });
  return 0;
}

// --- Update and beacon -----------------------------------------------------------------------------

DWORD WINAPI check_update(void*) {
  const std::optional<UpdateOffer> offer = fetch_update_offer();
  if (!offer) return 0;
  // Shown from this thread, owned by the main window, as a modal question of its own.
  const int answer = MessageBoxW(main_window().window, widen(message_box_text(offer->message)).c_str(),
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
