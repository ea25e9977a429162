// The window's look on real windows: the background (theme colour, corner styles, region,
// border, shadow, nine-grid, faded picture edges, hook, lent picture), the fade-in, the caption
// layout, tooltips, and the open and close animations counted step by step.
#include "ui/host/window_look.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/pictures.h"
#include "support/recording_control.h"
#include "support/ui_driver.h"
#include "ui/controls/caption_button.h"
#include "ui/controls/label_control.h"
#include "ui/primitives/engine.h"
#include "ui/host/host_window.h"
#include "ui/core/image_box.h"

namespace xh {
namespace {

using test::describeColour;
using test::EventLog;
using test::opaque;
using test::RecordingControl;
using test::sameColour;
using test::TestWindow;

// Theme colours at either end of the brightness range; the fade-in test's expected reds run from
// kDark's red of 24 up to kLight's 240.
constexpr RgbValue kDark = rgb(24, 28, 40);
constexpr RgbValue kLight = rgb(240, 240, 240);

// Wraps sameColour in a predicate so that a failed check prints both colours, followed by
// describeColour of the actual one; the tolerance goes to sameColour unchanged.
#define EXPECT_COLOUR_NEAR(expected, actual, tolerance)                                                    \
  EXPECT_PRED3([](ColourWord a, ColourWord b, int t) { return sameColour(a, b, t); }, expected, actual, \
               tolerance)                                                                             \
      << describeColour(actual)


// A window of a class whose own procedure keeps the window on WM_CLOSE, so that one window can
// run one close animation after another. Shown without activation and without a system menu:
// Wine then does not wait for a window manager when it goes.
class LookWindow {
 public:
  // Pass show as false to leave the window hidden, as the layout, hook, lending and open-animation
  // tests do; the pump at the end still runs in that case.
  LookWindow(const HostOptions& options, int width = 240, int height = 180, bool show = true) {
    // The class is registered on the first construction only, through a function-local static;
    // later windows reuse it, and the stored result serves only to force that one call.
    static const bool registered = [] {
      WNDCLASSEXW wc{sizeof(wc)};
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        // WM_CLOSE never reaches DefWindowProcW, which would destroy the window, so one window
        // outlives every close animation the tests start on it.
        return m == WM_CLOSE ? 0 : DefWindowProcW(w, m, wp, lp);
      };
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(kModuleIconId));
      wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      wc.lpszClassName = L"xh_look_test";
      return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    hwnd_ = CreateWindowExW(0, L"xh_look_test", L"星河助手", WS_POPUP | WS_CLIPCHILDREN, 80, 80, width, height,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    host_.attach(hwnd_, options);
    // Attach gives a window with caption items a system menu; without it Wine leaves the
    // window to itself.
    SetWindowLongPtrW(hwnd_, GWL_STYLE, GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_SYSMENU));
    // The driver is built with a null handle as a member and replaced here, once the window
    // exists.
    ui_ = test::UiDriver(hwnd_);
    if (show) {
      ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
      UpdateWindow(hwnd_);
    }
    // The pump runs for hidden windows too, so the messages from creation and attach are handled
    // before a test reads the frame.
    ui_.pump();
  }
  ~LookWindow() {
    // Setting XH_UI_HOLD_MS keeps the window pumping for that many milliseconds before it goes, so
    // a person can watch it; text that is not a number makes atoi give 0.
    if (const char* hold = std::getenv("XH_UI_HOLD_MS")) ui_.pumpFor(std::atoi(hold));
    // The window is destroyed only while its handle is still valid, and the pump that follows
    // handles the destruction messages before host_ is destroyed.
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    ui_.pump(10);
  }
  LookWindow(const LookWindow&) = delete;
  LookWindow& operator=(const LookWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  HostWindow& host() { return host_; }
  test::UiDriver& ui() { return ui_; }
  // Reads the compositor's frame memory directly, row after row. At (120, 90) in a 240-wide frame
  // the index is 90 * 240 + 120 = 21720. GdiFlush first finishes any GDI drawing still queued into
  // the surface.
  ColourWord framePixel(int x, int y) {
    GdiFlush();
    const DibSurface& f = host_.compositor().frame();
    return f.pixels()[static_cast<std::size_t>(y) * f.width() + x];
  }

 private:
  HWND hwnd_ = nullptr;
  HostWindow host_;
  test::UiDriver ui_{nullptr};
};

// Starts from the plain test host for the given theme and changes only the corner style, which is
// rounded unless stated.
HostOptions lookOptions(RgbValue theme, int cornerStyle = kCornerRounded) {
  HostOptions o = TestWindow::plainHost(theme);
  o.cornerStyle = cornerStyle;
  return o;
}

// --- Background ------------------------------------------------------------------------------

TEST(WindowBackground, APictureGivesItsAverageColourAndAGivenColourOverridesIt) {
  const std::string dark = test::solidPicture(200, 100, rgb(20, 40, 60));
  const std::string light = test::solidPicture(200, 100, rgb(220, 200, 180));
  HostOptions o = lookOptions(kLight);
  // Without a theme colour the picture decides it: its average, within 2 per channel of the solid
  // fill.
  o.themeColour = std::nullopt;
  o.backgroundPicture = dark;
  LookWindow w(o);
  EXPECT_COLOUR_NEAR(opaque(rgb(20, 40, 60)), opaque(w.host().chrome().themeColour()), 2);
  EXPECT_TRUE(isDarkColour(argb(w.host().chrome().themeColour())));

  struct Case {
    const char* name;
    std::optional<std::string_view> picture;
    std::optional<RgbValue> colour;
    RgbValue expected;
  };
  // The cases run in order on the same window. A colour given with a picture wins over it; a
  // colour of -1 counts as no colour, so the dark picture's average comes back.
  const Case cases[] = {
      {"a light picture", light, std::nullopt, rgb(220, 200, 180)},
      {"a given colour wins", dark, rgb(200, 10, 10), rgb(200, 10, 10)},
      {"-1 gives no colour", dark, static_cast<RgbValue>(-1), rgb(20, 40, 60)},
      {"the colour alone", std::nullopt, rgb(30, 160, 90), rgb(30, 160, 90)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.host().chrome().rebuildBackground(c.picture, c.colour, 0, false);
    EXPECT_COLOUR_NEAR(opaque(c.expected), opaque(w.host().chrome().themeColour()), 4);
  }
}

// layered is -1 for an ordinary window. region says whether GetWindowRgn finds a window region,
// and cornerInside whether the outline's corner pixel lies in the region and is opaque in the
// frame.
TEST(WindowBackground, CornerStylesShapeAnOrdinaryWindowAndALayeredOneCastsAShadow) {
  constexpr int kW = 240, kH = 180;
  struct Case {
    int cornerStyle;
    int layered;
    bool region;
    bool cornerInside;  // the outline's corner pixel (6, 6) is part of the window
  };
  const Case cases[] = {{kCornerSquare, -1, true, true}, {kCornerRounded, -1, true, false},
                        {3, -1, true, false},            {kCornerNone, -1, false, true},
                        {kCornerRounded, 255, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("corner style " + std::to_string(c.cornerStyle) + (c.layered == -1 ? "" : ", layered"));
    HostOptions o = lookOptions(kDark, c.cornerStyle);
    o.layered = c.layered;
    LookWindow w(o, kW, kH);
    GdiObject<HRGN> region(CreateRectRgn(0, 0, 0, 0));
    const int kind = GetWindowRgn(w.hwnd(), region.get());
    // An ASSERT here ends the whole test, not only this case, so the later cases do not run after
    // a region mismatch.
    ASSERT_EQ(kind != ERROR, c.region);
    // The outline runs from (6, 6) to (width - 5, height - 5); a rounded region made from
    // those edges may end a pixel short on the right and at the bottom.
    const RECT box = visibleBox(windowOutline(kW, kH, false), c.cornerStyle);
    if (c.region) {
      RECT regionBox{};
      GetRgnBox(region.get(), &regionBox);
      EXPECT_TRUE(EqualRect(&regionBox, &box));
      EXPECT_EQ(box.left, 6);
      EXPECT_EQ(box.top, 6);
      EXPECT_NEAR(box.right, kW - 5, 1);
      EXPECT_NEAR(box.bottom, kH - 5, 1);
      EXPECT_EQ(PtInRegion(region.get(), 6, 6) != FALSE, c.cornerInside);
      EXPECT_TRUE(PtInRegion(region.get(), 8, 8));
      // x 5 lies one pixel left of the outline, so it is outside every region.
      EXPECT_FALSE(PtInRegion(region.get(), 5, 90));
    }
    const ColourWord inside = w.framePixel(kW / 2, kH / 2);
    EXPECT_COLOUR_NEAR(opaque(kDark), inside, 2);
    if (c.cornerStyle == kCornerNone) {
      // No frame: the colour reaches every edge.
      EXPECT_COLOUR_NEAR(opaque(kDark), w.framePixel(0, 0), 2);
      EXPECT_COLOUR_NEAR(opaque(kDark), w.framePixel(6, kH / 2), 2);
      // With no corner style there is no frame, so the border, transparency and shadow checks do
      // not apply.
      continue;
    }
    // The grey border on the outermost visible pixels, the white one pixel further in, on
    // both sides.
    for (int x : {6, static_cast<int>(box.right) - 1}) {
      SCOPED_TRACE("border at x " + std::to_string(x));
      const ColourWord edge = w.framePixel(x, kH / 2);
      // kDark's red is 24, so the border must be brighter than 54 in red and almost opaque.
      EXPECT_GT(redOf(edge), redOf(inside) + 30) << describeColour(edge);
      EXPECT_GT(alphaOf(edge), 200);
    }
    EXPECT_GT(redOf(w.framePixel(7, kH / 2)), redOf(inside) + 10);
    // Outside the outline the frame is clear at x 1 and at most faint just past the right edge;
    // the limit of 80 leaves room for a layered window's shadow. The square style is not checked
    // here.
    if (c.cornerStyle != kCornerSquare) {
      EXPECT_EQ(alphaOf(w.framePixel(1, kH / 2)), 0);
      EXPECT_LT(alphaOf(w.framePixel(box.right + 1, kH / 2)), 80);
    }
    // A rounded corner leaves the outline's corner pixel out of the frame too.
    EXPECT_EQ(alphaOf(w.framePixel(6, 6)) > 200, c.cornerInside) << alphaOf(w.framePixel(6, 6));
    if (c.layered != -1) {
      // The shadow: translucent black just outside the outline.
      const ColourWord shadow = w.framePixel(5, kH / 2);
      EXPECT_GT(alphaOf(shadow), 0);
      EXPECT_LT(alphaOf(shadow), 80);
      // A red of 0 at a low alpha is what shows the shadow as translucent black rather than a
      // faded border.
      EXPECT_EQ(redOf(shadow), 0);
    }
  }
}

// The setter returns the style it applied. Going to rounded adds a region and clears the corner
// pixel; going back to none removes the region and paints the theme colour at (0, 0) again.
TEST(WindowBackground, TheCornerStyleSetterReshapesTheWindow) {
  LookWindow w(lookOptions(kDark, kCornerNone));
  GdiObject<HRGN> region(CreateRectRgn(0, 0, 0, 0));
  EXPECT_EQ(GetWindowRgn(w.hwnd(), region.get()), ERROR);
  EXPECT_EQ(w.host().chrome().cornerStyle(kCornerRounded), kCornerRounded);
  EXPECT_NE(GetWindowRgn(w.hwnd(), region.get()), ERROR);
  EXPECT_EQ(alphaOf(w.framePixel(0, 0)), 0);
  EXPECT_EQ(w.host().chrome().cornerStyle(kCornerNone), kCornerNone);
  EXPECT_EQ(GetWindowRgn(w.hwnd(), region.get()), ERROR);
  EXPECT_COLOUR_NEAR(opaque(kDark), w.framePixel(0, 0), 2);
}

TEST(WindowBackground, TheNineGridKeepsTheFramePicturesCornersUnstretched) {
  constexpr int kW = 400, kH = 300;
  const std::string frame = test::readFixture("pictures/frame.png");
  OwnedImage picture = imageFromBytes(frame);
  ASSERT_TRUE(picture);
  const int pw = imageWidth(picture.get()), ph = imageHeight(picture.get());
  // With no corner style, no outline or rounding covers the picture's corners, so they can be
  // compared pixel for pixel.
  HostOptions o = lookOptions(kDark, kCornerNone);
  o.themeColour = std::nullopt;
  o.backgroundPicture = frame;
  o.nineGridMargins = {44, 69, 62, 92};  // borders 44, 69, 18, 23
  LookWindow w(o, kW, kH);
  struct Corner {
    const char* name;
    int left, top, width, height;  // in the picture
    int windowLeft, windowTop;
  };
  // The right and bottom corners are measured from the far edges of both the picture and the
  // window, 18 across and 23 down, so each one is compared at its own size.
  const Corner corners[] = {{"top left", 0, 0, 44, 69, 0, 0},
                            {"top right", pw - 18, 0, 18, 69, kW - 18, 0},
                            {"bottom left", 0, ph - 23, 44, 23, 0, kH - 23},
                            {"bottom right", pw - 18, ph - 23, 18, 23, kW - 18, kH - 23}};
  for (const Corner& c : corners) {
    SCOPED_TRACE(c.name);
    // A pixel counts as differing when its colour or its alpha is more than 2 away from the
    // picture's; one such pixel fails the corner.
    int differing = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const ColourWord want = pixelAt(picture.get(), c.left + x, c.top + y);
        const ColourWord got = w.framePixel(c.windowLeft + x, c.windowTop + y);
        if (!sameColour(want, got, 2) || std::abs(alphaOf(want) - alphaOf(got)) > 2) ++differing;
      }
    }
    EXPECT_EQ(differing, 0);
  }
  // The middle is the picture's middle stretched: its colour, not the theme colour.
  EXPECT_COLOUR_NEAR(pixelAt(picture.get(), pw / 2, ph / 2), w.framePixel(kW / 2, kH / 2), 2);
}

TEST(WindowBackground, PictureEdgesFadeIntoTheThemeColour) {
  constexpr int kW = 320, kH = 240;
  const std::string white = test::solidPicture(200, 150, rgb(255, 255, 255));
  // Natural size sits at (0, 0): bands of 100 across and 75 (half the height) down at the
  // right and bottom. Centred vertically it sits at y 45 with bands on all four edges.
  struct Point {
    int x, y;
    bool themeLike;
  };
  struct Case {
    const char* name;
    int mode;
    bool fade;
    std::vector<Point> points;
  };
  // In natural mode the top and left edges stay white 8 pixels in, while the bottom row 149 and
  // the right column 199 have faded. With fading off, those same two points stay white, and a
  // stretched picture is white even 10 pixels from the window's corners.
  const Case cases[] = {
      {"natural", 0, true, {{100, 149, true}, {199, 40, true}, {50, 60, false}, {50, 8, false}, {8, 60, false}}},
      {"natural, no fading", 0, false, {{100, 149, false}, {199, 40, false}}},
      {"centred", 2, true, {{100, 45, true}, {100, 194, true}, {8, 120, true}, {199, 120, true}, {100, 120, false}}},
      {"stretched", 1, true, {{300, 230, false}, {10, 10, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostOptions o = lookOptions(kDark);
    o.backgroundPicture = white;
    o.backgroundMode = c.mode;
    o.fadeEdges = c.fade;
    LookWindow w(o, kW, kH);
    for (const Point& p : c.points) {
      SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
      const ColourWord got = w.framePixel(p.x, p.y);
      if (p.themeLike) {
        EXPECT_LT(redOf(got), 128) << describeColour(got);
      } else {
        EXPECT_COLOUR_NEAR(opaque(rgb(255, 255, 255)), got, 3);
      }
    }
  }
}

TEST(WindowBackground, TheHookPaintsOnTheBackgroundUnderTheControls) {
  EventLog log;
  // The window stays hidden, so only the rebuild below draws the background while the hook is set.
  LookWindow w(lookOptions(kDark, kCornerNone), 240, 180, false);
  std::vector<SIZE> calls;
  // The hook paints the top-left 120 by 90 in red. The checks expect it to be called once, with
  // the window's full size: creating the control does not call it, only the rebuild does.
  w.host().setBackgroundHook([&](HWND window, GpGraphics* g, int width, int height) {
    EXPECT_EQ(window, w.hwnd());
    calls.push_back({width, height});
    fillRect(g, rectF(0, 0, 120, 90), 0xFFD03020);
  });
  // All three palette entries are the same green, so whichever state the control paints in, it
  // shows one colour.
  RecordingControl control(log, {0xFF20B040, 0xFF20B040, 0xFF20B040});
  control.create(w.hwnd(), rectF(20, 20, 20, 20), kKindPlain);
  w.host().chrome().rebuildBackground(std::nullopt, std::nullopt, 0, true);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].cx, 240);
  EXPECT_EQ(calls[0].cy, 180);
  EXPECT_COLOUR_NEAR(0xFFD03020, w.framePixel(60, 60), 2);
  // (30, 30) lies inside both the red area and the control, so green there shows the control is
  // drawn over the hook's painting. (200, 150) lies outside both and keeps the theme colour.
  EXPECT_COLOUR_NEAR(0xFF20B040, w.framePixel(30, 30), 2);
  EXPECT_COLOUR_NEAR(opaque(kDark), w.framePixel(200, 150), 2);
}

TEST(WindowBackground, ABackgroundSourceLendsItsPictureAndColour) {
  const std::string frame = test::readFixture("pictures/frame.png");
  HostOptions first = lookOptions(kDark, kCornerNone);
  first.themeColour = std::nullopt;
  first.backgroundPicture = frame;
  first.nineGridMargins = {44, 69, 62, 92};
  LookWindow lender(first, 240, 180, false);
  HostOptions second = lookOptions(kLight, kCornerNone);
  second.themeColour = std::nullopt;
  // The borrower is given the lender's window instead of a picture, and a light theme with no
  // theme colour of its own, so the dark values it ends up with can only come from the lender.
  second.backgroundSource = lender.hwnd();
  second.nineGridMargins = {44, 69, 62, 92};
  LookWindow borrower(second, 240, 180, false);
  // The image is compared by pointer, so the borrower uses the lender's own image object. (10, 10)
  // falls in the nine-grid's top-left corner of both frames.
  EXPECT_EQ(borrower.host().chrome().backgroundImage(), lender.host().chrome().backgroundImage());
  EXPECT_EQ(borrower.host().chrome().themeColour(), lender.host().chrome().themeColour());
  EXPECT_EQ(borrower.framePixel(10, 10), lender.framePixel(10, 10));
}

TEST(WindowBackground, AFadeInBlendsTheNewFrameOverTheOldInFiveTicks) {
  LookWindow w(lookOptions(kDark, kCornerNone));
  // Starting from kDark, the new kLight frame is blended in; fadeAlpha begins at 0.
  w.host().chrome().rebuildBackground(std::nullopt, kLight, 1, true);
  std::vector<int> alphas{w.host().chrome().fadeAlpha()};
  std::vector<int> reds;  // of the window on the screen, one for each tick
  // The tick callback records only when the alpha has changed. It reads the screen pixel at the
  // window's centre, so each red belongs to the alpha pushed just before it: reds[0] to 51,
  // reds[1] to 102.
  ASSERT_TRUE(w.ui().pumpUntil([&] { return !w.host().chrome().fading(); }, 3000, [&] {
    if (w.host().chrome().fadeAlpha() == alphas.back()) return;
    alphas.push_back(w.host().chrome().fadeAlpha());
    HDC dc = GetDC(w.hwnd());
    reds.push_back(GetRValue(GetPixel(dc, 120, 90)));
    ReleaseDC(w.hwnd(), dc);
  }));
  // Five equal steps of 255 / 5 = 51 each.
  EXPECT_EQ(alphas, (std::vector<int>{0, 51, 102, 153, 204, 255}));
  ASSERT_EQ(reds.size(), 5u);
  // Each tick shows more of the new frame; the last shows it whole.
  for (std::size_t i = 0; i + 1 < reds.size(); ++i) EXPECT_LT(reds[i], reds[i + 1]);
  // At alpha 102 the red is 24 + 216 * 102 / 255 = 24 + 86 = 110, within 4.
  EXPECT_NEAR(reds[1], 24 + (240 - 24) * 102 / 255, 4);
  EXPECT_NEAR(reds.back(), 240, 2);
}

// --- Caption ---------------------------------------------------------------------------------

struct Placed {
  RectF rect;
  int kind = 0;
};

// Copies each caption button's bounds and kind, in the order captionButtons() holds them.
std::vector<Placed> captionButtonsOf(HostWindow& host) {
  std::vector<Placed> placed;
  for (const auto& b : host.chrome().captionButtons()) placed.push_back({b->bounds(), b->buttonKind()});
  return placed;
}

TEST(WindowCaption, ButtonsStandRightToLeftAndTheTitleFillsTheRest) {
  HostOptions o = lookOptions(kDark);
  o.styleFlags = kStyleCaptionIcon | kStyleTitle | kStyleClose | kStyleMaximise | kStyleMinimise;
  LookWindow w(o, 320, 200, false);
  std::vector<Placed> buttons = captionButtonsOf(w.host());
  ASSERT_EQ(buttons.size(), 3u);
  // 17 from the right edge with a close button, 28 apart; the close button is 39 wide.
  EXPECT_EQ(buttons[0].kind, kCaptionClose);
  EXPECT_EQ(buttons[0].rect, (RectF{275, 7, 39, 19}));
  EXPECT_EQ(buttons[1].kind, kCaptionMaximise);
  EXPECT_EQ(buttons[1].rect, (RectF{247, 7, 28, 19}));
  EXPECT_EQ(buttons[2].kind, kCaptionMinimise);
  EXPECT_EQ(buttons[2].rect, (RectF{219, 7, 28, 19}));
  ASSERT_NE(w.host().chrome().captionIcon(), nullptr);
  EXPECT_EQ(w.host().chrome().captionIcon()->bounds(), (RectF{11, 11, 16, 16}));
  EXPECT_FALSE(w.host().chrome().captionIcon()->focusable());
  ASSERT_NE(w.host().chrome().titleLabel(), nullptr);
  // The title starts at 28, just past the icon (11 + 16), and ends where the leftmost button
  // begins: 219 - 28 = 191 wide.
  EXPECT_EQ(w.host().chrome().titleLabel()->bounds(), (RectF{28, 10, 191, 20}));
  EXPECT_EQ(w.host().chrome().titleLabel()->labelTextBytes(), L"星河助手");

  // A new width lays the caption out again; a new window text reaches the title.
  SetWindowPos(w.hwnd(), nullptr, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowTextW(w.hwnd(), L"活动礼包");
  w.ui().pump();
  buttons = captionButtonsOf(w.host());
  // At 400 wide every button moves 80 to the right, and the title widens to 299 - 28 = 271.
  EXPECT_EQ(buttons[0].rect.x, 355);
  EXPECT_EQ(buttons[2].rect.x, 299);
  EXPECT_EQ(w.host().chrome().titleLabel()->bounds(), (RectF{28, 10, 271, 20}));
  EXPECT_EQ(w.host().chrome().titleLabel()->labelTextBytes(), L"活动礼包");
}

TEST(WindowCaption, WithoutCloseButtonOrIconTheCaptionMovesOut) {
  HostOptions o = lookOptions(kDark);
  o.styleFlags = kStyleTitle | kStyleMaximise | kStyleMinimise | kStyleExtraButton1;
  LookWindow w(o, 320, 200, false);
  const std::vector<Placed> buttons = captionButtonsOf(w.host());
  ASSERT_EQ(buttons.size(), 3u);
  // Without a close button, the row is made of 28-wide buttons only, and the rightmost one ends at
  // 287 + 28 = 315.
  EXPECT_EQ(buttons[0].rect, (RectF{287, 7, 28, 19}));
  EXPECT_EQ(buttons[1].rect, (RectF{259, 7, 28, 19}));
  // The first extra button takes the menu kind and stands leftmost, at 259 - 28.
  EXPECT_EQ(buttons[2].kind, kCaptionMenu);
  EXPECT_EQ(buttons[2].rect, (RectF{231, 7, 28, 19}));
  EXPECT_EQ(w.host().chrome().captionIcon(), nullptr);
  // Without an icon the title starts at 11, the icon's old place, and runs to the menu button: 231
  // - 11 = 220.
  EXPECT_EQ(w.host().chrome().titleLabel()->bounds(), (RectF{11, 10, 220, 20}));
}

// --- Tooltips --------------------------------------------------------------------------------

struct Tool {
  int count = 0;
  RECT rect{};
  std::wstring text;
};

// Reports how many tools the tooltip window holds and, when there is at least one, the rect and
// text of tool 0 only. The text goes into a 256-character buffer that lpszText points to.
Tool toolOf(HostWindow& host) {
  Tool tool;
  tool.count = static_cast<int>(SendMessageW(host.chrome().tooltipWindow(), TTM_GETTOOLCOUNT, 0, 0));
  if (tool.count < 1) return tool;
  wchar_t text[256] = {};
  TTTOOLINFOW info{};
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  info.lpszText = text;
  SendMessageW(host.chrome().tooltipWindow(), TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&info));
  tool.rect = info.rect;
  tool.text = text;
  return tool;
}

TEST(WindowTooltip, TheToolFollowsTheHoveredControlWithItsTipText) {
  EventLog log;
  TestWindow w;
  // a lives on the heap so the test can destroy it halfway through.
  auto a = std::make_unique<RecordingControl>(log);
  RecordingControl b(log);
  a->create(w.hwnd(), {20.5f, 20, 100, 60}, kKindPlain);
  b.create(w.hwnd(), rectF(140, 20, 100, 60), kKindPlain);
  a->tipText("游戏直播");
  ASSERT_NE(w.host().chrome().tooltipWindow(), nullptr);
  wchar_t className[64] = {};
  GetClassNameW(w.host().chrome().tooltipWindow(), className, 64);
  EXPECT_STREQ(className, L"tooltips_class32");
  // A tip alone adds no tool; a tool appears only once the pointer is over the tipped control.
  EXPECT_EQ(toolOf(w.host()).count, 0);

  w.ui().moveTo(40, 40);
  Tool tool = toolOf(w.host());
  ASSERT_EQ(tool.count, 1);
  EXPECT_EQ(tool.rect.left, 20);
  EXPECT_EQ(tool.rect.top, 20);
  // The control's left edge, 20.5, becomes 20 and its right edge, 120.5, becomes 121, so the tool
  // covers every pixel the control touches.
  EXPECT_EQ(tool.rect.right, 121);
  EXPECT_EQ(tool.rect.bottom, 80);
  EXPECT_EQ(tool.text, L"游戏直播");

  // A control without a tip takes the tool away; a changed tip that is announced comes back.
  w.ui().moveTo(160, 40);
  EXPECT_EQ(toolOf(w.host()).count, 0);
  a->tipText("正在直播", true);
  tool = toolOf(w.host());
  ASSERT_EQ(tool.count, 1);
  EXPECT_EQ(tool.text, L"正在直播");
  // updateTooltip replaces the text of the tool that is already there.
  w.host().chrome().updateTooltip(a.get(), "另一段");
  EXPECT_EQ(toolOf(w.host()).text, L"另一段");

  // A destroyed control takes its tool with it.
  a.reset();
  EXPECT_EQ(toolOf(w.host()).count, 0);
}

TEST(WindowTooltip, AHiddenControlTakesItsToolAway) {
  EventLog log;
  TestWindow w;
  RecordingControl a(log);
  a.create(w.hwnd(), rectF(20, 20, 100, 60), kKindPlain);
  a.tipText("游戏直播");
  w.ui().moveTo(40, 40);
  ASSERT_EQ(toolOf(w.host()).count, 1);
  // tooltipControl names the control under the pointer that owns the tool; hiding it must clear
  // this as well as the tool.
  ASSERT_EQ(w.host().chrome().tooltipControl(), &a);

  a.visible(false);
  EXPECT_EQ(toolOf(w.host()).count, 0) << "no tip may pop up over a control that is not there";
  EXPECT_EQ(w.host().chrome().tooltipControl(), nullptr);
  // Shown again, it gets its tool back once the pointer comes to it.
  a.visible(true);
  // Showing the control again is not enough; the pointer has to leave and come back before the
  // tool returns.
  w.ui().moveTo(200, 150);
  w.ui().moveTo(40, 40);
  EXPECT_EQ(toolOf(w.host()).count, 1);
}

// --- Animations ------------------------------------------------------------------------------

struct Step {
  // One animation step as seen by the hook, together with the window's visibility and whether the
  // compositor was suspended at that moment.
  int step = 0, steps = 0, alpha = 0;
  bool visible = false, suspended = false;
  // The alpha of the step's picture at the middle of each edge and at the centre.
  int left = 0, right = 0, top = 0, bottom = 0, centre = 0;
};

// Records each step of the window's animations.
std::vector<Step>& recordSteps(LookWindow& w, std::vector<Step>& steps) {
  w.host().setAnimationStepHook([&steps, &w](HWND window, const AnimationStep& s) {
    const DibSurface& p = *s.picture;
    auto alphaAt = [&p](int x, int y) { return alphaOf(p.pixels()[static_cast<std::size_t>(y) * p.width() + x]); };
    const int cx = p.width() / 2, cy = p.height() / 2;
    steps.push_back({s.step, s.steps, s.alpha, IsWindowVisible(window) != FALSE, w.host().compositor().suspended(),
                     alphaAt(10, cy), alphaAt(p.width() - 10, cy), alphaAt(cx, 10), alphaAt(cx, p.height() - 10),
                     alphaAt(cx, cy)});
  });
  return steps;
}

std::vector<int> alphasOf(const std::vector<Step>& steps) {
  std::vector<int> alphas;
  for (const Step& s : steps) alphas.push_back(s.alpha);
  return alphas;
}

// The first value is from + by, not from: ramp(255, -17, 15) gives 238, 221, down to 255 - 17 * 15
// = 0.
std::vector<int> ramp(int from, int by, int count) {
  std::vector<int> values;
  for (int i = 1; i <= count; ++i) values.push_back(from + by * i);
  return values;
}

TEST(WindowAnimation, CloseStyleOneFadesOutInFifteenStepsBeforeTheWindowHides) {
  LookWindow w(lookOptions(kDark));
  std::vector<Step> steps;
  recordSteps(w, steps);
  EXPECT_EQ(w.host().chrome().closeAnimation(1), 1);
  // SendMessageW runs the whole close animation before it returns, so all 15 steps have been
  // recorded by the next line.
  SendMessageW(w.hwnd(), WM_CLOSE, 0, 0);
  ASSERT_EQ(steps.size(), 15u);
  EXPECT_EQ(alphasOf(steps), ramp(255, -17, 15));  // 238 .. 0
  for (const Step& s : steps) {
    EXPECT_TRUE(s.visible) << "step " << s.step;
    EXPECT_TRUE(s.suspended) << "step " << s.step;
  }
  EXPECT_FALSE(IsWindowVisible(w.hwnd()));
  EXPECT_FALSE(w.host().compositor().suspended());
  // The ordinary window was layered only for the animation.
  EXPECT_FALSE(GetWindowLongPtrW(w.hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST(WindowAnimation, EachCloseStyleRunsItsStepsAndAlphaRamp) {
  struct Case {
    int style;
    std::vector<int> alphas;
    // What is left at the middle step, by the alpha of the picture: gone (0) or kept.
    bool leftKept, rightKept, topKept, bottomKept, centreKept;
  };
  // Styles other than 2 keep the full alpha and only change what is shown, as the kept flags below
  // describe.
  const std::vector<int> full15(15, 255);
  const Case cases[] = {
      {0, {}, true, true, true, true, true},
      {2, ramp(255, -12, 20), false, false, false, false, true},  // shrinks toward the centre
      {3, full15, false, true, true, true, true},                  // wiped away from the left
      {4, full15, true, false, true, true, true},
      {5, full15, true, true, false, true, true},
      {7, full15, false, false, false, false, true},
      {9, full15, true, true, true, false, true},
  };
  LookWindow w(lookOptions(kDark), 300, 300);
  std::vector<Step> steps;
  recordSteps(w, steps);
  for (const Case& c : cases) {
    SCOPED_TRACE("close style " + std::to_string(c.style));
    steps.clear();
    // The previous close hid the window, so it is shown again before each case.
    ShowWindow(w.hwnd(), SW_SHOWNOACTIVATE);
    w.ui().pump();
    w.host().chrome().closeAnimation(c.style);
    SendMessageW(w.hwnd(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(w.hwnd()));
    EXPECT_EQ(alphasOf(steps), c.alphas);
    if (steps.empty()) continue;
    // The middle step is index 10 of 20 steps, or 7 of 15; an edge counts as kept when its sampled
    // alpha is above 0.
    const Step& middle = steps[steps.size() / 2];
    EXPECT_EQ(middle.left > 0, c.leftKept) << middle.left;
    EXPECT_EQ(middle.right > 0, c.rightKept) << middle.right;
    EXPECT_EQ(middle.top > 0, c.topKept) << middle.top;
    EXPECT_EQ(middle.bottom > 0, c.bottomKept) << middle.bottom;
    EXPECT_EQ(middle.centre > 0, c.centreKept) << middle.centre;
    // The last step leaves (next to) nothing.
    EXPECT_TRUE(steps.back().centre == 0 || steps.back().alpha < 20);
  }
}

TEST(WindowAnimation, OpenStylesRunTenStepsThenShowTheWindowNormally) {
  struct Case {
    int style;
    std::vector<int> alphas;
    bool leftShown, rightShown, topShown, bottomShown;  // at the middle step
  };
  const std::vector<int> full10(10, 255);
  // 255 * i / 10, rounded down: for i = 3, 765 / 10 = 76.
  const std::vector<int> fadeIn{25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
  const Case cases[] = {
      {1, fadeIn, true, true, true, true},
      {7, fadeIn, false, false, false, false},  // grows from the centre
      {3, full10, true, false, true, true},  // wipes in from the left edge
      {4, full10, false, true, true, true},
      {5, full10, true, true, true, false},
      {9, full10, true, true, false, true},
      {0, {}, true, true, true, true},  // no animation
  };
  LookWindow w(lookOptions(kDark), 300, 300, false);
  std::vector<Step> steps;
  recordSteps(w, steps);
  for (const Case& c : cases) {
    SCOPED_TRACE("open style " + std::to_string(c.style));
    steps.clear();
    // Each open starts from a hidden window, because the previous case ended with it shown.
    ShowWindow(w.hwnd(), SW_HIDE);
    w.host().chrome().show(c.style, 100);
    EXPECT_EQ(alphasOf(steps), c.alphas);
    EXPECT_TRUE(IsWindowVisible(w.hwnd()));
    EXPECT_FALSE(w.host().compositor().suspended());
    EXPECT_FALSE(GetWindowLongPtrW(w.hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
    if (steps.empty()) continue;
    // steps[4] is the fifth of ten steps. Every case that animates must still show something at
    // the centre.
    for (const Step& s : steps) EXPECT_TRUE(s.suspended);
    const Step& middle = steps[4];
    EXPECT_EQ(middle.left > 0, c.leftShown) << middle.left;
    EXPECT_EQ(middle.right > 0, c.rightShown) << middle.right;
    EXPECT_EQ(middle.top > 0, c.topShown) << middle.top;
    EXPECT_EQ(middle.bottom > 0, c.bottomShown) << middle.bottom;
    EXPECT_GT(middle.centre, 0);
  }
}

// A control repainted while the open animation runs is in the frame when the window is shown,
// not left out until something else repaints it.
TEST(WindowAnimation, RedrawsAskedForDuringTheOpenAnimationAreComposedWhenItEnds) {
  constexpr ColourWord kBefore = 0xFF3060C0, kAfter = 0xFFD03020;
  // A new window for each style, so a frame left over from one style cannot satisfy the next.
  for (int style : {1, 3, 7}) {
    SCOPED_TRACE("open style " + std::to_string(style));
    LookWindow w(lookOptions(kDark), 300, 300, false);
    test::EventLog log;
    test::RecordingControl painted(log, test::solid(kBefore));
    ASSERT_TRUE(painted.create(w.hwnd(), rectF(100, 100, 60, 40), kKindPlain));
    w.ui().pump();
    w.host().setAnimationStepHook([&](HWND, const AnimationStep& s) {
      // The palette changes at step 3, while the compositor is still suspended for the animation.
      if (s.step == 3) painted.setPalette(test::solid(kAfter));
    });
    w.host().chrome().show(style, 100);
    w.ui().pump();
    // (130, 120) lies inside the control's rect, which spans 100 to 160 across and 100 to 140
    // down.
    EXPECT_COLOUR_NEAR(kAfter, w.framePixel(130, 120), 2);
  }
}

}  // namespace
}  // namespace xh
