#pragma once
// WindowChrome: what a host window looks like around its controls. It builds the background
// (picture or theme colour, border, region or shadow), fades a new background in, lays out the
// caption items, keeps the tooltip following the hovered control, and runs the open and close
// animations.
//
//   Background ...... rebuildBackground, backgroundImage, themeColour, cornerStyle
//   Fade-in ......... fadeInTick, fading, fadeAlpha
//   Caption ......... createCaptionItems, layoutCaption, titleChanged
//   Tooltips ........ createTooltip, updateTooltip, controlGone, destroyTooltip
//   Animations ...... show (open), runCloseAnimation, endAnimation
//
// While a fade-in or an animation runs, the chrome puts its own pictures on the screen: it
// tells the compositor so (Compositor::presenter).
//
// The caption items are controls of a higher layer (an image box, a label, caption buttons):
// the chrome gets them from a maker that layer installs (setCaptionItemsMaker), and lays them
// out as plain controls.
#include "ui/host/compositor.h"
#include "ui/primitives/drawing.h"
#include "ui/host/host_types.h"

#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xh {

class CaptionButton;
class Control;
class HostWindow;
class ImageBox;
class LabelControl;

// Caption geometry shared by the maker (creation), the chrome (layout) and the buttons' sprites:
// buttons at y 7, right to left. The step is an ordinary button's width, and the layout moves
// every button, the close button too, by it.
inline constexpr float kCaptionButtonTop = 7, kCaptionButtonHeight = 19;
inline constexpr float kCaptionButtonStep = 28, kCloseButtonWidth = 39;

// The caption items of one window, each as the control the chrome lays out and as its own
// class for callers that want it.
struct CaptionItems {
  std::vector<std::unique_ptr<Control>> owned;  // every item; destroyed with the chrome
  Control* iconControl = nullptr;
  ImageBox* icon = nullptr;
  Control* titleControl = nullptr;
  LabelControl* title = nullptr;
  std::vector<Control*> buttonControls;  // right to left
  std::vector<CaptionButton*> buttons;
  std::function<void(const std::wstring&)> setTitle;  // shows the window's new text
};
// Makes the items asked for by the style flags on the window's host.
using CaptionItemsMaker = std::function<CaptionItems(HWND window, int styleFlags)>;
// Installed once at start by the layer that has the caption controls; without one a window
// gets no caption items.
void setCaptionItemsMaker(CaptionItemsMaker maker);
// The window's text, for its title.
std::wstring windowTitleText(HWND window);

// What a window lends the windows that take their background from it
// (HostOptions::backgroundSource): its own picture and theme colour.
struct LentBackground {
  GpImage* picture = nullptr;
  RgbValue themeColour = 0;
};

class WindowChrome {
 public:
  WindowChrome(HostWindow& host, Compositor& compositor) : host_(host), compositor_(compositor) {}
  WindowChrome(const WindowChrome&) = delete;
  WindowChrome& operator=(const WindowChrome&) = delete;

  // The look options of attach.
  void configure(const HostOptions& options);
  // Everything made for the window goes: tooltip, fade, caption items, picture, region flag.
  void detach();

  // --- Background ------------------------------------------------------------------------------

  // Builds the background (picture or theme colour, border, region or shadow) and composes the
  // controls over it. A given picture replaces the window's and gives the theme colour its
  // average colour; a given theme colour other than -1 replaces that. presentMode 0 presents
  // the whole frame, 1 fades it in, -1 neither. Unless quiet, every visible control is first
  // asked to refresh its state picture.
  void rebuildBackground(std::optional<std::string_view> picture, std::optional<RgbValue> themeColour,
                         int presentMode, bool quiet);
  // The picture in use: this host's own or the one lent by the background source.
  GpImage* backgroundImage() const;
  RgbValue themeColour() const { return themeColour_; }
  int cornerStyle() const { return cornerStyle_; }
  // A change rebuilds the background and presents it.
  int cornerStyle(int value);
  int backgroundMode() const { return backgroundMode_; }
  bool fadeEdges() const { return fadeEdges_; }
  bool blurBehind() const { return blurBehind_; }
  const RECT& nineGridMargins() const { return nineGridMargins_; }
  void applyBlur();
  LentBackground lentBackground() const { return {backgroundImage_.get(), themeColour_}; }

