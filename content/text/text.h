#pragma once
// Marker-based text helpers and row text, on GBK bytes.
//
// GBK: a byte 0x81-0xFE followed by a byte that can end a character (0x40-0x7E, 0x80-0xFE) is
// one double-byte character. A lead byte followed by anything else (a page cut a name in the
// middle of a character), or at the very end, stands for itself, so it never swallows the
// first byte of a marker such as "</i>". Every other byte is a character of its own. Positions are 1-based byte positions.
// Markers are only found where a character starts, and letter case is folded only for
// single-byte ASCII letters, so a marker never matches the second byte of a Chinese character.
// Trim removes ASCII spaces and the full-width space (A1 A1) from both ends, nothing else.
//
//   Characters ....... is_gbk_lead, is_gbk_trail, next_char
//   Searching ........ find_marker, trim
//   Markers .......... text_between, all_between, first_missing_marker, text_before,
//                      text_after_last
//   Row text ......... FIELD_SEPARATOR, CRLF, split_text, line_count, line_at
//   Shortening ....... first_chars, remove_blank_lines, one_line, cut_chars
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace xh {

inline constexpr char FIELD_SEPARATOR[] = "丨";  // U+4E28, GBK D8 AD
inline constexpr char CRLF[] = "\r\n";
// Written in markers in place of a double quote; text_between turns it into one.
inline constexpr char QUOTE_MARKER[] = "#引号";

constexpr bool is_gbk_lead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
constexpr bool is_gbk_trail(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// Byte offset just after the character that starts at offset i (i < text.size()). The one
// rule for cutting GBK text into characters: marker search, character counting and the
// regular expressions all use it.
inline std::size_t next_char(std::string_view text, std::size_t i) {
  return is_gbk_lead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                 is_gbk_trail(static_cast<unsigned char>(text[i + 1]))
             ? i + 2
             : i + 1;
}

// 0-based offset of the first occurrence of marker starting at a character boundary at or after
// offset from (taken to be a boundary itself), or npos. An empty marker is found at from.
std::size_t find_marker(std::string_view text, std::string_view marker, std::size_t from,
                        bool case_sensitive);

std::string trim(std::string_view text);

// Text after the left marker and before the next right marker, both searched from start.
// "#引号" in either marker stands for a double quote. Empty when a marker is missing.
std::string text_between(std::string_view text, std::string_view left, std::string_view right,
                         int start = 1, bool case_sensitive = false);

struct AllBetweenOptions {
  bool case_sensitive = false;
  std::size_t max_length = 0;  // 0: no limit; a longer item ends the extraction
  std::string prefix;
  std::string suffix;
  bool keep_left = false;
  bool keep_right = false;
  int start = 1;
};

// Trimmed items between successive marker pairs. Ends at the first empty or over-long item.
// The search for the next left marker starts at the right marker just found, so equal markers
// share a separator.
std::vector<std::string> all_between(std::string_view text, std::string_view left,
                                     std::string_view right, const AllBetweenOptions& options = {});

// The first of the markers that does not occur in text (letter case ignored unless asked), or
// the empty text when all do. Tells which part of a page's layout has changed.
std::string first_missing_marker(std::string_view text, std::initializer_list<std::string_view> markers,
                                 bool case_sensitive = false);

std::string text_after_last(std::string_view text, std::string_view marker, bool ignore_case = false);
// The text from its beginning up to the first occurrence of marker at or after start.
std::string text_before(std::string_view text, std::string_view marker, int start = 1,
                        bool ignore_case = false);

// Pieces between separators: an empty piece between two separators survives, a trailing
// separator makes no trailing empty piece, an empty text has no pieces.
std::vector<std::string> split_text(std::string_view text, std::string_view separator);
int line_count(std::string_view text);
std::string line_at(std::string_view text, int n);

// The first n characters (CRLF counts as one), passed through remove_blank_lines.
std::string first_chars(std::string_view text, int n);
// Drops one leading and one trailing CRLF, then every line break followed only by white space
// up to a later CR: the result of replacing the pattern \n\s*\r by nothing.
std::string remove_blank_lines(std::string_view text);

// The text with every run of control characters (line breaks, tabs) made one space, trimmed:
// a field that is shown on one line.
std::string one_line(std::string_view text);
// The first max_chars characters; when that cuts something off, the cut text is followed by
// mark (counted in max_chars, so the result never has more).
std::string cut_chars(std::string_view text, int max_chars, std::string_view mark = {});
inline constexpr char ELLIPSIS[] = "…";  // GBK A1 AD

// Whether text is an http:// or https:// address (letter case ignored), the only kind the
// program hands to the shell to open.
bool is_web_address(std::string_view text);

}  // namespace xh
