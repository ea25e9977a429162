// A window built like the program's main window, driven through its looks: at rest, a tab
// hovered (with its tooltip), a tab pressed, a hover cross-fade half-way, the open animation of
// style 7 half-way, and a layered window with its soft shadow over it. It checks what a person
// would see change; with XH_DEMO_SHOTS=<folder> it also writes each look there as a PNG for a
// person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/pictures.h"
#include "support/screenshot.h"
#include "support/ui_driver.h"
#include "ui/controls/caption_button.h"
#include "ui/controls/label_control.h"
#include "ui/core/button.h"
#include "ui/host/host_window.h"
#include "ui/core/image_box.h"
#include "ui/primitives/top_window.h"
#include "ui/host/window_look.h"

namespace xh {
namespace {

using namespace Gdiplus::DllExports;

constexpr int kW = 742, kH = 547;

// --- Screenshots -----------------------------------------------------------------------------

// Writes the surface as <folder>\<name>.png when screenshots are asked for.
void writeShot(const DibSurface& surface, const char* name) { test::writeShot(surface, "XH_DEMO_SHOTS", name); }

RECT screenRectOf(HWND window, int margin = 0) {
  RECT r{};
  GetWindowRect(window, &r);
  InflateRect(&r, margin, margin);
  return r;
}

// A per-pixel-alpha picture (a layered window's frame or an animation step) shown with a
// constant alpha over a backdrop at (x, y): what a compositing desktop shows.
void blendOver(DibSurface& backdrop, const DibSurface& picture, int x, int y, int alpha) {
  BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(alpha), AC_SRC_ALPHA};
  GdiAlphaBlend(backdrop.dc(), x, y, picture.width(), picture.height(), picture.dc(), 0, 0, picture.width(),
                picture.height(), blend);
  GdiFlush();
}

// A plain desktop to show translucent pictures over.
DibSurface desktop(int width, int height) {
  DibSurface d(width, height);
  fillGradient(d.graphics(), rectF(0, 0, width + 1, height + 1), argb(rgb(58, 82, 110)), argb(rgb(142, 160, 176)), 2);
  GdipFlush(d.graphics(), Gdiplus::FlushIntentionSync);
  return d;
}

DibSurface copyOf(const DibSurface& s) {
  DibSurface c(s.width(), s.height());
  GdiFlush();
  std::copy(s.pixels(), s.pixels() + static_cast<std::ptrdiff_t>(s.width()) * s.height(), c.pixels());
  return c;
}

// --- The window ------------------------------------------------------------------------------

// Pictures in the sizes of the program's own: a frame with translucent edges, a translucent
// skin, the navigation strip, a tab's three faces and the home page's pictures.
struct LookPictures {
  std::string frame = test::readFixture("pictures/frame.png");
  std::string skin = test::readFixture("pictures/skin.png");
  std::string navStrip = test::gradientPicture(142, 471, rgb(40, 64, 112), rgb(22, 30, 56));
  std::string tabNormal = test::facePicture(124, 44, rgb(44, 70, 120), rgb(70, 100, 160));
  std::string tabHover = test::facePicture(124, 44, rgb(66, 104, 172), rgb(110, 150, 220));
  std::string tabSelected = test::facePicture(124, 44, rgb(53, 137, 221), rgb(200, 225, 250));
  std::string loading = test::facePicture(128, 128, rgb(53, 137, 221), rgb(250, 250, 250));
  std::string heroCaption = test::facePicture(28, 75, rgb(200, 150, 40), rgb(250, 220, 120));
  std::string heroPlaceholder = test::facePicture(70, 70, rgb(90, 110, 150), rgb(220, 224, 235));
  std::string latencyGreen = test::facePicture(16, 16, rgb(40, 200, 80), rgb(20, 120, 40));
};

const LookPictures& pictures() {
  static const LookPictures made;
  return made;
}

constexpr const char* kTabCaptions[] = {"首页", "游戏直播", "活动礼包", "更多数据"};

// The main window's frame picture as nine-grid without a frame of its own, a caption with
// icon, title and three caption buttons, the navigation strip with four tabs, the home page's
// panels with the loading picture and an animated picture, labels, and the translucent skin
// over everything but the caption.
struct MainLikeWindow {
  HWND hwnd = nullptr;
  HostWindow host;
  test::UiDriver ui{nullptr};
  ImageBox navPanel, pagePanel, banner, heroStrip, heroCaption, animated, latencyIcon, skin;
  ImageBox heroes[7];
  Button tabs[4];
  LabelControl heading, latency, status;

