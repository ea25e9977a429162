// CaptionButton under Wine: sprites compared with the icon strip pixel for pixel, the window
// commands seen by the window, and a gallery window of the button looks.
#include "ui/controls/caption_button.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/pictures.h"
#include "support/ui_driver.h"
#include "ui/core/button.h"
#include "ui/primitives/engine.h"

namespace xh {
namespace {

using test::TestWindow;
using test::TestWindowOptions;

// The pixels of the button's surface that differ from the strip part at (x, 2) of the same
// size: 0 when the button shows exactly that sprite.
int pixelsDifferingFromSprite(Control& b, int x) {
  // Sprites sit two pixels down in the strip, hence 2 + y. Alpha may differ by up to 8. Colour is
  // compared only where the sprite's alpha is above 40, so near-transparent edge pixels count only
  // by their alpha. Example: an alpha of 250 against 255 differs by 5 and passes.
  GpImage* strip = engine().iconStrip.get();
  const int w = imageWidth(b.surface()), h = imageHeight(b.surface());
  int differing = 0;
  for (int y = 0; y < h; ++y) {
    for (int i = 0; i < w; ++i) {
      const ColourWord got = pixelAt(b.surface(), i, y), want = pixelAt(strip, x + i, 2 + y);
      const bool alphaDiffers = std::abs(alphaOf(got) - alphaOf(want)) > 8;
      const bool colourDiffers = alphaOf(want) > 40 && !test::sameColour(got, want, 8);
      if (alphaDiffers || colourDiffers) ++differing;
    }
  }
  return differing;
}

int paintedPixels(Control& b) {
  int n = 0;
  for (int y = 0; y < imageHeight(b.surface()); ++y) {
    // Counts pixels with any alpha at all; 0 means the surface is fully transparent.
    for (int x = 0; x < imageWidth(b.surface()); ++x) n += alphaOf(pixelAt(b.surface(), x, y)) > 0;
  }
  return n;
}

// Close is 39 wide and every other kind 28. This matches the strip offsets below, which step by
// width plus one: close states are 40 apart, the others 29.
int spriteWidth(int kind) { return kind == kCaptionClose ? 39 : 28; }

// A counter bound to one event of a control.
struct Counter {
  int value = 0;
  Counter(Control& c, int event) {
    // The handler captures this, so the Counter has to stay where it was built for as long as the
    // control can raise the event.
    c.bindEvent(event, EventHandler([this](Control*, int, WPARAM, LPARAM) { ++value; }));
  }
};

TEST(CaptionButtonSprites, EachKindAndStateShowsItsPartOfTheIconStrip) {
  // A width of 729 fixes the layout the offsets rely on: help's pressed sprite starts at 700 and
  // ends at 728.
  ASSERT_EQ(imageWidth(engine().iconStrip.get()), 729);
  struct Case {
    int kind, state, x;
  };
  // Maximise runs from 120 to 178 and minimise starts at 294; the gap from 207 to 265 holds the
  // restore glyphs checked in a later test. States 3 and -1 show the resting sprite.
  const Case cases[] = {
      {kCaptionClose, 0, 0},       {kCaptionClose, 1, 40},      {kCaptionClose, 2, 80},
      {kCaptionMaximise, 0, 120},  {kCaptionMaximise, 1, 149},  {kCaptionMaximise, 2, 178},
      {kCaptionMinimise, 0, 294},  {kCaptionMinimise, 1, 323},  {kCaptionMinimise, 2, 352},
      {kCaptionMenu, 0, 381},      {kCaptionMenu, 1, 410},      {kCaptionMenu, 2, 439},
      {kCaptionSkin, 0, 468},      {kCaptionSkin, 1, 497},      {kCaptionSkin, 2, 526},
      {kCaptionSettings, 0, 555},  {kCaptionSettings, 1, 584},  {kCaptionSettings, 2, 613},
      {kCaptionHelp, 0, 642},      {kCaptionHelp, 1, 671},      {kCaptionHelp, 2, 700},
      {kCaptionClose, 3, 0},       {kCaptionClose, -1, 0},      {kCaptionMinimise, -1, 294},
  };
  TestWindow w;
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " state " + std::to_string(c.state));
    CaptionButton b;
    ASSERT_TRUE(b.create(w.hwnd(), 10, 10, static_cast<float>(spriteWidth(c.kind)), 19, c.kind));
    b.paintButton(c.state, true, 0);
    w.ui().pump();
    EXPECT_EQ(pixelsDifferingFromSprite(b, c.x), 0);
    // Shifting by one column has to break the match, which shows that the comparison can tell
    // neighbouring offsets apart and does not pass for any sprite.
    EXPECT_GT(pixelsDifferingFromSprite(b, c.x + 1), 0) << "the comparison tells neighbours apart";
  }
}

