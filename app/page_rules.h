#pragma once
// The arithmetic behind the pages' reactions, kept apart from the windows that run it:
// the activity page's double-click window, its action field and notice test, the banner
// rotation, and the live card's status-line text.
#include <string>
#include <string_view>

namespace xh {

// --- Activity page ----------------------------------------------------------------------------

// Clicks on text cells counted inside a 300 ms window that every click restarts; the second
// click is a double click and starts a new count.
inline constexpr unsigned ACTIVITY_CLICK_WINDOW_MS = 300;
class ClickWindow {
 public:
  // Counts a click; true when it completes a double click.
  bool click();
  // The window ran out without a further click.
  void expire() { count_ = 0; }
  int count() const { return count_; }

 private:
  int count_ = 0;
};


// --- Message boxes ------------------------------------------------------------------------------

// A message box grows with its text, and the texts shown (an activity's notice, the update's
// notes) come from sources: a few hundred characters fill a box that still fits the screen.
// Line breaks make a box tall as well as characters do.
inline constexpr int kMaxMessageChars = 300;
inline constexpr int kMaxMessageLines = 20;
// The text cut to kMaxMessageChars characters and kMaxMessageLines lines, ending in "…" when
// something was cut off.
std::string message_box_text(std::string_view text);

// --- Banner rotation ---------------------------------------------------------------------------

// Banner changes on the rotation timer, 1, 2, ..., N, 1, ... while the home page shows. With a
// single banner the position never returns to 0: it is shown once and stays.
class BannerRotation {
 public:
  struct Step {
    int banner = 0;      // 1-based; 0 = nothing to show on this tick
    int transition = 0;  // the picture change's direction: 3 for the first of a cycle, else 4
  };
  Step tick(bool home_showing, int banner_count);
  int position() const { return position_; }

 private:
  int position_ = 0;
};

// --- Live cards --------------------------------------------------------------------------------

// "主播:[anchor] 观众:[audience] 平台:[platform]"
std::string live_card_status(std::string_view anchor, std::string_view audience,
                             std::string_view platform);

}  // namespace xh
