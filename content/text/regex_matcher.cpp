#include "content/text/regex_matcher.h"

#include "content/text/gbk_regex.h"
#include "content/text/text.h"

namespace xh {
namespace {

std::string with_quotes(std::string_view pattern) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = find_marker(pattern, QUOTE_MARKER, from, true)) != std::string_view::npos;) {
    out.append(pattern.substr(from, at - from));
    out += '"';
    from = at + std::string_view(QUOTE_MARKER).size();
  }
  out.append(pattern.substr(from));
  return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool RegexMatcher::compile_and_match(std::string_view pattern, std::string_view subject,
                                     bool case_sensitive, bool multiline, bool global,
                                     bool quote_marker) {
  compiled_ = false;
  pattern_.clear();
  groups_ = 0;
  matches_.clear();
  subject_.clear();
  const std::string source = quote_marker ? with_quotes(pattern) : std::string(pattern);
  const std::optional<GbkRegex> regex = GbkRegex::compile(source, {!case_sensitive, multiline});
  if (!regex) return false;

  const GbkChars chars = gbk_chars(subject);
  WorkBudget budget{kBaseSteps + kStepsPerChar * chars.codes.size()};
  const auto spans = static_cast<std::size_t>(regex->group_count() + 1);
  std::vector<Match> found;
  std::vector<std::ptrdiff_t> slots;
  for (std::size_t from = 0; from <= chars.codes.size();) {
    const GbkRegex::Outcome outcome = regex->search(chars, from, budget, slots);
    if (outcome == GbkRegex::Outcome::gave_up) return false;
    if (outcome == GbkRegex::Outcome::not_found) break;
    if (budget.steps < spans) return false;  // keeping the match is work too
    budget.steps -= spans;
    Match match(spans);
    for (std::size_t g = 0; g < spans; ++g) {
      const std::ptrdiff_t begin = slots[2 * g], end = slots[2 * g + 1];
      if (begin < 0 || end < begin) continue;
      const std::size_t byte_begin = chars.offsets[static_cast<std::size_t>(begin)];
      match[g] = {static_cast<std::ptrdiff_t>(byte_begin),
                  static_cast<std::ptrdiff_t>(chars.offsets[static_cast<std::size_t>(end)] - byte_begin)};
    }
    found.push_back(std::move(match));
    if (!global) break;
    // An empty match moves the next search on by one character.
    const auto end = static_cast<std::size_t>(slots[1]);
    from = end > static_cast<std::size_t>(slots[0]) ? end : end + 1;
  }
  compiled_ = true;
  pattern_ = source;
  groups_ = regex->group_count();
  subject_ = std::string(subject);
  matches_ = std::move(found);
  return true;
}

std::string RegexMatcher::pattern() const { return pattern_; }

void RegexMatcher::append_expansion(std::string& out, std::string_view replacement,
                                    const Match& match) const {
  const Span& whole = match[0];
  for (std::size_t i = 0; i < replacement.size();) {
    const std::size_t next = next_char(replacement, i);
    if (replacement[i] != '$' || next >= replacement.size()) {
      out.append(replacement.substr(i, next - i));
      i = next;
      continue;
    }
    const char c = replacement[next];
    std::size_t used = 2;
    if (c == '$') {
      out += '$';
    } else if (c == '&') {
      out += text_of(whole, nullptr);
    } else if (c == '`') {
      out.append(subject_, 0, static_cast<std::size_t>(whole.offset));
    } else if (c == '\'') {
      out.append(subject_, static_cast<std::size_t>(whole.offset + whole.length));
    } else if (is_digit(c)) {
      // Two digits when they name a group, else one; $0 and unknown groups stay as written.
      int group = c - '0';
      if (next + 1 < replacement.size() && is_digit(replacement[next + 1])) {
        const int two = group * 10 + (replacement[next + 1] - '0');
        if (two >= 1 && two <= groups_) {
          group = two;
          used = 3;
        }
      }
      if (group < 1 || group > groups_) {
        out += '$';
        i = next;
        continue;
      }
      out += text_of(match[static_cast<std::size_t>(group)], nullptr);
    } else {
      out += '$';
      i = next;
      continue;
    }
    i += used;
  }
}

std::string RegexMatcher::replace(std::string_view replacement) const {
  if (!compiled_) return subject_;
  std::string out;
  std::size_t copied = 0;
  for (const Match& match : matches_) {
    const auto begin = static_cast<std::size_t>(match[0].offset);
    out.append(subject_, copied, begin - copied);
    append_expansion(out, replacement, match);
    copied = begin + static_cast<std::size_t>(match[0].length);
  }
  out.append(subject_, copied);
  return out;
}

int RegexMatcher::match_count() const { return static_cast<int>(matches_.size()); }

std::string RegexMatcher::text_of(const Span& span, int* position) const {
  if (position) *position = static_cast<int>(span.offset);
  if (span.offset < 0) return {};
  return subject_.substr(static_cast<std::size_t>(span.offset), static_cast<std::size_t>(span.length));
}

std::string RegexMatcher::match_text(int index, int* position) const {
  if (position) *position = -1;
  if (index < 1 || index > match_count()) return {};
  return text_of(matches_[index - 1][0], position);
}

std::string RegexMatcher::submatch_text(int index, int sub_index, int* position) const {
  if (position) *position = -1;
  if (index < 1 || index > match_count()) return {};
  const Match& match = matches_[index - 1];
  if (sub_index < 1 || static_cast<std::size_t>(sub_index) >= match.size()) return {};
  return text_of(match[sub_index], position);
}

int RegexMatcher::submatch_count() const {
  return matches_.empty() ? 0 : static_cast<int>(matches_.front().size()) - 1;
}

}  // namespace xh