TEST(CaptionButtonSprites, UnknownKindOrStateDrawsNothing) {
  struct Case {
    int kind, state;
  };
  // Unlike states 3 and -1 above, states 4 and -2 leave the surface empty, as do kinds 2 and 512.
  const Case cases[] = {{2, 0}, {512, 1}, {kCaptionClose, 4}, {kCaptionMaximise, -2}};
  TestWindow w;
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " state " + std::to_string(c.state));
    CaptionButton b;
    ASSERT_TRUE(b.create(w.hwnd(), 10, 10, 28, 19, c.kind));
    b.paintButton(c.state, true, 0);
    w.ui().pump();
    EXPECT_EQ(paintedPixels(b), 0);
  }
}

TEST(CaptionButtonStates, HoverFadesInOverThreeFramesAndLeaveOutOverFour) {
  TestWindow w;
  CaptionButton b;
  ASSERT_TRUE(b.create(w.hwnd(), 200, 7, 39, 19, kCaptionClose));
  std::vector<int> framesPerTransition;
  // Each frame reports its transition's frame count through lParam. Every report has to agree: 3
  // for the hover and 4 for the leave.
  b.bindEvent(kEventTransitionFrame, EventHandler([&](Control*, int, WPARAM, LPARAM l) {
                framesPerTransition.push_back(reinterpret_cast<const TransitionContext*>(l)->frames);
              }));
  // Counts finished transitions: 1 after the hover settles, 2 after the leave.
  Counter finished(b, kEventTransitionFinished);
  w.ui().pump();

  // (215, 15) lies inside the button, which spans x 200..239 and y 7..26.
  w.ui().moveTo(215, 15);
  ASSERT_TRUE(w.ui().pumpUntil([&] { return finished.value == 1; }));
  ASSERT_FALSE(framesPerTransition.empty());
  for (int n : framesPerTransition) EXPECT_EQ(n, 3);
  // Once the hover settles, the hovered close sprite at 40 shows; after the leave, the resting
  // sprite at 0 shows again.
  EXPECT_EQ(pixelsDifferingFromSprite(b, 40), 0);

  framesPerTransition.clear();
  w.ui().leave();
  ASSERT_TRUE(w.ui().pumpUntil([&] { return finished.value == 2; }));
  ASSERT_FALSE(framesPerTransition.empty());
  for (int n : framesPerTransition) EXPECT_EQ(n, 4);
  EXPECT_EQ(pixelsDifferingFromSprite(b, 0), 0);
}

// --- Commands --------------------------------------------------------------------------------

// Records the window commands that reach the window and keeps them from acting.
struct CommandLog {
  std::vector<std::pair<UINT, WPARAM>> seen;
  void watch(HostWindow& host) {
    host.setMessageHook([this](HWND, UINT message, WPARAM wparam, LPARAM) -> LRESULT {
      // Windows uses the low four bits of a WM_SYSCOMMAND wParam internally, so they are masked
      // off before the command is compared.
      const WPARAM command = wparam & 0xFFF0;
      const bool windowCommand =
          message == WM_SYSCOMMAND && (command == SC_MAXIMIZE || command == SC_RESTORE || command == SC_MINIMIZE);
      // Other messages return -1 and are not recorded. WM_CLOSE and the three window commands are
      // recorded and answered with 0.
      if (message != WM_CLOSE && !windowCommand) return -1;
      seen.emplace_back(message, message == WM_CLOSE ? 0 : command);
      return 0;
    });
  }
};

