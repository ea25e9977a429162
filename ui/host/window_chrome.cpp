// WindowChrome: background, fade-in, caption layout, tooltips, open and close animations.
//
//   Caption maker ........ setCaptionItemsMaker, windowTitleText
//   Background ........... borrowedBackground, rebuildBackground, makeClipRegion, paintPicture, applyWindowRegion,
//                          applyBlur
//   Fade-in .............. startFade, stopFade, fadeInTick
//   Caption .............. createCaptionItems, layoutCaption, titleChanged
//   Tooltips ............. createTooltip, destroyTooltip, controlGone, updateTooltip
//   Animations ........... show, runCloseAnimation, runAnimation, endAnimation
#include "ui/host/window_chrome.h"

#include <dwmapi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/host/control.h"
#include "ui/primitives/display_scale.h"
#include "ui/primitives/engine.h"
#include "ui/host/host_window.h"
#include "ui/primitives/input_args.h"
#include "ui/host/window_look.h"

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

constexpr UINT kFadeInterval = 50;  // ms
constexpr int kFadeStep = 51;       // alpha per tick: five ticks from the old frame to the new

constexpr float kCaptionRightMargin = 5, kCaptionRightMarginWithClose = 17;
constexpr float kTitleLeft = 28, kTitleLeftWithoutIcon = 11, kTitleTop = 10, kTitleHeight = 20;

constexpr int kTooltipMaxWidth = 1024;
constexpr int kTooltipFontPixels = 12;

CaptionItemsMaker& captionItemsMaker() {
  static CaptionItemsMaker maker;
  return maker;
}

void CALLBACK fadeTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  HostWindow* host = HostWindow::fromWindow(window);
  if (!host || reinterpret_cast<UINT_PTR>(host) != id) {
    KillTimer(window, id);
    return;
  }
  host->chrome().fadeInTick();
}

// A region of logical pixels in device pixels; the same region at a factor of 1.
GdiObject<HRGN> deviceRegion(GdiObject<HRGN> region, float scale) {
  if (!region || scale == 1) return region;
  const DWORD bytes = GetRegionData(region.get(), 0, nullptr);
  if (bytes == 0) return region;
  std::vector<std::uint8_t> data(bytes);
  if (GetRegionData(region.get(), bytes, reinterpret_cast<RGNDATA*>(data.data())) != bytes) return region;
  const XFORM scaling{scale, 0, 0, scale, 0, 0};
  HRGN scaled = ExtCreateRegion(&scaling, bytes, reinterpret_cast<const RGNDATA*>(data.data()));
  return scaled ? GdiObject<HRGN>(scaled) : std::move(region);
}

}  // namespace

void setCaptionItemsMaker(CaptionItemsMaker maker) { captionItemsMaker() = std::move(maker); }

