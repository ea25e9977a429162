// RegexMatcher with any pattern, subject and replacement, in every mode.
#include "content/text/regex_matcher.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace xh;
  // Part 0 is the pattern, part 1 the subject and part 2 the replacement. Option bits 0 to 3 go to
  // compile_and_match as its four flags.
  const fuzz::FuzzInput in(data, size);
  const std::string& pattern = in.part(0);
  const std::string& subject = in.part(1);
  RegexMatcher m;
  // A pattern that fails to compile or match must leave no matches and no stored pattern.
  if (!m.compile_and_match(pattern, subject, in.option(0), in.option(1), in.option(2), in.option(3))) {
    XH_FUZZ_CHECK(m.match_count() == 0 && m.pattern().empty());
    return 0;
  }
  // Matches and groups are numbered from 1.
  for (int k = 1; k <= m.match_count(); ++k) {
    // Starts at -2, a value neither call returns, so a call that never writes the position fails
    // the check below.
    int position = -2;
    const std::string text = m.match_text(k, &position);
    // Each match's text must sit in the subject at the reported position.
    XH_FUZZ_CHECK(position >= 0 && subject.compare(static_cast<std::size_t>(position), text.size(), text) == 0);
    for (int g = 1; g <= m.submatch_count(); ++g) {
      const std::string sub = m.submatch_text(k, g, &position);
      // A position of -1 marks a group that took no part in the match, and its text must then be
      // empty.
      XH_FUZZ_CHECK(position == -1 ? sub.empty()
                                   : subject.compare(static_cast<std::size_t>(position), sub.size(), sub) == 0);
    }
  }
  // With no matches, a replacement must leave the subject as it was. Otherwise replace runs only
  // so the sanitizers can watch it.
  if (m.match_count() == 0) XH_FUZZ_CHECK(m.replace(in.part(2)) == subject);
  else m.replace(in.part(2));
  return 0;
}
