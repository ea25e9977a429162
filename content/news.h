#pragma once
// The official home page's announcement and news tabs, cut into row text
// (title丨date丨link per record, CRLF between records), at most kMaxNewsRows records a tab,
// titles and dates on one line and bounded.
#include <string>
#include <string_view>

#include "content/endpoints.h"

namespace xh {

inline constexpr char ANNOUNCEMENT_MARK[] = "[公告]";
inline constexpr char NEWS_MARK[] = "[新闻]";

// site: scheme and host without a trailing "/", put in front of each entry's link.
std::string parse_announcements(std::string_view page,
                                std::string_view site = endpoints().official_site);
std::string parse_news(std::string_view page, std::string_view site = endpoints().official_site);

// The first marker of the two tabs that the page does not contain (the tab markers are looked
// for inside their tab), or the empty text.
std::string missing_news_marker(std::string_view page);

// One record's fields as the home-page lists show them.
struct NewsEntry {
  std::string title;
  std::string date;
  std::string link;
};
NewsEntry news_entry(std::string_view record);

}  // namespace xh
