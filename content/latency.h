#pragma once
// How a latency reading is shown: signal icon, text colour and text.
#include <string>

#include "ui/core/geometry.h"

namespace xh {

enum class SignalIcon { kGreen, kYellow, kRed };

struct LatencyDisplay {
  SignalIcon icon;
  RgbValue colour;
  std::string text;
};

// The shown value never exceeds this; no reply shows it too.
inline constexpr int LATENCY_CEILING_MS = 460;

// echo_ms: the echo time in milliseconds, or -1 for no reply. The shown value is twice it.
LatencyDisplay latency_display(int echo_ms);

}  // namespace xh
