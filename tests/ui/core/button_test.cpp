// Button under Wine: real windows, real messages, pixels of the composed frame and of the
// button's own surface.
#include "ui/core/button.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/bmp_bytes.h"
#include "support/ui_driver.h"
#include "ui/primitives/engine.h"

namespace xh {
namespace {

using test::describeColour;
using test::sameColour;
using test::TestWindow;
using test::TestWindowOptions;

// Each colour word keeps full alpha in its top byte, the same layout mix builds its result in.
// picture strips that byte before encoding, so the encoded pictures carry colour only.
constexpr ColourWord kRed = 0xFFC82828, kGreen = 0xFF28C828, kBlue = 0xFF2828C8, kGrey = 0xFF808080;
constexpr ColourWord kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;
constexpr RgbValue kBackdrop = rgb(24, 28, 40);

// An encoded picture (a 32-bit BMP, bottom-up) with one colour per pixel.
std::string picture(int w, int h, const std::function<ColourWord(int, int)>& colourAt) {
  // The mask drops the alpha byte of every colour, so what reaches the BMP is just the three
  // colour channels. colourAt is captured by reference, so bmpBytes has to call it before it
  // returns.
  return test::bmpBytes({w, h, false, 40, 0, 32}, [&](int x, int y) { return colourAt(x, y) & 0xFFFFFFu; });
}

std::string solid(int w, int h, ColourWord c) {
  // The colour is captured by value, so the lambda stays valid for the whole call even though it
  // is handed on as a std::function.
  return picture(w, h, [c](int, int) { return c; });
}

// Reads the control's own surface, not the composed frame, so the result has no backdrop or
// sibling mixed in. A pixel the control leaves undrawn keeps its own low alpha.
ColourWord surfacePixel(Control& c, int x, int y) { return pixelAt(c.surface(), x, y); }

// a over b at alpha / 255.
ColourWord mix(ColourWord a, ColourWord b, int alpha) {
  // Integer division truncates. For mix(kRed, argb(kBackdrop), 127), red is (200·127 + 24·128) /
  // 255 = 111, green is (40·127 + 28·128) / 255 = 33, and blue is (40·127 + 40·128) / 255 = 40.
  auto channel = [alpha](int x, int y) { return (x * alpha + y * (255 - alpha)) / 255; };
  // The result is always opaque, whatever the alphas of a and b, because only the colour channels
  // are blended.
  return 0xFF000000u | static_cast<ColourWord>(channel(redOf(a), redOf(b)) << 16) |
         static_cast<ColourWord>(channel(greenOf(a), greenOf(b)) << 8) |
         static_cast<ColourWord>(channel(blueOf(a), blueOf(b)));
}

// The smallest box (right and bottom exclusive) around the surface pixels that match.
struct Box {
  // These start values mean an empty box. With count 0, left is INT_MAX and right is -1, so a
  // caller has to check count before trusting the edges.
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1, count = 0;
};
// Scans every surface pixel row by row and widens the box by one past each match, so right − left
// is the width in pixels. match may have side effects: the auto-contrast test uses it only to
// visit pixels.
Box boxOf(Control& c, const std::function<bool(ColourWord)>& match) {
  Box box;
  const int w = imageWidth(c.surface()), h = imageHeight(c.surface());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!match(pixelAt(c.surface(), x, y))) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
      ++box.count;
    }
  }
  return box;
}

// Alpha above 200 leaves out the anti-aliased rim of the icon, and red below 100 keeps white
// caption ink (red above 200) from counting as icon.
bool isIconGreen(ColourWord c) { return alphaOf(c) > 200 && greenOf(c) > 150 && redOf(c) < 100; }
// A lower alpha bar than the icon's lets partly covered glyph pixels count, so thin strokes still
// add to the ink count.
bool isWhiteInk(ColourWord c) { return alphaOf(c) > 120 && redOf(c) > 200 && greenOf(c) > 200 && blueOf(c) > 200; }

// Puts the cursor over the point and queues the message without dispatching it, so the
// caller sees every message that follows.
void queueMouse(TestWindow& w, UINT message, int x, int y, WPARAM keys = 0) {
  POINT p{x, y};
  ClientToScreen(w.hwnd(), &p);
  // The real cursor is moved too, so anything that reads the cursor position instead of the
  // message's coordinates sees the same point.
  SetCursorPos(p.x, p.y);
  PostMessageW(w.hwnd(), message, keys, test::pointParam(x, y));
}

