#pragma once
// A compiled regular expression (ECMAScript syntax) and the matches it found in one subject.
// Matching works on the subject's bytes, so positions are byte positions. Failures are values:
// a pattern that does not compile, or a subject the engine gives up on, leaves no matches.
#include <cstddef>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace xh {

class RegexMatcher {
 public:
  // case_sensitive false ignores letter case; multiline lets ^ and $ match at line breaks;
  // global false keeps only the first match (and makes replace change only that one). With
  // quote_marker, "#引号" in the pattern stands for a double quote.
  bool compile_and_match(std::string_view pattern, std::string_view subject,
                         bool case_sensitive = false, bool multiline = true, bool global = true,
                         bool quote_marker = false);
  // The pattern of the last successful compile; empty when there is none.
  std::string pattern() const;
  // The subject with the match(es) replaced; $1, $& and $$ work as in ECMAScript.
  std::string replace(std::string_view replacement) const;
  int match_count() const;
  // Match index and sub-match index are 1-based. position receives the match's 0-based byte
  // offset in the subject (-1 when there is no such match).
  std::string match_text(int index, int* position = nullptr) const;
  std::string submatch_text(int index, int sub_index, int* position = nullptr) const;
  // Sub-matches of the first match; 0 when there is no match.
  int submatch_count() const;

 private:
  struct Span {
    std::ptrdiff_t offset = -1;  // -1: the group took no part in the match
    std::ptrdiff_t length = 0;
  };
  using Match = std::vector<Span>;  // [0] the whole match, then the groups

  std::string text_of(const Span& span, int* position) const;

  std::optional<std::regex> expression_;
  std::string pattern_;
  bool global_ = true;
  std::string subject_;
  std::vector<Match> matches_;
};

}  // namespace xh
