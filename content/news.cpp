/*
 * Cuts a home page's announcement or news tab into text rows and checks that the page still has
 * the markers this needs. parse_section takes the text between a tab's two boundary markers,
 * gathers every link, title and date in it, and pairs them by position, so the k-th link, title
 * and date make row k. missing_news_marker looks for the same markers, the inner ones only inside
 * their tab, and news_entry splits one row back into its three fields.
 */
#include "content/news.h"

#include <vector>

#include "content/limits.h"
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

constexpr char kLinkRight[] = "\" target=\"_blank\"";
constexpr char kTitleLeft[] = "');\">";
constexpr char kTitleRight[] = "</a>";
constexpr char kDateLeft[] = "fr news-time\">";
constexpr char kDateRight[] = "</em>";

std::string parse_section(std::string_view page, const Section& which, std::string_view site) {
  const std::string section = text_between(page, which.from, which.to);
  const std::vector<std::string> links = all_between(section, which.link_marker, kLinkRight);
  const std::vector<std::string> titles = all_between(section, kTitleLeft, kTitleRight);
  const std::vector<std::string> dates = all_between(section, kDateLeft, kDateRight);
  std::string rows;
  // Links decide the number of rows: with 3 links and 2 titles, row 3 gets an empty title but
  // still both separators.
  for (std::size_t k = 0; k < links.size() && k < kMaxNewsRows; ++k) {
    if (k < titles.size()) rows += one_line(cut_chars(titles[k], kMaxFieldChars));
    rows += FIELD_SEPARATOR;
    if (k < dates.size()) rows += one_line(cut_chars(dates[k], kMaxFieldChars));
    rows += FIELD_SEPARATOR;
    // An address past the limit is no address: the row opens nothing.
    if (site.size() + links[k].size() <= kMaxLinkLength) {
      rows += site;
      rows += links[k];
    }
    // Every row ends with CRLF, with or without its link.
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

std::string missing_news_marker(std::string_view page) {
  // Announcements are checked before news, and a tab's boundary markers before the markers inside
  // it; the inner search runs only once both boundaries are found.
  for (const Section& which : {kAnnouncements, kNews}) {
    std::string missing = first_missing_marker(page, {which.from, which.to});
    if (missing.empty()) {
      missing = first_missing_marker(text_between(page, which.from, which.to),
                                     {which.link_marker, kLinkRight, kTitleLeft, kTitleRight, kDateLeft, kDateRight});
    }
    if (!missing.empty()) return missing;
  }
  return {};
}

NewsEntry news_entry(std::string_view record) {
  return {text_before(record, FIELD_SEPARATOR), text_between(record, FIELD_SEPARATOR, FIELD_SEPARATOR),
          text_after_last(record, FIELD_SEPARATOR)};
}

}  // namespace xh
