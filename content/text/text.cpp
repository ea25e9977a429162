#include "content/text/text.h"

#include <algorithm>

namespace xh {
namespace {

constexpr unsigned char kFullWidthSpace = 0xA1;  // the space is A1 A1

constexpr unsigned char fold(unsigned char b) { return b >= 'A' && b <= 'Z' ? b + 32 : b; }

std::size_t to_offset(int position) { return position < 1 ? 0 : static_cast<std::size_t>(position - 1); }

// The first character boundary at or after offset.
std::size_t align_to_char(std::string_view text, std::size_t offset) {
  std::size_t i = 0;
  while (i < offset && i < text.size()) i = next_char(text, i);
  return i;
}

// A marker prepared for searching: which of its bytes are single-byte letters whose case may
// be folded. Bytes of double-byte characters always compare exactly.
class Pattern {
 public:
  Pattern(std::string_view marker, bool case_sensitive) : marker_(marker) {
    folded_.assign(marker.begin(), marker.end());
    foldable_.assign(marker.size(), false);
    if (case_sensitive) return;
    for (std::size_t i = 0; i < marker.size(); i = next_char(marker, i)) {
      auto b = static_cast<unsigned char>(marker[i]);
      if (b >= 'A' && b <= 'Z') folded_[i] = static_cast<char>(fold(b));
      if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
        foldable_[i] = true;
        any_foldable_ = true;
      }
    }
  }

  // The next position at or after from (and at most last) where the marker could start.
  std::size_t candidate(std::string_view text, std::size_t from, std::size_t last) const {
    if (!any_foldable_) {
      const std::size_t p = text.find(marker_, from);
      return p <= last ? p : std::string_view::npos;
    }
    const auto first = static_cast<unsigned char>(folded_[0]);
    for (std::size_t i = from; i <= last; ++i) {
      if (fold(static_cast<unsigned char>(text[i])) == first) return i;
    }
    return std::string_view::npos;
  }

  bool matches_at(std::string_view text, std::size_t i) const {
    if (text.size() - i < marker_.size()) return false;
    for (std::size_t k = 0; k < marker_.size(); ++k) {
      auto b = static_cast<unsigned char>(text[i + k]);
      if (foldable_[k]) b = fold(b);
      if (b != static_cast<unsigned char>(folded_[k])) return false;
    }
    return true;
  }

  // Candidates come from a fast scan for the marker's first byte (or the whole marker when
  // case matters); a candidate counts only at a character boundary. A byte that cannot end a
  // character always starts one. Otherwise the boundary test looks back over the run of
  // lead-range bytes before the candidate (each of them pairs with the byte after it), but
  // never past the last position already known to be a boundary, so a search stays linear.
  std::size_t find(std::string_view text, std::size_t from) const {
    if (marker_.empty()) return from <= text.size() ? from : std::string_view::npos;
    if (marker_.size() > text.size()) return std::string_view::npos;
    const std::size_t last = text.size() - marker_.size();
    std::size_t known_boundary = from;
    for (std::size_t at = from; at <= last;) {
      const std::size_t p = candidate(text, at, last);
      if (p == std::string_view::npos) break;
      std::size_t run_start = p;
      const bool may_end_a_pair = is_gbk_trail(static_cast<unsigned char>(text[p]));
      while (may_end_a_pair && run_start > known_boundary &&
             is_gbk_lead(static_cast<unsigned char>(text[run_start - 1]))) {
        --run_start;
      }
      if ((p - run_start) % 2 != 0) {
        known_boundary = p + 1;  // p is the second byte of a pair
      } else {
        known_boundary = p;
        if (matches_at(text, p)) return p;
      }
      at = p + 1;
    }
    return std::string_view::npos;
  }

  std::size_t size() const { return marker_.size(); }

 private:
  std::string_view marker_;
  std::string folded_;
  std::vector<bool> foldable_;
  bool any_foldable_ = false;
};

std::string replace_quote_marker(std::string_view marker) {
  std::string out;
  const Pattern quote(QUOTE_MARKER, true);
  std::size_t from = 0;
  for (std::size_t at; (at = quote.find(marker, from)) != std::string_view::npos;) {
    out.append(marker.substr(from, at - from));
    out += '"';
    from = at + quote.size();
  }
  out.append(marker.substr(from));
  return out;
}

bool is_space_at(std::string_view text, std::size_t i) {
  if (text[i] == ' ') return true;
  return static_cast<unsigned char>(text[i]) == kFullWidthSpace && i + 1 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) == kFullWidthSpace;
}

bool is_regex_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::size_t find_marker(std::string_view text, std::string_view marker, std::size_t from,
                        bool case_sensitive) {
  if (from > text.size()) return std::string_view::npos;
  return Pattern(marker, case_sensitive).find(text, from);
}

std::string trim(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && is_space_at(text, begin)) begin = next_char(text, begin);
  std::size_t end = begin;  // end of the last character that is not a space
  for (std::size_t i = begin; i < text.size(); i = next_char(text, i)) {
    if (!is_space_at(text, i)) end = next_char(text, i);
  }
  return std::string(text.substr(begin, end - begin));
}

std::string text_between(std::string_view text, std::string_view left, std::string_view right,
                         int start, bool case_sensitive) {
  const std::string left_marker = replace_quote_marker(left);
  const std::string right_marker = replace_quote_marker(right);
  const std::size_t from = align_to_char(text, to_offset(start));
  const std::size_t l = find_marker(text, left_marker, from, case_sensitive);
  if (l == std::string_view::npos) return {};
  const std::size_t begin = l + left_marker.size();
  const std::size_t r = find_marker(text, right_marker, begin, case_sensitive);
  if (r == std::string_view::npos) return {};
  return std::string(text.substr(begin, r - begin));
}