  MainLikeWindow() {
    TopWindowOptions w;
    w.x = 40;
    w.y = 30;
    w.width = kW;
    w.height = kH;
    w.style = WS_POPUP | WS_CLIPCHILDREN | WS_MAXIMIZEBOX | WS_MINIMIZEBOX;
    hwnd = createTopWindow(nullptr, "星河助手", w);
    HostOptions o;
    o.backgroundPicture = pictures().frame;
    o.styleFlags = kStyleCaptionIcon | kStyleTitle | kStyleClose | kStyleMaximise | kStyleMinimise;
    o.cornerStyle = kCornerNone;
    o.nineGridMargins = {44, 69, 62, 92};
    o.resizable = false;
    host.attach(hwnd, o);
    ui = test::UiDriver(hwnd);

    ImageBoxOptions stretched;
    navPanel.create(hwnd, rectF(1, 41, 142, 471), pictures().navStrip, stretched);
    for (int i = 0; i < 4; ++i) {
      ButtonOptions b;
      b.textColour = argb(rgb(255, 255, 255));
      b.textEffect = kEffectOutline;
      b.effectColour = argb(0, 50);
      tabs[i].create(&navPanel, 13, static_cast<float>(83 + 44 * i), 124, 44, kTabCaptions[i], b);
      tabs[i].iconGap(25);
      const LookPictures& p = pictures();
      if (i == 0) {
        tabs[i].stateImages(p.tabSelected, p.tabSelected, p.tabSelected);
      } else {
        tabs[i].stateImages(p.tabNormal, p.tabHover, p.tabSelected);
      }
    }
    tabs[1].tipText("正在直播的频道");
    tabs[3].disabled(true);

    ImageBoxOptions panel;
    panel.backgroundColour = argb(rgb(255, 255, 255), 10);
    panel.drawMode = kDrawCentred;
    pagePanel.create(hwnd, rectF(143, 41, 598, 472), "", panel);
    ImageBoxOptions bannerLook;
    bannerLook.playing = true;
    bannerLook.backgroundColour = argb(rgb(53, 137, 221), 50);
    bannerLook.drawMode = kDrawCentred;
    banner.create(&pagePanel, rectF(143, 41, 598, 250), pictures().loading, bannerLook);

    LabelOptions headingLook;
    headingLook.autoContrast = true;
    headingLook.fontSize = 14;
    headingLook.fontStyle = kFontBold;
    heading.create(&pagePanel, rectF(156, 300, 400, 24), "本周限免英雄已更新，快来看看吧", headingLook);

    ImageBoxOptions strip;
    strip.backgroundColour = argb(rgb(53, 137, 221), 50);
    heroStrip.create(&pagePanel, rectF(143, 436, 598, 76), "", strip);
    ImageBoxOptions centred;
    centred.drawMode = kDrawCentred;
    heroCaption.create(&heroStrip, rectF(156, 439, 28, 70), pictures().heroCaption, centred);
    const int xs[] = {194, 272, 350, 427, 504, 582, 660};
    for (int i = 0; i < 7; ++i) heroes[i].create(&heroStrip, rectF(xs[i], 439, 70, 70), pictures().heroPlaceholder);

    ImageBoxOptions icon;
    icon.drawMode = kDrawCentred;
    latencyIcon.create(hwnd, rectF(10, 521, 16, 16), pictures().latencyGreen, icon);
    LabelOptions green;
    green.textColour = argb(rgb(0, 255, 0));
    green.alignment = 0;
    green.textEffect = kEffectOutline;
    green.effectColour = argb(0, 50);
    latency.create(hwnd, rectF(26, 521, 100, 20), "36ms", green);
    // A small animated picture at its own size, blinking beside the delay.
    ImageBoxOptions playing;
    playing.playing = true;
    playing.fixZeroDelays = true;
    playing.drawMode = kDrawCentred;
    animated.create(hwnd, rectF(70, 523, 16, 16), test::readFixture("pictures/three_frames.gif"), playing);
    LabelOptions white;
    white.textColour = argb(rgb(255, 255, 255));
    white.alignment = 2;
    white.textEffect = kEffectOutline;
    white.effectColour = argb(0, 50);
    status.create(hwnd, rectF(300, 515, 438, 30), "Beta1.1.0820", white);

    skin.create(hwnd, rectF(1, 1, kW, kH), pictures().skin, stretched);
    skin.focusable(false);
    skin.disabled(true);
    // The caption stays above the skin.
    if (host.chrome().captionIcon()) host.chrome().captionIcon()->setZOrder(kZOrderTop);
    if (host.chrome().titleLabel()) host.chrome().titleLabel()->setZOrder(kZOrderTop);
    for (const auto& b : host.chrome().captionButtons()) b->setZOrder(kZOrderTop);

    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);
    ui.pump();
  }
  ~MainLikeWindow() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    ui.pump(10);
  }

  // The middle of a tab in window coordinates.
  POINT tabPoint(int i) const { return {13 + 90, 83 + 44 * i + 22}; }
  DibSurface onScreen(int margin = 0) const { return test::screenShot(screenRectOf(hwnd, margin)); }
};

