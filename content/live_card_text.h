#pragma once
// The texts written on a live-stream card.
#include <string>
#include <string_view>

#include "content/text/text.h"  // ELLIPSIS

namespace xh {

inline constexpr int CARD_CAPTION_CHARS = 11;

// The link text of a title entry (after its last "\">"), cut to 11 characters; GBK.
std::string card_caption(std::string_view title_entry);
// Names under 12 bytes show their first 6 characters; longer ones their first 5 and "…".
std::string card_anchor_name(std::string_view anchor);
// The platform's short name for the card's tag, or the empty text for an unknown platform.
std::string platform_short_name(std::string_view platform_name);

}  // namespace xh