  // --- Fade-in ---------------------------------------------------------------------------------

  // One step of the fade-in (every 50 ms): 51 more alpha for the new frame over the old one.
  void fadeInTick();
  void stopFade();
  bool fading() const { return fading_; }
  // The alpha of the running fade-in, 255 when none runs.
  int fadeAlpha() const { return fading_ ? fadeAlpha_ : 255; }
  // What the screen shows instead of the frame while a fade-in runs, else nullptr.
  const DibSurface* shownInstead() const { return fading_ && fadeShown_.valid() ? &fadeShown_ : nullptr; }

  // --- Caption ---------------------------------------------------------------------------------

  void createCaptionItems();
  // Caption buttons right to left from the right edge, the title label between the icon and
  // the last caption button.
  void layoutCaption();
  void titleChanged();
  // The caption items made at attach for the style flags (empty or nullptr when not asked for).
  const std::vector<CaptionButton*>& captionButtons() const { return caption_.buttons; }
  int captionButtonCount() const { return static_cast<int>(caption_.buttonControls.size()); }
  ImageBox* captionIcon() const { return caption_.icon; }
  LabelControl* titleLabel() const { return caption_.title; }
  Control* titleControl() const { return caption_.titleControl; }

  // --- Tooltips --------------------------------------------------------------------------------

  void createTooltip();
  void destroyTooltip();
  // The tooltip follows `control`: its rectangle with `text` (default the control's tip text);
  // an empty text removes the tool.
  void updateTooltip(Control* control, std::optional<std::string> text = std::nullopt);
  // Shows the mouse message to the tooltip, which times its appearing and hiding by them.
  void relayMouse(UINT message, WPARAM wparam, LPARAM lparam);
  // The host's factor changed: the tip's font and rectangle follow it.
  void scaleChanged();
  // The control was hidden or destroyed: its tip goes with it.
  void controlGone(Control* control);
  HWND tooltipWindow() const { return tooltipWindow_; }
  Control* tooltipControl() const { return toolControl_; }

  // --- Animations ------------------------------------------------------------------------------

  // Shows the window with an open animation of 10 steps over `duration` ms (style 0: none),
  // then shows it normally and redraws it.
  void show(int style, int duration = 200);
  // Answers whether an animation ran (the caller hides the window, then ends it).
  bool runCloseAnimation();
  void endAnimation();
  bool animating() const { return animating_; }
  // The style of the animation run on WM_CLOSE (0 none).
  int closeAnimation() const { return closeAnimation_; }
  int closeAnimation(int style);

 private:
  // The background source's picture and colour; none when this window has no other source.
  std::optional<LentBackground> borrowedBackground() const;
  void updatePresenter();
  void makeClipRegion(const RECT& outline);
  void paintPicture(GpGraphics* g, GpImage* image);
  void applyWindowRegion(const RECT& outline);
  void refreshStates(Control* first);
  void startFade();
  bool runAnimation(bool closing, int style, int steps, int intervalMs);
  bool pumpDuringAnimation(int ms);

  HostWindow& host_;
  Compositor& compositor_;
  HWND backgroundSource_ = nullptr;
  OwnedImage backgroundImage_;
  RgbValue themeColour_ = 0;
  int cornerStyle_ = 7;
  int backgroundMode_ = 0;
  bool fadeEdges_ = true;
  bool blurBehind_ = false;
  RECT nineGridMargins_{};
  bool hasRegion_ = false;  // this host set a window region

  CaptionItems caption_;

  HWND tooltipWindow_ = nullptr;
  TTTOOLINFOW toolInfo_{};
  std::wstring toolText_;
  GdiObject<HFONT> tooltipFont_;
  Control* toolControl_ = nullptr;  // the control the tooltip tool stands for

  // Fade-in: the picture shown when it started, the blend on the screen, the new frame's alpha.
  DibSurface fadeFrom_;
  DibSurface fadeShown_;
  int fadeAlpha_ = 255;
  bool fading_ = false;

  bool animating_ = false;
  bool madeLayered_ = false;  // an ordinary window made layered for its animation
  int closeAnimation_ = 0;
};

}  // namespace xh