TEST(CaptionButtonCommands, ClickRunsTheWindowCommandOfItsKind) {
  struct Case {
    const char* name;
    int kind;
    int show;  // the window's state before the click
    bool disabled;
    std::vector<std::pair<UINT, WPARAM>> posted;
  };
  // The maximise kind picks restore when the window is already maximised. Minimising a minimised
  // window, a menu kind and a disabled button all post nothing.
  const Case cases[] = {
      {"close", kCaptionClose, SW_SHOWNORMAL, false, {{WM_CLOSE, 0}}},
      {"maximise a normal window", kCaptionMaximise, SW_SHOWNORMAL, false, {{WM_SYSCOMMAND, SC_MAXIMIZE}}},
      {"restore a maximised window", kCaptionMaximise, SW_MAXIMIZE, false, {{WM_SYSCOMMAND, SC_RESTORE}}},
      {"minimise", kCaptionMinimise, SW_SHOWNORMAL, false, {{WM_SYSCOMMAND, SC_MINIMIZE}}},
      {"minimise a minimised window", kCaptionMinimise, SW_MINIMIZE, false, {}},
      {"a further kind leaves the click to its owner", kCaptionMenu, SW_SHOWNORMAL, false, {}},
      {"disabled", kCaptionClose, SW_SHOWNORMAL, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow w;
    CaptionButton b;
    ASSERT_TRUE(b.create(w.hwnd(), 200, 7, static_cast<float>(spriteWidth(c.kind)), 19, c.kind));
    ShowWindow(w.hwnd(), c.show);
    w.ui().pump();
    b.disabled(c.disabled);
    w.ui().pump();
    // The hook is installed only after the setup has been pumped, so only what the click causes is
    // recorded.
    CommandLog log;
    log.watch(w.host());
    // Sent directly, as the host delivers a click, without any mouse messages.
    b.sendEvent(kEventClick);
    w.ui().pump();
    EXPECT_EQ(log.seen, c.posted);
  }
}

TEST(CaptionButtonCommands, PressMovedOffReleaseDoesNotClose) {
  struct Case {
    const char* name;
    int releaseX, releaseY;
    std::vector<std::pair<UINT, WPARAM>> posted;
  };
  const Case cases[] = {
      {"released over it", 215, 15, {{WM_CLOSE, 0}}},
      {"moved off and released", 100, 150, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow w;
    CaptionButton b;
    ASSERT_TRUE(b.create(w.hwnd(), 200, 7, 39, 19, kCaptionClose));
    CommandLog log;
    log.watch(w.host());
    w.ui().moveTo(215, 15);
    // Waits for the hover fade to finish, so the pressed sprite is checked outside a transition.
    w.ui().pumpUntil([&] { return !b.inTransition(); });
    w.ui().press(215, 15);
    // Not focusable, yet it holds the press and shows it at once.
    EXPECT_EQ(w.host().input().pressed(), b.handle());
    EXPECT_EQ(w.host().input().focused(), nullptr);
    // The pressed close sprite at 80 shows straight after the press.
    EXPECT_EQ(pixelsDifferingFromSprite(b, 80), 0);
    // Moving with MK_LBUTTON keeps the press. Releasing at (100, 150), outside the button, has to
    // post nothing, while releasing over it closes the window.
    w.ui().moveTo(c.releaseX, c.releaseY, MK_LBUTTON);
    w.ui().release(c.releaseX, c.releaseY);
    w.ui().pumpUntil([&] { return !b.inTransition(); });
    // An extra pump lets a posted WM_CLOSE reach the hook.
    w.ui().pump();
    EXPECT_EQ(log.seen, c.posted);
  }
}

TEST(CaptionButtonFocus, TabAndFocusRequestsPassItOverEvenWhenMadeFocusable) {
  TestWindow w;
  Control other;
  CaptionButton b;
  ASSERT_TRUE(other.create(w.hwnd(), rectF(10, 40, 40, 20), kKindPlain));
  ASSERT_TRUE(b.create(w.hwnd(), 200, 7, 39, 19, kCaptionClose));
  b.focusable(true);
  // Even though the button was marked focusable, the request leaves focus empty.
  w.host().input().focus(&b, true);
  EXPECT_EQ(w.host().input().focused(), nullptr);

  w.host().input().focus(&other, true);
  // With only two controls, Tab from `other` would reach the button if the button took focus;
  // instead focus stays on `other`.
  w.ui().keyDown(VK_TAB);  // the button is the only other control
  EXPECT_EQ(w.host().input().focused(), &other);
}

TEST(CaptionButtonCommands, MaximiseButtonShowsTheRestoreGlyphWhileTheWindowIsMaximised) {
  TestWindow w;
  CaptionButton b;
  // For a width of 320 the button sits at 320 - 12 - 28 = 280.
  const auto rightEdge = [](int width) { return static_cast<float>(width - 12 - 28); };
  ASSERT_TRUE(b.create(w.hwnd(), rightEdge(320), 7, 28, 19, kCaptionMaximise));
  // Keeps the button at the window's right edge, as the caption layout does; the move is
  // what tells the button that the window changed.
  w.host().setSizeHook([&](HWND, int width, int) { b.left(rightEdge(width)); });
  // Counts moves, the signal this test waits for after each window state change.
  Counter moves(b, kEventMoved);
  w.ui().pump();
  EXPECT_EQ(pixelsDifferingFromSprite(b, 120), 0);

  // Clicked as the host delivers a click, with the mouse elsewhere: no hover or leave
  // repaints the button, only the move does.
  b.sendEvent(kEventClick);
  // Waits for both the maximised window and the first move from the size hook; the restore glyph
  // at 207 should then show.
  ASSERT_TRUE(w.ui().pumpUntil([&] { return IsZoomed(w.hwnd()) && moves.value == 1; }));
  w.ui().pump();
  EXPECT_EQ(pixelsDifferingFromSprite(b, 207), 0);
  // The hover and pressed restore sprites sit at 236 and 265, 29 apart like the other states.
  for (auto [state, x] : {std::pair{1, 236}, std::pair{2, 265}}) {
    b.paintButton(state, true, 0);
    EXPECT_EQ(pixelsDifferingFromSprite(b, x), 0) << "restore state " << state;
  }
  b.paintButton(kCaptionNormal, true, 0);

  b.sendEvent(kEventClick);
  // The second move follows the restore and brings back the maximise glyph at 120.
  ASSERT_TRUE(w.ui().pumpUntil([&] { return !IsZoomed(w.hwnd()) && moves.value == 2; }));
  w.ui().pump();
  EXPECT_EQ(pixelsDifferingFromSprite(b, 120), 0);
}

// --- Gallery ---------------------------------------------------------------------------------

// Tab and title buttons like the program's and the caption buttons, at rest and in every state.
// XH_GALLERY_HOLD_MS keeps the window up that long with the cross-fade held mid-way.
TEST(ButtonGallery, TabsTitleAndCaptionButtonsInEveryState) {
  HostOptions host = TestWindow::plainHost(rgb(34, 38, 70));
  // A vertical gradient 142 wide and 471 high serves as the window's background picture.
  const std::string strip = test::gradientPicture(142, 471, rgb(40, 64, 112), rgb(22, 30, 56));
  host.backgroundPicture = strip;
  TestWindowOptions size;
  size.width = 480;
  size.height = 250;
  TestWindow w(host, size);

  const char* const tabs[] = {"首页", "游戏直播", "活动礼包", "更多数据"};
  const std::string tabNormal = test::facePicture(124, 44, rgb(44, 70, 120), rgb(70, 100, 160));
  const std::string tabHover = test::facePicture(124, 44, rgb(66, 104, 172), rgb(110, 150, 220));
  const std::string tabSelected = test::facePicture(124, 44, rgb(53, 137, 221), rgb(200, 225, 250));
  const auto makeTab = [&](Button& b, const char* caption, float x, float y) {
    ButtonOptions o;
    o.textColour = argb(0xFFFFFF);
    o.textEffect = kEffectOutline;
    ASSERT_TRUE(b.create(w.hwnd(), x, y, 124, 44, caption, o));
    b.iconGap(25);
    b.stateImages(tabNormal, tabHover, tabSelected);
  };
  // Left: at rest, on the navigation strip. Right: hovered, pressed, mid-fade, disabled.
  Button atRest[4], inState[4];
  for (int i = 0; i < 4; ++i) {
    // Tabs are stacked 52 apart from y 20 (20, 72, 124, 176), each 44 high, so they leave 8-pixel
    // gaps.
    makeTab(atRest[i], tabs[i], 9, static_cast<float>(20 + 52 * i));
    makeTab(inState[i], tabs[i], 160, static_cast<float>(20 + 52 * i));
  }

  // Title buttons: one picture for every state.
  const RgbValue titleFills[] = {rgb(60, 120, 200), rgb(90, 160, 90), rgb(200, 70, 60)};
  Button titleAtRest[3], titleDisabled[3];
  for (int i = 0; i < 3; ++i) {
    // The same three buttons are built in two rows: at y 20 all enabled, and at y 56 with the
    // middle one disabled below.
    for (auto [row, y] : {std::pair{titleAtRest, 20.0f}, std::pair{titleDisabled, 56.0f}}) {
      ASSERT_TRUE(row[i].create(w.hwnd(), static_cast<float>(310 + 32 * i), y, 30, 27, ""));
      const std::string face = test::facePicture(30, 27, titleFills[i], rgb(240, 240, 240));
      row[i].stateImages(face, face, face);
    }
  }
  titleDisabled[1].disabled(true);

  // Caption buttons laid out right to left as on a caption: minimise, maximise, close.
  const int kinds[] = {kCaptionMinimise, kCaptionMaximise, kCaptionClose};
  const float xs[] = {310, 338, 366};
  CaptionButton captionAtRest[3], captionInState[3], further[4];
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(captionAtRest[i].create(w.hwnd(), xs[i], 110, static_cast<float>(spriteWidth(kinds[i])), 19, kinds[i]));
    ASSERT_TRUE(captionInState[i].create(w.hwnd(), xs[i], 140, static_cast<float>(spriteWidth(kinds[i])), 19, kinds[i]));
  }
  const int furtherKinds[] = {kCaptionMenu, kCaptionSkin, kCaptionSettings, kCaptionHelp};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(further[i].create(w.hwnd(), static_cast<float>(310 + 28 * i), 170, 28, 19, furtherKinds[i]));
  }
  // A caption with a mnemonic: the marked letter is underlined.
  Button withMnemonic;
  ButtonOptions plain;
  plain.textColour = argb(0xFFFFFF);
  ASSERT_TRUE(withMnemonic.create(w.hwnd(), 306, 200, 150, 30, "清理缓存(&C)", plain));
  w.ui().pump();

  // The states: a real hover, presses and enters delivered as the host delivers them.
  w.ui().moveTo(160 + 90, 20 + 22);
  // A press sent straight to the second tab shows its pressed look without moving the cursor away
  // from the first tab.
  inState[1].sendEvent(kEventLeftDown, 0, 0);
  inState[3].disabled(true);
  captionInState[2].sendEvent(kEventMouseEnter);
  captionInState[1].sendEvent(kEventLeftDown, 0, 0);
  captionInState[0].disabled(true);
  // Waits until the hover fades have finished, so the states checked below are settled.
  w.ui().pumpUntil([&] { return !inState[0].inTransition() && !captionInState[2].inTransition(); });
  w.ui().pump();

  // The third tab stops half-way through its hover cross-fade.
  inState[2].sendEvent(kEventMouseEnter);
  ASSERT_TRUE(w.ui().pumpUntil([&] { return inState[2].transitionFrame() == 2; }));
  // Kills the timer whose id the test computes as the tab's handle plus one, so the fade stays at
  // frame 2, as the inTransition expectation below checks.
  KillTimer(w.hwnd(), reinterpret_cast<UINT_PTR>(inState[2].handle()) + 1);
  w.ui().pump();

  EXPECT_EQ(inState[0].state(), kButtonHover);
  EXPECT_EQ(inState[1].state(), kButtonPressed);
  EXPECT_TRUE(inState[2].inTransition());
  // Samples 100 pixels into each tab on the same row: (260, 42) on the hovered right-hand tab
  // against (109, 42) on the resting left-hand one.
  EXPECT_FALSE(test::sameColour(w.framePixel(160 + 100, 42), w.framePixel(9 + 100, 42)))
      << "the hovered tab looks different from the resting one";

  // Pumping keeps the window painting for the whole hold, with the third tab still mid-fade.
  if (const char* hold = std::getenv("XH_GALLERY_HOLD_MS")) w.ui().pumpFor(std::atoi(hold));
}

}  // namespace
}  // namespace xh
