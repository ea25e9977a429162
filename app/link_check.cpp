#include "app/link_check.h"

#include "content/text/text.h"

namespace xh {
namespace {

bool has_control_character(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

bool may_open_link(std::string_view text) { return is_web_address(text) && !has_control_character(text); }

std::optional<std::string> viewer_parameter(std::string_view link) {
  if (!may_open_link(link) || link.find('"') != std::string_view::npos) return std::nullopt;
  std::string quoted = "\"";
  quoted += link;
  quoted += '"';
  return quoted;
}

std::string without_viewer_tag(std::string_view link) {
  static constexpr std::string_view kTag = "?ptag=gouzai";
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = link.find(kTag); at != std::string_view::npos; at = link.find(kTag, from)) {
    out += link.substr(from, at - from);
    from = at + kTag.size();
  }
  out += link.substr(from);
  return out;
}

}  // namespace xh