// The transition frames composed for a control, and its transitions started and finished.
struct FadeLog {
  // Distinct frame numbers in the order they were composed. A frame reported twice in a row is
  // kept once (see watch).
  std::vector<int> frames;
  // Records the frames total carried by every frame event, with no de-duplication, so each
  // reported total can be checked.
  std::vector<int> framesPerTransition;
  int started = 0, finished = 0;

  // The frame event's LPARAM points at a TransitionContext, which supplies both the current frame
  // number and the frame count.
  void watch(Control& c) {
    c.bindEvent(kEventTransitionFrame, EventHandler([this](Control*, int, WPARAM, LPARAM l) {
                  const auto* context = reinterpret_cast<const TransitionContext*>(l);
                  // Only a change of frame number is recorded, so a frame composed more than once
                  // still shows up once in frames.
                  if (frames.empty() || frames.back() != context->frame) frames.push_back(context->frame);
                  framesPerTransition.push_back(context->frames);
                }));
    c.bindEvent(kEventTransitionStarted, EventHandler([this](Control*, int, WPARAM, LPARAM) { ++started; }));
    c.bindEvent(kEventTransitionFinished, EventHandler([this](Control*, int, WPARAM, LPARAM) { ++finished; }));
  }
  // started and finished are left alone, so a test can keep counting transitions across phases
  // while checking the frames of each phase on its own.
  void clearFrames() {
    frames.clear();
    framesPerTransition.clear();
  }
};

// A counter bound to one event of a control.
struct Counter {
  int value = 0;
  Counter(Control& c, int event) {
    // The handler holds this Counter's address, so the counter counts only while it lives at that
    // address and is not moved.
    c.bindEvent(event, EventHandler([this](Control*, int, WPARAM, LPARAM) { ++value; }));
  }
};

// The first pump lets queued input start a transition, the wait lets it run out, and the last pump
// composes the settled face before any pixel is read.
void waitForRest(TestWindow& w, Control& c) {
  w.ui().pump();
  EXPECT_TRUE(w.ui().pumpUntil([&] { return !c.inTransition(); }));
  w.ui().pump();
}

// A button of three flat state pictures: red normal, green hover, blue pressed.
void giveFlatFaces(Button& b, int w, int h) { b.stateImages(solid(w, h, kRed), solid(w, h, kGreen), solid(w, h, kBlue)); }

// --- Hover, leave and press ------------------------------------------------------------------