std::wstring windowTitleText(HWND window) {
  std::wstring text(static_cast<std::size_t>(std::max(0, GetWindowTextLengthW(window))) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void WindowChrome::configure(const HostOptions& o) {
  cornerStyle_ = o.cornerStyle;
  backgroundMode_ = o.backgroundMode;
  fadeEdges_ = o.fadeEdges;
  nineGridMargins_ = o.nineGridMargins;
  backgroundSource_ = o.backgroundSource;
  blurBehind_ = o.blurBehind.value_or(engine().osMajorVersion == 6);
}

void WindowChrome::detach() {
  stopFade();
  destroyTooltip();
  caption_ = {};
  backgroundImage_.reset();
  animating_ = madeLayered_ = hasRegion_ = false;
  updatePresenter();
}

// A fade-in or an animation puts its own pictures on the screen until it ends.
void WindowChrome::updatePresenter() {
  compositor_.presenter(fading_ || animating_ ? Compositor::Presenter::kChrome : Compositor::Presenter::kCompositor);
}

// --- Background ------------------------------------------------------------------------------

std::optional<LentBackground> WindowChrome::borrowedBackground() const {
  HostWindow* source = HostWindow::fromWindow(backgroundSource_);
  if (!source || source == &host_) return std::nullopt;
  return source->chrome().lentBackground();
}

GpImage* WindowChrome::backgroundImage() const {
  if (const std::optional<LentBackground> lent = borrowedBackground()) return lent->picture;
  return backgroundImage_.get();
}

void WindowChrome::rebuildBackground(std::optional<std::string_view> picture,
                                     std::optional<RgbValue> themeColour, int presentMode, bool quiet) {
  HWND window = host_.window();
  if (!window || !compositor_.frame().valid()) return;
  if (const std::optional<LentBackground> lent = borrowedBackground()) {
    themeColour_ = lent->themeColour;
  } else if (picture) {
    backgroundImage_ = imageFromBytes(*picture);
    if (backgroundImage_) themeColour_ = averageColour(backgroundImage_.get());
  }
  if (themeColour && *themeColour != static_cast<RgbValue>(-1)) themeColour_ = *themeColour;
  if (presentMode == 1) startFade();

  const SIZE size = host_.size();
  GpGraphics* g = compositor_.frameGraphics();
  const RECT outline = windowOutline(size.cx, size.cy, IsZoomed(window) != FALSE);
  GdipResetClip(g);
  // Cleared in memory: GDI+ takes milliseconds to clear a whole frame.
  const DibSurface& frame = compositor_.frame();
  if (frame.pixels()) {
    std::memset(frame.pixels(), 0, static_cast<std::size_t>(frame.width()) * frame.height() * sizeof(std::uint32_t));
  } else {
    GdipGraphicsClear(g, argb(0, 0));
  }
  makeClipRegion(outline);
  // The clip is in device pixels, set before the drawing is scaled to them.
  if (GpRegion* clip = compositor_.clipRegion()) GdipSetClipRegion(g, clip, Gdiplus::CombineModeReplace);
  const float scale = host_.scale();
  if (scale != 1) GdipScaleWorldTransform(g, scale, scale, Gdiplus::MatrixOrderPrepend);
  paintPicture(g, backgroundImage());
  GdipResetClip(g);
  if (host_.hooks().background) host_.hooks().background(window, g, size.cx, size.cy);
  if (cornerStyle_ != kCornerNone) {
    const RECT visible = visibleBox(outline, cornerStyle_);
    drawWindowBorder(g, visible, cornerStyle_);
    if (host_.isLayered()) drawWindowShadow(g, visible, cornerStyle_);
  }
  if (scale != 1) GdipResetWorldTransform(g);
  applyWindowRegion(outline);

  compositor_.keepFrameAsBackground();
  if (!quiet) refreshStates(host_.firstControl());
  compositor_.recompose(rectF(0, 0, size.cx, size.cy), false);
  layoutCaption();
  applyBlur();
  if (presentMode == 1 && fading_) {
    SetTimer(window, reinterpret_cast<UINT_PTR>(&host_), kFadeInterval, fadeTimerProc);
  } else if (presentMode == 0 || presentMode == 1) {
    compositor_.present();
  }
}

// A rounded window composes inside its outline, so that nothing covers the corners.
void WindowChrome::makeClipRegion(const RECT& outline) {
  compositor_.setClipRegion(nullptr);
  if (!isRoundedCorner(cornerStyle_)) return;
  GdiObject<HRGN> region = deviceRegion(windowRegion(outline, cornerStyle_), host_.scale());
  GpRegion* clip = nullptr;
  if (region && GdipCreateRegionHrgn(region.get(), &clip) == Gdiplus::Ok) compositor_.setClipRegion(RegionPtr(clip));
}

//   corner style   picture                                      no picture
//   1 (none)       nine-grid with the margins, or natural size  theme colour
//   others         theme colour, then mode 1 stretched,         theme colour
//                  2 centred vertically, 0 natural at top-left,
//                  the edges of 2 and 0 fading into the colour
void WindowChrome::paintPicture(GpGraphics* g, GpImage* image) {
  const RectF whole = rectF(0, 0, host_.size().cx, host_.size().cy);
  if (image && cornerStyle_ == kCornerNone) {
    // The frame was just cleared, and a window without corners composes without a clip.
    drawNineGridFromRect(g, image, whole, nineGridMargins_, &compositor_.frame());
    return;
  }
  // One pixel beyond every edge: no edge pixel is left half covered; the clip keeps the shape.
  if (auto brush = solidBrush(argb(themeColour_))) {
    GdipFillRectangle(g, brush.get(), -1, -1, whole.width + 2, whole.height + 2);
  }
  if (!image) return;
  const auto w = static_cast<float>(imageWidth(image)), h = static_cast<float>(imageHeight(image));
  switch (backgroundMode_) {
    case 1:
      drawImage(g, image, whole);
      return;
    case 2: {
      const RectF picture{0, std::round((whole.height - h) / 2), w, h};
      drawImageNatural(g, image, picture, false);
      if (fadeEdges_) fadePictureEdges(g, picture, themeColour_, kEdgeLeft | kEdgeTop | kEdgeRight | kEdgeBottom);
      return;
    }
    default: {
      const RectF picture{0, 0, w, h};
      drawImageNatural(g, image, picture, false);
      if (fadeEdges_) fadePictureEdges(g, picture, themeColour_, kEdgeRight | kEdgeBottom);
      return;
    }
  }
}

// An ordinary window is cut to its outline; a layered one shows its shadow instead, and a
// window without a frame is all picture.
void WindowChrome::applyWindowRegion(const RECT& outline) {
  HWND window = host_.window();
  if (!host_.isLayered() && cornerStyle_ != kCornerNone) {
    GdiObject<HRGN> region = deviceRegion(windowRegion(outline, cornerStyle_), host_.scale());
    // The window owns the region once it has taken it.
    if (region && SetWindowRgn(window, region.get(), IsWindowVisible(window))) region.release();
    hasRegion_ = true;
  } else if (hasRegion_) {
    SetWindowRgn(window, nullptr, IsWindowVisible(window));
    hasRegion_ = false;
  }
}

// Glass behind the window only exists on the desktops of Windows Vista and 7.
void WindowChrome::applyBlur() {
  if (!blurBehind_ || engine().osMajorVersion != 6 || !host_.isLayered() || cornerStyle_ == kCornerNone) return;
  BOOL composition = FALSE;
  if (FAILED(DwmIsCompositionEnabled(&composition)) || !composition) return;
  const SIZE size = host_.size();
  GdiObject<HRGN> region(CreateRoundRectRgn(6, 6, size.cx - 5, size.cy - 5, 6, 6));
  DWM_BLURBEHIND blur{};
  blur.dwFlags = DWM_BB_ENABLE | DWM_BB_BLURREGION;
  blur.fEnable = TRUE;
  blur.hRgnBlur = region.get();
  DwmEnableBlurBehindWindow(host_.window(), &blur);
}

void WindowChrome::refreshStates(Control* first) {
  for (Control* c = first; c; c = c->nextSibling()) {
    if (!c->visible()) continue;
    fireEvent(c, kEventRefreshState);
    refreshStates(c->firstChild());
  }
}

int WindowChrome::cornerStyle(int value) {
  if (value == cornerStyle_) return cornerStyle_;
  cornerStyle_ = value;
  rebuildBackground(std::nullopt, std::nullopt, 0, true);
  return cornerStyle_;
}

// --- Fade-in ---------------------------------------------------------------------------------
// The picture on the screen is kept as the fade's start; until the fade ends the timer alone
// presents, each time the new frame (with whatever changed meanwhile) over that start.

void WindowChrome::startFade() {
  const SIZE size = host_.deviceSize();
  const DibSurface& frame = compositor_.frame();
  GdipFlush(compositor_.frameGraphics(), Gdiplus::FlushIntentionSync);
  GdiFlush();
  const DibSurface& onScreen = fading_ && fadeShown_.valid() ? fadeShown_ : frame;
  DibSurface from(size.cx, size.cy);
  if (!from.valid() || onScreen.width() != size.cx || onScreen.height() != size.cy) return;
  const std::size_t count = static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy);
  std::copy(onScreen.pixels(), onScreen.pixels() + count, from.pixels());
  fadeFrom_ = std::move(from);
  if (!fadeShown_.valid() || fadeShown_.width() != size.cx || fadeShown_.height() != size.cy) {
    fadeShown_ = DibSurface(size.cx, size.cy);
  }
  if (!fadeShown_.valid()) {
    fadeFrom_ = DibSurface();
    return;
  }
  std::copy(fadeFrom_.pixels(), fadeFrom_.pixels() + count, fadeShown_.pixels());
  fadeAlpha_ = 0;
  fading_ = true;
  updatePresenter();
}

void WindowChrome::stopFade() {
  if (host_.window()) KillTimer(host_.window(), reinterpret_cast<UINT_PTR>(&host_));
  fading_ = false;
  fadeAlpha_ = 255;
  fadeFrom_ = DibSurface();
  fadeShown_ = DibSurface();
  updatePresenter();
}

void WindowChrome::fadeInTick() {
  HWND window = host_.window();
  if (!window) return;
  if (!fading_) {
    KillTimer(window, reinterpret_cast<UINT_PTR>(&host_));
    return;
  }
  fadeAlpha_ = std::min(255, fadeAlpha_ + kFadeStep);
  if (fadeAlpha_ >= 255) {
    stopFade();
    compositor_.present();
    return;
  }
  const SIZE size = host_.deviceSize();
  const std::size_t count = static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy);
  std::copy(fadeFrom_.pixels(), fadeFrom_.pixels() + count, fadeShown_.pixels());
  GdipFlush(compositor_.frameGraphics(), Gdiplus::FlushIntentionSync);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(fadeAlpha_), AC_SRC_ALPHA};
  GdiAlphaBlend(fadeShown_.dc(), 0, 0, size.cx, size.cy, compositor_.frame().dc(), 0, 0, size.cx, size.cy, blend);
  compositor_.presentSurface(fadeShown_);
}

