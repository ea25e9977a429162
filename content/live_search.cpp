#include "content/live_search.h"

#include <iterator>

#include "content/http/url_parts.h"
#include "content/text/text.h"

namespace xh {
namespace {

// The result page's layout around each field, tabs and line breaks included.
constexpr char kPictureLeft[] =
    "<div class=\"bg\"></div>\r\n\t\t\t\t\t\t\t\t\t\t\t<em></em>\r\n\t\t\t\t\t\t\t\t\t\t</div>\r\n"
    "\t\t\t\t\t\t\t\t\t\t<img src=\"";
constexpr char kPictureRight[] = "\" height=\"130\" width=\"227\" ";
constexpr char kLinkLeft[] = "</p>\r\n\t\t\t\t\t\t\t\t\t<a href=\"";
constexpr char kLinkRight[] = "\" class=\"img\"";

struct ColumnMarkers {
  const char* left;
  const char* right;
};
// Picture, title, link, source, anchor, audience.
constexpr ColumnMarkers kColumns[] = {
    {kPictureLeft, kPictureRight},         {"title=", "</a>"},
    {kLinkLeft, kLinkRight},               {"<span class=\"source2\">", "</span>"},
    {"<i class=\"zbm\">", "</i>"},         {"<span><em></em>", "</span>"},
};

}  // namespace

LiveResults parse_live_results(std::string_view html) {
  LiveResults r;
  std::vector<std::string>* columns[] = {&r.picture_urls, &r.titles,  &r.links,
                                         &r.sources,      &r.anchors, &r.audiences};
  for (std::size_t k = 0; k < std::size(kColumns); ++k) {
    *columns[k] = all_between(html, kColumns[k].left, kColumns[k].right);
  }
  return r;
}

std::string missing_live_marker(std::string_view html) {
  for (const ColumnMarkers& column : kColumns) {
    std::string missing = first_missing_marker(html, {column.left, column.right});
    if (!missing.empty()) return missing;
  }
  return {};
}

const Platform* platform_for_link(std::string_view link) {
  const std::string domain = url_host(link, false, true);
  for (const Platform& p : PLATFORMS) {
    if (domain == p.domain) return &p;
  }
  return nullptr;
}

std::string platform_of(std::string_view link) {
  const Platform* p = platform_for_link(link);
  return p ? p->name : std::string();
}

}  // namespace xh