TEST(ButtonStates, HoverAndLeaveCrossFadeOverFourFramesAndPressRepaintsAtOnce) {
  TestWindow w;
  Button b;
  // An empty caption keeps text out of the frame pixels probed below, so only the state pictures
  // decide their colour.
  ASSERT_TRUE(b.create(w.hwnd(), 20, 20, 100, 40, ""));
  EXPECT_EQ(b.kind(), kKindButtonCreated);
  giveFlatFaces(b, 100, 40);
  FadeLog fade;
  fade.watch(b);
  Counter clicks(b, kEventClick);
  w.ui().pump();
  // (70, 40) in window coordinates is (50, 20) inside the 100 x 40 button placed at (20, 20), the
  // middle of its face.
  ASSERT_TRUE(sameColour(w.framePixel(70, 40), kRed)) << describeColour(w.framePixel(70, 40));

  // Hover: four frames from red to green, with blended colours on the way.
  std::vector<ColourWord> seen;
  queueMouse(w, WM_MOUSEMOVE, 70, 40);
  // The third argument runs on each pump round, sampling the frame pixel so that the in-between
  // colours of the fade can be checked afterwards.
  ASSERT_TRUE(w.ui().pumpUntil([&] { return fade.finished == 1; }, 3000,
                               [&] { seen.push_back(w.framePixel(70, 40)); }));
  EXPECT_EQ(fade.started, 1);
  // The test expects frame events numbered 1 to 3 while each event reports a total of 4 frames.
  EXPECT_EQ(fade.frames, (std::vector<int>{1, 2, 3}));
  for (int n : fade.framesPerTransition) EXPECT_EQ(n, 4);
  EXPECT_TRUE(sameColour(w.framePixel(70, 40), kGreen)) << describeColour(w.framePixel(70, 40));
  bool blended = false;
  // Pure red is (200, 40) and pure green is (40, 200) in red and green. A frame with both channels
  // between 80 and 160, such as about (120, 120), can only be a blend of the two.
  for (ColourWord c : seen) blended |= greenOf(c) > 80 && greenOf(c) < 160 && redOf(c) > 80 && redOf(c) < 160;
  EXPECT_TRUE(blended) << "no frame between the two pictures was composed";

  // Leave: four frames back to red.
  fade.clearFrames();
  w.ui().leave();
  ASSERT_TRUE(w.ui().pumpUntil([&] { return fade.finished == 2; }));
  EXPECT_EQ(fade.started, 2);
  EXPECT_EQ(fade.frames, (std::vector<int>{1, 2, 3}));
  for (int n : fade.framesPerTransition) EXPECT_EQ(n, 4);
  EXPECT_TRUE(sameColour(w.framePixel(70, 40), kRed)) << describeColour(w.framePixel(70, 40));

  // Press and release once the hover has settled: each face at once, no transition.
  queueMouse(w, WM_MOUSEMOVE, 70, 40);
  // Pressing only after the third transition has finished keeps the press from landing in the
  // middle of a fade. That is why started is still expected to be 3 after the press.
  ASSERT_TRUE(w.ui().pumpUntil([&] { return fade.finished == 3; }));
  fade.clearFrames();
  // One pump is enough for the blue face to show, which shows the pressed face is drawn at once
  // and not faded in.
  queueMouse(w, WM_LBUTTONDOWN, 70, 40, MK_LBUTTON);
  w.ui().pump();
  EXPECT_TRUE(sameColour(w.framePixel(70, 40), kBlue)) << describeColour(w.framePixel(70, 40));
  queueMouse(w, WM_LBUTTONUP, 70, 40);
  w.ui().pump();
  EXPECT_TRUE(sameColour(w.framePixel(70, 40), kGreen)) << describeColour(w.framePixel(70, 40));
  EXPECT_EQ(fade.started, 3);
  EXPECT_TRUE(fade.frames.empty());
  EXPECT_EQ(clicks.value, 1);
}

