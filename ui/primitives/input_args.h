#pragma once
// Typed readings of what Windows packs into the arguments of mouse, wheel and activation
// messages, so no handler does the bit arithmetic itself. Platform-neutral: WPARAM and LPARAM
// are taken as the plain integers they are.
//
//   MouseAt ........ the point of a mouse message (lparam), and a point packed the same way
//   MouseButtons ... buttons and modifier keys held (wparam of a Windows mouse message)
//   WheelDelta ..... the wheel's turn (wparam of a wheel message)
//   Activation ..... whether a window gains or loses the activation (wparam of WM_ACTIVATE)
//
// The engine's own mouse events keep the point in lparam, window-absolute; their wparam is not
// a key state (a press may carry the double-click mark), so MouseButtons reads Windows messages.
#include <cstdint>

#include "ui/primitives/geometry.h"

namespace xh {

// x in the signed low word, y in the signed word above it. Client pixels for button and move
// messages, screen pixels for the wheel and GetMessagePos; negative on monitors left of or above
// the primary.
struct MouseAt {
  int x = 0, y = 0;
  constexpr MouseAt() = default;
  constexpr MouseAt(int atX, int atY) : x(atX), y(atY) {}
  constexpr explicit MouseAt(std::intptr_t lparam) : x(loWord(lparam)), y(hiWord(lparam)) {}

  // The lparam of a mouse message at this point, for a message the engine sends or posts.
  constexpr std::intptr_t packed() const {
    return static_cast<std::intptr_t>(static_cast<std::uint16_t>(x) |
                                      (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
  }
};

// The low word of a mouse message's wparam (the wheel's too): one bit per button and key.
class MouseButtons {
 public:
  enum Bit : unsigned {
    kLeft = 0x0001,
    kRight = 0x0002,
    kShift = 0x0004,
    kControl = 0x0008,
    kMiddle = 0x0010,
    kExtra1 = 0x0020,
    kExtra2 = 0x0040,
  };

  constexpr MouseButtons() = default;
  constexpr explicit MouseButtons(std::uintptr_t wparam) : bits_(static_cast<unsigned>(wparam & 0xFFFF)) {}

  constexpr bool left() const { return has(kLeft); }
  constexpr bool right() const { return has(kRight); }
  constexpr bool middle() const { return has(kMiddle); }
  constexpr bool shift() const { return has(kShift); }
  constexpr bool control() const { return has(kControl); }
  constexpr bool anyButton() const { return (bits_ & (kLeft | kRight | kMiddle | kExtra1 | kExtra2)) != 0; }
  constexpr bool has(unsigned bits) const { return (bits_ & bits) == bits; }
  constexpr unsigned bits() const { return bits_; }

 private:
  unsigned bits_ = 0;
};

// The signed high word of a wheel message's wparam: positive when the wheel turns away from
// the user, kNotch per detent; precise wheels and touchpads send parts of a notch.
struct WheelDelta {
  static constexpr int kNotch = 120;

  int delta = 0;
  constexpr WheelDelta() = default;
  constexpr explicit WheelDelta(std::uintptr_t wparam)
      : delta(static_cast<std::int16_t>((wparam >> 16) & 0xFFFF)) {}

  // Whole notches, rounded towards zero: a part of a notch scrolls nothing.
  constexpr int notches() const { return delta / kNotch; }
  constexpr bool away() const { return delta > 0; }
  constexpr bool toward() const { return delta < 0; }
};

// The low word of WM_ACTIVATE's wparam: 0 when the window loses the activation, 1 when it gains
// it, 2 when it gains it by a click. The high word (minimised) is not part of it.
class Activation {
 public:
  constexpr explicit Activation(std::uintptr_t wparam) : state_(static_cast<unsigned>(wparam & 0xFFFF)) {}

  constexpr bool gained() const { return state_ != 0; }

 private:
  unsigned state_ = 0;
};

}  // namespace xh
