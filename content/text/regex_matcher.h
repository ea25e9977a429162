#pragma once
// A compiled regular expression and the matches it found in one subject.
//
// Matching works on GBK characters (gbk_regex.h): "星+" takes "星星星" as one match, and a
// letter never matches inside a double-byte character. Positions are byte positions.
// Failures are values: a pattern that does not compile, or a search that would need more work
// than its budget allows, answers false and leaves no matches.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace xh {

class RegexMatcher {
 public:
  // Work allowed for one compile_and_match: a fixed part and a part per subject character.
  static constexpr std::size_t kBaseSteps = 1'000'000;
  static constexpr std::size_t kStepsPerChar = 32;

  // case_sensitive false ignores letter case; multiline lets ^ and $ match at line breaks;
  // global false keeps only the first match (and makes replace change only that one). With
  // quote_marker, "#引号" in the pattern stands for a double quote.
  bool compile_and_match(std::string_view pattern, std::string_view subject,
                         bool case_sensitive = false, bool multiline = true, bool global = true,
                         bool quote_marker = false);
  // The pattern of the last successful compile; empty when there is none.
  std::string pattern() const;
  // The subject with the match(es) replaced; $1 to $99, $&, $`, $' and $$ work as in
  // ECMAScript.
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
  void append_expansion(std::string& out, std::string_view replacement, const Match& match) const;

  bool compiled_ = false;
  std::string pattern_;
  int groups_ = 0;
  std::string subject_;
  std::vector<Match> matches_;
};

}  // namespace xh
