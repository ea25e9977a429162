/*
 * Tests LabelControl by drawing real labels on a TestWindow and reading the composed frame back
 * pixel by pixel. Each test creates labels over a host painted in one theme colour or a background
 * picture, then changes them through setters and the UI pump. inkIn finds the pixels that differ
 * from the known background and returns their bounding box, count and luminance range. countWhere
 * counts the pixels that match a predicate. With these two helpers the tests check placement,
 * wrapping, colours and effects without comparing whole images. Counters bound with bindEvent
 * check how many paints and transition events each call raises.
 */
#include "ui/controls/label_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/pictures.h"
#include "support/fixtures.h"
#include "support/ui_driver.h"
#include "ui/primitives/engine.h"
#include "ui/host/host_window.h"
#include "ui/core/image_box.h"

namespace xh {
namespace {

using test::twoTonePicture;

using test::describeColour;
using test::opaque;
using test::sameColour;
using test::TestWindow;

// The dark and the light theme colours. Auto-contrast tests use them as the two ends of the range,
// and most other tests draw white text over kDark.
constexpr RgbValue kDark = rgb(24, 28, 40);
constexpr RgbValue kLight = rgb(236, 236, 240);
// The text colour set by whiteText(). It stands out against kDark.
constexpr ColourWord kWhite = 0xFEFFFFFF;


// Weights the channels 299/587/114 and divides by 1000, so the result stays in 0..255. Worked
// example: white gives (299+587+114)*255/1000 = 255, and kDark gives (299*24+587*28+114*40)/1000 =
// 28172/1000 = 28 after integer division.
int luminance(ColourWord c) { return (299 * redOf(c) + 587 * greenOf(c) + 114 * blueOf(c)) / 1000; }

// What differs from the background inside an area of the composed frame.
struct Ink {
  // These start at sentinels so the first ink pixel replaces all four edges. When nothing is
  // found, left stays greater than right.
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  int count = 0;
  // brightest starts at 0 and darkest at 255, so the first ink pixel sets both.
  int brightest = 0, darkest = 255;
  bool any() const { return count > 0; }
  // The row span is inclusive, so ink found on rows 12 to 25 has height 14. An empty Ink has
  // height 0, not a span between the sentinels.
  int height() const { return any() ? bottom - top + 1 : 0; }
  // Only meaningful when any() holds, which is why the tests assert any() before reading it.
  float centreY() const { return (top + bottom) / 2.0f; }
};

// Scans the half-open area [x, right) by [y, bottom), with each float edge truncated to int. For
// example, rectF(10, 10, 200, 30) visits x 10..209 and y 10..39. Pixels within `tolerance` of the
// background are skipped, and every other pixel widens the box and the luminance range. The
// default tolerance of 40 absorbs antialiased fringes. Tests pass 2 when even faint drawing must
// count.
Ink inkIn(const TestWindow& w, const RectF& area, ColourWord background, int tolerance = 40) {
  Ink ink;
  for (int y = static_cast<int>(area.y); y < static_cast<int>(area.bottom()); ++y) {
    for (int x = static_cast<int>(area.x); x < static_cast<int>(area.right()); ++x) {
      const ColourWord c = w.framePixel(x, y);
      if (sameColour(c, background, tolerance)) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ink.brightest = std::max(ink.brightest, luminance(c));
      ink.darkest = std::min(ink.darkest, luminance(c));
    }
  }
  return ink;
}

// Uses the same truncated half-open scan as inkIn, but only counts the pixels for which `test`
// returns true.
int countWhere(const TestWindow& w, const RectF& area, const std::function<bool(ColourWord)>& test) {
  int n = 0;
  for (int y = static_cast<int>(area.y); y < static_cast<int>(area.bottom()); ++y) {
    for (int x = static_cast<int>(area.x); x < static_cast<int>(area.right()); ++x) n += test(w.framePixel(x, y)) ? 1 : 0;
  }
  return n;
}

// Default options with only the text colour changed. White glyphs give a clear ink signal over the
// dark host.
LabelOptions whiteText() {
  LabelOptions o;
  o.textColour = kWhite;
  return o;
}

// --- Text and its changes --------------------------------------------------------------------

TEST(LabelText, SameTextAgainRepaintsOnlyWithATransition) {
  TestWindow w(TestWindow::plainHost(kDark));
  LabelControl label;
  ASSERT_TRUE(label.create(w.hwnd(), rectF(10, 10, 200, 30), "星河", whiteText()));
  int paints = 0, started = 0, finished = 0;
  label.bindEvent(kEventPaint, [&](Control*, int, WPARAM, LPARAM) { ++paints; });
  label.bindEvent(kEventTransitionStarted, [&](Control*, int, WPARAM, LPARAM) { ++started; });
  label.bindEvent(kEventTransitionFinished, [&](Control*, int, WPARAM, LPARAM) { ++finished; });

  // The first change to new text paints once at once, before any pump. It returns the text now
  // stored.
  EXPECT_EQ(label.labelText("星河助手"), "星河助手");
  EXPECT_EQ(paints, 1);
  // Pumping settles the first paint. The compositor tally is reset after it, so the next check
  // counts only what the repeated call composes.
  w.ui().pump();
  w.host().compositor().resetTally();
  // Setting the same text with no transition raises no paint and sends the compositor no areas at
  // all.
  EXPECT_EQ(label.labelText("星河助手"), "星河助手");
  w.ui().pump();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(w.host().compositor().tally().areas, 0);

  // The same text with a default TextTransition still repaints and starts a transition. pumpUntil
  // then waits for the finished event.
  label.labelText("星河助手", TextTransition{});
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(started, 1);
  w.ui().pumpUntil([&] { return finished == 1; });
  EXPECT_EQ(finished, 1);
}

TEST(LabelText, TransitionRunsItsFramesThenPlainChangesAreImmediate) {
  TestWindow w(TestWindow::plainHost(kDark));
  LabelControl label;
  ASSERT_TRUE(label.create(w.hwnd(), rectF(10, 10, 200, 30), "主播", whiteText()));
  std::vector<int> frames;
  int started = 0, finished = 0;
  label.bindEvent(kEventTransitionFrame, [&](Control*, int, WPARAM, LPARAM lparam) {
    frames.push_back(reinterpret_cast<TransitionContext*>(lparam)->frame);
  });
  label.bindEvent(kEventTransitionStarted, [&](Control*, int, WPARAM, LPARAM) { ++started; });
  label.bindEvent(kEventTransitionFinished, [&](Control*, int, WPARAM, LPARAM) { ++finished; });

  // The three values given here come back from transitionDirection, transitionFrames and
  // transitionInterval while the transition is pending.
  label.labelText("观众", TextTransition{kSlideUp, 4, 40});
  EXPECT_TRUE(label.transitionPendingForTesting());
  EXPECT_EQ(label.transitionDirection(), kSlideUp);
  EXPECT_EQ(label.transitionFrames(), 4);
  EXPECT_EQ(label.transitionInterval(), 40);
  w.ui().pumpUntil([&] { return finished == 1; });
  // A four-frame transition reports frames 1 to 3 through the TransitionContext passed in lparam.
  // After it ends, the pending flag, frame count and interval are all back to zero.
  EXPECT_EQ(frames, std::vector<int>({1, 2, 3}));
  EXPECT_FALSE(label.transitionPendingForTesting());
  EXPECT_EQ(label.transitionFrames(), 0);
  EXPECT_EQ(label.transitionInterval(), 0);

  const Ink before = inkIn(w, rectF(10, 10, 200, 30), opaque(kDark));
  // Read without pumping, this shows that a plain change after a transition draws at once and
  // starts no new transition. The longer text widens the ink by more than 40 px.
  label.labelText("平台:[斗鱼] 观众:[12345]");
  const Ink after = inkIn(w, rectF(10, 10, 200, 30), opaque(kDark));
  EXPECT_EQ(started, 1);
  EXPECT_GT(after.right - after.left, before.right - before.left + 40);
}

TEST(LabelText, KeepsUtf16AndGivesGbk) {
  TestWindow w(TestWindow::plainHost(kDark));
  LabelControl label;
  ASSERT_TRUE(label.create(w.hwnd(), rectF(10, 10, 200, 30), "Beta1.1.0820", whiteText()));
  EXPECT_EQ(label.labelText(), "Beta1.1.0820");
  EXPECT_EQ(label.labelTextBytes(), L"Beta1.1.0820");
  // labelTextBytes hands back the UTF-16 string unchanged, including the character that the
  // existing comment notes the narrow encoding lacks.
  const std::wstring wide = L"\u661f\u6cb3 \u20a9";  // the won sign is not in GBK
  EXPECT_EQ(label.labelTextBytes(wide), wide);
  // The narrow text's first four bytes must match the literal for the first two characters, even
  // though a later character has no narrow form.
  EXPECT_EQ(label.labelText().substr(0, 4), "星河");
  EXPECT_GT(label.textWidth(), 0);
}

// --- Layout ----------------------------------------------------------------------------------

TEST(LabelLayout, VerticalAlignPlacesTheLine) {
  // Checks that the default alignment is middle. The label is 60 px tall, so the middle case
  // expects the ink centre near 30 px down.
  TestWindow w(TestWindow::plainHost(kDark));
  LabelControl label;
  const RectF r = rectF(10, 10, 200, 60);
  ASSERT_TRUE(label.create(w.hwnd(), r, "星河助手", whiteText()));
  EXPECT_EQ(label.verticalAlign(), kAlignMiddle);
  struct Case {
    int align;
    float lowest, highest;  // where the ink's centre may lie, in the label
  };
  // These are ink-centre ranges measured from the label's top: 4 to 14 for top, 26 to 34 for
  // middle and 46 to 56 for bottom.
  const Case cases[] = {{kAlignTop, 4, 14}, {kAlignMiddle, 26, 34}, {kAlignBottom, 46, 56}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    // The setter repaints at once, so inkIn on the next line already sees the new placement.
    label.verticalAlign(c.align);
    const Ink ink = inkIn(w, r, opaque(kDark));
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.centreY() - r.y, c.lowest);
    EXPECT_LE(ink.centreY() - r.y, c.highest);
    // Text no more than 16 px tall means it is still drawn on a single line.
    EXPECT_LE(ink.height(), 16);
  }
}

TEST(LabelLayout, WrapsOnlyWhenMultiLine) {
  // This text is far wider than the 120 px label, so wrapping or clipping has to happen.
  const char* text = "星河助手是一个给游戏玩家的桌面小助手";
  const RectF r = rectF(10, 10, 120, 80);
  for (bool multiLine : {false, true}) {
    SCOPED_TRACE(multiLine ? "multi-line" : "single line");
    TestWindow w(TestWindow::plainHost(kDark));
    LabelControl label;
    LabelOptions o = whiteText();
    o.multiLine = multiLine;
    ASSERT_TRUE(label.create(w.hwnd(), r, text, o));
    // The multiLine option picks one of the two flag sets that LabelControl exposes.
    EXPECT_EQ(label.formatFlags(), multiLine ? LabelControl::kMultiLineFlags : LabelControl::kSingleLineFlags);
    const Ink ink = inkIn(w, r, opaque(kDark));
    ASSERT_TRUE(ink.any());
    // In both modes the ink stops at least 3 px short of the label's right edge.
    EXPECT_LE(ink.right, static_cast<int>(r.right()) - 3);  // clipped to the text area
    if (multiLine) {
      // Ink at least 22 px tall can only come from two or more lines. The test also expects the
      // text to start within 6 px of the label's top.
      EXPECT_GE(ink.height(), 22);  // at least two lines
      EXPECT_LE(ink.top, static_cast<int>(r.y) + 6);
    } else {
      EXPECT_LE(ink.height(), 16);
    }
  }
}

// The test uses short text in a 300 px label so that the near and far placements end up more than
// 200 px apart.
TEST(LabelLayout, AlignmentMovesTheText) {
  TestWindow w(TestWindow::plainHost(kDark));
  LabelControl label;
  const RectF r = rectF(10, 10, 300, 30);
  ASSERT_TRUE(label.create(w.hwnd(), r, "0ms", whiteText()));
  const Ink nearInk = inkIn(w, r, opaque(kDark));
  // The alignment setter returns the value it stored, and the ink read right after the call shows
  // the repaint.
  EXPECT_EQ(label.alignment(Gdiplus::StringAlignmentFar), Gdiplus::StringAlignmentFar);
  const Ink farInk = inkIn(w, r, opaque(kDark));
  EXPECT_LE(nearInk.left, static_cast<int>(r.x) + 6);
  EXPECT_GE(farInk.right, static_cast<int>(r.right()) - 8);
  EXPECT_GT(farInk.left, nearInk.left + 200);
}

// --- Look ------------------------------------------------------------------------------------

TEST(LabelLook, GradientRunsByMode) {
  // Empty labels are used here, so only the gradient background is drawn.
  TestWindow w(TestWindow::plainHost(kDark));
  const RectF r = rectF(10, 10, 100, 60);
  struct Case {
    int mode;
    // Offsets within the label where the start colour (red) and the end colour (blue) should
    // dominate. Mode 0 runs from left (x 3) to right (x 95), and mode 1 runs from top (y 3) to
    // bottom (y 55).
    int firstX, firstY, lastX, lastY;  // label pixels nearest each colour
  };
  for (const Case& c : {Case{0, 3, 30, 95, 30}, Case{1, 50, 3, 50, 55}}) {
    SCOPED_TRACE(c.mode);
    LabelControl label;
    LabelOptions o;
    o.gradientMode = c.mode;
    o.startColour = argb(rgb(255, 0, 0));
    o.endColour = argb(rgb(0, 0, 255));
    ASSERT_TRUE(label.create(w.hwnd(), r, "", o));
    // Pixel reads add the label origin of 10 to each offset.
    const ColourWord first = w.framePixel(10 + c.firstX, 10 + c.firstY);
    const ColourWord last = w.framePixel(10 + c.lastX, 10 + c.lastY);
    EXPECT_GT(redOf(first), 200) << describeColour(first);
    EXPECT_GT(blueOf(last), 200) << describeColour(last);
    // All cases share one window. Destroying each label keeps its gradient out of the next case's
    // reads.
    label.destroy();
  }
}

TEST(LabelLook, WithoutBackgroundOrBorderOnlyTheTextIsDrawn) {
  TestWindow w(TestWindow::plainHost(kDark));
  LabelControl label;
  const RectF r = rectF(10, 10, 200, 30);
  LabelOptions o = whiteText();
  ASSERT_TRUE(label.create(w.hwnd(), r, "星河", o));
  EXPECT_TRUE(inkIn(w, r, opaque(kDark), 2).any());
  // Beside and around the two characters the window behind shows unchanged.
  EXPECT_EQ(inkIn(w, rectF(10 + 60, 10, 140, 30), opaque(kDark), 2).count, 0);
  // These are the label's top two rows and left two columns. With the strict tolerance of 2,
  // nothing may be drawn there except the glyphs.
  EXPECT_EQ(inkIn(w, rectF(10, 10, 200, 2), opaque(kDark), 2).count, 0);
  EXPECT_EQ(inkIn(w, rectF(10, 10, 2, 30), opaque(kDark), 2).count, 0);
}

// The background is the same red at both ends, so every edge predicate below rejects the fill and
// accepts only the frame.
TEST(LabelLook, BorderShowsEvenOverABackground) {
  struct Case {
    const char* name;
    std::int64_t border;
    int gradientMode;
    std::function<bool(ColourWord)> edge;
  };
  // Case one is the plain frame, which the test expects greyish (red close to blue). The other two
  // cases pass a colour packed into the int64 border and expect cyan. In the first two cases
  // gradientMode is -1, the default shown by the creation test; the third case draws mode 1 under
  // the border.
  const Case cases[] = {
      {"plain", kFramePlain, -1, [](ColourWord c) { return redOf(c) > 60 && std::abs(redOf(c) - blueOf(c)) < 20; }},
      {"colour", static_cast<std::int64_t>(argb(rgb(0, 255, 255))), -1,
       [](ColourWord c) { return greenOf(c) > 150 && blueOf(c) > 150 && redOf(c) < 100; }},
      {"colour over a gradient", static_cast<std::int64_t>(argb(rgb(0, 255, 255))), 1,
       [](ColourWord c) { return greenOf(c) > 150 && blueOf(c) > 150 && redOf(c) < 100; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow w(TestWindow::plainHost(kDark));
    LabelControl label;
    LabelOptions o = whiteText();
    o.border = c.border;
    o.gradientMode = c.gradientMode;
    o.startColour = o.endColour = argb(rgb(200, 40, 40));
    ASSERT_TRUE(label.create(w.hwnd(), rectF(10, 10, 100, 40), "", o));
    // These are the midpoints of the label's left edge (10, 30) and top edge (60, 10). The frame
    // must show there even over the filled background.
    EXPECT_TRUE(c.edge(w.framePixel(10, 30))) << describeColour(w.framePixel(10, 30));
    EXPECT_TRUE(c.edge(w.framePixel(60, 10))) << describeColour(w.framePixel(60, 10));
  }
}

TEST(LabelLook, OutlineTakesTheEffectColour) {
  // White text on the dark host has no reddish pixels, so any reddish pixel here comes from the
  // red effect colour.
  auto reddish = [](ColourWord c) { return redOf(c) > 110 && greenOf(c) < 70 && blueOf(c) < 80; };
  // The halo and outline effects must each produce more than 10 reddish pixels. With no effect
  // there must be none.
  for (int effect : {kEffectNone, kEffectHalo, kEffectOutline}) {
    SCOPED_TRACE(effect);
    TestWindow w(TestWindow::plainHost(kDark));
    LabelControl label;
    LabelOptions o = whiteText();
    o.textEffect = effect;
    o.effectColour = argb(rgb(255, 0, 0));
    const RectF r = rectF(10, 10, 200, 30);
    ASSERT_TRUE(label.create(w.hwnd(), r, "星河助手", o));
    const int red = countWhere(w, r, reddish);
    if (effect == kEffectNone) {
      EXPECT_EQ(red, 0);
    } else {
      EXPECT_GT(red, 10);
    }
  }
}

// The text colour is red on purpose. Auto-contrast must replace it entirely, leaving no pixel
// whose red exceeds its green by 60.
TEST(LabelLook, AutoContrastFollowsTheThemeColour) {
  for (RgbValue theme : {kLight, kDark}) {
    const bool dark = theme == kDark;
    SCOPED_TRACE(dark ? "dark" : "light");
    TestWindow w(TestWindow::plainHost(theme));
    LabelControl label;
    LabelOptions o;
    o.textColour = argb(rgb(255, 0, 0));
    o.autoContrast = true;
    const RectF r = rectF(10, 10, 200, 30);
    ASSERT_TRUE(label.create(w.hwnd(), r, "星河助手", o));
    const Ink ink = inkIn(w, r, opaque(theme));
    ASSERT_TRUE(ink.any());
    if (dark) {
      // On the dark theme the text must turn bright (above 220). On the light theme it must turn
      // dark (below 40).
      EXPECT_GT(ink.brightest, 220);
    } else {
      EXPECT_LT(ink.darkest, 40);
    }
    EXPECT_EQ(countWhere(w, r, [](ColourWord c) { return redOf(c) > greenOf(c) + 60; }), 0);
  }
}

TEST(LabelLook, AutoContrastReadsTheBackgroundPictureUnderTheLabel) {
  // A 240 x 240 picture, white on its left half and black on its right half, in a 320 x 240
  // window whose light theme colour shows beyond the picture.
  const RgbValue theme = rgb(220, 220, 220);
  HostOptions host = TestWindow::plainHost(theme);
  const std::string picture = twoTonePicture(240, 240, 120, rgb(255, 255, 255), rgb(0, 0, 0));
  host.backgroundPicture = picture;
  TestWindow w(host);
  LabelOptions o;
  o.autoContrast = true;
  LabelControl onWhite, onBlack, beyond;
  // Label a (x 10 to 120) lies on the picture's white half and b (x 130 to 240) on its black half.
  // Label c (x 250 to 310) lies past the picture's 240 px width, over the theme colour. Each check
  // measures ink against the colour under that label.
  const RectF a = rectF(10, 10, 110, 30), b = rectF(130, 10, 110, 30), c = rectF(250, 10, 60, 30);
  ASSERT_TRUE(onWhite.create(w.hwnd(), a, "星河", o));
  ASSERT_TRUE(onBlack.create(w.hwnd(), b, "星河", o));
  ASSERT_TRUE(beyond.create(w.hwnd(), c, "星河", o));
  EXPECT_LT(inkIn(w, a, opaque(rgb(255, 255, 255))).darkest, 60);
  EXPECT_GT(inkIn(w, b, opaque(rgb(0, 0, 0))).brightest, 200);
  EXPECT_LT(inkIn(w, c, opaque(theme)).darkest, 60);
}

TEST(LabelLook, AutoContrastChangesOnTheStateRefresh) {
  TestWindow w(TestWindow::plainHost(kLight));
  LabelControl label;
  LabelOptions o;
  o.autoContrast = true;
  const RectF r = rectF(10, 10, 200, 30);
  ASSERT_TRUE(label.create(w.hwnd(), r, "星河助手", o));
  // The default text colour's alpha of 210 stays.
  EXPECT_LT(inkIn(w, r, opaque(kLight)).darkest, 60);
  // Rebuilding the host background with the dark colour is a state refresh. After the pump, the
  // same label's text must turn bright.
  w.host().chrome().rebuildBackground(std::nullopt, kDark, 0, false);
  w.ui().pump();
  // The threshold is 180, below the 220 used elsewhere, because the text keeps its partial alpha
  // over the dark background.
  EXPECT_GT(inkIn(w, r, opaque(kDark)).brightest, 180);
}

// --- Accessors -------------------------------------------------------------------------------

TEST(LabelAccessors, SettersStoreRepaintOnceAndReturnTheValue) {
  // Each setter is called twice. The first call must return the new value and paint once. The
  // second call, with the same value, must not paint again. A fresh label per case keeps the paint
  // counts apart.
  struct Case {
    const char* name;
    std::function<bool(LabelControl&)> set;  // true when the setter answered the new value
  };
  const Case cases[] = {
      {"textColour", [](LabelControl& l) { return l.textColour(argb(rgb(1, 2, 3))) == argb(rgb(1, 2, 3)); }},
      {"effectColour", [](LabelControl& l) { return l.effectColour(argb(0, 50)) == argb(0, 50); }},
      {"startColour", [](LabelControl& l) { return l.startColour(argb(rgb(9, 9, 9))) == argb(rgb(9, 9, 9)); }},
      {"endColour", [](LabelControl& l) { return l.endColour(argb(rgb(8, 8, 8))) == argb(rgb(8, 8, 8)); }},
      {"gradientMode", [](LabelControl& l) { return l.gradientMode(2) == 2; }},
      {"verticalAlign", [](LabelControl& l) { return l.verticalAlign(kAlignBottom) == kAlignBottom; }},
      {"textEffect", [](LabelControl& l) { return l.textEffect(kEffectOutline) == kEffectOutline; }},
      {"border", [](LabelControl& l) { return l.border(kFrameSunken) == kFrameSunken; }},
      {"autoContrast", [](LabelControl& l) { return l.autoContrast(true); }},
      {"fontStyle", [](LabelControl& l) { return l.fontStyle(kFontBold) == kFontBold; }},
      {"fontSize", [](LabelControl& l) { return l.fontSize(20) == 20; }},
      {"alignment", [](LabelControl& l) { return l.alignment(Gdiplus::StringAlignmentCenter) == 1; }},
      {"trimming", [](LabelControl& l) {
         // The alignment case compares against 1, the numeric value of the centre alignment enum.
         return l.trimming(Gdiplus::StringTrimmingEllipsisCharacter) == Gdiplus::StringTrimmingEllipsisCharacter;
       }},
      {"formatFlags", [](LabelControl& l) { return l.formatFlags(Gdiplus::StringFormatFlagsNoClip) == Gdiplus::StringFormatFlagsNoClip; }},
      {"multiLine", [](LabelControl& l) { return l.multiLine(true) && l.formatFlags() == LabelControl::kMultiLineFlags; }},
  };
  TestWindow w(TestWindow::plainHost(kDark));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LabelControl label;
    ASSERT_TRUE(label.create(w.hwnd(), rectF(10, 10, 200, 30), "星河", whiteText()));
    int paints = 0;
    label.bindEvent(kEventPaint, [&](Control*, int, WPARAM, LPARAM) { ++paints; });
    // The multiLine case also checks that switching it on replaces the format flags with
    // kMultiLineFlags.
    EXPECT_TRUE(c.set(label));
    EXPECT_EQ(paints, 1);
    EXPECT_TRUE(c.set(label));
    EXPECT_EQ(paints, 1);
    label.destroy();
  }
}

TEST(LabelAccessors, FontsAreReplacedAndRemeasured) {
  TestWindow w(TestWindow::plainHost(kDark));
  LabelControl label;
  ASSERT_TRUE(label.create(w.hwnd(), rectF(10, 10, 300, 60), "星河助手", whiteText()));
  // Labels start on the engine's shared default font. Changing the size must swap in a private
  // font, and the taller text must measure more than 8 px higher.
  GpFont* shared = engine().defaultFont.get();
  EXPECT_EQ(label.font(), shared);
  EXPECT_EQ(label.fontSize(), 12.0f);
  const int smallHeight = label.textHeight();

  label.fontSize(24);
  EXPECT_NE(label.font(), shared);
  EXPECT_EQ(label.fontSize(), 24.0f);
  EXPECT_GT(label.textHeight(), smallHeight + 8);
  EXPECT_EQ(label.fontFamily(), fontFamilyName(shared));

  // An unknown family keeps the default font's family.
  EXPECT_EQ(label.fontFamily("No Such Family"), fontFamilyName(shared));
  EXPECT_EQ(label.fontSize(), 24.0f);

  FontPtr given = createFont(fontFamilyName(shared), 16, kFontItalic);
  GpFont* raw = given.get();
  // The label takes ownership of the moved font and returns its raw pointer. fontStyle then
  // reports the italic style of that font.
  EXPECT_EQ(label.font(std::move(given)), raw);
  EXPECT_TRUE(label.fontStyle() & kFontItalic);
  // Passing null goes back to the shared font. The text height returns exactly to the first
  // measurement.
  EXPECT_EQ(label.font(nullptr), shared);
  EXPECT_EQ(label.textHeight(), smallHeight);
  int paints = 0;
  label.bindEvent(kEventPaint, [&](Control*, int, WPARAM, LPARAM) { ++paints; });
  // Passing null again while the shared font is already in use changes nothing, so no paint is
  // raised.
  EXPECT_EQ(label.font(nullptr), shared);
  EXPECT_EQ(paints, 0);

  GpStringFormat* format = nullptr;
  ASSERT_EQ(Gdiplus::DllExports::GdipCreateStringFormat(0, LANG_NEUTRAL, &format), Gdiplus::Ok);
  // The GdipPtr wrapper hands the created string format to the label, which stores and returns
  // that same pointer.
  EXPECT_EQ(label.stringFormat(GdipPtr<GpStringFormat>(format)), format);
  EXPECT_EQ(label.stringFormat(), format);
}

TEST(LabelAccessors, CreationOptionsChooseTheFont) {
  TestWindow w(TestWindow::plainHost(kDark));
  LabelControl plain, sized;
  ASSERT_TRUE(plain.create(w.hwnd(), rectF(10, 10, 200, 30), "0ms"));
  LabelOptions o;
  o.fontStyle = kFontBold;
  // Any font option given at creation (here bold) makes the label build its own font, keeping the
  // default size of 12 and the default family. A label created without options shares the engine's
  // default font.
  ASSERT_TRUE(sized.create(w.hwnd(), rectF(10, 50, 200, 30), "0ms", o));
  EXPECT_EQ(plain.font(), engine().defaultFont.get());
  EXPECT_NE(sized.font(), engine().defaultFont.get());
  EXPECT_EQ(sized.fontSize(), 12.0f);
  EXPECT_EQ(sized.fontStyle(), kFontBold);
  EXPECT_EQ(sized.fontFamily(), fontFamilyName(engine().defaultFont.get()));
  // These are the creation defaults: black text with alpha 210, gradient mode -1, not focusable
  // and kind kKindLabel.
  EXPECT_EQ(plain.textColour(), argb(0, 210));
  EXPECT_EQ(plain.gradientMode(), -1);
  EXPECT_FALSE(plain.focusable());
  EXPECT_EQ(plain.kind(), kKindLabel);
}

// --- Focus -----------------------------------------------------------------------------------

TEST(LabelFocus, OnlyAFocusableLabelTakesTabAndShowsTheFrame) {
  TestWindow w(TestWindow::plainHost(kLight));
  LabelControl first, second;
  const RectF b = rectF(10, 50, 200, 30);
  ASSERT_TRUE(first.create(w.hwnd(), rectF(10, 10, 200, 30), "一"));
  ASSERT_TRUE(second.create(w.hwnd(), b, "二"));
  // Labels are not focusable by default, so Tab finds nothing to focus.
  w.ui().keyDown(VK_TAB);
  EXPECT_EQ(w.host().input().focused(), nullptr);

  second.focusable(true);
  w.ui().keyDown(VK_TAB);
  EXPECT_EQ(w.host().input().focused(), &second);
  // This is the single pixel row at the second label's top edge, inset by 1 px on each side. Over
  // the light theme the focus frame must darken more than 60 of those pixels.
  const int framePixels = countWhere(w, rectF(11, 50, 198, 1), [](ColourWord c) { return luminance(c) < 180; });
  EXPECT_GT(framePixels, 60);
}

// --- Gallery ---------------------------------------------------------------------------------

// Image boxes and labels in every look on one window, for a person to look at (XH_UI_HOLD_MS
// keeps it up). It checks what auto-contrast chose on the light and the dark part.
TEST(LabelGallery, ImageBoxesAndLabelsTogether) {
  // The picture is dark left of x 470 and light to its right. darkAuto lies wholly in the dark
  // part and lightAuto in the light part.
  constexpr int kW = 700, kH = 470, kSplit = 470;
  const RgbValue darkPart = rgb(30, 36, 58), lightPart = rgb(232, 234, 240);
  HostOptions host = TestWindow::plainHost(kDark);
  const std::string background = twoTonePicture(kW, kH, kSplit, darkPart, lightPart);
  host.backgroundPicture = background;
  test::TestWindowOptions size;
  size.width = kW;
  size.height = kH;
  TestWindow w(host, size);
  HWND win = w.hwnd();

  LabelOptions title = whiteText();
  title.textEffect = kEffectOutline;
  title.effectColour = argb(0, 50);
  title.fontSize = 14;
  title.fontStyle = kFontBold;
  LabelOptions caption = whiteText();
  caption.textEffect = kEffectOutline;
  caption.effectColour = argb(0, 50);
  caption.alignment = Gdiplus::StringAlignmentCenter;

  LabelControl titles[2], captions[7];
  titles[0].create(win, rectF(12, 8, 440, 24), "图片框: 动画, 切换, 皮肤, 四种绘制方式", title);
  titles[1].create(win, rectF(12, 270, 440, 24), "标签: 描边, 光晕, 换行, 渐变, 自动对比", title);

  // Row 1: an animated picture, a picture sliding in, a skin, a loading picture.
  const std::string placeholderPicture = test::facePicture(70, 70, rgb(90, 110, 150), rgb(220, 224, 235));
  const std::string skinPicture = test::gradientPicture(272, 200, rgb(120, 80, 200), rgb(30, 40, 90));
  const std::string loadingPicture = test::facePicture(128, 128, rgb(53, 137, 221), rgb(250, 250, 250));
  ImageBox gif, sliding, skin, loading;
  ImageBoxOptions anim;
  anim.playing = true;
  anim.fixZeroDelays = true;
  // Like the label's border, frameStyle here takes a colour packed into an int64, and the tests
  // also use named frame constants there.
  anim.frameStyle = static_cast<std::int64_t>(argb(0xFFFFFF, 200));
  gif.create(win, rectF(12, 40, 96, 72), test::readFixture("pictures/three_frames.gif"), anim);
  ImageBoxOptions centred;
  centred.drawMode = kDrawCentred;
  centred.backgroundColour = argb(rgb(53, 137, 221), 50);
  ImageBoxOptions framed;
  framed.frameStyle = static_cast<std::int64_t>(argb(0xFFFFFF, 160));
  sliding.create(win, rectF(120, 40, 100, 100), placeholderPicture, framed);
  ImageBoxOptions stretched;
  stretched.frameStyle = kFrameRaised;
  skin.create(win, rectF(232, 40, 136, 100), skinPicture, stretched);
  loading.create(win, rectF(500, 40, 160, 140), loadingPicture, centred);
  captions[0].create(win, rectF(12, 116, 96, 20), "GIF 三帧", caption);
  captions[1].create(win, rectF(120, 144, 100, 20), "方向 3 切换", caption);
  captions[2].create(win, rectF(232, 144, 136, 20), "皮肤 拉伸", caption);

  // Row 2: the four draw modes of one 70 x 70 picture in 90 x 56 boxes.
  ImageBox modes[4];
  const char* modeNames[4] = {"0 原始大小", "1 拉伸", "2 居中", "3 九宫格"};
  for (int m = 0; m < 4; ++m) {
    ImageBoxOptions o;
    o.drawMode = m;
    o.backgroundColour = argb(0xFFFFFF, 30);
    o.frameStyle = static_cast<std::int64_t>(argb(0xFFFFFF, 120));
    o.margins = {20, 20, 40, 40};
    // The four boxes are 90 px wide and placed 100 px apart at x 12, 112, 212 and 312, each with
    // its caption 60 px below.
    const int x = 12 + m * 100;
    modes[m].create(win, rectF(x, 180, 90, 56), placeholderPicture, o);
    captions[3 + m].create(win, rectF(x, 240, 90, 20), modeNames[m], caption);
  }

  // Row 3: labels.
  LabelControl outline, halo, wrapped, gradient, status, darkAuto, lightAuto, lightWrapped;
  LabelOptions o = whiteText();
  o.textEffect = kEffectOutline;
  o.effectColour = argb(0, 50);
  o.textColour = argb(rgb(0, 255, 0));
  outline.create(win, rectF(12, 300, 100, 24), "46ms", o);
  o.textColour = kWhite;
  o.textEffect = kEffectHalo;
  o.effectColour = argb(rgb(53, 137, 221), 220);
  o.fontSize = 16;
  halo.create(win, rectF(120, 298, 220, 28), "本周限免英雄", o);
  LabelOptions wrap = whiteText();
  wrap.multiLine = true;
  wrap.border = static_cast<std::int64_t>(argb(0xFFFFFF, 90));
  wrap.gradientMode = 1;
  wrap.startColour = argb(0, 40);
  wrap.endColour = argb(0, 110);
  wrapped.create(win, rectF(12, 334, 200, 74),
                 "星河助手汇集每天要查的内容: 活动礼包, 官方新闻与公告, 游戏直播和本周限免英雄.", wrap);
  LabelOptions grad = whiteText();
  grad.gradientMode = 0;
  grad.startColour = argb(rgb(53, 137, 221));
  grad.endColour = argb(rgb(150, 80, 230));
  grad.alignment = Gdiplus::StringAlignmentCenter;
  grad.textEffect = kEffectOutline;
  grad.effectColour = argb(0, 60);
  gradient.create(win, rectF(224, 334, 220, 32), "活动礼包 渐变背景", grad);
  LabelOptions autoText;
  autoText.autoContrast = true;
  autoText.fontSize = 14;
  darkAuto.create(win, rectF(224, 376, 220, 28), "自动对比: 深色背景", autoText);
  lightAuto.create(win, rectF(484, 300, 200, 28), "自动对比: 浅色背景", autoText);
  autoText.multiLine = true;
  autoText.fontSize = 12;
  autoText.border = kFrameSunken;
  lightWrapped.create(win, rectF(484, 334, 200, 74),
                      "浅色背景上的文字自动变黑, 深色背景上自动变白, 保留原来的透明度.", autoText);
  LabelOptions st = whiteText();
  st.alignment = Gdiplus::StringAlignmentFar;
  st.textEffect = kEffectOutline;
  st.effectColour = argb(0, 50);
  status.create(win, rectF(12, 428, 440, 30), "Beta1.1.0820", st);
  w.ui().pump();

  // Only the two auto-contrast labels are checked automatically. Everything else in the gallery is
  // for a person to look at.
  EXPECT_GT(inkIn(w, rectF(224, 376, 220, 28), opaque(darkPart)).brightest, 180);
  EXPECT_LT(inkIn(w, rectF(484, 300, 200, 28), opaque(lightPart)).darkest, 60);

  // The placeholder gives way to the loading picture, sliding in from the left.
  sliding.picture(loadingPicture, kSlideRight, 5, 60);
  // The picture change runs as a five-frame slide. The wait ends when the frame count drops to
  // zero, after which changeDirection is expected to read -1.
  w.ui().pumpUntil([&] { return sliding.transitionFrames() == 0; });
  EXPECT_EQ(sliding.changeDirection(), -1);

  // The window's own hold comes after these controls are gone; hold here, sliding the two
  // pictures back and forth slowly enough to be caught in the middle.
  if (const char* hold = std::getenv("XH_UI_HOLD_MS")) {
    // The hold length comes from the environment in milliseconds. Each loop pass starts a slide
    // with 400 ms frames and pumps for 3 s, swapping the two pictures every pass.
    const DWORD end = GetTickCount() + static_cast<DWORD>(std::atoi(hold));
    for (bool placeholder = true; GetTickCount() < end; placeholder = !placeholder) {
      sliding.picture(placeholder ? placeholderPicture : loadingPicture, kSlideRight, 5, 400);
      w.ui().pumpFor(3000);
    }
  }
}

}  // namespace
}  // namespace xh
