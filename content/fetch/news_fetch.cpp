/*
 * Each function fetches the official home page as text and passes it, with the official site's
 * address, to its own parser.
 */
#include "content/fetch/news_fetch.h"

#include "content/endpoints.h"
#include "content/http/http_client.h"
#include "content/news.h"

namespace xh {

std::string fetch_announcements() {
  return parse_announcements(http_fetch_text(official_home_address()), endpoints().official_site);
}

std::string fetch_news() { return parse_news(http_fetch_text(official_home_address()), endpoints().official_site); }

}  // namespace xh
