/*
 * Derives the short texts drawn on a live-stream card from a result's title entry, its anchor name
 * and its platform name, cutting each by characters through first_chars.
 */
#include "content/live_card_text.h"

#include "content/endpoints.h"
#include "content/text/text.h"

namespace xh {

std::string card_caption(std::string_view title_entry) {
  return first_chars(text_after_last(title_entry, "\">"), CARD_CAPTION_CHARS);
}

std::string card_anchor_name(std::string_view anchor) {
  constexpr std::size_t kShortNameBytes = 12;
  // A 14-byte name, for example, shows its first 5 characters followed by ELLIPSIS.
  if (anchor.size() < kShortNameBytes) return first_chars(anchor, 6);
  return first_chars(anchor, 5) + ELLIPSIS;
}

std::string platform_short_name(std::string_view platform_name) {
  for (const Platform& p : PLATFORMS) {
    // Exact, case-sensitive match against the table's names; the first match wins.
    if (platform_name == p.name) return p.short_name;
  }
  return {};
}

}  // namespace xh
