#pragma once
// Rows of the deciphered activity feed: one record per activity, eight fields.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace xh {

inline constexpr int ACTIVITY_PICTURE_COUNT = 5;

struct ActivityRow {
  std::string title;
  std::string subtitle;
  std::string action;  // a link, or a notice text that begins with a Chinese character
  std::array<std::string, ACTIVITY_PICTURE_COUNT> picture_addresses;
};

// The records of a plain feed text, split at CRLF.
std::vector<std::string> feed_records(std::string_view plain);
// A record's fields; missing fields read as empty, extra fields are ignored.
ActivityRow activity_row(std::string_view record);
std::vector<ActivityRow> activity_rows_of(std::string_view plain);

// The records of a plain feed as the program keeps them: at most kMaxActivityRows, each rebuilt
// from its eight fields with titles and subtitles on one line and bounded, a notice bounded
// (ending in an ellipsis when cut) and a link or picture address longer than kMaxLinkLength
// empty.
std::vector<std::string> bounded_activity_records(std::string_view plain);

// Whether a text starts with a GB2312 Chinese character: then an action is a notice to show,
// not a link to open. Texts of at most one byte once spaces are removed are not.
bool looks_like_chinese_text(std::string_view text);

}  // namespace xh