TEST(ButtonStates, PressClicksOnlyWhenReleasedOverTheButton) {
  struct Case {
    const char* name;
    int releaseX, releaseY;
    int clicks, leaves;
    ColourWord face;  // after everything settled
  };
  const Case cases[] = {
      {"released over it", 70, 40, 1, 0, kGreen},
      {"moved off and released", 250, 180, 0, 1, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow w;
    Button b;
    ASSERT_TRUE(b.create(w.hwnd(), 20, 20, 100, 40, ""));
    giveFlatFaces(b, 100, 40);
    w.ui().moveTo(70, 40);
    waitForRest(w, b);
    // The counters are bound only after the hover has settled, so the enter caused by moveTo is
    // not counted.
    Counter clicks(b, kEventClick), leaves(b, kEventMouseLeave);
    w.ui().press(70, 40);
    // MK_LBUTTON marks the move as a drag with the button held, as real input during a press
    // would.
    w.ui().moveTo(c.releaseX, c.releaseY, MK_LBUTTON);
    w.ui().release(c.releaseX, c.releaseY);
    waitForRest(w, b);
    EXPECT_EQ(clicks.value, c.clicks);
    EXPECT_EQ(leaves.value, c.leaves);
    EXPECT_TRUE(sameColour(w.framePixel(70, 40), c.face)) << describeColour(w.framePixel(70, 40));
  }
}

// A tab strip swaps the same few pictures back and forth (its normal face changes, its pressed
// face stays); the face always shows the picture given last, never another one given up before.
TEST(ButtonStates, PicturesSwappedBackAndForthShowWhatWasGivenLast) {
  TestWindow w;
  Button b;
  ASSERT_TRUE(b.create(w.hwnd(), 20, 20, 100, 40, ""));
  // The pressed picture is handed over again with every swap while only the normal face changes,
  // which matches how the tab strip uses it.
  const std::string pressed = solid(100, 40, kGrey);
  const ColourWord faces[] = {kRed, kGreen, kBlue, kRed, kBlue, kGreen, kRed, kWhite, kGreen, kBlue};
  int n = 0;
  for (ColourWord face : faces) {
    SCOPED_TRACE(++n);
    const std::string normal = solid(100, 40, face);
    // The same bytes serve as both the normal and the hover face, so the hover set up later still
    // shows the last face given.
    b.stateImages(normal, normal, pressed);
    w.ui().pump();
    EXPECT_TRUE(sameColour(w.framePixel(70, 40), face)) << describeColour(w.framePixel(70, 40));
    // The getter is expected to hand back exactly the bytes given last, not an earlier picture.
    EXPECT_EQ(b.normalImage(), normal);
  }
  w.ui().moveTo(70, 40);
  waitForRest(w, b);
  w.ui().press(70, 40);
  w.ui().pump();
  EXPECT_TRUE(sameColour(w.framePixel(70, 40), kGrey)) << describeColour(w.framePixel(70, 40));
  // Releasing away from the button ends the press without a click before the window goes.
  w.ui().release(250, 180);
}

TEST(ButtonStates, DisabledButtonGetsNoInputAndShowsItsDisabledLook) {
  struct Case {
    const char* name;
    bool disabledPicture;
    ColourWord composed;
  };
  const Case cases[] = {
      {"with a disabled picture: that picture at full alpha", true, kGrey},
      {"without one: the normal picture at half alpha", false, mix(kRed, argb(kBackdrop), 127)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow w;
    Button b;
    // "&Go" gives the button a mnemonic, so the sysChar 'g' below checks that a disabled button
    // also ignores Alt+G.
    ASSERT_TRUE(b.create(w.hwnd(), 20, 20, 100, 40, "&Go"));
    giveFlatFaces(b, 100, 40);
    if (c.disabledPicture) b.disabledImage(solid(100, 40, kGrey));
    Counter clicks(b, kEventClick), enters(b, kEventMouseEnter), presses(b, kEventLeftDown);
    b.disabled(true);
    waitForRest(w, b);
    // Away from the caption in the middle.
    EXPECT_TRUE(sameColour(w.framePixel(30, 25), c.composed, 4))
        << describeColour(w.framePixel(30, 25)) << " expected " << describeColour(c.composed);

    // Hover, click, mnemonic and Enter are all tried, and none of them may produce an enter, a
    // press or a click.
    w.ui().moveTo(70, 40);
    w.ui().click(70, 40);
    w.ui().sysChar(L'g');
    w.ui().keyDown(VK_RETURN);
    waitForRest(w, b);
    EXPECT_EQ(clicks.value, 0);
    EXPECT_EQ(enters.value, 0);
    EXPECT_EQ(presses.value, 0);
    EXPECT_TRUE(sameColour(w.framePixel(30, 25), c.composed, 4)) << describeColour(w.framePixel(30, 25));
  }
}

// --- Mnemonics and text ----------------------------------------------------------------------

TEST(ButtonMnemonic, AltAndTheMarkedLetterClicksTheButton) {
  struct Case {
    const char* caption;
    wchar_t typed;
    bool visible;
    int clicks;
  };
  const Case cases[] = {
      {"&Home", L'h', true, 1},   {"Ho&me", L'M', true, 1},  {"Ho&me", L'h', true, 0},
      {"Home", L'h', true, 0},    {"A&&B", L'b', true, 0},   {"A&&B", L'&', true, 0},
      {"A&&B&c", L'c', true, 1},  {"&Home", L'h', false, 0}, {"首页(&S)", L's', true, 1},
  };
  // All cases share one window and each Button ends with its loop turn. The hidden "&Home" case
  // expecting no click therefore also shows that the earlier "&Home" button's mnemonic went with
  // it.
  TestWindow w;
  for (const Case& c : cases) {
    // The cast to char is exact here only because every typed character in the table is ASCII.
    SCOPED_TRACE(std::string(c.caption) + " typed " + static_cast<char>(c.typed));
    Button b;
    ButtonOptions o;
    o.visible = c.visible;
    ASSERT_TRUE(b.create(w.hwnd(), 20, 20, 100, 40, c.caption, o));
    Counter clicks(b, kEventClick);
    w.ui().sysChar(c.typed);
    EXPECT_EQ(clicks.value, c.clicks);
  }
}

TEST(ButtonMnemonic, NewTextMovesTheMnemonicAndTheSameTextChangesNothing) {
  TestWindow w;
  Button b;
  ASSERT_TRUE(b.create(w.hwnd(), 20, 20, 100, 40, "&Save"));
  w.ui().pump();
  Counter clicks(b, kEventClick), paints(b, kEventPaint);

  // Setting the same text returns it unchanged and must cause no paint.
  EXPECT_EQ(b.text("&Save"), "&Save");
  w.ui().pump();
  EXPECT_EQ(paints.value, 0);

  EXPECT_EQ(b.text("&Load"), "&Load");
  w.ui().pump();
  EXPECT_EQ(paints.value, 1);
  // After the new text, the old mnemonic 's' must no longer click and the new 'l' must.
  w.ui().sysChar(L's');
  EXPECT_EQ(clicks.value, 0);
  w.ui().sysChar(L'l');
  EXPECT_EQ(clicks.value, 1);

  // Text without an ampersand removes the mnemonic, so 'l' adds no click.
  b.text("Load");
  w.ui().sysChar(L'l');
  EXPECT_EQ(clicks.value, 1);
}

TEST(ButtonProperties, SettersRepaintOnlyOnARealChange) {
  TestWindow w;
  Button b;
  ASSERT_TRUE(b.create(w.hwnd(), 20, 20, 100, 40, "Go"));
  w.ui().pump();
  Counter paints(b, kEventPaint);
  struct Step {
    const char* name;
    std::function<void()> set;
    int paints;  // total after the step
  };
  const Step steps[] = {
      {"text colour, same", [&] { b.textColour(argb(0, 210)); }, 0},
      {"text colour, new", [&] { b.textColour(argb(0xFFFFFF)); }, 1},
      {"icon gap, same", [&] { b.iconGap(0); }, 1},
      {"icon gap, new", [&] { b.iconGap(25); }, 2},
      {"effect, new", [&] { b.textEffect(kEffectOutline); }, 3},
      {"margins while not nine-grid", [&] { b.imageMargins({4, 4, 4, 4}); }, 3},
      {"image mode, new", [&] { b.imageMode(kImageNineGrid); }, 4},
      {"margins in nine-grid", [&] { b.imageMargins({5, 5, 5, 5}); }, 5},
      {"normal picture, same (none)", [&] { b.normalImage(""); }, 5},
      {"font size, same", [&] { b.fontSize(12); }, 5},
      {"font size, new", [&] { b.fontSize(14); }, 6},
      {"without redraw", [&] { b.iconGap(3, false); }, 6},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.set();
    w.ui().pump();
    EXPECT_EQ(paints.value, s.paints);
  }
  EXPECT_EQ(b.iconGap(), 3);
  EXPECT_EQ(b.fontSize(), 14);
}

// --- Face, icon and caption ------------------------------------------------------------------

TEST(ButtonFace, ImageModesPlaceTheStatePicture) {
  // 30 x 30: a 10-pixel red border around a blue centre, drawn on a 100 x 40 button.
  const std::string framed =
      picture(30, 30, [](int x, int y) { return x < 10 || y < 10 || x >= 20 || y >= 20 ? kRed : kBlue; });
  // A colour word of 0 has zero alpha. Probes expecting it check only that alpha is below 10.
  constexpr ColourWord kClear = 0;
  struct Probe {
    int x, y;
    ColourWord colour;
  };
  struct Case {
    const char* name;
    int mode;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"natural size at the top-left", kImageNatural,
       {{5, 5, kRed}, {15, 15, kBlue}, {25, 25, kRed}, {50, 20, kClear}, {15, 35, kClear}}},
      {"stretched over the button", kImageStretched, {{50, 20, kBlue}, {95, 20, kRed}, {20, 20, kRed}}},
      {"nine-grid keeps the border", kImageNineGrid,
       {{5, 5, kRed}, {20, 20, kBlue}, {80, 20, kBlue}, {95, 20, kRed}, {50, 35, kRed}}},
  };
  TestWindow w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Button b;
    ASSERT_TRUE(b.create(w.hwnd(), 20, 20, 100, 40, ""));
    // Only the normal picture is given. The margins of 10 line up with the picture's border, which
    // the nine-grid case needs.
    b.stateImages(framed, std::nullopt, std::nullopt, std::nullopt, c.mode, Margins{10, 10, 10, 10});
    w.ui().pump();
    for (const Probe& p : c.probes) {
      const ColourWord got = surfacePixel(b, p.x, p.y);
      if (p.colour == kClear) {
        EXPECT_LT(alphaOf(got), 10) << "at " << p.x << "," << p.y;
      } else {
        // A tolerance of 6 per channel plus alpha above 240 demands a solid face pixel, not an
        // edge blend.
        EXPECT_TRUE(sameColour(got, p.colour, 6) && alphaOf(got) > 240)
            << "at " << p.x << "," << p.y << ": " << describeColour(got);
      }
    }
  }
}

