#include "content/latency.h"

namespace xh {

LatencyDisplay latency_display(int echo_ms) {
  // Kept wide: an absurd echo time must not overflow when doubled.
  const long long v = 2LL * echo_ms;
  LatencyDisplay d{SignalIcon::kGreen, latency_colour(0, 255, 0), std::to_string(v) + "ms"};
  if (v > 99) d = {SignalIcon::kYellow, latency_colour(255, 128, 0), d.text};
  if (v > 199) d = {SignalIcon::kRed, latency_colour(255, 0, 0), d.text};
  if (v < 1 || v > LATENCY_CEILING_MS) {
    d = {SignalIcon::kRed, latency_colour(255, 0, 0), std::to_string(LATENCY_CEILING_MS) + "ms"};
  }
  return d;
}

}  // namespace xh
