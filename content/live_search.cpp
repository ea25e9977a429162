#include "content/live_search.h"

#include <iterator>

#include "content/http/url_parts.h"
#include "content/limits.h"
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

namespace {

// Where one result begins: the first part of its picture marker, which every result carries
// whatever its fields hold.
constexpr char kResultStart[] = "<div class=\"bg\"></div>";

// The first field between the markers inside one result, trimmed; empty when either is missing.
std::string field_of(std::string_view result, const ColumnMarkers& markers) {
  const std::size_t left = find_marker(result, markers.left, 0, false);
  if (left == std::string_view::npos) return {};
  const std::size_t from = left + std::string_view(markers.left).size();
  const std::size_t right = find_marker(result, markers.right, from, false);
  if (right == std::string_view::npos) return {};
  return trim(result.substr(from, right - from));
}

std::string bounded_link(std::string link) { return link.size() > kMaxLinkLength ? std::string() : link; }
std::string bounded_text(std::string_view text) { return one_line(cut_chars(text, kMaxFieldChars)); }

void append_result(std::string_view result, LiveResults& r) {
  r.picture_urls.push_back(bounded_link(field_of(result, kColumns[0])));
  // The title keeps its attribute and tag before the link text; the card reads the part after
  // the last "\">", so the title is bounded in bytes like a link, not cut to a shown length.
  r.titles.push_back(one_line(cut_chars(field_of(result, kColumns[1]), static_cast<int>(kMaxLinkLength))));
  r.links.push_back(bounded_link(field_of(result, kColumns[2])));
  r.sources.push_back(bounded_text(field_of(result, kColumns[3])));
  r.anchors.push_back(bounded_text(field_of(result, kColumns[4])));
  r.audiences.push_back(bounded_text(field_of(result, kColumns[5])));
}

}  // namespace

void append_live_results(std::string_view page, LiveResults& r) {
  std::size_t at = find_marker(page, kResultStart, 0, false);
  for (std::size_t taken = 0; at != std::string_view::npos && taken < kMaxResultsPerPage &&
                              r.picture_urls.size() < kMaxLiveResults;
       ++taken) {
    const std::size_t next = find_marker(page, kResultStart, at + 1, false);
    append_result(page.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at), r);
    at = next;
  }
}

LiveResults parse_live_results(std::string_view page) {
  LiveResults r;
  append_live_results(page, r);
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