std::vector<std::string> all_between(std::string_view text, std::string_view left,
                                     std::string_view right, const AllBetweenOptions& options) {
  std::vector<std::string> items;
  const Pattern left_pattern(left, options.case_sensitive);
  const Pattern right_pattern(right, options.case_sensitive);
  std::size_t from = align_to_char(text, to_offset(options.start));
  for (;;) {
    const std::size_t l = left_pattern.find(text, from);
    if (l == std::string_view::npos) break;
    const std::size_t begin = l + left.size();
    const std::size_t r = right_pattern.find(text, begin);
    if (r == std::string_view::npos) break;
    std::string item = trim(text.substr(begin, r - begin));
    if (item.empty()) break;
    if (options.max_length > 0 && item.size() > options.max_length) break;
    std::string entry;
    if (options.keep_left) entry += left;
    entry += options.prefix;
    entry += item;
    entry += options.suffix;
    if (options.keep_right) entry += right;
    items.push_back(std::move(entry));
    // The item is not empty, so r lies beyond l and the walk always moves on.
    from = r;
  }
  return items;
}

std::string first_missing_marker(std::string_view text, std::initializer_list<std::string_view> markers,
                                 bool case_sensitive) {
  for (std::string_view marker : markers) {
    if (find_marker(text, marker, 0, case_sensitive) == std::string_view::npos) return std::string(marker);
  }
  return {};
}

std::string text_after_last(std::string_view text, std::string_view marker, bool ignore_case) {
  if (marker.empty()) return {};
  const Pattern pattern(marker, !ignore_case);
  std::size_t last = std::string_view::npos;
  for (std::size_t at = pattern.find(text, 0); at != std::string_view::npos && at < text.size();
       at = pattern.find(text, next_char(text, at))) {
    last = at;
  }
  if (last == std::string_view::npos) return {};
  return std::string(text.substr(last + marker.size()));
}

std::string text_before(std::string_view text, std::string_view marker, int start, bool ignore_case) {
  const std::size_t at = find_marker(text, marker, align_to_char(text, to_offset(start)), !ignore_case);
  if (at == std::string_view::npos) return {};
  return std::string(text.substr(0, at));
}

std::vector<std::string> split_text(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  if (separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  const Pattern pattern(separator, true);
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t at = pattern.find(text, from);
    if (at == std::string_view::npos) {
      pieces.emplace_back(text.substr(from));
      break;
    }
    pieces.emplace_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  return pieces;
}

int line_count(std::string_view text) {
  if (text.empty()) return 0;
  const Pattern pattern(CRLF, true);
  int count = 0;
  std::size_t from = 0;
  while (from < text.size()) {
    ++count;
    const std::size_t at = pattern.find(text, from);
    if (at == std::string_view::npos) break;
    from = at + 2;
  }
  return count;
}

std::string line_at(std::string_view text, int n) {
  if (n < 1) return {};
  const Pattern pattern(CRLF, true);
  std::size_t from = 0;
  for (int line = 1; from < text.size(); ++line) {
    const std::size_t at = pattern.find(text, from);
    const std::size_t end = at == std::string_view::npos ? text.size() : at;
    if (line == n) return std::string(text.substr(from, end - from));
    if (at == std::string_view::npos) break;
    from = at + 2;
  }
  return {};
}

std::string first_chars(std::string_view text, int n) {
  std::size_t end = 0;
  for (int count = 0; count < n && end < text.size(); ++count) {
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      end += 2;
    } else {
      end = next_char(text, end);
    }
  }
  return remove_blank_lines(text.substr(0, end));
}

std::string remove_blank_lines(std::string_view text) {
  if (text.starts_with(CRLF)) text.remove_prefix(2);
  if (text.ends_with(CRLF)) text.remove_suffix(2);
  // \n\s*\r: from a line feed, the greedy white-space run backs off to its last CR. When a run
  // holds no CR, no line feed inside it can match either, so the scan skips the whole run; this
  // keeps the pass linear. White-space bytes never occur inside a double-byte character.
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\n') {
      out += text[i++];
      continue;
    }
    std::size_t run_end = i + 1;
    std::size_t last_cr = std::string_view::npos;
    while (run_end < text.size() && is_regex_space(text[run_end])) {
      if (text[run_end] == '\r') last_cr = run_end;
      ++run_end;
    }
    if (last_cr != std::string_view::npos) {
      i = last_cr + 1;
    } else {
      out.append(text.substr(i, run_end - i));
      i = run_end;
    }
  }
  return out;
}

std::string one_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_run = false;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      if (!in_run) out += ' ';
      in_run = true;
      continue;
    }
    in_run = false;
    out += c;
  }
  return trim(out);
}

std::string cut_chars(std::string_view text, int max_chars, std::string_view mark) {
  std::size_t end = 0;
  int count = 0;
  for (; count < max_chars && end < text.size(); ++count) end = next_char(text, end);
  if (end >= text.size()) return std::string(text);
  // Make room for the mark: it counts as its own characters.
  int mark_chars = 0;
  for (std::size_t m = 0; m < mark.size(); m = next_char(mark, m)) ++mark_chars;
  std::size_t keep = 0;
  for (int c = 0; c < max_chars - mark_chars && keep < text.size(); ++c) keep = next_char(text, keep);
  return std::string(text.substr(0, keep)) + std::string(mark);
}

bool is_web_address(std::string_view text) {
  auto starts_with_nocase = [&](std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k) {
      if (fold(static_cast<unsigned char>(text[k])) != static_cast<unsigned char>(prefix[k])) return false;
    }
    return true;
  };
  return (starts_with_nocase("http://") && text.size() > 7) ||
         (starts_with_nocase("https://") && text.size() > 8);
}

}  // namespace xh
