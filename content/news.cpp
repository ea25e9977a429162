#include "content/news.h"

#include <vector>

#include "content/text/text.h"

namespace xh {
namespace {

struct Section {
  const char* from;
  const char* to;
  const char* link_marker;
};

// The tab label is followed by one line feed (no CR) and two spaces on the page.
constexpr Section kAnnouncements = {"newsList3", "newsList4", ">公告</a>\n  <a href=\""};
constexpr Section kNews = {"newsList2", "newsList3", ">新闻</a>\n  <a href=\""};

std::string parse_section(std::string_view page, const Section& which, std::string_view site) {
  const std::string section = text_between(page, which.from, which.to);
  const std::vector<std::string> links = all_between(section, which.link_marker, "\" target=\"_blank\"");
  const std::vector<std::string> titles = all_between(section, "');\">", "</a>");
  const std::vector<std::string> dates = all_between(section, "fr news-time\">", "</em>");
  std::string rows;
  for (std::size_t k = 0; k < links.size(); ++k) {
    if (k < titles.size()) rows += titles[k];
    rows += FIELD_SEPARATOR;
    if (k < dates.size()) rows += dates[k];
    rows += FIELD_SEPARATOR;
    rows += site;
    rows += links[k];
    rows += CRLF;
  }
  return remove_blank_lines(rows);
}

}  // namespace

std::string parse_announcements(std::string_view page, std::string_view site) {
  return parse_section(page, kAnnouncements, site);
}

std::string parse_news(std::string_view page, std::string_view site) {
  return parse_section(page, kNews, site);
}

NewsEntry news_entry(std::string_view record) {
  return {text_before(record, FIELD_SEPARATOR), text_between(record, FIELD_SEPARATOR, FIELD_SEPARATOR),
          text_after_last(record, FIELD_SEPARATOR)};
}

}  // namespace xh
