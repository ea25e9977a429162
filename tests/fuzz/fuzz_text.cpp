// Text helpers: marker search, extraction, splitting and shortening on any bytes.
#include "content/text/text.h"
#include "fuzz/fuzz_input.h"

namespace {

// Steps through the text one character at a time from 0. The offset is a start only if the walk
// lands on it exactly; for "\xB0\xA1" "a" and offset 1, the walk goes from 0 straight to 2.
bool at_character_start(std::string_view text, std::size_t offset) {
  std::size_t i = 0;
  while (i < offset) i = xh::next_char(text, i);
  return i == offset;
}

// An empty piece counts as part of any text.
bool is_part_of(std::string_view piece, std::string_view text) {
  return piece.empty() || text.find(piece) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace xh;
  const fuzz::FuzzInput in(data, size);
  const std::string& text = in.part(0);
  const std::string& left = in.part(1);
  const std::string& right = in.part(2);
  const bool case_sensitive = in.option(0);
  // Option bits 2 to 7 give 0..63, and taking 8 off gives -8..55. This reaches positions below 1,
  // which count as 1, as well as positions past the end of a short text.
  const int start = static_cast<int>(in.options >> 2) - 8;

  // Ranges over 0..size, the end included. find_marker takes its start as a character start, so it
  // is checked only when the offset is one.
  const std::size_t from = in.options % (text.size() + 1);
  if (at_character_start(text, from)) {
    const std::size_t at = find_marker(text, left, from, case_sensitive);
    // A hit never lies before the start and always falls on a character boundary.
    XH_FUZZ_CHECK(at == std::string_view::npos || (at >= from && at_character_start(text, at)));
  }
  XH_FUZZ_CHECK(is_part_of(text_between(text, left, right, start, case_sensitive), text));
  XH_FUZZ_CHECK(is_part_of(text_before(text, left, start, in.option(1)), text));
  XH_FUZZ_CHECK(is_part_of(text_after_last(text, left, in.option(1)), text));

  AllBetweenOptions options;
  options.case_sensitive = case_sensitive;
  // The low four bits give a length limit of 0 to 15.
  options.max_length = in.options & 0x0F;
  options.start = start;
  for (const std::string& item : all_between(text, left, right, options)) {
    // Every item must be non-blank, already trimmed and found in the text.
    XH_FUZZ_CHECK(!item.empty() && trim(item) == item && is_part_of(item, text));
  }

  // An empty separator is skipped, since it cannot cut anything.
  if (!left.empty()) {
    // Pieces joined by the separator give the text back, but for a trailing separator.
    std::string joined;
    const std::vector<std::string> pieces = split_text(text, left);
    for (std::size_t k = 0; k < pieces.size(); ++k) joined += (k ? left : "") + pieces[k];
    // split_text drops a trailing empty piece. "a丨" splits to {"a"}, which joins to "a", and
    // adding the separator gives the text back.
    XH_FUZZ_CHECK(joined == text || joined + left == text);
  }
  const int lines = line_count(text);
  // A line number one past the last gives an empty line.
  XH_FUZZ_CHECK(line_at(text, lines + 1).empty());
  // Only the first four lines are checked, which keeps each run short on texts with many lines.
  for (int n = 1; n <= lines && n <= 4; ++n) XH_FUZZ_CHECK(is_part_of(line_at(text, n), text));

  // Counts up to 255 are tried, and taking characters never makes the text longer.
  XH_FUZZ_CHECK(first_chars(text, static_cast<int>(in.options)).size() <= text.size());
  XH_FUZZ_CHECK(remove_blank_lines(text).size() <= text.size());
  XH_FUZZ_CHECK(is_part_of(trim(text), text));
  // The result is ignored; the call runs only so the sanitizers can watch it.
  is_web_address(text);
  return 0;
}
