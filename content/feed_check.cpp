#include "content/feed_check.h"

#include <vector>

#include "content/activity_feed.h"
#include "content/text/text.h"

namespace xh {
namespace {

// The byte offset of the first byte that does not belong to a GBK character, or npos. Line
// breaks inside a row are refused too: they would split it.
std::size_t first_non_gbk(std::string_view row) {
  for (std::size_t i = 0; i < row.size();) {
    const auto b = static_cast<unsigned char>(row[i]);
    if (b == '\r' || b == '\n' || b == 0x80 || b == 0xFF) return i;
    if (is_gbk_lead(b) && (i + 1 >= row.size() || !is_gbk_trail(static_cast<unsigned char>(row[i + 1])))) return i;
    i = next_char(row, i);
  }
  return std::string_view::npos;
}

int field_count(std::string_view row);

// Whether the row is a feed saved as UTF-8: valid UTF-8 holding a character of three or more
// bytes (as Chinese characters are) and no GBK separator. A short GBK text can be valid UTF-8
// by chance ("丨" followed by a letter is), a GBK row with its separators hardly ever.
bool looks_like_utf8(std::string_view row) {
  bool multi_byte = false;
  for (std::size_t i = 0; i < row.size();) {
    const auto b = static_cast<unsigned char>(row[i]);
    const std::size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > row.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(row[i + k]) & 0xC0) != 0x80) return false;
    }
    multi_byte = multi_byte || length > 2;
    i += length;
  }
  return multi_byte && field_count(row) == 1;
}

int field_count(std::string_view row) {
  int count = 1;
  for (std::size_t from = 0; (from = find_marker(row, FIELD_SEPARATOR, from, true)) != std::string_view::npos;) {
    ++count;
    from += std::string_view(FIELD_SEPARATOR).size();
  }
  return count;
}

// Fields by separators: a trailing separator leaves an empty last field.
std::vector<std::string> fields_of(std::string_view row) {
  std::vector<std::string> fields = split_text(row, FIELD_SEPARATOR);
  fields.resize(static_cast<std::size_t>(field_count(row)));
  return fields;
}

std::string byte_hex(unsigned char b) {
  const char digits[] = "0123456789ABCDEF";
  return {digits[b >> 4], digits[b & 15]};
}

struct FieldRule {
  const char* name;
  bool web_address;  // must be an http(s) address
  bool may_be_empty;
  bool or_notice;  // or a text that begins with a Chinese character
};

const std::vector<FieldRule>& rules_of(FeedKind kind) {
  static const std::vector<FieldRule> activity = {
      {"title", false, true, false},          {"subtitle", false, true, false},
      {"action", true, false, true},          {"item picture 1", true, true, false},
      {"item picture 2", true, true, false},  {"item picture 3", true, true, false},
      {"item picture 4", true, true, false},  {"item picture 5", true, true, false}};
  static const std::vector<FieldRule> banner = {
      {"caption", false, true, false}, {"picture", true, false, false}, {"link", true, false, false}};
  return kind == FeedKind::activity ? activity : banner;
}

std::optional<std::string> row_problem(std::string_view row, FeedKind kind) {
  if (row.empty()) return "the row is empty";
  if (looks_like_utf8(row)) return "the text is UTF-8, not GBK";
  if (const std::size_t at = first_non_gbk(row); at != std::string_view::npos) {
    return "byte " + std::to_string(at + 1) + " (0x" + byte_hex(static_cast<unsigned char>(row[at])) +
           ") is not GBK text";
  }
  const std::vector<FieldRule>& rules = rules_of(kind);
  const int count = field_count(row);
  if (count != static_cast<int>(rules.size())) {
    return std::to_string(count) + " fields, " + (kind == FeedKind::activity ? "an activity" : "a banner") +
           " has " + std::to_string(rules.size());
  }
  const std::vector<std::string> fields = fields_of(row);
  for (std::size_t k = 0; k < rules.size(); ++k) {
    const FieldRule& rule = rules[k];
    const std::string& field = fields[k];
    const std::string where = "field " + std::to_string(k + 1) + " (" + rule.name + ")";
    if (field.empty()) {
      if (rule.may_be_empty) continue;
      return where + " is empty";
    }
    if (!rule.web_address || is_web_address(field)) continue;
    // The same test the program makes before it shows a notice.
    if (rule.or_notice && looks_like_chinese_text(field)) continue;
    return where + " is not an http:// or https:// address: " + field;
  }
  return std::nullopt;
}

}  // namespace

std::optional<FeedKind> feed_kind_of(std::string_view plain) {
  const std::vector<std::string> records = feed_records(plain);
  if (records.empty()) return std::nullopt;
  const int count = field_count(records.front());
  if (count == ACTIVITY_FIELD_COUNT) return FeedKind::activity;
  if (count == BANNER_FIELD_COUNT) return FeedKind::banner;
  return std::nullopt;
}

std::optional<std::string> first_feed_problem(std::string_view plain, FeedKind kind) {
  const std::vector<std::string> records = feed_records(plain);
  if (records.empty()) return "the feed has no rows";
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (auto problem = row_problem(records[k], kind)) return "row " + std::to_string(k + 1) + ": " + *problem;
  }
  return std::nullopt;
}

}  // namespace xh
