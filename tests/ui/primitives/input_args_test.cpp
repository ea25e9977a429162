/*
 * Checks the readers that turn a window message's packed parameters into values: signed mouse
 * coordinates from the two low 16-bit words, mouse buttons and modifier keys from bit flags, the
 * signed wheel delta and its whole notches, and whether activation was gained. Each test builds
 * parameters the way Windows lays them out and compares every reader's answer row by row.
 */
#include "ui/primitives/input_args.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace xh {
namespace {

// What Windows builds: x in the low word, y in the word above, both 16-bit two's complement.
constexpr std::intptr_t packPoint(int x, int y) {
  // For example, packPoint(-1280, 300) puts 0xFB00 in the low word and 0x012C above it.
  return static_cast<std::intptr_t>(static_cast<std::uint16_t>(x)) |
         (static_cast<std::intptr_t>(static_cast<std::uint16_t>(y)) << 16);
}

TEST(MouseAt, ReadsSignedCoordinatesOfEveryMonitor) {
  struct Case {
    const char* what;
    int x, y;
  };
  const Case cases[] = {
      {"origin", 0, 0},
      {"inside a window", 120, 45},
      {"monitor left of the primary", -1280, 300},
      {"monitor above the primary", 15, -900},
      {"both negative", -1, -1},
      {"largest", 32767, 32767},
      {"smallest", -32768, -32768},
  };
  for (const Case& c : cases) {
    const MouseAt at(packPoint(c.x, c.y));
    EXPECT_EQ(at.x, c.x) << c.what;
    EXPECT_EQ(at.y, c.y) << c.what;
  }
}

TEST(MouseAt, IgnoresBitsAboveTheTwoWords) {
  // A 64-bit lparam sign-extends y into the upper half on some paths.
  const std::intptr_t extended = static_cast<std::intptr_t>(static_cast<std::int32_t>(packPoint(7, -3)));
  const MouseAt at(extended);
  EXPECT_EQ(at.x, 7);
  EXPECT_EQ(at.y, -3);
}

TEST(MouseAt, PacksAPointAsWindowsDoesSoItReadsBackTheSame) {
  struct Case {
    const char* what;
    int x, y;
  };
  const Case cases[] = {
      {"inside a window", 120, 45},
      {"monitor left of the primary", -1280, 300},
      {"monitor above the primary", 15, -900},
      {"smallest", -32768, -32768},
  };
  for (const Case& c : cases) {
    // Builds from coordinates; packed() must give back exactly the bits packPoint makes, so a
    // point round-trips.
    const MouseAt at(c.x, c.y);
    EXPECT_EQ(at.packed(), packPoint(c.x, c.y)) << c.what;
    const MouseAt back(at.packed());
    EXPECT_EQ(back.x, c.x) << c.what;
    EXPECT_EQ(back.y, c.y) << c.what;
  }
}

TEST(MouseButtons, ReadsEachButtonAndKeyOnItsOwn) {
  struct Case {
    const char* what;
    std::uintptr_t wparam;
    bool left, right, middle, shift, control, anyButton;
  };
  // The bits are left 0x1, right 0x2, shift 0x4, control 0x8 and middle 0x10. 0x40 counts for
  // anyButton without being left, right or middle, and only the low word is read.
  const Case cases[] = {
      {"nothing held", 0x0000, false, false, false, false, false, false},
      {"left", 0x0001, true, false, false, false, false, true},
      {"right", 0x0002, false, true, false, false, false, true},
      {"middle", 0x0010, false, false, true, false, false, true},
      {"shift only", 0x0004, false, false, false, true, false, false},
      {"control only", 0x0008, false, false, false, false, true, false},
      {"left with control", 0x0009, true, false, false, false, true, true},
      {"second extra button", 0x0040, false, false, false, false, false, true},
      // A wheel message carries the delta above the keys: it must not read as buttons.
      {"wheel turn above the keys", 0xFF880004, false, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    const MouseButtons b(c.wparam);
    EXPECT_EQ(b.left(), c.left) << c.what;
    EXPECT_EQ(b.right(), c.right) << c.what;
    EXPECT_EQ(b.middle(), c.middle) << c.what;
    EXPECT_EQ(b.shift(), c.shift) << c.what;
    EXPECT_EQ(b.control(), c.control) << c.what;
    EXPECT_EQ(b.anyButton(), c.anyButton) << c.what;
  }
}

// The high word is the delta: 0xFF88 is -120 and 0xFE98 is -360. Notches divide by 120 and
// truncate toward zero, so -30 gives 0 notches yet still reads as toward.
TEST(WheelDelta, ReadsTheSignedHighWordAndWholeNotches) {
  struct Case {
    const char* what;
    std::uintptr_t wparam;
    int delta, notches;
    bool away, toward;
  };
  const Case cases[] = {
      {"one notch away", 0x00780000, 120, 1, true, false},
      {"one notch toward", 0xFF880000, -120, -1, false, true},
      {"three notches toward, left held", 0xFE980001, -360, -3, false, true},
      {"part of a notch", 0x001E0000, 30, 0, true, false},
      {"part of a notch toward", 0xFFE20000, -30, 0, false, true},
      {"no turn", 0x00000008, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    const WheelDelta w(c.wparam);
    EXPECT_EQ(w.delta, c.delta) << c.what;
    EXPECT_EQ(w.notches(), c.notches) << c.what;
    EXPECT_EQ(w.away(), c.away) << c.what;
    EXPECT_EQ(w.toward(), c.toward) << c.what;
  }
}

// Any nonzero low word, 1 or 2, means gained; the high word does not change the answer.
TEST(Activation, GainedUnlessTheLowWordSaysInactive) {
  struct Case {
    const char* what;
    std::uintptr_t wparam;
    bool gained;
  };
  const Case cases[] = {
      {"lost", 0, false},
      {"gained", 1, true},
      {"gained by a click", 2, true},
      // The high word says the window is minimised; it is not the activation.
      {"lost while minimised", 0x00010000, false},
      {"gained while minimised", 0x00010001, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Activation(c.wparam).gained(), c.gained) << c.what;
}

}  // namespace
}  // namespace xh
