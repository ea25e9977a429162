#include "content/live_search.h"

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

}  // namespace

LiveResults parse_live_results(std::string_view html) {
  LiveResults r;
  r.picture_urls = all_between(html, kPictureLeft, kPictureRight);
  r.titles = all_between(html, "title=", "</a>");
  r.links = all_between(html, kLinkLeft, kLinkRight);
  r.sources = all_between(html, "<span class=\"source2\">", "</span>");
  r.anchors = all_between(html, "<i class=\"zbm\">", "</i>");
  r.audiences = all_between(html, "<span><em></em>", "</span>");
  return r;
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