TEST(ButtonFace, IconPlacementsWithOffsetsAndGap) {
  // A 10 x 6 icon, no caption, on a 60 x 30 button: the content is 58 x 28 at (1, 1).
  struct Case {
    int placement, offsetX, offsetY;
    bool pressed;
    int x, y;  // where the icon lands
  };
  const Case cases[] = {
      {0, 0, 0, false, 23, 12}, {0, 3, 2, false, 26, 14}, {1, 0, 0, false, 27, 12},
      {2, 0, 0, false, 25, 10}, {3, 3, 2, false, 28, 14}, {4, 3, 2, false, 4, 14},
      {5, 3, 2, false, 46, 14}, {6, 0, 0, false, 25, 1},  {6, 3, 2, false, 28, 3},
      {0, 0, 0, true, 24, 13},  {4, 0, 0, true, 2, 13},
  };
  TestWindow w;
  for (const Case& c : cases) {
    SCOPED_TRACE("placement " + std::to_string(c.placement) + " offsets " + std::to_string(c.offsetX) + "," +
                 std::to_string(c.offsetY) + (c.pressed ? " pressed" : ""));
    Button b;
    ASSERT_TRUE(b.create(w.hwnd(), 20, 20, 60, 30, ""));
    b.iconBytes(solid(10, 6, kGreen));
    b.iconGap(4);
    b.iconPlacement(c.placement);
    b.iconOffsetX(c.offsetX);
    b.iconOffsetY(c.offsetY);
    // Sets the painted state directly without any mouse input, so the press offset can be checked
    // in isolation.
    if (c.pressed) b.paintState(kButtonPressed);
    w.ui().pump();
    const Box icon = boxOf(b, isIconGreen);
    EXPECT_EQ(icon.left, c.x);
    EXPECT_EQ(icon.top, c.y);
    EXPECT_EQ(icon.right - icon.left, 10);
    EXPECT_EQ(icon.bottom - icon.top, 6);
    // Without pictures the face is transparent: only the icon is drawn.
    EXPECT_EQ(boxOf(b, [](ColourWord p) { return alphaOf(p) > 0; }).count, 60);
  }
}

