#include "app/page_rules.h"

#include "content/text/text.h"

namespace xh {

bool ClickWindow::click() {
  if (++count_ < 2) return false;
  count_ = 0;
  return true;
}

std::string activity_action(std::string_view record) {
  static constexpr std::string_view kSeparator = "丨";
  std::size_t from = 0;
  for (int field = 1; field < 3; ++field) {
    const std::size_t at = record.find(kSeparator, from);
    if (at == std::string_view::npos) return {};
    from = at + kSeparator.size();
  }
  const std::size_t end = record.find(kSeparator, from);
  return std::string(record.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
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
  const std::size_t keep = cut > 0 && text[cut - 1] == '\r' ? cut - 1 : cut;
  return cut_chars(text.substr(0, keep), kMaxMessageChars - 1) + ELLIPSIS;
}

bool looks_like_chinese_text(std::string_view text) {
  std::size_t non_space = 0;
  for (char c : text) {
    if (c != ' ') ++non_space;
  }
  if (non_space <= 1 || text.size() < 2) return false;
  const auto first = static_cast<unsigned char>(text[0]);
  const auto second = static_cast<unsigned char>(text[1]);
  return first >= 176 && first <= 247 && second > 160 && second != 255;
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
