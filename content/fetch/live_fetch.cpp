#include "content/fetch/live_fetch.h"

#include <algorithm>

#include "content/endpoints.h"
#include "content/fetch/picture_fetch.h"
#include "content/http/http_client.h"

namespace xh {
namespace {

constexpr int kPageThreads = 2;
constexpr int kPictureThreads = 4;
// More entries than either pool has threads, so thread 1 alone reports.
const std::vector<int> kReportingThreads = {1, 3, 5, 7, 9};

}  // namespace

void LiveFetch::pictures_finished() {
  page_counter_ = 0;
  pages_.clear();
  // The hooks leave the object first: once pictures_done has told the owner, it may free it.
  const LiveSearchHooks hooks = std::move(hooks_);
  if (hooks.pictures_done) hooks.pictures_done();
}

bool LiveFetch::start_live_fetch(LiveSearchHooks hooks) {
  if (task_pool_running()) return false;
  page_counter_ = 0;
  pages_.clear();
  hooks_ = std::move(hooks);
  return start_task_pool(
      kPageThreads, LIVE_SEARCH_PAGES, [this](int task) { fetch_search_page(task); },
      [this] { parse_live_results(); }, hooks_.progress, kReportingThreads);
}

void LiveFetch::fetch_search_page(int) {
  int page = 0;
  {
    PoolLock lock;
    page = ++page_counter_;
  }
  std::string text = http_fetch_text(search_page_address(page));
  PoolLock lock;
  pages_.push_back(std::move(text));
}

void LiveFetch::parse_live_results() {
  results_ = LiveResults{};
  // Page by page, so that no page can take more than its share of the results.
  for (const std::string& page : pages_) append_live_results(page, results_);
  result_count_ = static_cast<int>(results_.picture_urls.size());
  const int tasks = static_cast<int>(results_.titles.size());
  pictures_.assign(static_cast<std::size_t>(std::min(tasks, LIVE_PICTURE_SLOTS)), std::string());
  // The old cards go before the picture pool starts: cleared later, they could wipe cards
  // that a quick picture pool had already handed over.
  if (hooks_.pages_parsed) hooks_.pages_parsed();
  // With no results there is no picture pool; the search still finishes, so that the page
  // does not wait for it forever.
  if (!start_task_pool(
          kPictureThreads, tasks, [this](int task) { download_live_picture(task); },
          [this] { pictures_finished(); }, hooks_.progress, kReportingThreads)) {
    pictures_finished();
  }
}

void LiveFetch::download_live_picture(int task) {
  const auto slot = static_cast<std::size_t>(task - 1);
  if (slot >= pictures_.size() || slot >= results_.picture_urls.size()) return;
  pictures_[slot] = fetch_picture(results_.picture_urls[slot], kCardPicture);
}

void LiveFetch::empty_drawn_live_results() {
  for (auto* list : {&pictures_, &results_.picture_urls, &results_.titles}) {
    for (std::string& entry : *list) std::string().swap(entry);
  }
}

const std::string& LiveFetch::live_picture(int k) const {
  static const std::string none;
  if (k < 1 || k > static_cast<int>(pictures_.size())) return none;
  return pictures_[static_cast<std::size_t>(k - 1)];
}

}  // namespace xh