TEST(ButtonFace, CaptionSitsBesideTheIconAcrossTheGap) {
  struct Case {
    int placement;
    std::function<void(const Box& icon, const Box& text)> check;
  };
  constexpr int kGap = 8;
  const Case cases[] = {
      {0,
       [](const Box& icon, const Box& text) {
         // The range from gap − 1 to gap + 3 allows for the glyph's side bearing, which puts the
         // first ink a little off the layout edge.
         EXPECT_GE(text.left, icon.right + kGap - 1);
         EXPECT_LE(text.left, icon.right + kGap + 3);
         // 119 is the last column of the 120-pixel button inside its 1-pixel inset. Equal space
         // left of the icon and right of the text, within 6, means the pair is centred.
         EXPECT_NEAR(icon.left - 1, 119 - text.right, 6) << "the pair is centred";
       }},
      {1,
       [](const Box& icon, const Box& text) {
         EXPECT_GE(icon.left, text.right + kGap - 1);
         EXPECT_NEAR(text.left - 1, 119 - icon.right, 6) << "the pair is centred";
       }},
      {4,
       [](const Box& icon, const Box& text) {
         // Placement 4 pins the icon to the left content edge at x = 1, and the caption follows it
         // across the gap.
         EXPECT_EQ(icon.left, 1);
         EXPECT_GE(text.left, icon.right + kGap - 1);
         EXPECT_LE(text.left, icon.right + kGap + 3);
       }},
      {5,
       [](const Box& icon, const Box& text) {
         EXPECT_LE(text.left, 4);
         // Placement 5 pins the icon's right edge to the content's right edge, while the caption
         // starts at the left.
         EXPECT_EQ(icon.right, 119);
       }},
  };
  TestWindow w;
  for (const Case& c : cases) {
    SCOPED_TRACE("placement " + std::to_string(c.placement));
    Button b;
    ButtonOptions o;
    o.textColour = argb(0xFFFFFF);
    ASSERT_TRUE(b.create(w.hwnd(), 20, 20, 120, 30, "WWW", o));
    b.iconBytes(solid(10, 10, kGreen));
    b.iconGap(kGap);
    b.iconPlacement(c.placement);
    w.ui().pump();
    const Box icon = boxOf(b, isIconGreen), text = boxOf(b, isWhiteInk);
    ASSERT_GT(icon.count, 0);
    ASSERT_GT(text.count, 0);
    c.check(icon, text);
  }
}