// --- Caption ---------------------------------------------------------------------------------

// Made while the host is suspended, so none of them is composed before the background exists.
void WindowChrome::createCaptionItems() {
  if (captionItemsMaker()) caption_ = captionItemsMaker()(host_.window(), host_.styleFlags());
}

void WindowChrome::titleChanged() {
  if (caption_.titleControl && caption_.titleControl->created() && caption_.setTitle) {
    caption_.setTitle(windowTitleText(host_.window()));
  }
}

void WindowChrome::layoutCaption() {
  if (!host_.window()) return;
  const int styleFlags = host_.styleFlags();
  float x = static_cast<float>(host_.size().cx) -
            ((styleFlags & kStyleClose) ? kCaptionRightMarginWithClose : kCaptionRightMargin);
  for (Control* button : caption_.buttonControls) {
    if (!button->created()) continue;
    x -= kCaptionButtonStep;
    button->move(x, kCaptionButtonTop);
  }
  if (Control* title = caption_.titleControl; title && title->created()) {
    const float left = (styleFlags & kStyleCaptionIcon) ? kTitleLeft : kTitleLeftWithoutIcon;
    title->move(left, kTitleTop, std::max(0.0f, x - left), kTitleHeight);
  }
}

// --- Tooltips --------------------------------------------------------------------------------

