#include "app/page_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace xh {
namespace {

// Clicks and run-outs of the 300 ms window: 'c' a click, 'e' the window running out.
TEST(ClickWindow, SecondClickInsideTheWindowIsADoubleClick) {
  const struct {
    const char* events;
    int doubles;  // double clicks seen
  } cases[] = {
      {"c", 0},
      {"cc", 1},
      {"ccc", 1},     // the third click starts a new count
      {"cccc", 2},
      {"cec", 0},     // two clicks with the window run out between them
      {"ccec", 1},
      {"ecc", 1},
      {"ceecec", 0},
  };
  for (const auto& c : cases) {
    ClickWindow window;
    int doubles = 0;
    for (const char* e = c.events; *e; ++e) {
      if (*e == 'c' && window.click()) ++doubles;
      if (*e == 'e') window.expire();
    }
    EXPECT_EQ(doubles, c.doubles) << c.events;
  }
}

// One step per tick: 'h' the home page shows, 'o' another page shows.
std::vector<BannerRotation::Step> run(BannerRotation& r, const char* ticks, int banners) {
  std::vector<BannerRotation::Step> shown;
  for (const char* t = ticks; *t; ++t) shown.push_back(r.tick(*t == 'h', banners));
  return shown;
}

TEST(BannerRotation, ThreeBannersCycleFirstWithItsOwnTransition) {
  BannerRotation r;
  const auto steps = run(r, "hhhhhhh", 3);
  const int banners[] = {1, 2, 3, 1, 2, 3, 1};
  const int transitions[] = {3, 4, 4, 3, 4, 4, 3};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].banner, banners[i]) << "tick " << i + 1;
    EXPECT_EQ(steps[i].transition, transitions[i]) << "tick " << i + 1;
  }
}

TEST(BannerRotation, AnotherPagePausesWithoutAdvancing) {
  BannerRotation r;
  const auto steps = run(r, "hoooho", 3);
  EXPECT_EQ(steps[0].banner, 1);
  for (int i : {1, 2, 3, 5}) EXPECT_EQ(steps[static_cast<std::size_t>(i)].banner, 0) << "tick " << i + 1;
  EXPECT_EQ(steps[4].banner, 2);
  EXPECT_EQ(r.position(), 2);
}

TEST(BannerRotation, SingleBannerIsShownOnceAndStays) {
  BannerRotation r;
  const auto steps = run(r, "hhhhhh", 1);
  EXPECT_EQ(steps[0].banner, 1);
  EXPECT_EQ(steps[0].transition, 3);
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(steps[i].banner, 0) << "tick " << i + 1;
}

TEST(BannerRotation, NoBannersShowsNothing) {
  BannerRotation r;
  for (const auto& step : run(r, "hhhh", 0)) EXPECT_EQ(step.banner, 0);
}

TEST(LiveCardStatus, AnchorAudienceAndPlatformInBrackets) {
  EXPECT_EQ(live_card_status("小明", "1.2万", "虎牙直播"), "主播:[小明] 观众:[1.2万] 平台:[虎牙直播]");
  EXPECT_EQ(live_card_status("", "", ""), "主播:[] 观众:[] 平台:[]");
}

// A box's text comes from a source; it is cut so that the box fits the screen.
TEST(MessageBoxText, CutToAFewHundredCharactersAndLinesEndingInAnEllipsis) {
  EXPECT_EQ(message_box_text("活动说明：请在游戏内报名。"), "活动说明：请在游戏内报名。");
  const std::string long_notice = message_box_text(std::string(100 * 1024, 'x'));
  EXPECT_EQ(long_notice, std::string(kMaxMessageChars - 1, 'x') + "…");
  std::string lines;
  for (int k = 0; k < 200; ++k) lines += "第" + std::to_string(k) + "行\r\n";
  const std::string many = message_box_text(lines);
  EXPECT_EQ(std::count(many.begin(), many.end(), '\n'), kMaxMessageLines - 1);
  EXPECT_EQ(many.substr(many.size() - 2), "…");
  std::string exactly;
  for (int k = 0; k < kMaxMessageLines; ++k) exactly += k ? "\r\nx" : "x";
  EXPECT_EQ(message_box_text(exactly), exactly);
}

}  // namespace
}  // namespace xh