TEST(ButtonFace, AutoContrastPicksWhiteOnDarkAndBlackOnLightKeepingTheAlpha) {
  // Black on the left half, white on the right; 200 x 120, smaller than the window.
  const std::string halves = picture(200, 120, [](int x, int) { return x < 100 ? kBlack : kWhite; });
  const RgbValue dark = rgb(20, 20, 30), light = rgb(235, 235, 235);
  // The given colour has alpha 230. With auto-contrast the ink colour changes but this alpha is
  // expected to stay.
  const ColourWord given = argb(rgb(200, 0, 0), 230);
  struct Case {
    const char* name;
    bool withPicture;
    RgbValue theme;
    RectF rect;
    bool autoContrast;
    ColourWord ink;
  };
  const Case cases[] = {
      {"dark theme colour", false, dark, rectF(20, 20, 80, 40), true, kWhite},
      {"light theme colour", false, light, rectF(20, 20, 80, 40), true, kBlack},
      {"over the dark half of the picture", true, light, rectF(10, 10, 80, 40), true, kWhite},
      {"over the light half of the picture", true, dark, rectF(110, 10, 80, 40), true, kBlack},
      {"mostly beyond the picture: the theme colour decides", true, light, rectF(150, 100, 100, 40), true, kBlack},
      {"without auto-contrast the text colour stays", false, dark, rectF(20, 20, 80, 40), false, given | 0xFF000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostOptions host = TestWindow::plainHost(c.theme);
    // A background picture makes the contrast depend on the part of the picture under the button
    // rather than on the theme colour alone.
    if (c.withPicture) host.backgroundPicture = halves;
    TestWindow w(host);
    Button b;
    ButtonOptions o;
    o.textColour = given;
    ASSERT_TRUE(b.create(w.hwnd(), c.rect.x, c.rect.y, c.rect.width, c.rect.height, "WWW", o));
    b.autoContrast(c.autoContrast);
    w.ui().pump();
    // The most opaque ink pixel carries the caption's colour and alpha.
    ColourWord strongest = 0;
    // boxOf serves only as a pixel visitor here. Returning false keeps the box empty while the
    // lambda tracks the most opaque pixel.
    boxOf(b, [&](ColourWord p) {
      if (alphaOf(p) > alphaOf(strongest)) strongest = p;
      return false;
    });
    EXPECT_TRUE(sameColour(strongest, c.ink, 8)) << describeColour(strongest);
    // The caption's own alpha, not the opaque 254 of a fresh colour (edges are lighter).
    EXPECT_LE(alphaOf(strongest), 231);
    EXPECT_GE(alphaOf(strongest), 200);
  }
}

TEST(ButtonFace, OutlineEffectSurroundsTheCaption) {
  struct Case {
    int effect;
    bool outlined;
  };
  const Case cases[] = {{kEffectNone, false}, {kEffectOutline, true}, {kEffectHalo, true}};
  TestWindow w;
  for (const Case& c : cases) {
    SCOPED_TRACE("effect " + std::to_string(c.effect));
    Button b;
    ButtonOptions o;
    o.textColour = argb(0xFFFFFF);
    o.textEffect = c.effect;
    // The effect colour is black at alpha 200, so outline pixels are dark with low red, unlike the
    // white ink (red above 200).
    o.effectColour = argb(0, 200);
    ASSERT_TRUE(b.create(w.hwnd(), 20, 20, 120, 30, "首页", o));
    w.ui().pump();
    // Alpha above 20 ignores faint fringes. Red below 60 leaves out the white ink, so this box
    // holds only effect pixels.
    const Box dark = boxOf(b, [](ColourWord p) { return alphaOf(p) > 20 && redOf(p) < 60; });
    const Box ink = boxOf(b, isWhiteInk);
    ASSERT_GT(ink.count, 0);
    if (!c.outlined) {
      EXPECT_EQ(dark.count, 0);
      continue;
    }
    EXPECT_GT(dark.count, 0);
    // The dark box has to reach at least as far as the ink on both sides for the effect to
    // surround the caption.
    EXPECT_LE(dark.left, ink.left);
    EXPECT_GE(dark.right, ink.right);
  }
}

// --- Font ------------------------------------------------------------------------------------

// The opaque ink of a white caption on the button's surface.
int captionInk(Button& b) { return boxOf(b, isWhiteInk).count; }

ButtonOptions whiteCaption() {
  ButtonOptions o;
  // A white caption is what isWhiteInk counts, so ink comparisons between buttons read the same
  // pixels.
  o.textColour = argb(0xFFFFFF);
  return o;
}

TEST(ButtonFont, GivenTheSharedDefaultFontItNeverDeletesIt) {
  // However the button lets go of its font, the engine's default font must survive it: every
  // control draws its text with it.
  struct Case {
    const char* how;
    std::function<void(std::unique_ptr<Button>&)> letGo;
  };
  const Case cases[] = {
      {"destroyed", [](std::unique_ptr<Button>& b) { b->destroy(); }},
      {"deleted", [](std::unique_ptr<Button>& b) { b.reset(); }},
      {"font released", [](std::unique_ptr<Button>& b) { b->releaseFont(); }},
      {"font reset to none", [](std::unique_ptr<Button>& b) { b->font(nullptr); }},
  };
  TestWindow w;
  // A raw pointer is kept so it can be compared and reused after each button has let go of the
  // font.
  GpFont* shared = engine().defaultFont.get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    auto given = std::make_unique<Button>();
    ASSERT_TRUE(given->create(w.hwnd(), 20, 20, 120, 30, "星河", whiteCaption()));
    // The setter is expected to return the font now in use, here the very same shared object.
    EXPECT_EQ(given->font(FontPtr(shared)), shared);
    c.letGo(given);
    // For the cases that only destroy or release, this reset also deletes the Button, so every
    // case ends with the button gone.
    given.reset();

    Button next;
    ASSERT_TRUE(next.create(w.hwnd(), 20, 60, 120, 30, "星河助手", whiteCaption()));
    w.ui().pump();
    EXPECT_EQ(next.font(), shared);
    // More than 20 white ink pixels, plus a sensible measured width below, show the shared font
    // still draws after the earlier button let it go.
    EXPECT_GT(captionInk(next), 20);
    RectF measured{};
    EXPECT_TRUE(measureText(next.surfaceGraphics(), "星河助手", shared, rectF(0, 0, 300, 40), nullptr, &measured));
    EXPECT_GT(measured.width, 30);
  }
}

