/*
 * Checks latency_display, which doubles the echo time and classes the result: under 100 ms is
 * green, 100 to 199 ms is yellow with an orange colour, and 200 ms or more is red. The text shows
 * the doubled time capped at 460ms. Zero, negative and very large echo times all show red and
 * 460ms.
 */
#include "content/latency.h"

#include <gtest/gtest.h>

#include "ui/primitives/geometry.h"

namespace xh {
namespace {

// 49 doubles to 98 (green) and 50 to 100 (yellow); 231 doubles to 462 and is capped at 460ms.
TEST(LatencyDisplay, ClassesByTwiceTheEchoTime) {
  const RgbValue green = rgb(0, 255, 0), orange = rgb(255, 128, 0), red = rgb(255, 0, 0);
  struct Case {
    int echo_ms;
    SignalIcon icon;
    RgbValue colour;
    const char* text;
  } cases[] = {
      {40, SignalIcon::kGreen, green, "80ms"},
      {49, SignalIcon::kGreen, green, "98ms"},
      {50, SignalIcon::kYellow, orange, "100ms"},
      {99, SignalIcon::kYellow, orange, "198ms"},
      {100, SignalIcon::kRed, red, "200ms"},
      {120, SignalIcon::kRed, red, "240ms"},
      {230, SignalIcon::kRed, red, "460ms"},
      {231, SignalIcon::kRed, red, "460ms"},
      {240, SignalIcon::kRed, red, "460ms"},
      {0, SignalIcon::kRed, red, "460ms"},   // a reply in under a millisecond
      {-1, SignalIcon::kRed, red, "460ms"},  // no reply
      {2000000000, SignalIcon::kRed, red, "460ms"},
  };
  for (const Case& c : cases) {
    const LatencyDisplay d = latency_display(c.echo_ms);
    EXPECT_EQ(d.icon, c.icon) << c.echo_ms;
    EXPECT_EQ(d.colour, c.colour) << c.echo_ms;
    EXPECT_EQ(d.text, c.text) << c.echo_ms;
  }
}

}  // namespace
}  // namespace xh
