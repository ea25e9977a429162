#include "app/page_rules.h"

namespace xh {

bool ClickWindow::click() {
  if (++count_ < 2) return false;
  count_ = 0;
  return true;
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
