#pragma once
// The live-stream search: the six result columns cut from the fetched result pages, and the
// platform table that maps a channel link to its platform.
#include <string>
#include <string_view>
#include <vector>

#include "content/endpoints.h"

namespace xh {

inline constexpr int LIVE_SEARCH_PAGES = 5;

// Element k of each list belongs to result k; the six lists are always equally long. Texts are
// on one line and bounded; a link or picture address longer than kMaxLinkLength reads as empty.
struct LiveResults {
  std::vector<std::string> picture_urls;
  std::vector<std::string> titles;  // "title=" up to "</a>": attribute, rest of tag, link text
  std::vector<std::string> links;
  std::vector<std::string> sources;
  std::vector<std::string> anchors;
  std::vector<std::string> audiences;
};

// The results of one result page, each cut as one record from where its picture block begins
// to where the next one begins, so that a field missing or empty in one result leaves the
// others whole. At most kMaxResultsPerPage of a page and kMaxLiveResults in all are taken.
void append_live_results(std::string_view page, LiveResults& into);
LiveResults parse_live_results(std::string_view page);

// The first extraction marker that the pages do not contain, or the empty text.
std::string missing_live_marker(std::string_view html);

// The platform whose domain is the link's host cut to its last two labels, or nullptr.
const Platform* platform_for_link(std::string_view link);
// The platform's name, or the empty text.
std::string platform_of(std::string_view link);

}  // namespace xh
