/*
 * Joins the HTTP client, the feed decipherer and the picture fetcher. Each enciphered feed is
 * fetched as text and handed to decode_feed with FEED_KEY and md5_hex, and the feed parsers cut
 * the plain result into records. The activity feed passes its records to the sink first, then
 * fetches the pictures on the calling thread, row by row and item by item.
 */
#include "content/fetch/feed_fetch.h"

#include "content/activity_feed.h"
#include "content/endpoints.h"
#include "content/feed_cipher.h"
#include "content/fetch/md5_hex.h"
#include "content/fetch/picture_fetch.h"
#include "content/http/http_client.h"

namespace xh {

std::string fetch_enciphered_feed(const std::string& address) {
  return decode_feed(http_fetch_text(address), FEED_KEY, md5_hex);
}

void fetch_activity_feed(const ActivityFeedSink& sink) {
  const std::string plain = fetch_enciphered_feed(activity_feed_address());
  std::vector<std::string> records = bounded_activity_records(plain);
  std::vector<ActivityRow> rows;
  // Rows are parsed before the records are moved into the sink, because the moved-from vector can
  // no longer be read.
  for (const std::string& record : records) rows.push_back(activity_row(record));
  if (sink.rows) sink.rows(std::move(records));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t p = 0; p < rows[r].picture_addresses.size(); ++p) {
      std::string bytes = fetch_picture(rows[r].picture_addresses[p], kActivityPicture);
      // The 0-based indices become the 1-based numbers the sink expects. A picture that could not
      // be fetched still arrives, as empty bytes.
      if (sink.picture) sink.picture(static_cast<int>(r + 1), static_cast<int>(p + 1), std::move(bytes));
    }
  }
}

std::vector<Banner> fetch_banners() {
  std::vector<Banner> banners;
  for (BannerEntry& entry : banner_entries(fetch_enciphered_feed(banner_feed_address()))) {
    // A banner keeps its link record even when its picture comes back empty.
    banners.push_back({fetch_picture(entry.picture_address, kBannerPicture), std::move(entry.link_record)});
  }
  return banners;
}

std::string fetch_version_feed() { return http_fetch_text(version_feed_address()); }

std::optional<UpdateOffer> fetch_update_offer() { return update_offer(fetch_version_feed()); }

}  // namespace xh