TEST(ButtonFont, ACaptionKeepsTheStyleItWasGivenWhenResized) {
  // A caption made at 16 pixels from the start is the reference: one resized to 16 later must
  // draw the same regular glyphs, and asking for bold afterwards must make it bold.
  TestWindow w;
  Button made, resized;
  // This button is built at 16 pixels from the start and serves as the reference for the ink
  // counts.
  ButtonOptions sixteen = whiteCaption();
  sixteen.fontSize = 16;
  ASSERT_TRUE(made.create(w.hwnd(), 20, 20, 160, 30, "星河助手 Ag", sixteen));
  ASSERT_TRUE(resized.create(w.hwnd(), 20, 60, 160, 30, "星河助手 Ag", whiteCaption()));
  struct Step {
    const char* what;
    std::function<void()> change;
    int style;
    bool bolder;  // more ink than the regular reference
  };
  const Step steps[] = {
      {"resized", [&] { resized.fontSize(16); }, 0, false},
      {"made bold", [&] { resized.fontStyle(kFontBold); }, kFontBold, true},
      {"resized while bold", [&] { resized.fontSize(16.5f); resized.fontSize(16); }, kFontBold, true},
      {"made regular", [&] { resized.fontStyle(0); }, 0, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    w.ui().pump();
    EXPECT_EQ(resized.fontStyle(), s.style);
    EXPECT_EQ(resized.fontSize(), 16.0f);
    if (s.bolder) {
      // Bold must lay down more than 110 % of the regular reference ink, while the regular steps
      // must stay within 5 % plus 2 pixels of it.
      EXPECT_GT(captionInk(resized), captionInk(made) * 11 / 10);
    } else {
      EXPECT_NEAR(captionInk(resized), captionInk(made), captionInk(made) / 20 + 2);
    }
  }
}

}  // namespace
}  // namespace xh
