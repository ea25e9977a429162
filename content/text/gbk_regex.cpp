/*
 * Matches regular expressions against GBK text, one code per character. gbk_chars turns text into
 * codes, a two-byte character becoming its high byte times 256 plus its low byte, and records each
 * character's byte offset. compile runs Parser over the pattern's codes to build a Node tree,
 * collecting character classes into the program, then Compiler flattens the tree into instructions
 * ending in match. search runs the backtracking Run from each start position in turn, charging
 * every step to the caller's WorkBudget, and reports found with capture slots, not_found or
 * gave_up.
 */
#include "content/text/gbk_regex.h"

#include <algorithm>
#include <string>

#include "content/text/text.h"

// Sections: characters and letter case · pattern parser (a tree) · compiler (tree to program)
// · the backtracking machine.

namespace xh {
namespace {

using Code = std::uint32_t;
using Op = RegexProgram::Op;

// --- Characters and letter case --------------------------------------------------------------

constexpr Code kLineFeed = '\n';
constexpr Code kReturn = '\r';
// Counted as white space by \s beside the ASCII ones.
constexpr Code kFullWidthSpace = 0xA1A1;

// Maps upper-case codes upper_first..upper_last onto the same number of lower-case codes starting
// at lower_first.
struct CaseRange {
  Code upper_first;
  Code upper_last;
  Code lower_first;
};
// ASCII letters, and GBK's full-width Latin, Greek and Cyrillic letters.
constexpr CaseRange kCaseRanges[] = {
    {'A', 'Z', 'a'}, {0xA3C1, 0xA3DA, 0xA3E1}, {0xA6A1, 0xA6B8, 0xA6C1}, {0xA7A1, 0xA7C1, 0xA7D1}};

// The first range holding c decides; for example 'C' gives 'C' - 'A' + 'a' = 'c'. Codes outside
// every range are returned unchanged.
Code to_lower(Code c) {
  for (const CaseRange& r : kCaseRanges) {
    if (c >= r.upper_first && c <= r.upper_last) return c - r.upper_first + r.lower_first;
  }
  return c;
}

// The lower range's end is derived from the upper range's length: 0xA3E1 + (0xA3DA - 0xA3C1) =
// 0xA3FA.
Code to_upper(Code c) {
  for (const CaseRange& r : kCaseRanges) {
    const Code lower_last = r.lower_first + (r.upper_last - r.upper_first);
    if (c >= r.lower_first && c <= lower_last) return c - r.lower_first + r.upper_first;
  }
  return c;
}

bool is_digit(Code c) { return c >= '0' && c <= '9'; }
// Only ASCII letters, digits and '_' count, so full-width letters are neither \w nor part of a \b
// word.
bool is_word(Code c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_space(Code c) { return (c >= 9 && c <= 13) || c == ' ' || c == kFullWidthSpace; }
bool is_line_break(Code c) { return c == kLineFeed || c == kReturn; }

// A shorthand set's letter decides; an upper-case letter is the complement of its lower-case set,
// and any other kind matches nothing.
bool in_set(char kind, Code c) {
  switch (kind) {
    case 'd': return is_digit(c);
    case 'D': return !is_digit(c);
    case 'w': return is_word(c);
    case 'W': return !is_word(c);
    case 's': return is_space(c);
    case 'S': return !is_space(c);
    default: return false;
  }
}

// An item of kind 0 is the range low..high; any other item is a shorthand set, and its bounds are
// unused.
bool class_has(const RegexProgram::CharClass& cls, Code c) {
  for (const RegexProgram::ClassItem& item : cls.items) {
    if (item.kind == 0 ? c >= item.low && c <= item.high : in_set(item.kind, c)) return true;
  }
  return false;
}

// With ignore_case the lower and upper forms are tried too, and negation is applied last, so [^a]
// under ignore_case refuses 'A' as well as 'a'.
bool class_matches(const RegexProgram::CharClass& cls, Code c, bool ignore_case) {
  bool has = class_has(cls, c);
  if (!has && ignore_case) has = class_has(cls, to_lower(c)) || class_has(cls, to_upper(c));
  return has != cls.negated;
}

// --- Pattern parser ----------------------------------------------------------------------------

struct Node {
  enum class Kind { empty, character, any, char_class, concat, alternation, group, repeat, assertion,
                    backref, lookahead };
  Kind kind = Kind::empty;
  Code value = 0;  // character, class index, group number, assertion op, back-reference
  int min = 0;
  int max = 0;  // -1: no upper bound
  bool greedy = true;
  bool negative = false;
  std::vector<Node> children;
};

int hex_value(Code c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Recursive-descent parser over pattern codes: i_ is the read position, and each class it meets is
// appended to the shared classes vector, with the node keeping its index.
class Parser {
 public:
  Parser(const std::vector<Code>& pattern, std::vector<RegexProgram::CharClass>& classes)
      : p_(pattern), classes_(classes), total_groups_(count_groups()) {}

  std::optional<Node> parse() {
    Node root;
    if (!disjunction(0, root) || i_ != p_.size()) return std::nullopt;  // a stray ")"
    return root;
  }
  int groups() const { return total_groups_; }

 private:
  // Capturing groups of the whole pattern, so that \N can tell a back-reference from an octal
  // escape wherever it stands.
  int count_groups() const {
    int count = 0;
    bool in_class = false;
    for (std::size_t k = 0; k < p_.size(); ++k) {
      const Code c = p_[k];
      // An escaped character is skipped, so "\(" opens no group.
      if (c == '\\') {
        ++k;
      } else if (in_class) {
        // Inside a class everything up to "]" is skipped; a "^" right after "[" is stepped over.
        in_class = c != ']';
      } else if (c == '[') {
        in_class = true;
        if (k + 1 < p_.size() && p_[k + 1] == '^') ++k;
      } else if (c == '(' && !(k + 1 < p_.size() && p_[k + 1] == '?')) {
        ++count;
      }
    }
    return count;
  }

  bool at_end() const { return i_ >= p_.size(); }
  // Gives 0 past the end, which is also a real code, so callers check at_end or has first.
  Code peek(std::size_t ahead = 0) const { return i_ + ahead < p_.size() ? p_[i_ + ahead] : 0; }
  bool has(std::size_t ahead) const { return i_ + ahead < p_.size(); }

  // Nesting deeper than kMaxNesting is refused. Each alternative is parsed as a concat node; a
  // single one is returned as it is, and more become the children of one alternation.
  bool disjunction(int depth, Node& out) {
    if (depth > GbkRegex::kMaxNesting) return false;
    std::vector<Node> alternatives;
    for (;;) {
      Node alternative{Node::Kind::concat};
      if (!sequence(depth, alternative)) return false;
      alternatives.push_back(std::move(alternative));
      if (at_end() || peek() != '|') break;
      ++i_;
    }
    if (alternatives.size() == 1) {
      out = std::move(alternatives.front());
    } else {
      out = Node{Node::Kind::alternation};
      out.children = std::move(alternatives);
    }
    return true;
  }

  // Stops before "|" or ")" and leaves them for disjunction and group; an empty sequence is a
  // concat with no children, which compiles to nothing.
  bool sequence(int depth, Node& out) {
    while (!at_end() && peek() != '|' && peek() != ')') {
      Node term;
      bool can_repeat = true;
      if (!atom(depth, term, can_repeat)) return false;
      if (quantifier_ahead()) {
        // Anchors and word boundaries set can_repeat false, so "^*" or "\b+" fail to compile.
        if (!can_repeat) return false;
        if (!quantify(term)) return false;
        // quantify has already read a trailing "?" as laziness, so only forms such as "a**" or
        // "a+*" reach this.
        if (quantifier_ahead()) return false;  // a quantifier on a quantifier
      }
      out.children.push_back(std::move(term));
    }
    return true;
  }

  // Whether a quantifier starts here; a "{" counts only when it forms a valid count.
  bool quantifier_ahead() const {
    if (at_end()) return false;
    const Code c = peek();
    if (c == '*' || c == '+' || c == '?') return true;
    if (c != '{') return false;
    std::size_t k = i_ + 1;
    auto digits = [&] {
      const std::size_t begin = k;
      while (k < p_.size() && is_digit(p_[k])) ++k;
      return k > begin;
    };
    // Example: "{2,}" and "{2,5}" are quantifiers, while "{,5}" or "{x}" leave "{" to be read as a
    // character.
    if (!digits()) return false;
    if (k < p_.size() && p_[k] == ',') {
      ++k;
      digits();
    }
    return k < p_.size() && p_[k] == '}';
  }

  int read_count() {
    long long value = 0;
    while (!at_end() && is_digit(peek())) {
      // Clamped at 10^9 so the int cannot overflow; repeat() then refuses any count above
      // kMaxProgram.
      value = std::min<long long>(value * 10 + (peek() - '0'), 1'000'000'000);
      ++i_;
    }
    return static_cast<int>(value);
  }

  // Sets min and max: "*" gives 0 and -1, "+" 1 and -1, "?" 0 and 1, "{3}" 3 and 3, "{2,}" 2 and
  // -1, and "{2,5}" 2 and 5; "{5,2}" is refused. A following "?" makes the repeat lazy, and the
  // repeat node replaces term, with term as its child.
  bool quantify(Node& term) {
    Node repeat{Node::Kind::repeat};
    const Code c = p_[i_++];
    if (c == '*') {
      repeat.min = 0, repeat.max = -1;
    } else if (c == '+') {
      repeat.min = 1, repeat.max = -1;
    } else if (c == '?') {
      repeat.min = 0, repeat.max = 1;
    } else {  // {n}, {n,} or {n,m}, already known to be well formed
      repeat.min = read_count();
      repeat.max = repeat.min;
      if (peek() == ',') {
        ++i_;
        repeat.max = is_digit(peek()) ? read_count() : -1;
      }
      ++i_;  // "}"
      if (repeat.max != -1 && repeat.min > repeat.max) return false;
    }
    if (!at_end() && peek() == '?') {
      repeat.greedy = false;
      ++i_;
    }
    repeat.children.push_back(std::move(term));
    term = std::move(repeat);
    return true;
  }

  bool atom(int depth, Node& out, bool& can_repeat) {
    const Code c = p_[i_++];
    switch (c) {
      case '^':
      case '$':
        out = Node{Node::Kind::assertion, static_cast<Code>(c == '^' ? Op::line_start : Op::line_end)};
        can_repeat = false;
        return true;
      case '.': out = Node{Node::Kind::any}; return true;
      case '*':
      case '+':
      case '?': return false;  // nothing to repeat
      // A "{" that starts a valid count has nothing to repeat and is refused; any other "{" is an
      // ordinary character.
      case '{':
        --i_;
        if (quantifier_ahead()) return false;
        ++i_;
        out = Node{Node::Kind::character, c};
        return true;
      case '(': return group(depth, out);
      case '[': return char_class(out);
      case '\\': return escape(out, can_repeat);
      default: out = Node{Node::Kind::character, c}; return true;
    }
  }

  bool group(int depth, Node& out) {
    Node inner;
    // Only "(?:", "(?=" and "(?!" are accepted after "(?"; "(?:" yields its inner node directly
    // and adds nothing.
    if (peek() == '?') {
      if (!has(1)) return false;
      const Code kind = peek(1);
      if (kind != ':' && kind != '=' && kind != '!') return false;
      i_ += 2;
      if (!disjunction(depth + 1, inner)) return false;
      if (kind == ':') {
        out = std::move(inner);
      } else {
        out = Node{Node::Kind::lookahead};
        out.negative = kind == '!';
        out.children.push_back(std::move(inner));
      }
    } else {
      // The number is taken when "(" is read, before any inner groups, so groups are numbered by
      // their opening parentheses, as count_groups counts them.
      const Code number = static_cast<Code>(++opened_groups_);
      if (!disjunction(depth + 1, inner)) return false;
      out = Node{Node::Kind::group, number};
      out.children.push_back(std::move(inner));
    }
    if (at_end() || peek() != ')') return false;
    ++i_;
    return true;
  }

  // One escaped character after "\" (which is already consumed), common to both places:
  // the character's code, or false when the escape is a set or needs its place's rule.
  bool character_escape(Code& out) {
    const Code c = p_[i_++];
    switch (c) {
      case 'n': out = kLineFeed; return true;
      case 'r': out = kReturn; return true;
      case 't': out = '\t'; return true;
      case 'f': out = '\f'; return true;
      case 'v': out = '\v'; return true;
      case 'c':
        if ((peek() >= 'a' && peek() <= 'z') || (peek() >= 'A' && peek() <= 'Z')) {
          // A control letter gives its code mod 32: "\cJ" is 'J' % 32 = 10, a line feed, and "\cj"
          // gives the same.
          out = p_[i_++] % 32;
        } else {
          out = '\\';  // "\c" without a letter is the two characters themselves
          --i_;
        }
        return true;
      case 'x':
      case 'u': {
        const std::size_t length = c == 'x' ? 2 : 4;
        Code value = 0;
        for (std::size_t k = 0; k < length; ++k) {
          const int digit = has(k) ? hex_value(peek(k)) : -1;
          if (digit < 0) {
            out = c;  // not a hexadecimal escape: the letter itself
            return true;
          }
          value = value * 16 + static_cast<Code>(digit);
        }
        i_ += length;
        out = value;
        return true;
      }
      default: out = c; return true;
    }
  }

  // Reads at most three octal digits in all, stopping before the value would pass 0xFF: "\101" is
  // 65, while "\477" stops at 4 * 8 + 7 = 39 and leaves the last '7' as a character.
  Code octal_escape(Code first) {
    Code value = first - '0';
    for (int k = 0; k < 2 && peek() >= '0' && peek() <= '7' && value * 8 + (peek() - '0') <= 0xFF; ++k) {
      value = value * 8 + (p_[i_++] - '0');
    }
    return value;
  }

  bool escape(Node& out, bool& can_repeat) {
    if (at_end()) return false;  // a trailing backslash
    const Code c = peek();
    if (c == 'b' || c == 'B') {
      ++i_;
      out = Node{Node::Kind::assertion, static_cast<Code>(c == 'b' ? Op::word_boundary : Op::not_word_boundary)};
      can_repeat = false;
      return true;
    }
    if (c == 'd' || c == 'D' || c == 'w' || c == 'W' || c == 's' || c == 'S') {
      ++i_;
      // \d and the other shorthands become a class holding one set item.
      out = Node{Node::Kind::char_class, add_class({{0, 0, static_cast<char>(c)}}, false)};
      return true;
    }
    if (is_digit(c)) {
      ++i_;
      // "\0" not followed by a digit is the zero character.
      if (c == '0' && !is_digit(peek())) {
        out = Node{Node::Kind::character, 0};
        return true;
      }
      // The whole run of digits names a group when there is one of that number.
      std::size_t k = i_ - 1;
      long long number = 0;
      while (k < p_.size() && is_digit(p_[k])) number = std::min<long long>(number * 10 + (p_[k++] - '0'), 1'000'000);
      // With two groups, "\2" is a back-reference, while "\12" names no group and is read as octal
      // 12, that is 10, and "\8" is the character '8'. A group may be referred to before it opens,
      // since total_groups_ counts the whole pattern.
      if (c != '0' && number <= total_groups_) {
        i_ = k;
        out = Node{Node::Kind::backref, static_cast<Code>(number)};
        return true;
      }
      out = Node{Node::Kind::character, c >= '8' ? c : octal_escape(c)};
      return true;
    }
    Code code = 0;
    character_escape(code);
    out = Node{Node::Kind::character, code};
    return true;
  }

  Code add_class(std::vector<RegexProgram::ClassItem> items, bool negated) {
    classes_.push_back({std::move(items), negated});
    return static_cast<Code>(classes_.size() - 1);
  }

  // One member of a class: a code, or a set (kind 'd', 'w', ...).
  bool class_atom(Code& code, char& kind) {
    kind = 0;
    const Code c = p_[i_++];
    if (c != '\\') {
      code = c;
      return true;
    }
    if (at_end()) return false;
    const Code e = peek();
    if (e == 'd' || e == 'D' || e == 'w' || e == 'W' || e == 's' || e == 'S') {
      ++i_;
      kind = static_cast<char>(e);
      return true;
    }
    // Inside a class "\b" is the backspace character, not a word boundary.
    if (e == 'b') {
      ++i_;
      code = '\b';
      return true;
    }
    // Digits in a class are always octal or literal; back-references exist only outside classes.
    if (is_digit(e)) {
      ++i_;
      code = e >= '8' ? e : octal_escape(e);
      return true;
    }
    return character_escape(code);
  }

  // A "^" right after "[" negates the class. "a-z" becomes one range and "z-a" is refused; a "-"
  // just before "]" is an ordinary member; "[]" closes at once, giving a class with no members.
  bool char_class(Node& out) {
    bool negated = false;
    if (peek() == '^' && has(0)) {
      negated = true;
      ++i_;
    }
    std::vector<RegexProgram::ClassItem> items;
    for (;;) {
      if (at_end()) return false;  // unterminated
      if (peek() == ']') {
        ++i_;
        break;
      }
      Code low = 0;
      char low_kind = 0;
      if (!class_atom(low, low_kind)) return false;
      if (peek() == '-' && has(1) && peek(1) != ']') {
        ++i_;
        Code high = 0;
        char high_kind = 0;
        if (!class_atom(high, high_kind)) return false;
        if (low_kind == 0 && high_kind == 0) {
          if (low > high) return false;
          items.push_back({low, high, 0});
          continue;
        }
        // A set at either end makes the "-" an ordinary member.
        items.push_back({low, low, low_kind});
        items.push_back({'-', '-', 0});
        items.push_back({high, high, high_kind});
        continue;
      }
      items.push_back({low, low, low_kind});
    }
    out = Node{Node::Kind::char_class, add_class(std::move(items), negated)};
    return true;
  }

  const std::vector<Code>& p_;
  std::vector<RegexProgram::CharClass>& classes_;
  std::size_t i_ = 0;
  int total_groups_ = 0;
  int opened_groups_ = 0;
};

// --- Compiler ----------------------------------------------------------------------------------

class Compiler {
 public:
  // Appends instructions for a Node tree to the program's code; split, jump and lookahead targets
  // are instruction indexes, patched once the later code exists.
  Compiler(RegexProgram& program, bool ignore_case) : program_(program), ignore_case_(ignore_case) {}

  bool emit(const Node& node) {
    // Checked before each node, so a pattern that would grow past kMaxProgram stops early; compile
    // checks the final size again.
    if (program_.code.size() > GbkRegex::kMaxProgram) return false;
    switch (node.kind) {
      case Node::Kind::empty: return true;
      case Node::Kind::character:
        // Under ignore_case the pattern character is lowered here and the subject character at run
        // time, so both sides compare lowered.
        add(Op::character, ignore_case_ ? to_lower(node.value) : node.value);
        return true;
      case Node::Kind::any: add(Op::any); return true;
      case Node::Kind::char_class: add(Op::char_class, node.value); return true;
      case Node::Kind::assertion: add(static_cast<Op>(node.value)); return true;
      case Node::Kind::backref: add(Op::backref, node.value); return true;
      case Node::Kind::concat:
        for (const Node& child : node.children) {
          if (!emit(child)) return false;
        }
        return true;
      case Node::Kind::alternation: return alternation(node);
      case Node::Kind::group:
        // Group n records its start in slot 2n and its end in slot 2n + 1; slots 0 and 1 are left
        // for search to fill with the whole match.
        add(Op::save, 2 * node.value);
        if (!emit(node.children.front())) return false;
        add(Op::save, 2 * node.value + 1);
        return true;
      case Node::Kind::lookahead: {
        // Layout: lookahead (a is 1 when negative), then the body, then match; b points just past
        // that match, where execution resumes after the check.
        const std::size_t at = add(Op::lookahead, node.negative ? 1 : 0);
        if (!emit(node.children.front())) return false;
        add(Op::match);
        program_.code[at].b = here();
        return true;
      }
      case Node::Kind::repeat: return repeat(node);
    }
    return false;
  }

 private:
  // Returns the new instruction's index so its targets can be patched later.
  std::size_t add(Op op, Code a = 0, Code b = 0) {
    program_.code.push_back({op, a, b});
    return program_.code.size() - 1;
  }
  Code here() const { return static_cast<Code>(program_.code.size()); }

  // For A|B: 0 split a=1 b=3, 1 A, 2 jump, 3 B, with the jump patched to the end at 4. Every
  // alternative but the last gets a split preferring it and a jump past the rest.
  bool alternation(const Node& node) {
    std::vector<std::size_t> jumps;
    for (std::size_t k = 0; k + 1 < node.children.size(); ++k) {
      const std::size_t split = add(Op::split);
      program_.code[split].a = here();
      if (!emit(node.children[k])) return false;
      jumps.push_back(add(Op::jump));
      program_.code[split].b = here();
    }
    if (!emit(node.children.back())) return false;
    for (std::size_t jump : jumps) program_.code[jump].a = here();
    return true;
  }

  // A greedy split prefers the body, a lazy one the exit.
  void aim_split(std::size_t split, Code body, Code exit, bool greedy) {
    program_.code[split].a = greedy ? body : exit;
    program_.code[split].b = greedy ? exit : body;
  }

  bool repeat(const Node& node) {
    constexpr auto kMaxCount = static_cast<int>(GbkRegex::kMaxProgram);
    // Each non-empty copy adds at least one instruction, so a count above kMaxProgram could never
    // fit.
    if (node.min > kMaxCount || node.max > kMaxCount) return false;
    const Node& body = node.children.front();
    // The required copies are emitted in line, one after another.
    for (int k = 0; k < node.min; ++k) {
      const std::size_t before = program_.code.size();
      if (!emit(body)) return false;
      if (program_.code.size() == before) return true;  // an empty body: more copies add nothing
    }
    if (node.max == -1) {
      // Each round remembers where it began; a round that consumed nothing ends the loop, so
      // a body that can match empty cannot spin.
      const Code loop_slot = static_cast<Code>(program_.slot_count++);
      // Loop slots are numbered after the capture slots, since compile sets slot_count to 2 *
      // (groups + 1) before emitting. For example, a* gives: split, save loop slot, a, loop_check,
      // jump back to the split.
      const std::size_t split = add(Op::split);
      const Code body_start = here();
      add(Op::save, loop_slot);
      if (!emit(body)) return false;
      add(Op::loop_check, loop_slot);
      add(Op::jump, static_cast<Code>(split));
      aim_split(split, body_start, here(), node.greedy);
      return true;
    }
    std::vector<std::size_t> splits;
    // Each optional copy sits behind its own split, whose exit goes to the end of the whole
    // repeat: x{1,3} gives 0 x, 1 split, 2 x, 3 split, 4 x, with both splits exiting to 5.
    for (int k = node.min; k < node.max; ++k) {
      splits.push_back(add(Op::split));
      const std::size_t before = program_.code.size();
      if (!emit(body)) return false;
      if (program_.code.size() == before) break;
    }
    for (std::size_t split : splits) aim_split(split, static_cast<Code>(split + 1), here(), node.greedy);
    return true;
  }

  RegexProgram& program_;
  bool ignore_case_;
};

}  // namespace

// next_char decides whether a character takes one byte or two. offsets holds one entry more than
// codes, the text's length, so the bytes 'a', 0xB0, 0xA1 give codes 'a' and 0xB0A1 and offsets 0,
// 1, 3.
GbkChars gbk_chars(std::string_view text) {
  GbkChars chars;
  chars.codes.reserve(text.size());
  chars.offsets.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = next_char(text, i);
    Code code = static_cast<unsigned char>(text[i]);
    if (next - i == 2) code = code * 256 + static_cast<unsigned char>(text[i + 1]);
    chars.codes.push_back(code);
    chars.offsets.push_back(i);
    i = next;
  }
  chars.offsets.push_back(text.size());
  return chars;
}

// Parsing fails on a malformed pattern, and compiling fails on one whose program would pass
// kMaxProgram; both give nothing.
std::optional<GbkRegex> GbkRegex::compile(std::string_view pattern, Options options) {
  const GbkChars chars = gbk_chars(pattern);
  RegexProgram program;
  Parser parser(chars.codes, program.classes);
  const std::optional<Node> root = parser.parse();
  if (!root) return std::nullopt;
  program.groups = parser.groups();
  // Slots 0 and 1 hold the whole match and slots 2n, 2n + 1 hold group n; the loop slots that
  // Compiler adds are counted on from here.
  program.slot_count = 2 * (program.groups + 1);
  Compiler compiler(program, options.ignore_case);
  if (!compiler.emit(*root)) return std::nullopt;
  program.code.push_back({Op::match});
  if (program.code.size() > kMaxProgram) return std::nullopt;
  return GbkRegex(std::move(program), options);
}

// --- The backtracking machine ------------------------------------------------------------------

class GbkRegex::Run {
 public:
  // Caps both the backtrack stack and the trail of slot writes; passing either gives up.
  static constexpr std::size_t kMaxBacktrack = 1u << 20;

  Run(const GbkRegex& regex, const GbkChars& subject, WorkBudget& budget)
      : p_(regex.program_), options_(regex.options_), s_(subject.codes), budget_(budget),
        slots_(static_cast<std::size_t>(p_.slot_count), -1) {}

  bool gave_up() const { return gave_up_; }
  std::vector<std::ptrdiff_t>& slots() { return slots_; }

  // Clearing is charged to the budget at one step per slot.
  bool reset() {
    if (!spend(slots_.size())) return false;
    std::fill(slots_.begin(), slots_.end(), -1);
    trail_.clear();
    return true;
  }

  // Runs the program from pc at pos; true with end set at the first match instruction reached.
  bool run(std::size_t pc, std::size_t pos, std::size_t& end) {
    struct Frame {
      std::size_t pc;
      std::size_t pos;
      std::size_t trail;
    };
    // Each frame keeps the trail length at its split, so resuming that frame undoes every slot
    // write made after that point.
    const std::size_t entry_trail = trail_.size();
    std::vector<Frame> stack{{pc, pos, entry_trail}};
    while (!stack.empty()) {
      const Frame frame = stack.back();
      stack.pop_back();
      undo(frame.trail);
      pc = frame.pc;
      pos = frame.pos;
      // Follows one thread until an instruction fails it or a match is reached; the most recent
      // pending split is then resumed.
      for (bool alive = true; alive;) {
        if (!spend(1)) return false;
        const RegexProgram::Instruction& in = p_.code[pc];
        switch (in.op) {
          case Op::character:
            alive = pos < s_.size() && (options_.ignore_case ? to_lower(s_[pos]) : s_[pos]) == in.a;
            ++pc, ++pos;
            break;
          case Op::any:
            alive = pos < s_.size() && !is_line_break(s_[pos]);
            ++pc, ++pos;
            break;
          case Op::char_class:
            alive = pos < s_.size() && class_matches(p_.classes[in.a], s_[pos], options_.ignore_case);
            ++pc, ++pos;
            break;
          case Op::split:
            // The split pushes target b and continues at a, so a is tried first; this order gives
            // greedy and lazy repeats and alternation priority.
            if (stack.size() >= kMaxBacktrack) return give_up();
            stack.push_back({in.b, pos, trail_.size()});
            pc = in.a;
            break;
          case Op::jump: pc = in.a; break;
          case Op::save:
            if (!set_slot(in.a, static_cast<std::ptrdiff_t>(pos))) return false;
            ++pc;
            break;
          case Op::loop_check:
            // Fails a loop round that ended where it began, that is, one that consumed nothing.
            alive = slots_[in.a] != static_cast<std::ptrdiff_t>(pos);
            ++pc;
            break;
          case Op::line_start:
            // In multiline mode a position just after a \n or \r also counts as a line start; $
            // likewise matches before one.
            alive = pos == 0 || (options_.multiline && is_line_break(s_[pos - 1]));
            ++pc;
            break;
          case Op::line_end:
            alive = pos == s_.size() || (options_.multiline && is_line_break(s_[pos]));
            ++pc;
            break;
          case Op::word_boundary:
          case Op::not_word_boundary:
            alive = at_word_boundary(pos) == (in.op == Op::word_boundary);
            ++pc;
            break;
          case Op::backref:
            alive = backref(in.a, pos);
            ++pc;
            break;
          // The body runs as a nested run from the same position, which stops at the body's match;
          // the outer position never moves. A positive lookahead keeps the captures its body set;
          // a negative one undoes them and succeeds only when the body failed.
          case Op::lookahead: {
            const std::size_t mark = trail_.size();
            std::size_t ignored = 0;
            bool found = run(pc + 1, pos, ignored);
            // A budget or limit exhausted inside the nested run ends the outer run too.
            if (gave_up_) return false;
            if (in.a == 1) {
              undo(mark);
              found = !found;
            }
            alive = found;
            pc = in.b;
            break;
          }
          // The first match reached wins, so the result is the highest-priority one, not the
          // longest.
          case Op::match: end = pos; return true;
        }
      }
    }
    // On failure, every slot written during this run is restored.
    undo(entry_trail);
    return false;
  }

 private:
  bool give_up() {
    gave_up_ = true;
    return false;
  }

  // The budget is shared with the caller and drained across calls; running short sets it to zero,
  // so the next spend or reset with it also gives up.
  bool spend(std::size_t steps) {
    if (budget_.steps < steps) {
      budget_.steps = 0;
      return give_up();
    }
    budget_.steps -= steps;
    return true;
  }

  // The old value goes on the trail first so that undo can restore it.
  bool set_slot(Code slot, std::ptrdiff_t value) {
    if (trail_.size() >= kMaxBacktrack) return give_up();
    trail_.push_back({slot, slots_[slot]});
    slots_[slot] = value;
    return true;
  }

  void undo(std::size_t mark) {
    while (trail_.size() > mark) {
      slots_[trail_.back().first] = trail_.back().second;
      trail_.pop_back();
    }
  }

  // A boundary lies where exactly one side is a word character: in "ab", positions 0 and 2 are
  // boundaries and position 1 is not.
  bool at_word_boundary(std::size_t pos) const {
    const bool before = pos > 0 && is_word(s_[pos - 1]);
    const bool after = pos < s_.size() && is_word(s_[pos]);
    return before != after;
  }

  // A group that took no part (yet) matches the empty text.
  bool backref(Code group, std::size_t& pos) {
    const std::ptrdiff_t begin = slots_[2 * group];
    const std::ptrdiff_t finish = slots_[2 * group + 1];
    // A finish still at -1, or left over from an earlier loop round, lies before begin; such a
    // group also matches the empty text.
    if (begin < 0 || finish < begin) return true;
    const auto length = static_cast<std::size_t>(finish - begin);
    // Fails when fewer characters remain than the captured text holds; the comparison costs one
    // budget step per character.
    if (length > s_.size() - pos || !spend(length)) return false;
    for (std::size_t k = 0; k < length; ++k) {
      Code a = s_[static_cast<std::size_t>(begin) + k];
      Code b = s_[pos + k];
      if (options_.ignore_case) a = to_lower(a), b = to_lower(b);
      if (a != b) return false;
    }
    pos += length;
    return true;
  }

  const RegexProgram& p_;
  const Options& options_;
  const std::vector<Code>& s_;
  WorkBudget& budget_;
  std::vector<std::ptrdiff_t> slots_;
  std::vector<std::pair<Code, std::ptrdiff_t>> trail_;
  bool gave_up_ = false;
};

// Tries each start position from `from` up to and including the end of the codes, so an empty
// match at the end can be found; positions are character indexes, which subject.offsets turns into
// bytes.
GbkRegex::Outcome GbkRegex::search(const GbkChars& subject, std::size_t from, WorkBudget& budget,
                                   std::vector<std::ptrdiff_t>& slots) const {
  Run machine(*this, subject, budget);
  for (std::size_t start = from; start <= subject.codes.size(); ++start) {
    if (!machine.reset()) return Outcome::gave_up;
    std::size_t end = 0;
    if (machine.run(0, start, end)) {
      // Only the capture slots are copied, not the loop slots; slots 0 and 1 are then set from the
      // start and end, since the program never writes them.
      slots.assign(machine.slots().begin(), machine.slots().begin() + 2 * (program_.groups + 1));
      slots[0] = static_cast<std::ptrdiff_t>(start);
      slots[1] = static_cast<std::ptrdiff_t>(end);
      return Outcome::found;
    }
    // A start that failed because the budget or a limit ran out ends the search; a plain failure
    // moves on to the next start.
    if (machine.gave_up()) return Outcome::gave_up;
  }
  return Outcome::not_found;
}

}  // namespace xh
