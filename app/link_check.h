#pragma once
// Which outside texts may be handed to the shell or to the sibling viewer. Links come from
// web pages and feeds the program does not control, so only web addresses ever leave it.
#include <optional>
#include <string>
#include <string_view>

namespace xh {

// A web address (is_web_address) without any control character: a line break would end the
// command line the shell builds for the browser.
bool may_open_link(std::string_view text);

// The viewer's parameter text: the link as one argument in double quotes. Nothing for a link
// that is not a web address or holds a double quote (it would end the argument early).
std::optional<std::string> viewer_parameter(std::string_view link);

// The link with every "?ptag=gouzai" removed (the browser does not need the viewer's tag).
std::string without_viewer_tag(std::string_view link);

}  // namespace xh
