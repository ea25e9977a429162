#pragma once
// The sources on the program's feed host: the enciphered activity and banner feeds and the
// plain version feed. Everything runs on the caller's (worker) thread; results are values or
// are handed to the caller's callbacks, never to controls.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/home_feeds.h"

namespace xh {

// A feed fetched and checked with FEED_KEY; empty when it is missing or its tag is wrong.
std::string fetch_enciphered_feed(const std::string& address);

// --- Activity feed ----------------------------------------------------------------------------

struct ActivityFeedSink {
  // The plain records, once, before any picture (none when the feed is missing or invalid).
  std::function<void(std::vector<std::string> records)> rows;
  // Item picture `picture` (1..5) of row `row` (1-based), in row order, as each arrives.
  std::function<void(int row, int picture, std::string bytes)> picture;
};
// Fetches and deciphers the feed, hands over the records, then fetches the item pictures.
void fetch_activity_feed(const ActivityFeedSink& sink);

// --- Banner feed ------------------------------------------------------------------------------

struct Banner {
  std::string picture;      // the picture's bytes, empty when it could not be fetched
  std::string link_record;  // caption丨link
};
std::vector<Banner> fetch_banners();

// --- Version feed -----------------------------------------------------------------------------

std::string fetch_version_feed();
// An update offer when the feed announces a newer version than the program's.
std::optional<UpdateOffer> fetch_update_offer();

}  // namespace xh
