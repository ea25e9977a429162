/*
 * Turns outside link text into something the shell may be given. Each byte is kept,
 * percent-encoded or refused, and the whole text is refused once the encoded result passes
 * kMaxLinkLength. The viewer parameter quotes that result, while the tag removal works on the raw
 * link.
 */
#include "app/link_check.h"

#include "content/text/text.h"

namespace xh {
namespace {

enum class AddressByte { kKeep, kEncode, kRefuse };

AddressByte classify(unsigned char c) {
  // Control bytes and DEL refuse the whole text rather than being encoded.
  if (c < 0x20 || c == 0x7F) return AddressByte::kRefuse;
  if (c == ' ' || c >= 0x80) return AddressByte::kEncode;
  switch (c) {
    case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
      return AddressByte::kRefuse;
    default:
      return AddressByte::kKeep;
  }
}

}  // namespace

std::optional<std::string> openable_address(std::string_view text) {
  if (!is_web_address(text) || text.size() > kMaxLinkLength) return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    switch (classify(c)) {
      case AddressByte::kRefuse:
        return std::nullopt;
      case AddressByte::kEncode:
        out += '%';
        // The high nibble comes first, then the low one: byte 0xE4 becomes %E4, and a space
        // becomes %20.
        out += kHex[c >> 4];
        out += kHex[c & 15];
        break;
      case AddressByte::kKeep:
        out += static_cast<char>(c);
        break;
    }
    // This is checked after every byte, because encoding triples a byte: a text within the limit
    // before encoding can still pass it here.
    if (out.size() > kMaxLinkLength) return std::nullopt;
  }
  return out;
}

bool may_open_link(std::string_view text) { return openable_address(text).has_value(); }

std::optional<std::string> viewer_parameter(std::string_view link) {
  std::optional<std::string> address = openable_address(link);
  if (!address) return std::nullopt;
  return "\"" + *address + "\"";
}

std::string without_viewer_tag(std::string_view link) {
  static constexpr std::string_view kTag = "?ptag=gouzai";
  std::string out;
  std::size_t from = 0;
  // Each occurrence is cut out and the search resumes just past it. With no occurrence, the final
  // append copies the whole link.
  for (std::size_t at = link.find(kTag); at != std::string_view::npos; at = link.find(kTag, from)) {
    out += link.substr(from, at - from);
    from = at + kTag.size();
  }
  out += link.substr(from);
  return out;
}

}  // namespace xh
