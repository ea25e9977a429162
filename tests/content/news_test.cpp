/*
 * parse_announcements and parse_news each read one tab of an official-page fixture. Each produces
 * rows joined by CRLF with no trailing break, and every row is title, date and an absolute link
 * (site plus relative path) separated by "丨". news_entry splits a row back into its fields. Tests
 * cover counts per tab, title trimming, a missing date, markers in upper case, and pages without
 * the sections.
 */
#include "content/news.h"

#include <gtest/gtest.h>

#include "content/text/text.h"
#include "support/content_fixtures.h"

namespace xh {
namespace {

using fixtures::NewsItem;
constexpr char kSite[] = "http://www.game-official.example";

TEST(News, EachTabBecomesRowText) {
  const std::string page = fixtures::official_page_html(fixtures::sample_news("新闻", 5),
                                                        fixtures::sample_news("公告", 5));
  const std::string announcements = parse_announcements(page, kSite);
  const std::string news = parse_news(page, kSite);
  ASSERT_EQ(line_count(announcements), 5);
  ASSERT_EQ(line_count(news), 5);
  // line_at counts from 1, so row 2 is the second item.
  EXPECT_EQ(line_at(announcements, 2), "公告第2条：版本更新说明丨12/02丨http://www.game-official.example/notice/20262.html");
  EXPECT_EQ(line_at(news, 5), "新闻第5条：版本更新说明丨12/05丨http://www.game-official.example/news/20265.html");
  EXPECT_FALSE(announcements.ends_with("\r\n"));
}

TEST(News, TabsAreCutIndependently) {
  const std::string page = fixtures::official_page_html(fixtures::sample_news("新闻", 6),
                                                        fixtures::sample_news("公告", 4));
  EXPECT_EQ(line_count(parse_announcements(page, kSite)), 4);
  EXPECT_EQ(line_count(parse_news(page, kSite)), 6);
}

TEST(News, TitlesAreTrimmedAndAMissingDateShiftsLaterDates) {
  const std::vector<NewsItem> items = {
      {"  第一条  ", "12/01", "/n/1.html"}, {"第二条", "", "/n/2.html"}, {"第三条", "12/03", "/n/3.html"}};
  const std::string rows = parse_announcements(fixtures::official_page_html({}, items), kSite);
  ASSERT_EQ(line_count(rows), 3);
  EXPECT_EQ(news_entry(line_at(rows, 1)).title, "第一条");
  // Dates pair with titles in order of appearance, so the dateless second item takes the third
  // item's date and the third row gets none.
  EXPECT_EQ(news_entry(line_at(rows, 2)).date, "12/03");
  EXPECT_EQ(news_entry(line_at(rows, 3)).date, "");
  EXPECT_EQ(news_entry(line_at(rows, 3)).link, "http://www.game-official.example/n/3.html");
}

TEST(News, MarkersInOtherLetterCase) {
  std::string page = fixtures::official_page_html({}, fixtures::sample_news("公告", 2));
  for (const char* from : {"newsList3", "newsList4", "fr news-time", "target=\"_blank\""}) {
    std::string upper = from;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (std::size_t at; (at = page.find(from)) != std::string::npos;) page.replace(at, upper.size(), upper);
  }
  const std::string rows = parse_announcements(page, kSite);
  ASSERT_EQ(line_count(rows), 2);
  EXPECT_EQ(news_entry(line_at(rows, 1)).date, "12/01");
}

TEST(News, PageWithoutTheSectionsGivesNothing) {
  EXPECT_EQ(parse_announcements("<html>newsList2 only</html>", kSite), "");
  EXPECT_EQ(parse_news("", kSite), "");
}

TEST(News, EntryFieldsOfARecord) {
  const NewsEntry e = news_entry("标题丨12/01丨http://x.example/a丨b");
  EXPECT_EQ(e.title, "标题");
  EXPECT_EQ(e.date, "12/01");
  // A row with more than three fields yields its last field as the link.
  EXPECT_EQ(e.link, "b");  // the last field, as the lists read it
  EXPECT_EQ(news_entry("").title, "");
}

}  // namespace
}  // namespace xh
