#pragma once
// Which outside texts may be handed to the shell or to the sibling viewer. Links come from
// web pages and feeds the program does not control, so only web addresses ever leave it, and
// only in a form that the command line the shell builds cannot split.
#include <optional>
#include <string>
#include <string_view>

#include "content/limits.h"

namespace xh {


// The address as it is handed to the shell: a web address (is_web_address) with each space
// and each byte above 0x7F percent-encoded. Nothing for a text that is not a web address,
// that holds a character no address may hold (a double quote or a control character would end
// or split the argument; <, >, \, ^, `, {, |, } are not valid in an address either), or that
// is longer than kMaxLinkLength once encoded.
std::optional<std::string> openable_address(std::string_view text);
bool may_open_link(std::string_view text);

// The viewer's parameter text: the openable address as one argument in double quotes.
std::optional<std::string> viewer_parameter(std::string_view link);

// The link with every "?ptag=gouzai" removed (the browser does not need the viewer's tag).
std::string without_viewer_tag(std::string_view link);

}  // namespace xh
