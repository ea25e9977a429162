#pragma once
// How a latency reading is shown: signal icon, text colour and text.
#include <cstdint>
#include <string>

namespace xh {

enum class SignalIcon { kGreen, kYellow, kRed };

// A text colour laid out as 0x00BBGGRR, the way the UI reads a colour value.
using LatencyColour = std::uint32_t;
constexpr LatencyColour latency_colour(int r, int g, int b) {
  return static_cast<LatencyColour>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}

struct LatencyDisplay {
  SignalIcon icon;
  LatencyColour colour;
  std::string text;
};

// The shown value never exceeds this; no reply shows it too.
inline constexpr int LATENCY_CEILING_MS = 460;

// echo_ms: the echo time in milliseconds, or -1 for no reply. The shown value is twice it.
LatencyDisplay latency_display(int echo_ms);

}  // namespace xh
