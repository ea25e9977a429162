/*
 * Builds HTML pages and a plain-text feed with a fixed, predictable layout so content parsers can
 * be tested and benchmarked against known answers. Each page type has a sample generator that
 * derives every field from an index and an HTML writer that turns those records into markup, so a
 * test can rebuild the expected values from the same index. Live result pages use tab indentation
 * and CRLF line ends, while the home page and guide use bare line feeds.
 */
#pragma once
// Generators of pages and feeds in the layout the content parsers read: live-stream search
// result pages, the official home page's news tabs and the guide's free-hero list. Shared by
// the content tests and the parse benchmark. All text is GBK.
#include <string>
#include <vector>

#include "content/endpoints.h"

namespace xh::fixtures {

// Indentation for the live result markup, one tab per level.
inline std::string tabs(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }

struct LiveResult {
  std::string picture;
  std::string title;      // the title attribute
  std::string link_text;  // the text between <a ...> and </a>
  std::string link;
  std::string source;
  std::string anchor;
  std::string audience;
};

// Results are numbered across pages, 20 per page: page 2, k 3 gives n 23, domain and source index
// 23 % 9 = 5 (the two arrays are parallel, so a source always matches its domain), and audience 23
// * 37 % 1000 = 851 followed by the suffix.
inline LiveResult sample_live_result(int page, int k) {
  static const char* const kDomains[] = {"www.huya.com", "live.bilibili.com", "www.douyu.com",
                                         "www.quanmin.tv", "chushou.tv", "star.longzhu.com",
                                         "www.zhanqi.tv", "www.panda.tv", "live.other-site.example"};
  static const char* const kSources[] = {"虎牙直播", "哔哩哔哩直播", "斗鱼直播", "全民直播",
                                         "触手直播", "龙珠直播", "战旗直播", "熊猫直播", "其他"};
  const int n = (page - 1) * 20 + k;
  const std::string id = std::to_string(n);
  // The title attribute and the link text differ by a suffix, so a test can tell which of the two
  // the parser took.
  return {"http://img.live-search.example/cover/" + id + ".jpg",
          "主播" + id + "的团战直播间",
          "主播" + id + "的团战直播间 巅峰排位",
          "http://" + std::string(kDomains[n % 9]) + "/" + id,
          kSources[n % 9],
          "主播" + id,
          std::to_string(n * 37 % 1000) + "万"};
}

// One result as the search site lays it out.
inline std::string live_result_html(const LiveResult& r) {
  std::string s;
  s += tabs(7) + "<li class=\"result\">\r\n";
  s += tabs(8) + "<div class=\"pic\">\r\n";
  s += tabs(9) + "<p class=\"cover\">\r\n";
  s += tabs(10) + "<div class=\"bg\"></div>\r\n";
  s += tabs(11) + "<em></em>\r\n";
  s += tabs(10) + "</div>\r\n";
  s += tabs(10) + "<img src=\"" + r.picture + "\" height=\"130\" width=\"227\" alt=\"\">\r\n";
  s += tabs(9) + "</p>\r\n";
  s += tabs(9) + "<a href=\"" + r.link + "\" class=\"img\" target=\"_blank\"></a>\r\n";
  s += tabs(8) + "</div>\r\n";
  s += tabs(8) + "<h3><a href=\"" + r.link + "\" title=\"" + r.title + "\" target=\"_blank\">" +
       r.link_text + "</a></h3>\r\n";
  s += tabs(8) + "<p class=\"info\"><span class=\"source2\">" + r.source + "</span>" +
       "<i class=\"zbm\">" + r.anchor + "</i><span><em></em>" + r.audience + "</span></p>\r\n";
  s += tabs(7) + "</li>\r\n";
  return s;
}

inline std::string live_page_html(const std::vector<LiveResult>& results) {
  std::string s = "<!DOCTYPE html>\r\n<html>\r\n<head><meta charset=\"gbk\"><title>直播搜索</title></head>\r\n"
                  "<body>\r\n\t<div class=\"results\">\r\n\t\t<ul>\r\n";
  for (const LiveResult& r : results) s += live_result_html(r);
  s += "\t\t</ul>\r\n\t</div>\r\n</body>\r\n</html>\r\n";
  return s;
}

// Result page `page` (1-based) with `count` results.
inline std::string live_page_html(int page, int count = 20) {
  // k runs from 1, so page 1 holds results 1 to 20; a count of 0 gives a page with an empty list.
  std::vector<LiveResult> results;
  for (int k = 1; k <= count; ++k) results.push_back(sample_live_result(page, k));
  return live_page_html(results);
}

struct NewsItem {
  std::string title;
  std::string date;  // empty: the entry carries no date element
  std::string link;
};

inline std::vector<NewsItem> sample_news(const std::string& kind, int count) {
  std::vector<NewsItem> items;
  for (int k = 1; k <= count; ++k) {
    const std::string id = std::to_string(k);
    // The date's last digit is k % 10, so k 3 gives "12/03" and k 10 gives "12/00"; the link path
    // uses "news" for the news kind and "notice" for anything else.
    items.push_back({kind + "第" + id + "条：版本更新说明", "12/0" + std::to_string(k % 10),
                     "/" + std::string(kind == "新闻" ? "news" : "notice") + "/2026" + id + ".html"});
  }
  return items;
}

// One tab of the official home page; kind is "新闻" or "公告". Line feeds only, as the site
// writes them.
inline std::string news_tab_html(const std::string& id, const std::string& kind,
                                 const std::vector<NewsItem>& items) {
  std::string s = "<div class=\"news-list\" id=\"" + id + "\">\n<ul>\n";
  int n = 0;
  for (const NewsItem& item : items) {
    // The track label numbers entries from 1 within each tab, for example "newsList2_1".
    s += "<li><a href=\"/list/\" class=\"tag\">" + kind + "</a>\n  <a href=\"" + item.link +
         "\" target=\"_blank\" onclick=\"track('" + id + "_" + std::to_string(++n) + "');\">" +
         item.title + "</a>";
    // An empty date leaves out the date element entirely rather than writing an empty one.
    if (!item.date.empty()) s += "<em class=\"fr news-time\">" + item.date + "</em>";
    s += "</li>\n";
  }
  return s + "</ul>\n</div>\n";
}

inline std::string official_page_html(const std::vector<NewsItem>& news,
                                      const std::vector<NewsItem>& announcements) {
  std::string s = "<!DOCTYPE html>\n<html>\n<head><meta charset=\"gbk\"><title>官网首页</title></head>\n<body>\n";
  // Only the second and third tabs carry the caller's items; the first and fourth hold three
  // filler entries each, so a parser has to pick tabs by id rather than by position.
  s += news_tab_html("newsList1", "综合", sample_news("综合", 3));
  s += news_tab_html("newsList2", "新闻", news);
  s += news_tab_html("newsList3", "公告", announcements);
  s += news_tab_html("newsList4", "活动", sample_news("活动", 3));
  return s + "</body>\n</html>\n";
}

struct HeroItem {
  std::string name;
  std::string picture;  // host and path, no scheme
};

inline std::vector<HeroItem> sample_heroes(int count) {
  std::vector<HeroItem> heroes;
  for (int k = 1; k <= count; ++k) {
    // Picture paths carry no scheme; guide_page_html adds "//" to make the src protocol-relative.
    heroes.push_back({"英雄" + std::to_string(k), "img.game-guide.example/heroes/" + std::to_string(k) + ".png"});
  }
  return heroes;
}

inline std::string guide_page_html(const std::vector<HeroItem>& heroes) {
  std::string s = "<html>\n<body>\n<dl class=\"week-free\">\n<dt>本周限免</dt>\n<dd>\n<ul>\n";
  for (const HeroItem& h : heroes) {
    s += "<li><a href=\"/hero/\"><img src=\"//" + h.picture + "\" alt=\"" + h.name +
         "\"><span class=\"span_txt\">" + h.name + "</span></a></li>\n";
  }
  // The trailing new-hero list uses the same span class, so a parser that does not stop at the
  // free-hero list would pick up an extra entry.
  return s + "</ul>\n</dd>\n</dl>\n<dl class=\"week-new\"><dt>新英雄</dt><dd><span class=\"span_txt\">新</span></dd></dl>\n</body>\n</html>\n";
}

// Plain activity feed: records of eight fields.
inline std::string activity_feed_plain(int count) {
  std::string s;
  for (int k = 1; k <= count; ++k) {
    const std::string id = std::to_string(k);
    s += "活动" + id + "丨每日登录领取丨http://www.game-official.example/act/" + id + ".html";
    for (int p = 1; p <= 5; ++p) s += "丨http://img.game-official.example/item/" + id + "_" + std::to_string(p) + ".png";
    s += "\r\n";
  }
  return s;
}

}  // namespace xh::fixtures
