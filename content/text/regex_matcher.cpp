#include "content/text/regex_matcher.h"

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

}  // namespace

bool RegexMatcher::compile_and_match(std::string_view pattern, std::string_view subject,
                                     bool case_sensitive, bool multiline, bool global,
                                     bool quote_marker) {
  expression_.reset();
  pattern_.clear();
  matches_.clear();
  subject_.clear();
  const std::string source = quote_marker ? with_quotes(pattern) : std::string(pattern);
  auto flags = std::regex::ECMAScript;
  if (!case_sensitive) flags |= std::regex::icase;
  if (multiline) flags |= std::regex::multiline;
  try {
    std::regex compiled(source, flags);
    std::string copy(subject);
    std::vector<Match> found;
    for (auto it = std::sregex_iterator(copy.begin(), copy.end(), compiled); it != std::sregex_iterator();
         ++it) {
      Match match;
      for (std::size_t g = 0; g < it->size(); ++g) {
        const auto& sub = (*it)[g];
        match.push_back(sub.matched ? Span{it->position(g), it->length(g)} : Span{});
      }
      found.push_back(std::move(match));
      if (!global) break;
    }
    expression_ = std::move(compiled);
    pattern_ = source;
    global_ = global;
    subject_ = std::move(copy);
    matches_ = std::move(found);
    return true;
  } catch (const std::exception&) {
    // A rejected pattern, or a subject too complex for the engine: nothing to read.
    expression_.reset();
    pattern_.clear();
    return false;
  }
}

std::string RegexMatcher::pattern() const { return pattern_; }

std::string RegexMatcher::replace(std::string_view replacement) const {
  if (!expression_) return subject_;
  try {
    auto flags = global_ ? std::regex_constants::format_default : std::regex_constants::format_first_only;
    return std::regex_replace(subject_, *expression_, std::string(replacement), flags);
  } catch (const std::exception&) {
    return subject_;
  }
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
