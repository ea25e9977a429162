#include "content/fetch/live_fetch.h"

#include <algorithm>
#include <vector>

#include "content/endpoints.h"
#include "content/fetch/picture_fetch.h"
#include "content/http/http_client.h"

namespace xh {
namespace {

constexpr int kPageThreads = 2;
constexpr int kPictureThreads = 4;
// More entries than either pool has threads, so thread 1 alone reports.
const std::vector<int> kReportingThreads = {1, 3, 5, 7, 9};

struct LiveSearch {
  int page_counter = 0;  // the last page number taken, under the pool's lock
  std::vector<std::string> pages;  // the pages fetched so far, in the order they arrived
  LiveResults results;
  int result_count = 0;
  std::vector<std::string> pictures;
  LiveSearchHooks hooks;
};

LiveSearch search;

void pictures_finished() {
  search.page_counter = 0;
  search.pages.clear();
  if (search.hooks.pictures_done) search.hooks.pictures_done();
}

}  // namespace

bool start_live_fetch(LiveSearchHooks hooks) {
  if (task_pool_running()) return false;
  search.page_counter = 0;
  search.pages.clear();
  search.hooks = std::move(hooks);
  return start_task_pool(kPageThreads, LIVE_SEARCH_PAGES, fetch_search_page, [] { parse_live_results(); },
                         search.hooks.progress, kReportingThreads);
}

void fetch_search_page(int) {
  int page = 0;
  {
    PoolLock lock;
    page = ++search.page_counter;
  }
  std::string text = http_fetch_text(search_page_address(page));
  PoolLock lock;
  search.pages.push_back(std::move(text));
}

void parse_live_results() {
  search.results = LiveResults{};
  // Page by page, so that no page can take more than its share of the results.
  for (const std::string& page : search.pages) append_live_results(page, search.results);
  search.result_count = static_cast<int>(search.results.picture_urls.size());
  const int tasks = static_cast<int>(search.results.titles.size());
  search.pictures.assign(static_cast<std::size_t>(std::min(tasks, LIVE_PICTURE_SLOTS)), std::string());
  // The old cards go before the picture pool starts: cleared later, they could wipe cards
  // that a quick picture pool had already handed over.
  if (search.hooks.pages_parsed) search.hooks.pages_parsed();
  // With no results there is no picture pool; the search still finishes, so that the page
  // does not wait for it forever.
  if (!start_task_pool(kPictureThreads, tasks, download_live_picture, pictures_finished, search.hooks.progress,
                       kReportingThreads)) {
    pictures_finished();
  }
}

void download_live_picture(int task) {
  const auto slot = static_cast<std::size_t>(task - 1);
  if (slot >= search.pictures.size() || slot >= search.results.picture_urls.size()) return;
  search.pictures[slot] = fetch_picture(search.results.picture_urls[slot], kCardPicture);
}

const LiveResults& live_results() { return search.results; }
int live_result_count() { return search.result_count; }

void empty_drawn_live_results() {
  for (auto* list : {&search.pictures, &search.results.picture_urls, &search.results.titles}) {
    for (std::string& entry : *list) std::string().swap(entry);
  }
}

const std::string& live_picture(int k) {
  static const std::string none;
  if (k < 1 || k > static_cast<int>(search.pictures.size())) return none;
  return search.pictures[static_cast<std::size_t>(k - 1)];
}

}  // namespace xh