bool differ(ColourWord a, ColourWord b) { return !test::sameColour(a, b, 6); }

ColourWord pixelOf(const DibSurface& s, int x, int y) {
  return s.pixels()[static_cast<std::size_t>(y) * s.width() + x];
}

TEST(WindowLookDemo, AMainLikeWindowInEveryLook) {
  MainLikeWindow w;
  const int firstFrame = w.animated.currentFrame();
  EXPECT_TRUE(w.ui.pumpUntil([&] { return w.animated.currentFrame() != firstFrame; }, 1000))
      << "the animated picture moves on to its next frame";

  // At rest.
  DibSurface rest = w.onScreen();
  writeShot(rest, "rest");
  const POINT live = w.tabPoint(1);
  const ColourWord liveAtRest = pixelOf(w.host.compositor().frame(), live.x - 60, live.y);

  // A tab hovered, with its tooltip after the tooltip's delay.
  w.ui.moveTo(live.x, live.y);
  ASSERT_TRUE(w.ui.pumpUntil([&] { return !w.tabs[1].inTransition(); }));
  EXPECT_EQ(w.tabs[1].state(), kButtonHover);
  w.ui.pumpUntil([&] { return IsWindowVisible(w.host.chrome().tooltipWindow()) != FALSE; }, 3000);
  EXPECT_TRUE(IsWindowVisible(w.host.chrome().tooltipWindow())) << "the tooltip shows after the delay";
  // The tooltip paints its text after it is shown: let it before the screen is read.
  UpdateWindow(w.host.chrome().tooltipWindow());
  w.ui.pumpFor(200);
  wchar_t tip[64] = {};
  GetWindowTextW(w.host.chrome().tooltipWindow(), tip, 64);
  EXPECT_STREQ(tip, L"正在直播的频道");
  RECT withTip = screenRectOf(w.hwnd);
  RECT tipRect{};
  GetWindowRect(w.host.chrome().tooltipWindow(), &tipRect);
  UnionRect(&withTip, &withTip, &tipRect);
  DibSurface hovered = test::screenShot(withTip);
  writeShot(hovered, "hovered");
  EXPECT_TRUE(differ(liveAtRest, pixelOf(w.host.compositor().frame(), live.x - 60, live.y)))
      << "a hovered tab shows its hover picture";

  // A tab pressed: the selected picture at once.
  const POINT activity = w.tabPoint(2);
  w.ui.moveTo(activity.x, activity.y);
  w.ui.pumpUntil([&] { return !w.tabs[2].inTransition(); });
  w.ui.press(activity.x, activity.y);
  EXPECT_EQ(w.tabs[2].state(), kButtonPressed);
  EXPECT_FALSE(w.tabs[2].inTransition());
  writeShot(w.onScreen(), "pressed");
  w.ui.release(activity.x, activity.y);
  w.ui.pumpUntil([&] { return !w.tabs[2].inTransition() && !w.tabs[1].inTransition(); });

  // Half-way through a hover cross-fade (frame 2 of 4), held there.
  w.ui.moveTo(w.tabPoint(0).x, w.tabPoint(0).y);
  w.ui.pumpUntil([&] { return !w.tabs[2].inTransition(); });
  w.ui.moveTo(activity.x, activity.y);
  ASSERT_TRUE(w.ui.pumpUntil([&] { return w.tabs[2].transitionFrame() == 2; }));
  KillTimer(w.hwnd, reinterpret_cast<UINT_PTR>(w.tabs[2].handle()) + 1);
  w.ui.pump();
  EXPECT_TRUE(w.tabs[2].inTransition());
  writeShot(w.onScreen(), "transition");
  w.tabs[2].transitionTick();
  w.tabs[2].transitionTick();
  w.ui.leave();

  // The open animation of style 7 half-way, over a desktop.
  std::vector<std::pair<int, int>> steps;  // step, alpha
  DibSurface half;
  w.host.setAnimationStepHook([&](HWND, const AnimationStep& s) {
    steps.emplace_back(s.step, s.alpha);
    if (s.step != 5) return;
    half = desktop(kW + 80, kH + 80);
    blendOver(half, *s.picture, 40, 40, s.alpha);
    EXPECT_EQ(alphaOf(pixelOf(*s.picture, 20, 20)), 0) << "the window has not grown to its corners yet";
    EXPECT_GT(alphaOf(pixelOf(*s.picture, kW / 2, kH / 2)), 200);
  });
  ShowWindow(w.hwnd, SW_HIDE);
  w.host.chrome().show(7, 400);
  EXPECT_EQ(steps.size(), 10u);
  EXPECT_TRUE(IsWindowVisible(w.hwnd));
  ASSERT_TRUE(half.valid());
  writeShot(half, "open_style7_half");
  w.host.setAnimationStepHook({});

  // A layered window with a rounded frame and its soft shadow, over the main window.
  TopWindowOptions dialogPlace;
  dialogPlace.x = 240;
  dialogPlace.y = 170;
  dialogPlace.width = 380;
  dialogPlace.height = 250;
  dialogPlace.style = WS_POPUP;
  HWND dialog = createTopWindow(w.hwnd, "关于星河助手", dialogPlace);
  HostWindow dialogHost;
  HostOptions layered;
  layered.layered = 255;
  layered.styleFlags = kStyleTitle | kStyleClose;
  layered.backgroundPicture = pictures().skin;
  layered.backgroundMode = 2;  // centred vertically, its edges fading into the theme colour
  layered.resizable = false;
  ASSERT_TRUE(dialogHost.attach(dialog, layered));
  LabelControl text;
  LabelOptions textLook;
  textLook.multiLine = true;
  textLook.autoContrast = true;
  textLook.textEffect = kEffectHalo;
  text.create(dialog, rectF(30, 50, 320, 80), "星河助手把每天要查的东西放在一个窗口里：活动、直播、新闻和本周限免英雄。", textLook);
  Button ok;
  ButtonOptions okLook;
  okLook.textColour = argb(rgb(255, 255, 255));
  okLook.textEffect = kEffectOutline;
  okLook.effectColour = argb(0, 50);
  ok.create(dialog, 236, 180, 124, 44, "确定", okLook);
  ok.iconGap(25);
  ok.stateImages(pictures().tabSelected, pictures().tabHover, pictures().tabSelected);
  SetWindowLongPtrW(dialog, GWL_STYLE, GetWindowLongPtrW(dialog, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_SYSMENU));
  // Without a compositing desktop the screen would show the shadow black: the main window is
  // taken before the dialog shows, and the dialog's frame blended over it.
  DibSurface over = copyOf(w.onScreen());
  ShowWindow(dialog, SW_SHOWNOACTIVATE);
  dialogHost.compositor().present();
  w.ui.pump();
  const DibSurface& dialogFrame = dialogHost.compositor().frame();
  // The shadow: translucent black outside the outline, nothing beyond it.
  const ColourWord shadow = pixelOf(dialogFrame, 4, 120);
  EXPECT_GT(alphaOf(shadow), 0);
  EXPECT_LT(alphaOf(shadow), 60);
  EXPECT_EQ(alphaOf(pixelOf(dialogFrame, 0, 120)), 0);
  EXPECT_GT(alphaOf(pixelOf(dialogFrame, 190, 120)), 250);
  blendOver(over, dialogFrame, 200, 140, 255);
  writeShot(over, "layered_shadow");
  writeShot(dialogFrame, "layered_frame");  // with its alpha, as the layered window hands it over
  DibSurface onDesktop = desktop(dialogFrame.width() + 80, dialogFrame.height() + 80);
  blendOver(onDesktop, dialogFrame, 40, 40, 255);
  writeShot(onDesktop, "layered_on_desktop");

  if (const char* hold = std::getenv("XH_UI_HOLD_MS")) w.ui.pumpFor(std::atoi(hold));
  DestroyWindow(dialog);
}

}  // namespace
}  // namespace xh
