/*
 * Exercises the ImageBox control by reading back composited pixels from a TestWindow host. It
 * covers animation timing of a three-frame GIF, partial repaints, stopping and destroying, picture
 * changes with and without slide transitions, decoded pictures shared between boxes, draw modes,
 * icons, the focus frame, visibility and the background and frame. Each test builds its own window
 * and boxes. Helpers such as gifFrameAt and darkOnTopEdge turn pixel reads into frame numbers or
 * counts. Time moves either by pumping the UI loop until a condition holds or by calling
 * handleEvent(kEventTimer) directly, which gives exact, repeatable steps.
 */
#include "ui/core/image_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/pictures.h"
#include "support/fixtures.h"
#include "support/ui_driver.h"

namespace xh {
namespace {

using test::solidPicture;

using test::describeColour;
using test::opaque;
using test::sameColour;
using test::TestWindow;

// The host window's own colour; a pixel showing it means the box painted nothing there, as with a
// hidden box or a see-through icon half.
constexpr RgbValue kHostColour = rgb(24, 28, 40);

// The three frames of the fixture GIF (delays 10, 0, 20) are solid red, green and blue apart
// from a white bar that moves along; its first and last rows are never white.
constexpr ColourWord kGifRed = 0xFFDC2828, kGifGreen = 0xFF28C83C, kGifBlue = 0xFF2850E6;

// Read afresh on each call, so a caller may change its copy, as the recolouring test does, without
// touching other tests.
std::string threeFrames() { return test::readFixture("pictures/three_frames.gif"); }


// 1, 2 or 3 for the fixture GIF's frame shown at a pixel, 0 for anything else.
int gifFrameAt(const TestWindow& w, int x, int y) {
  const ColourWord c = w.framePixel(x, y);
  // A tolerance of 8 per channel absorbs rounding in composition; the three colours are far enough
  // apart that the order of the checks cannot matter.
  if (sameColour(c, kGifRed, 8)) return 1;
  if (sameColour(c, kGifGreen, 8)) return 2;
  if (sameColour(c, kGifBlue, 8)) return 3;
  return 0;
}

// --- Animation -------------------------------------------------------------------------------

struct Shown {
  int frame = 0;   // the frame on screen
  int period = 0;  // the frame timer period asked for after showing it
  // The defaulted comparison lets EXPECT_EQ compare whole vectors of Shown, and operator<< below
  // prints them when they differ.
  bool operator==(const Shown&) const = default;
};

// gtest finds this printer by argument-dependent lookup and uses it in failure messages.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "{frame " << s.frame << ", " << s.period << " ms}";
}

// GIF delays are hundredths of a second, so 10, 0 and 20 become periods of 100, 0 and 200 ms; with
// fixZeroDelays the zero is shown for 100 ms instead, and the fourth entry proves the loop wraps
// back to frame 1.
TEST(ImageBoxAnimation, EachFrameStaysUpForItsOwnDelay) {
  struct Case {
    bool fixZeroDelays;
    std::vector<Shown> expected;
  };
  const Case cases[] = {
      {true, {{1, 100}, {2, 100}, {3, 200}, {1, 100}}},
      {false, {{1, 100}, {2, 0}, {3, 200}, {1, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixZeroDelays ? "fixZeroDelays" : "delays as stored");
    TestWindow w(TestWindow::plainHost(kHostColour));
    ImageBox box;
    std::vector<Shown> shown;
    // Samples the frame and the requested period at one moment, so each entry pairs a frame with
    // the period asked for after showing it.
    auto record = [&] { shown.push_back({gifFrameAt(w, 14, 12), box.frameTimerPeriodForTesting()}); };
    // Bound handlers run after the class procedure has painted the next frame.
    box.bindEvent(kEventTimer, [&](Control*, int, WPARAM, LPARAM) { record(); });
    ImageBoxOptions o;
    o.playing = true;
    o.fixZeroDelays = c.fixZeroDelays;
    ASSERT_TRUE(box.create(w.hwnd(), rectF(10, 10, 64, 48), threeFrames(), o));
    // Records the frame shown at creation, before any tick; four entries are this one plus three
    // ticks.
    record();
    EXPECT_EQ(box.frameTotal(), 3);
    w.ui().pumpUntil([&] { return shown.size() >= c.expected.size(); });
    // More ticks can land before pumpUntil sees the condition, so extra entries are dropped before
    // the comparison.
    shown.resize(std::min(shown.size(), c.expected.size()));
    EXPECT_EQ(shown, c.expected);
    // delays() reports the stored per-frame delays, with the zero already replaced by 10 when
    // fixZeroDelays is set.
    EXPECT_EQ(box.delays(), c.fixZeroDelays ? std::vector<int>({10, 10, 20}) : std::vector<int>({10, 0, 20}));
  }
}

// Checks that a timer tick repaints only the picture's rectangle, yet still gives exactly the
// pixels of a full paint over the translucent background.
TEST(ImageBoxAnimation, AFrameRepaintsOnlyThePictureAndLooksAsAWholePaint) {
  // Two boxes alike: one moves on as its timer does, the other paints whole each time.
  struct Case {
    const char* name;
    int mode;
    // Worked for the centred case: a 16 x 12 picture in a 60 x 50 box sits at ((60-16)/2,
    // (50-12)/2) = (22, 19); natural places it at the top-left.
    RectF pictureArea;  // in the box
  };
  const Case cases[] = {
      {"centred", kDrawCentred, {22, 19, 16, 12}},
      {"natural", kDrawNatural, {0, 0, 16, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow w(TestWindow::plainHost(kHostColour));
    ImageBox ticked, whole;
    ImageBoxOptions o;
    o.playing = true;
    o.drawMode = c.mode;
    // An alpha of 90 makes the background translucent, so a partial repaint must blend the host
    // and background again under each new frame to match.
    o.backgroundColour = argb(rgb(53, 137, 221), 90);
    ASSERT_TRUE(ticked.create(w.hwnd(), rectF(10, 10, 60, 50), threeFrames(), o));
    ASSERT_TRUE(whole.create(w.hwnd(), rectF(100, 10, 60, 50), threeFrames(), o));
    // Counts pixels that differ between the two boxes, which are the same size and 90 px apart
    // horizontally.
    const auto differing = [&] {
      int n = 0;
      for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 60; ++x) n += w.framePixel(10 + x, 10 + y) != w.framePixel(100 + x, 10 + y);
      }
      return n;
    };
    // Three rounds: the first draws each frame, later ones show frames drawn before.
    for (int step = 0; step < 9; ++step) {
      // Nine steps give three full rounds of the three frames.
      SCOPED_TRACE(step);
      // Cleared first so lastArea reports only the area this single tick redrew.
      w.host().compositor().resetTally();
      ticked.handleEvent(kEventTimer, 0, 0);
      EXPECT_EQ(w.host().compositor().tally().lastArea,
                (RectF{10 + c.pictureArea.x, 10 + c.pictureArea.y, c.pictureArea.width, c.pictureArea.height}));
      whole.paint();
      EXPECT_EQ(differing(), 0);
    }
    // Another picture of the same size put in without a repaint: the next frames are its own.
    std::string recoloured = threeFrames();
    // Only a byte is changed, so the size stays the same and the partial repaint area stays valid.
    recoloured[0x10] = '\x30';  // the first frame's red becomes a dark red
    // No direction, no frames, no interval and no repaint: the new frames must appear only on the
    // next tick.
    ticked.picture(recoloured, std::nullopt, 0, 0, false);
    whole.picture(recoloured, std::nullopt, 0, 0, false);
    for (int step = 0; step < 4; ++step) {
      SCOPED_TRACE("recoloured, step " + std::to_string(step));
      ticked.handleEvent(kEventTimer, 0, 0);
      whole.paint();
      EXPECT_EQ(differing(), 0);
    }
  }
}

TEST(ImageBoxAnimation, StoppingFreezesOnFirstFrameAndEndsTheTimer) {
  TestWindow w(TestWindow::plainHost(kHostColour));
  ImageBox box;
  int ticks = 0;
  box.bindEvent(kEventTimer, [&](Control*, int, WPARAM, LPARAM) { ++ticks; });
  ImageBoxOptions o;
  o.playing = true;
  o.fixZeroDelays = true;
  ASSERT_TRUE(box.create(w.hwnd(), rectF(10, 10, 64, 48), threeFrames(), o));
  // Waiting for frame 2 makes sure at least one tick has moved the animation on before it is
  // stopped.
  w.ui().pumpUntil([&] { return gifFrameAt(w, 14, 12) == 2; });
  ASSERT_EQ(gifFrameAt(w, 14, 12), 2);

  box.playing(false);
  // Checked without pumping: stopping redraws frame 1 straight away.
  EXPECT_EQ(gifFrameAt(w, 14, 12), 1);
  // A period of -1 is how the box reports having no frame timer; one tick may still arrive before
  // that.
  w.ui().pumpUntil([&] { return box.frameTimerPeriodForTesting() == -1; }, 1000);
  const int ticksWhenStopped = ticks;
  // 450 ms is more than twice the longest 200 ms delay, so a surviving timer would have ticked at
  // least once.
  w.ui().pumpFor(450);
  EXPECT_EQ(ticks, ticksWhenStopped);
  EXPECT_EQ(gifFrameAt(w, 14, 12), 1);

  // Playing again starts from frame 1 and must reach frame 2 through a fresh timer.
  box.playing(true);
  w.ui().pumpUntil([&] { return gifFrameAt(w, 14, 12) == 2; });
  EXPECT_EQ(gifFrameAt(w, 14, 12), 2);
}

TEST(ImageBoxAnimation, DestroyLeavesNoFrameTimerBehind) {
  // Also just after stopping, when one tick is still due.
  for (bool stopFirst : {false, true}) {
    SCOPED_TRACE(stopFirst ? "stopped just before" : "playing");
    TestWindow w(TestWindow::plainHost(kHostColour));
    auto box = std::make_unique<ImageBox>();
    ImageBoxOptions o;
    o.playing = true;
    ASSERT_TRUE(box->create(w.hwnd(), rectF(10, 10, 64, 48), threeFrames(), o));
    if (stopFirst) box->playing(false);
    // The timer ID is taken to be the box's address, read before destroy frees the box.
    const auto id = reinterpret_cast<UINT_PTR>(box.get());
    box->destroy();
    // Win32 KillTimer fails when the window has no timer with that ID, so FALSE means destroy
    // already removed it.
    EXPECT_FALSE(KillTimer(w.hwnd(), id));
  }
}

TEST(ImageBoxAnimation, DisabledBoxKeepsItsPicture) {
  TestWindow w(TestWindow::plainHost(kHostColour));
  ImageBox box;
  ASSERT_TRUE(box.create(w.hwnd(), rectF(10, 10, 40, 40), solidPicture(40, 40, rgb(250, 250, 250))));
  box.disabled(true);
  w.ui().pump();
  // Taken after the pump, so the disabled look is already on screen before the picture is swapped.
  const ColourWord before = w.framePixel(30, 30);
  box.picture(solidPicture(40, 40, rgb(0, 0, 0)));
  w.ui().pump();
  EXPECT_TRUE(sameColour(w.framePixel(30, 30), before)) << describeColour(w.framePixel(30, 30));
}

// --- Picture changes -------------------------------------------------------------------------

TEST(ImageBoxPictureChange, DirectionThreeSlidesInFromTheLeftOverFiveFrames) {
  TestWindow w(TestWindow::plainHost(kHostColour));
  ImageBox box;
  const RectF r = rectF(20, 20, 100, 40);
  ImageBoxOptions o;
  o.playing = true;
  o.fixZeroDelays = true;
  ASSERT_TRUE(box.create(w.hwnd(), r, solidPicture(100, 40, rgb(128, 128, 128)), o));
  std::vector<int> frames;
  int started = 0, finished = 0, ticksDuring = 0;
  box.bindEvent(kEventTransitionFrame, [&](Control*, int, WPARAM, LPARAM lparam) {
    frames.push_back(reinterpret_cast<TransitionContext*>(lparam)->frame);
  });
  box.bindEvent(kEventTransitionStarted, [&](Control*, int, WPARAM, LPARAM) { ++started; });
  box.bindEvent(kEventTransitionFinished, [&](Control*, int, WPARAM, LPARAM) { ++finished; });
  // A direction other than -1 marks a slide in progress; these counts show that frame ticks still
  // arrive during it.
  box.bindEvent(kEventTimer, [&](Control*, int, WPARAM, LPARAM) {
    if (box.changeDirection() != -1) ++ticksDuring;
  });

  box.picture(threeFrames(), kSlideRight);
  // Without explicit values the slide uses 5 frames at 60 ms each.
  EXPECT_EQ(box.transitionFrames(), 5);
  EXPECT_EQ(box.transitionInterval(), 60);
  // Kept to show that ticks during the slide do not move the GIF to another frame.
  const int frameWhenChanged = box.currentFrame();

  // At frame 2 the new picture covers the left 2 x 100 / 5 pixels, the old one the rest.
  ColourWord newSide = 0, oldSide = 0;
  int frameDuring = -1;
  // The third argument runs on every pump step, so the pixels are sampled once, while transition
  // frame 2 is on screen.
  w.ui().pumpUntil([&] { return finished > 0; }, 3000, [&] {
    if (box.transitionFrame() == 2 && frameDuring < 0) {
      // At frame 2 the new picture covers 2 x 100 / 5 = 40 px from the left, so x = 30 is new and
      // x = 50 is still old.
      newSide = w.framePixel(20 + 30, 22);
      oldSide = w.framePixel(20 + 50, 22);
      frameDuring = box.currentFrame();
    }
  });
  EXPECT_EQ(started, 1);
  EXPECT_EQ(finished, 1);
  // Frame events report 1 to 4; the end of the slide comes as the finished event.
  EXPECT_EQ(frames, std::vector<int>({1, 2, 3, 4}));
  // Red because the new GIF is still on its first frame.
  EXPECT_TRUE(sameColour(newSide, kGifRed, 8)) << describeColour(newSide);
  EXPECT_TRUE(sameColour(oldSide, opaque(rgb(128, 128, 128)), 4)) << describeColour(oldSide);
  // Frame ticks during the slide changed nothing; the animation goes on after it.
  EXPECT_GE(ticksDuring, 1);
  EXPECT_EQ(frameDuring, frameWhenChanged);
  EXPECT_EQ(box.changeDirection(), -1);
  EXPECT_EQ(box.transitionFrames(), 0);
  // After the slide the frame timer moves the GIF on again.
  w.ui().pumpUntil([&] { return gifFrameAt(w, 24, 22) == 2; });
  EXPECT_EQ(gifFrameAt(w, 24, 22), 2);
}

TEST(ImageBoxPictureChange, WithoutDirectionShowsAtOnceEvenDuringASlide) {
  TestWindow w(TestWindow::plainHost(kHostColour));
  ImageBox box;
  const RectF r = rectF(20, 20, 100, 40);
  ASSERT_TRUE(box.create(w.hwnd(), r, solidPicture(100, 40, rgb(128, 128, 128))));
  int started = 0;
  box.bindEvent(kEventTransitionStarted, [&](Control*, int, WPARAM, LPARAM) { ++started; });

  box.picture(solidPicture(100, 40, rgb(0, 0, 255)), kSlideLeft);
  // Waits until the slide has really started before interrupting it.
  w.ui().pumpUntil([&] { return box.transitionFrame() >= 1; });
  box.picture(solidPicture(100, 40, rgb(0, 255, 0)));
  // Left, middle and right of the 100 px box, which spans x = 20 to 120, must all show the new
  // colour at once.
  for (int x : {22, 70, 117}) {
    EXPECT_TRUE(sameColour(w.framePixel(x, 30), opaque(rgb(0, 255, 0)), 4))
        << x << ": " << describeColour(w.framePixel(x, 30));
  }
  // 400 ms exceeds the 5 x 60 ms slide, so an abandoned slide would have restarted or finished by
  // now.
  w.ui().pumpFor(400);
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(box.inTransition());
  EXPECT_TRUE(sameColour(w.framePixel(22, 30), opaque(rgb(0, 255, 0)), 4));
  EXPECT_EQ(box.changeDirection(), -1);
}

TEST(ImageBoxPictureChange, AChangeThatRunsNoTransitionLeavesNoDirectionBehind) {
  // Each change asks for a direction but runs no transition; the animation must go on after it.
  struct Case {
    const char* what;
    std::function<void(ImageBox&)> change;
  };
  const Case cases[] = {
      {"direction without a repaint, repainted later",
       [](ImageBox& b) {
         // Asks for a slide but defers the repaint through the last argument; the later repaint
         // must not start it.
         b.picture(threeFrames(), kSlideRight, 5, 60, false);
         b.repaint();
       }},
      {"direction with no frames", [](ImageBox& b) { b.picture(threeFrames(), kSlideRight, 0); }},
      {"direction while hidden, shown later",
       [](ImageBox& b) {
         b.visible(false);
         b.picture(threeFrames(), kSlideRight);
         b.visible(true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWindow w(TestWindow::plainHost(kHostColour));
    ImageBox box;
    ImageBoxOptions o;
    o.playing = true;
    o.fixZeroDelays = true;
    ASSERT_TRUE(box.create(w.hwnd(), rectF(20, 20, 100, 40), solidPicture(100, 40, rgb(128, 128, 128)), o));
    c.change(box);
    // Each change must clear the requested direction, or later ticks would be treated as part of a
    // slide.
    EXPECT_EQ(box.changeDirection(), -1);
    // Frame 2 and then frame 3 show that the frame timer keeps running after each change.
    EXPECT_TRUE(w.ui().pumpUntil([&] { return gifFrameAt(w, 24, 22) == 2; }, 2000));
    EXPECT_TRUE(w.ui().pumpUntil([&] { return gifFrameAt(w, 24, 22) == 3; }, 2000));
  }
}

TEST(ImageBoxPictureChange, UndecodableBytesLeaveBackgroundAndFrame) {
  TestWindow w(TestWindow::plainHost(kHostColour));
  ImageBox box;
  ImageBoxOptions o;
  o.backgroundColour = argb(rgb(200, 160, 0));
  // The frame style here is an ARGB colour given as a 64-bit value; the edge checks below look for
  // its cyan.
  o.frameStyle = static_cast<std::int64_t>(argb(rgb(0, 255, 255)));
  ASSERT_TRUE(box.create(w.hwnd(), rectF(10, 10, 40, 40), solidPicture(40, 40, rgb(255, 0, 0)), o));
  box.picture("not a picture");
  // Undecodable bytes leave no frames, but picture() still returns the bytes as given.
  EXPECT_EQ(box.frameTotal(), 0);
  EXPECT_EQ(box.picture(), "not a picture");
  // With no frames the centre shows only the background colour.
  EXPECT_TRUE(sameColour(w.framePixel(30, 30), opaque(rgb(200, 160, 0)))) << describeColour(w.framePixel(30, 30));
  const ColourWord edge = w.framePixel(10, 30);
  EXPECT_GT(greenOf(edge), 150) << describeColour(edge);
  EXPECT_GT(blueOf(edge), 100) << describeColour(edge);
}

// A picture decoded elsewhere (once, on another thread) is shown as given, plays its frames,
// and stays with its giver when the box moves on to another picture.
TEST(ImageBoxPictureChange, APictureDecodedElsewhereIsShownAndStaysWithItsGiver) {
  TestWindow w(TestWindow::plainHost(kHostColour));
  ImageBox box;
  ImageBoxOptions o;
  o.playing = true;
  ASSERT_TRUE(box.create(w.hwnd(), rectF(10, 10, 64, 48), solidPicture(64, 48, rgb(255, 0, 0)), o));
  // Decoded once into a SharedImage; use_count shows that it is reference-counted.
  SharedImage gif = sharedPicture(threeFrames());
  ASSERT_TRUE(gif);
  // The bytes are only kept for picture() to return; the frames come from the decoded picture.
  box.picture("the bytes it came from", gif);
  EXPECT_EQ(box.picture(), "the bytes it came from");
  EXPECT_EQ(box.frameTotal(), 3);
  EXPECT_TRUE(w.ui().pumpUntil([&] { return gifFrameAt(w, 14, 12) == 1; }, 1000));
  EXPECT_TRUE(w.ui().pumpUntil([&] { return gifFrameAt(w, 14, 12) == 3; }, 2000));
  box.picture(solidPicture(64, 48, rgb(0, 0, 255)));
  // A count of 1 means the test holds the only reference again.
  EXPECT_EQ(gif.use_count(), 1) << "the box let go of the shared picture";
  EXPECT_TRUE(*gif) << "and it is still whole for the next showing";
  box.picture("again", gif);
  EXPECT_TRUE(w.ui().pumpUntil([&] { return gifFrameAt(w, 14, 12) == 1; }, 1000));
  // An empty decoded picture is a picture that did not decode.
  box.picture("broken", nullptr);
  EXPECT_EQ(box.frameTotal(), 0);
}

TEST(ImageBoxPictureChange, BoxesCreatedWithOneDecodedPictureEachPlayTheirOwnFrames) {
  TestWindow w(TestWindow::plainHost(kHostColour));
  SharedImage gif = sharedPicture(threeFrames());
  ASSERT_TRUE(gif);
  ImageBox first, second, fromBytes;
  ImageBoxOptions o;
  o.playing = true;
  ASSERT_TRUE(first.create(w.hwnd(), rectF(10, 10, 64, 48), "the bytes it came from", gif, o));
  ASSERT_TRUE(second.create(w.hwnd(), rectF(100, 10, 64, 48), "the bytes it came from", gif, o));
  ASSERT_TRUE(fromBytes.create(w.hwnd(), rectF(190, 10, 64, 48), threeFrames(), o));
  EXPECT_EQ(first.picture(), "the bytes it came from");
  EXPECT_EQ(second.frameTotal(), 3);
  // Same delays whether the frames came from the shared picture or from bytes.
  EXPECT_EQ(second.delays(), fromBytes.delays());
  const auto sameAsFromBytes = [&](int left) {
    int differing = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) differing += w.framePixel(left + x, 10 + y) != w.framePixel(190 + x, 10 + y);
    }
    return differing == 0;
  };
  // Fresh boxes of both kinds paint identical pixels.
  EXPECT_TRUE(sameAsFromBytes(100));
  // One box moving on leaves the other on its own frame, and that one still moves on as a box
  // with a picture of its own does.
  first.handleEvent(kEventTimer, 0, 0);
  first.handleEvent(kEventTimer, 0, 0);
  EXPECT_EQ(gifFrameAt(w, 14, 12), 3);
  EXPECT_EQ(gifFrameAt(w, 104, 12), 1);
  // Ticking both of these once keeps them in step, so they can be compared pixel by pixel.
  second.handleEvent(kEventTimer, 0, 0);
  fromBytes.handleEvent(kEventTimer, 0, 0);
  EXPECT_EQ(gifFrameAt(w, 104, 12), 2);
  EXPECT_TRUE(sameAsFromBytes(100));
  EXPECT_EQ(gifFrameAt(w, 14, 12), 3);
  // Painting the second box must not disturb the first box's frame.
  second.paint();
  EXPECT_EQ(gifFrameAt(w, 14, 12), 3);
  first.destroy();
  // The shared picture must outlive the destroyed box, because the other box still draws from it.
  EXPECT_TRUE(*gif) << "the other box still shows it";

  // An empty decoded picture is a picture that did not decode: background and frame only.
  ImageBox broken;
  ImageBoxOptions plain;
  plain.backgroundColour = opaque(rgb(0, 90, 0));
  // Created from a null picture: no frames and only the dark green background.
  ASSERT_TRUE(broken.create(w.hwnd(), rectF(10, 70, 40, 30), "broken", nullptr, plain));
  EXPECT_EQ(broken.frameTotal(), 0);
  EXPECT_EQ(broken.picture(), "broken");
  EXPECT_TRUE(sameColour(w.framePixel(30, 85), opaque(rgb(0, 90, 0)), 2)) << describeColour(w.framePixel(30, 85));
}

// --- Drawing ---------------------------------------------------------------------------------

TEST(ImageBoxDrawing, DrawModesPlaceThePicture) {
  // nine_grid.png, 30 x 30: red corners of 10, green edges, blue centre; in a 60 x 60 box.
  constexpr ColourWord red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
  // Samples are checked against this background wherever the picture does not reach.
  const ColourWord back = opaque(rgb(250, 220, 0));
  struct Sample {
    int x, y;
    ColourWord colour;
  };
  struct Case {
    const char* name;
    int mode;
    RECT margins;
    std::vector<Sample> samples;
  };
  const Case cases[] = {
      {"natural", kDrawNatural, {}, {{5, 5, red}, {15, 15, blue}, {45, 45, back}, {45, 5, back}}},
      {"stretched", kDrawStretched, {}, {{2, 2, red}, {30, 30, blue}, {56, 56, red}, {30, 3, green}, {14, 5, red}}},
      {"centred", kDrawCentred, {}, {{5, 5, back}, {20, 20, red}, {30, 30, blue}, {50, 50, back}}},
      {"nine-grid", kDrawNineGrid, {10, 10, 20, 20}, {{5, 5, red}, {14, 5, green}, {45, 5, green}, {55, 5, red}, {30, 30, blue}, {55, 55, red}}},
      {"nine-grid without margins", kDrawNineGrid, {}, {{5, 5, red}, {15, 15, blue}, {45, 45, back}}},
  };
  TestWindow w(TestWindow::plainHost(kHostColour));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageBox box;
    ImageBoxOptions o;
    o.drawMode = c.mode;
    // For nine-grid the margins give the centre cell's edges in picture pixels, {10, 10, 20, 20};
    // the samples show that 10 px corners then sit at 0 to 10 and 50 to 60 of the box.
    o.margins = c.margins;
    o.backgroundColour = argb(rgb(250, 220, 0));
    // Worked for stretched: scaling by 2 makes the corners 20 px, so (14, 5) is red and (30, 3) is
    // on the green edge; centred puts the picture at offset 15, so (20, 20) falls in a corner.
    ASSERT_TRUE(box.create(w.hwnd(), rectF(20, 20, 60, 60), test::readFixture("pictures/nine_grid.png"), o));
    for (const Sample& s : c.samples) {
      const ColourWord got = w.framePixel(20 + s.x, 20 + s.y);
      EXPECT_TRUE(sameColour(got, s.colour, 6)) << "at " << s.x << "," << s.y << ": " << describeColour(got);
    }
    box.destroy();
  }
}

TEST(ImageBoxDrawing, IconKeepsItsAlphaOrItsMask) {
  // Left half opaque orange, right half see-through: once by alpha, once by the mask.
  constexpr int kSize = 16;
  const RgbValue orange = rgb(255, 128, 0);
  for (bool byAlpha : {true, false}) {
    SCOPED_TRACE(byAlpha ? "32-bit icon with alpha" : "icon with a mask");
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kSize;
    // A negative height makes the DIB top-down, so row y of px is screen row y.
    info.bmiHeader.biHeight = -kSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(colour);
    auto* px = static_cast<std::uint32_t*>(bits);
    // The monochrome mask has one bit per pixel; a 16 px row fills exactly 2 bytes, which meets
    // CreateBitmap's WORD alignment of rows.
    std::vector<BYTE> maskBits(static_cast<std::size_t>(kSize) * 2, 0);  // 16 px = 2 bytes a row
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const bool opaqueHalf = x < kSize / 2;
        // In a 32-bit DIB the DWORD holds 0xAARRGGBB, so 0x00FF8000 is the orange defined above.
        const std::uint32_t rgbPart = opaqueHalf ? 0x00FF8000u : 0;
        // Only the alpha icon gets 0xFF in its top byte; the masked icon has zero alpha
        // everywhere, so only its mask can make the right half see-through.
        px[y * kSize + x] = rgbPart | (byAlpha && opaqueHalf ? 0xFF000000u : 0);
      }
      // The second byte of each row covers x = 8 to 15; a set AND-mask bit is transparent, so the
      // alpha icon's mask is left all zero.
      maskBits[static_cast<std::size_t>(y) * 2 + 1] = byAlpha ? 0 : 0xFF;  // right half transparent
    }
    HBITMAP mask = CreateBitmap(kSize, kSize, 1, 1, maskBits.data());
    ICONINFO ii{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&ii);
    // CreateIconIndirect makes its own copies of the bitmaps, so they can be deleted at once.
    DeleteObject(colour);
    DeleteObject(mask);
    ASSERT_TRUE(icon);

    TestWindow w(TestWindow::plainHost(kHostColour));
    ImageBox box;
    ImageBoxOptions o;
    o.drawMode = kDrawNatural;
    ASSERT_TRUE(box.createFromIcon(w.hwnd(), rectF(10, 10, kSize, kSize), icon, o));
    DestroyIcon(icon);
    EXPECT_EQ(box.frameTotal(), 1);
    EXPECT_FALSE(box.playing());
    // A box made from an icon reports no source bytes.
    EXPECT_TRUE(box.picture().empty());
    // x = 12 is 2 px into the opaque left half; x = 23 is in the clear half, where the host colour
    // shows through.
    EXPECT_TRUE(sameColour(w.framePixel(12, 18), opaque(orange), 4)) << describeColour(w.framePixel(12, 18));
    EXPECT_TRUE(sameColour(w.framePixel(23, 18), opaque(kHostColour), 4)) << describeColour(w.framePixel(23, 18));
  }
}

// Dark pixels along a box's top edge: the dotted focus frame.
int darkOnTopEdge(const TestWindow& w, const RectF& r) {
  // The first and last pixels of the edge are skipped, and red below 200 counts as dark on this
  // white host and white picture.
  int n = 0;
  for (int x = static_cast<int>(r.x) + 1; x < static_cast<int>(r.right()) - 1; ++x) {
    if (redOf(w.framePixel(x, static_cast<int>(r.y))) < 200) ++n;
  }
  return n;
}

TEST(ImageBoxDrawing, KeyboardFocusFrameFollowsTab) {
  TestWindow w(TestWindow::plainHost(rgb(255, 255, 255)));
  ImageBox first, second;
  const RectF a = rectF(10, 10, 60, 40), b = rectF(100, 10, 60, 40);
  ASSERT_TRUE(first.create(w.hwnd(), a, solidPicture(60, 40, rgb(255, 255, 255))));
  ASSERT_TRUE(second.create(w.hwnd(), b, solidPicture(60, 40, rgb(255, 255, 255))));
  EXPECT_EQ(darkOnTopEdge(w, a), 0);
  EXPECT_EQ(darkOnTopEdge(w, b), 0);
  // More than 10 dark pixels count as a visible focus frame.
  w.ui().keyDown(VK_TAB);  // from nothing focused: the first control
  EXPECT_GT(darkOnTopEdge(w, a), 10);
  EXPECT_EQ(darkOnTopEdge(w, b), 0);
  w.ui().keyDown(VK_TAB);
  EXPECT_EQ(darkOnTopEdge(w, a), 0);
  EXPECT_GT(darkOnTopEdge(w, b), 10);
}

TEST(ImageBoxDrawing, ShownAgainItShowsWhatItWouldPaint) {
  // Shown unchanged it keeps its surface; changed while hidden it paints again.
  struct Case {
    const char* name;
    std::function<void(ImageBox&)> whileHidden;
    RgbValue expected;
  };
  constexpr RgbValue green = rgb(0, 160, 80), blue = rgb(30, 60, 200), red = rgb(192, 32, 32);
  const Case cases[] = {
      {"unchanged", [](ImageBox&) {}, green},
      {"new background", [](ImageBox& b) { b.backgroundColour(argb(blue)); }, blue},
      {"new picture", [](ImageBox& b) { b.picture(solidPicture(40, 40, red)); }, red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow w(TestWindow::plainHost(kHostColour));
    ImageBox box;
    ImageBoxOptions o;
    o.backgroundColour = argb(green);
    // Empty bytes leave only the green background to paint.
    ASSERT_TRUE(box.create(w.hwnd(), rectF(10, 10, 40, 40), "", o));
    box.visible(false);
    w.ui().pump();
    // While hidden, the box's area shows the host colour.
    EXPECT_TRUE(sameColour(w.framePixel(30, 30), opaque(kHostColour))) << describeColour(w.framePixel(30, 30));
    c.whileHidden(box);
    box.visible(true);
    // Checked before pumping: showing the box puts up the right pixels at once, and after the pump
    // they are still right.
    EXPECT_TRUE(sameColour(w.framePixel(30, 30), opaque(c.expected))) << describeColour(w.framePixel(30, 30));
    w.ui().pump();
    EXPECT_TRUE(sameColour(w.framePixel(30, 30), opaque(c.expected))) << describeColour(w.framePixel(30, 30));
  }
}

TEST(ImageBoxDrawing, BackgroundColourAndFrameStyle) {
  TestWindow w(TestWindow::plainHost(kHostColour));
  ImageBox box;
  ImageBoxOptions o;
  o.frameStyle = kFramePlain;
  ASSERT_TRUE(box.create(w.hwnd(), rectF(10, 10, 40, 40), "", o));
  EXPECT_TRUE(sameColour(w.framePixel(30, 30), opaque(kHostColour))) << describeColour(w.framePixel(30, 30));
  const ColourWord edge = w.framePixel(10, 30);
  // The plain frame's edge pixel must be clearly redder than the host colour.
  EXPECT_GT(redOf(edge), redOf(opaque(kHostColour)) + 20) << describeColour(edge);

  int paints = 0;
  // Bound only now, so the paints made during creation are not counted.
  box.bindEvent(kEventPaint, [&](Control*, int, WPARAM, LPARAM) { ++paints; });
  // The setter returns the colour now in effect, and it repaints at once.
  EXPECT_EQ(box.backgroundColour(argb(rgb(0, 160, 80))), argb(rgb(0, 160, 80)));
  EXPECT_TRUE(sameColour(w.framePixel(30, 30), opaque(rgb(0, 160, 80)))) << describeColour(w.framePixel(30, 30));
  box.backgroundColour(argb(rgb(0, 160, 80)));
  // Setting the same colour a second time causes no further paint.
  EXPECT_EQ(paints, 1);
}

}  // namespace
}  // namespace xh
