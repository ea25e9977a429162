/*
 * Holds the pages' rules without touching windows: a click counter, message text cut by lines and
 * characters, a banner rotation step and the live card's status line. ClickWindow and
 * BannerRotation keep counts between calls, so each must see every click or tick in order.
 */
#include "app/page_rules.h"

#include "content/text/text.h"

namespace xh {

bool ClickWindow::click() {
  // The first click counts to 1 and reports nothing; the second resets to 0 and reports the double
  // click.
  if (++count_ < 2) return false;
  count_ = 0;
  return true;
}

std::string message_box_text(std::string_view text) {
  // The line break that ends the last line a box shows, if more lines follow.
  std::size_t cut = std::string_view::npos;
  std::size_t from = 0;
  for (int lines = 1;; ++lines) {
    const std::size_t line_break = text.find('\n', from);
    if (line_break == std::string_view::npos) break;
    if (lines == kMaxMessageLines) {
      cut = line_break;
      break;
    }
    from = line_break + 1;
  }
  if (cut == std::string_view::npos) return cut_chars(text, kMaxMessageChars, ELLIPSIS);
  // A trailing \r of a CRLF break is dropped too, and one character is kept back for the appended
  // ellipsis.
  const std::size_t keep = cut > 0 && text[cut - 1] == '\r' ? cut - 1 : cut;
  return cut_chars(text.substr(0, keep), kMaxMessageChars - 1) + ELLIPSIS;
}

BannerRotation::Step BannerRotation::tick(bool home_showing, int banner_count) {
  if (!home_showing) return {};
  ++position_;
  if (banner_count <= 0) return {};
  if (position_ == 1) return {1, 3};
  Step step;
  if (position_ <= banner_count) step = {position_, 4};
  if (position_ == banner_count) position_ = 0;
  return step;
}

std::string live_card_status(std::string_view anchor, std::string_view audience,
                             std::string_view platform) {
  std::string text = "主播:[";
  text += anchor;
  text += "] 观众:[";
  text += audience;
  text += "] 平台:[";
  text += platform;
  text += "]";
  return text;
}

}  // namespace xh
