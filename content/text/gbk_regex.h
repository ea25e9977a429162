#pragma once
// A regular-expression engine over GBK characters, with a bounded amount of work.
//
// Syntax (ECMAScript as the system's expression object reads it): . [] [^] \d \D \w \W \s \S
// \b \B ^ $ | () (?:) (?=) (?!) * + ? {n} {n,} {n,m}, lazy forms with a trailing ?, back-
// references \1..., escapes \n \r \t \f \v \0 \cX \xHH \uHHHH and octal \ddd. A "{" that does
// not form a count is a literal, and so is a "]" outside a class.
//
// Characters are GBK characters cut by next_char (text.h): a double-byte character is one
// character whose code is lead * 256 + trail; every other byte is a character whose code is
// the byte. Class ranges, \xHH and \uHHHH use these codes. Letter case is folded for ASCII
// letters and for GBK's full-width Latin, Greek and Cyrillic letters. \w and \b know only
// ASCII letters, digits and "_"; \s also knows the full-width space. "." and the line anchors
// treat both CR and LF as line breaks.
//
// Refused patterns (compile gives nothing): a quantifier with nothing to repeat or on another
// quantifier (".?+"), a count {n,m} with n > m, unbalanced parentheses, an unterminated class,
// a class range out of order, a trailing backslash, an unknown "(?" group, nesting deeper than
// kMaxNesting, and a pattern whose compiled form would exceed kMaxProgram instructions.
//
// Work: matching is backtracking, but every step is counted against a WorkBudget, and the
// backtracking stack has a fixed limit; when either runs out the search gives up.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace xh {

// A GBK text cut into characters: codes, and the byte offset where each one starts (with one
// more entry, the text's size).
struct GbkChars {
  std::vector<std::uint32_t> codes;
  std::vector<std::size_t> offsets;
};
GbkChars gbk_chars(std::string_view text);

struct WorkBudget {
  std::size_t steps = 0;  // steps left
};

// The compiled form: a program for a backtracking machine.
struct RegexProgram {
  enum class Op : std::uint8_t {
    character, any, char_class, split, jump, save, line_start, line_end, word_boundary,
    not_word_boundary, backref, lookahead, match, loop_check
  };
  // split: a is tried first, b on backtracking. save and loop_check: a is the slot.
  // lookahead: a is 1 when negative, b is the instruction after the sub-program.
  struct Instruction {
    Op op;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
  };
  struct ClassItem {
    std::uint32_t low;
    std::uint32_t high;
    char kind;  // 0: the range low-high; 'd', 'w', 's' or 'D', 'W', 'S': that set
  };
  struct CharClass {
    std::vector<ClassItem> items;
    bool negated = false;
  };

  std::vector<Instruction> code;
  std::vector<CharClass> classes;
  int groups = 0;
  int slot_count = 0;  // two per capture (the whole match first), then one per unbounded loop
};

class GbkRegex {
 public:
  static constexpr int kMaxNesting = 200;
  static constexpr std::size_t kMaxProgram = 30000;

  struct Options {
    bool ignore_case = false;
    bool multiline = false;
  };
  static std::optional<GbkRegex> compile(std::string_view pattern, Options options);

  int group_count() const { return program_.groups; }

  enum class Outcome { found, not_found, gave_up };
  // The leftmost match starting at or after character `from`. slots receives 2 * (groups + 1)
  // character indexes: start and end of the whole match, then of each group (-1: unset).
  Outcome search(const GbkChars& subject, std::size_t from, WorkBudget& budget,
                 std::vector<std::ptrdiff_t>& slots) const;

 private:
  class Run;
  explicit GbkRegex(RegexProgram program, Options options)
      : program_(std::move(program)), options_(options) {}

  RegexProgram program_;
  Options options_;
};

}  // namespace xh
