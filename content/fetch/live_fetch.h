#pragma once
// The live search's network half: five result pages fetched on two pool threads, cut into the
// six result lists, then every result's picture fetched on four pool threads.
//
// The lists and pictures are shared with the UI thread, which reads them once pictures_done
// has run and leaves them alone until it starts the next search.
#include <functional>
#include <string>
#include <vector>

#include "content/fetch/task_pool.h"
#include "content/live_search.h"

namespace xh {

inline constexpr int LIVE_PICTURE_SLOTS = 1000;  // results beyond this get no picture

struct LiveSearchHooks {
  // After the lists are filled and before any picture is fetched (the UI drops its old cards).
  std::function<void()> pages_parsed;
  // After every picture (the card drawing). Runs on a pool thread, also when nothing was found.
  std::function<void()> pictures_done;
  // After tasks of the reporting thread; the program passes one that lets pending window
  // messages be processed.
  PoolTask progress;
};

// One live search: its pages, results and pictures. The pool threads work on it until
// pictures_done runs, so its owner keeps it until then; pictures_done is its last use.
class LiveFetch {
 public:
  LiveFetch() = default;
  LiveFetch(const LiveFetch&) = delete;
  LiveFetch& operator=(const LiveFetch&) = delete;

  // Starts a search from page 1; false when a pool is still running.
  bool start_live_fetch(LiveSearchHooks hooks);

  // Pool tasks and the page pool's completion, in the order they run.
  void fetch_search_page(int task);
  void parse_live_results();
  void download_live_picture(int task);

  // The results of the last search. live_picture(k) is the bytes of result k (1-based), empty
  // when it has none.
  const LiveResults& live_results() const { return results_; }
  int live_result_count() const { return result_count_; }
  const std::string& live_picture(int k) const;
  // Once the cards are drawn: every picture, picture address and title emptied (up to a
  // thousand pictures held for nothing otherwise); the lists keep their lengths, and the links,
  // sources, anchors, audiences and the result count stay for the cards' details.
  void empty_drawn_live_results();

 private:
  void pictures_finished();

  int page_counter_ = 0;  // the last page number taken, under the pool's lock
  std::vector<std::string> pages_;  // the pages fetched so far, in the order they arrived
  LiveResults results_;
  int result_count_ = 0;
  std::vector<std::string> pictures_;
  LiveSearchHooks hooks_;
};

}  // namespace xh
