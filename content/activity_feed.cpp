/*
 * Splits a plain feed into CRLF-separated records and each record into fields at FIELD_SEPARATOR,
 * giving a title, a subtitle, an action and ACTIVITY_PICTURE_COUNT picture addresses.
 * activity_rows_of keeps every record's fields as they are. bounded_activity_records caps the
 * number of records and rebuilds each one from shortened, single-line fields, so the records the
 * program keeps stay within the limits.
 */
#include "content/activity_feed.h"

#include "content/limits.h"
#include "content/text/text.h"

namespace xh {

std::vector<std::string> feed_records(std::string_view plain) { return split_text(plain, CRLF); }

ActivityRow activity_row(std::string_view record) {
  const std::vector<std::string> fields = split_text(record, FIELD_SEPARATOR);
  // Positions are 1-based, so field(4) reads fields[3]. A position past the end gives an empty
  // string: a two-field record has an empty action and empty pictures.
  auto field = [&](std::size_t n) { return n <= fields.size() ? fields[n - 1] : std::string(); };
  ActivityRow row{field(1), field(2), field(3), {}};
  for (int k = 0; k < ACTIVITY_PICTURE_COUNT; ++k) row.picture_addresses[k] = field(4 + k);
  return row;
}

bool looks_like_chinese_text(std::string_view text) {
  std::size_t non_space = 0;
  for (char c : text) {
    if (c != ' ') ++non_space;
  }
  // Texts of only spaces, with one non-space character or shorter than two bytes are refused
  // before the first two bytes are read.
  if (non_space <= 1 || text.size() < 2) return false;
  const auto first = static_cast<unsigned char>(text[0]);
  const auto second = static_cast<unsigned char>(text[1]);
  return first >= 176 && first <= 247 && second > 160 && second != 255;
}

std::vector<ActivityRow> activity_rows_of(std::string_view plain) {
  std::vector<ActivityRow> rows;
  for (const std::string& record : feed_records(plain)) rows.push_back(activity_row(record));
  return rows;
}

namespace {

std::string bounded_address(std::string address) {
  return address.size() > kMaxLinkLength ? std::string() : address;
}

}  // namespace

std::vector<std::string> bounded_activity_records(std::string_view plain) {
  std::vector<std::string> records;
  for (const std::string& record : feed_records(plain)) {
    // Records after the kMaxActivityRows-th are not parsed at all.
    if (records.size() == kMaxActivityRows) break;
    ActivityRow row = activity_row(record);
    std::string out = one_line(cut_chars(row.title, kMaxFieldChars));
    out += FIELD_SEPARATOR;
    out += one_line(cut_chars(row.subtitle, kMaxFieldChars));
    out += FIELD_SEPARATOR;
    // An action that is a web address follows the link rule and is emptied when too long. Any
    // other action is treated as a notice and cut with an ellipsis.
    out += is_web_address(row.action) ? bounded_address(row.action) : cut_chars(row.action, kMaxNoticeChars, ELLIPSIS);
    for (std::string& address : row.picture_addresses) {
      out += FIELD_SEPARATOR;
      out += bounded_address(std::move(address));
    }
    records.push_back(std::move(out));
  }
  return records;
}

}  // namespace xh
