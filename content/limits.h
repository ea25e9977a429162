#pragma once
// Bounds on what one web source can make the program store, each well above what a real
// source sends: a page or feed that goes past one is cut there, not followed.
#include <cstddef>

namespace xh {

// A real result page lists about twenty channels; five pages make the search.
inline constexpr std::size_t kMaxResultsPerPage = 60;
inline constexpr std::size_t kMaxLiveResults = 300;
// The news tabs list about ten entries each, the activity feed a dozen rows, the banner feed a
// handful; the lists show a few of them at a time.
inline constexpr std::size_t kMaxNewsRows = 60;
inline constexpr std::size_t kMaxActivityRows = 60;
inline constexpr std::size_t kMaxBanners = 60;
// A title, caption, name, date, anchor or audience: the widest place one is shown (a 280-pixel
// title cell, a tooltip) holds far fewer characters than this.
inline constexpr int kMaxFieldChars = 100;
// An activity's notice is shown in a message box, which shows fewer still.
inline constexpr int kMaxNoticeChars = 1000;
// Browsers take addresses up to about this length; a longer link is no link a page means.
inline constexpr std::size_t kMaxLinkLength = 2048;

}  // namespace xh
