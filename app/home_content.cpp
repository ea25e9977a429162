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
#include "ui/primitives/drawing.h"

namespace xh {
namespace {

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

HomePage::~HomePage() {
  if (stop_) SetEvent(stop_);
  {
    std::lock_guard lock(question_mutex_);
    ending_ = true;
    if (question_thread_) PostThreadMessageW(question_thread_, WM_QUIT, 0, 0);
  }
  threads_.clear();
  if (stop_) CloseHandle(stop_);
}

void HomePage::start_threads() {
  poster_.emplace(w_.poster());
  for (void (HomePage::*body)() : {&HomePage::measure_latency, &HomePage::load_banner, &HomePage::load_news,
                                   &HomePage::load_free_heroes, &HomePage::check_update,
                                   &HomePage::send_beacon_thread}) {
    threads_.emplace_back([this, body] { (this->*body)(); });
  }
}

// --- Banner --------------------------------------------------------------------------------------

void HomePage::show_banners(std::vector<ShownBanner> banners) {
  banners_ = std::move(banners);
  start_named_timer(w_.window, kBannerTimerName, kBannerPeriodMs, [](HWND window, UINT, UINT_PTR, DWORD) {
    if (MainWindow* w = MainWindow::of(window)) w->home.rotate_banner();
  });
}

void HomePage::rotate_banner() {
  const BannerRotation::Step step =
      rotation_.tick(w_.shown_page() == Page::kHome, static_cast<int>(banners_.size()));
  if (step.banner == 0) return;
  const ShownBanner& banner = banners_[static_cast<std::size_t>(step.banner - 1)];
  show_picture_or_placeholder(w_.banner_picture, banner.picture, IDR_LOADING, step.transition);
  w_.banner_picture.tipText(banner_caption(banner.link_record), true);
}

void HomePage::open_banner_link() {
  const std::string& shown = w_.banner_picture.picture();
  for (const ShownBanner& banner : banners_) {
    if (banner.picture.bytes == shown) {
      shell_open(banner_link(banner.link_record));
      return;
    }
  }
}

void HomePage::load_banner() {
  auto banners = std::make_shared<std::vector<ShownBanner>>();
  for (Banner& banner : fetch_banners()) {
    // Shown centred at its own size: decoded here, never scaled.
    banners->push_back({ready_for_box(std::move(banner.picture), kBannerPicture, false), std::move(banner.link_record)});
  }
  poster_->post([this, banners] { show_banners(std::move(*banners)); });
}

// --- News ----------------------------------------------------------------------------------------

void HomePage::show_news(const std::string& announcements, const std::string& news) {
  MainWindow& w = w_;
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

void HomePage::open_news_link(int list) {
  if (list < 0 || list > 1) return;
  const ListControl& news = w_.news_lists[static_cast<std::size_t>(list)];
  if (news.rowCount() == 0) return;
  const int row = news.currentRowOf();
  if (row < 1) return;
  shell_open(news.cellText(row, 4));
}

void HomePage::load_news() {
  auto texts = std::make_shared<std::pair<std::string, std::string>>(fetch_announcements(), fetch_news());
  poster_->post([this, texts] { show_news(texts->first, texts->second); });
}

// --- Free heroes -----------------------------------------------------------------------------------

void HomePage::show_free_heroes(std::vector<ShownHero> heroes) {
  MainWindow& w = w_;
  if (heroes.size() != static_cast<std::size_t>(FREE_HERO_COUNT)) return;
  for (std::size_t k = 0; k < heroes.size(); ++k) {
    ImageBox& box = w.hero_pictures[k + 1];
    show_picture_or_placeholder(box, heroes[k].picture, IDR_HERO_PLACEHOLDER);
    box.tipText(heroes[k].name, true);
  }
}

void HomePage::load_free_heroes() {
  auto heroes = std::make_shared<std::vector<ShownHero>>();
  for (FreeHeroPicture& hero : fetch_free_heroes()) {
    // Stretched over its box: a still picture arrives at the box's size.
    heroes->push_back({ready_for_box(std::move(hero.picture), kHeroPicture, true), std::move(hero.name)});
  }
  poster_->post([this, heroes] { show_free_heroes(std::move(*heroes)); });
}

// --- Update and beacon -----------------------------------------------------------------------------

void HomePage::check_update() {
  const std::optional<UpdateOffer> offer = fetch_update_offer();
  if (!offer) return;
  {
    std::lock_guard lock(question_mutex_);
    if (ending_) return;
    // The queue exists before the end can see this thread, so its quit is never lost.
    MSG queued;
    PeekMessageW(&queued, nullptr, 0, 0, PM_NOREMOVE);
    question_thread_ = GetCurrentThreadId();
  }
  // Shown from this thread, owned by the main window, as a modal question of its own; a quit
  // from the page's end closes it unanswered.
  const int answer = MessageBoxW(w_.window, widen(message_box_text(offer->message)).c_str(),
                                 widen(UPDATE_CAPTION).c_str(), MB_YESNO | MB_ICONINFORMATION);
  if (answer == IDYES) shell_open(offer->address);
}

void HomePage::send_beacon_thread() { send_beacon(); }

// --- Latency ---------------------------------------------------------------------------------------

void HomePage::show_latency(const LatencyDisplay& display) {
  MainWindow& w = w_;
  int icon = IDR_LATENCY_RED;
  if (display.icon == SignalIcon::kGreen) icon = IDR_LATENCY_GREEN;
  if (display.icon == SignalIcon::kYellow) icon = IDR_LATENCY_YELLOW;
  const std::string_view bytes = resourceBytes(icon);
  if (w.latency_icon.picture() != bytes) w.latency_icon.picture(bytes, kCrossFade);
  w.latency_label.textColour(argb(display.colour));
  w.latency_label.labelText(display.text);
}

void HomePage::measure_latency() {
  constexpr int kPasses = 999999;
  for (int pass = 0; pass < kPasses; ++pass) {
    const LatencyDisplay display = latency_display(echo_time_ms(endpoints().game_server, kEchoTimeoutMs));
    poster_->post([this, display] { show_latency(display); });
    // The pause ends early when the page does.
    if (WaitForSingleObject(stop_, kLatencyPeriodMs) != WAIT_TIMEOUT) return;
  }
}

}  // namespace xh