void WindowChrome::createTooltip() {
  static const bool commonControls = [] {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
    return InitCommonControlsEx(&icc) != FALSE;
  }();
  (void)commonControls;
  HWND window = host_.window();
  tooltipWindow_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
  if (!tooltipWindow_) return;
  SetWindowPos(tooltipWindow_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageW(tooltipWindow_, TTM_SETMAXTIPWIDTH, 0, kTooltipMaxWidth);
  // The tip in the engine's own face and size, like every other text of the window; the
  // system's tooltip font need not have the Chinese characters at all.
  LOGFONTW face{};
  face.lfHeight = -toDevicePixels(kTooltipFontPixels, host_.scale());
  face.lfCharSet = DEFAULT_CHARSET;
  face.lfQuality = ANTIALIASED_QUALITY;
  const std::wstring family = widen(fontFamilyName(engine().defaultFont.get()));
  family.copy(face.lfFaceName, LF_FACESIZE - 1);
  tooltipFont_.reset(CreateFontIndirectW(&face));
  if (tooltipFont_) SendMessageW(tooltipWindow_, WM_SETFONT, reinterpret_cast<WPARAM>(tooltipFont_.get()), FALSE);
  toolInfo_ = {};
  toolInfo_.cbSize = TTTOOLINFOW_V2_SIZE;
  // No TTF_SUBCLASS: the host relays the mouse itself (relayMouse). A tooltip's subclass of the
  // window, removed while the window is being destroyed, left its bookkeeping behind each time.
  toolInfo_.uFlags = 0;
  toolInfo_.hwnd = window;
}

void WindowChrome::scaleChanged() {
  if (!tooltipWindow_) return;
  // The tip's font at the new factor; the tool's rectangle with it.
  Control* control = toolControl_;
  destroyTooltip();
  createTooltip();
  if (control) updateTooltip(control);
}

void WindowChrome::relayMouse(UINT message, WPARAM wparam, LPARAM lparam) {
  if (!tooltipWindow_ || !toolControl_) return;
  MSG msg{host_.window(), message, wparam, lparam, static_cast<DWORD>(GetMessageTime()), {}};
  const MouseAt at(static_cast<std::intptr_t>(GetMessagePos()));
  msg.pt = {at.x, at.y};
  SendMessageW(tooltipWindow_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

void WindowChrome::destroyTooltip() {
  if (!tooltipWindow_) return;
  SendMessageW(tooltipWindow_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&toolInfo_));
  DestroyWindow(tooltipWindow_);
  tooltipWindow_ = nullptr;
  tooltipFont_.reset();
  toolControl_ = nullptr;
  toolText_.clear();
}

// A tip left behind would keep showing over the place the control no longer shows.
void WindowChrome::controlGone(Control* control) {
  if (toolControl_ == control) updateTooltip(nullptr);
}

void WindowChrome::updateTooltip(Control* control, std::optional<std::string> text) {
  if (!tooltipWindow_) return;
  SendMessageW(tooltipWindow_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&toolInfo_));
  toolControl_ = nullptr;
  if (!host_.owns(control)) return;
  toolText_ = widen(text ? *text : control->tipText());
  if (toolText_.empty()) return;
  const RectF r = host_.toDevice(control->bounds());
  toolInfo_.rect = {static_cast<LONG>(std::floor(r.x)), static_cast<LONG>(std::floor(r.y)),
                    static_cast<LONG>(std::ceil(r.right())), static_cast<LONG>(std::ceil(r.bottom()))};
  toolInfo_.lpszText = toolText_.data();
  const auto info = reinterpret_cast<LPARAM>(&toolInfo_);
  SendMessageW(tooltipWindow_, TTM_ADDTOOLW, 0, info);
  SendMessageW(tooltipWindow_, TTM_NEWTOOLRECTW, 0, info);
  SendMessageW(tooltipWindow_, TTM_UPDATETIPTEXTW, 0, info);
  toolControl_ = control;
}

// --- Animations ------------------------------------------------------------------------------
// Each step is drawn from the composed frame into a buffer of its own and put on the screen as
// a layered window (an ordinary window is layered for the time of the animation). The host is
// suspended meanwhile: messages are still handled between the steps, the mouse is ignored,
// and every area asked to be redrawn is composed when the animation ends.

void WindowChrome::show(int style, int duration) {
  HWND window = host_.window();
  if (!window) return;
  const AnimationPlan plan = openAnimationPlan(style, duration);
  const bool animated = runAnimation(false, style, plan.steps, plan.intervalMs);
  if (!host_.window()) return;
  if (animated) endAnimation();
  ShowWindow(window, SW_SHOWNORMAL);
  compositor_.present();
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  applyBlur();
}

// A window that cannot be seen closes without one.
bool WindowChrome::runCloseAnimation() {
  HWND window = host_.window();
  if (!window || !IsWindowVisible(window) || IsIconic(window)) return false;
  const AnimationPlan plan = closeAnimationPlan(closeAnimation_);
  return runAnimation(true, closeAnimation_, plan.steps, plan.intervalMs);
}

int WindowChrome::closeAnimation(int style) {
  closeAnimation_ = style;
  return closeAnimation_;
}

bool WindowChrome::runAnimation(bool closing, int style, int steps, int intervalMs) {
  HWND window = host_.window();
  if (!window || animating_ || steps <= 0 || !compositor_.frame().valid()) return false;
  DibSurface picture(host_.deviceSize().cx, host_.deviceSize().cy);
  if (!picture.valid()) return false;
  animating_ = true;
  updatePresenter();
  compositor_.suspend();
  stopFade();
  madeLayered_ = !host_.isLayered();
  if (madeLayered_) {
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
  }
  GdipFlush(compositor_.frameGraphics(), Gdiplus::FlushIntentionSync);
  for (int step = 1; step <= steps; ++step) {
    const int alpha = drawAnimationStep(compositor_.frame(), picture, closing, style, step, steps);
    compositor_.presentSurface(picture, alpha);
    if (!closing && step == 1 && !IsWindowVisible(window)) ShowWindow(window, SW_SHOWNOACTIVATE);
    if (host_.hooks().animationStep) {
      host_.hooks().animationStep(window, AnimationStep{closing, style, step, steps, alpha, &picture});
    }
    if (host_.window() != window || !pumpDuringAnimation(intervalMs)) break;
  }
  // Destroyed meanwhile: the detach has already put everything back.
  if (host_.window() != window) return false;
  animating_ = false;
  updatePresenter();
  return true;
}

// The window back to its own kind, the suspension over (composing what was asked for
// meanwhile), and the real frame in place of the last step.
void WindowChrome::endAnimation() {
  HWND window = host_.window();
  if (madeLayered_) {
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    madeLayered_ = false;
  }
  compositor_.resume();
  if (host_.isLayered()) compositor_.present();
}

// False when the window went away or the application is quitting (the quit stays queued).
bool WindowChrome::pumpDuringAnimation(int ms) {
  HWND window = host_.window();
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      if (host_.window() != window) return false;
    }
    const DWORD spent = GetTickCount() - start;
    if (spent >= static_cast<DWORD>(std::max(0, ms))) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(ms) - spent, QS_ALLINPUT);
  }
}

}  // namespace xh
