// CaptionButton: sprites, the event procedure and the window commands.
#include "ui/controls/caption_button.h"

#include "ui/primitives/drawing.h"
#include "ui/host/window_chrome.h"
#include "ui/primitives/engine.h"

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

// Frame counts are in units of this interval, so a hover fade takes about 180 ms and a leave fade
// about 240 ms.
constexpr int kTransitionInterval = 60;  // ms
constexpr int kHoverFrames = 3;
constexpr int kLeaveFrames = 4;

constexpr float kSpriteTop = 2, kSpriteHeight = 19;

// One face of the strip: the `x` entries are indexed by CaptionButtonState.
struct SpriteRow {
  int kind;
  bool restore;  // the maximise kind while the window is maximised
  float x[3];    // normal, hover, pressed
};

// Looked up by kind plus the restore flag; for example, maximise with the window maximised and in
// hover gives x 236.
constexpr SpriteRow kSprites[] = {
    {kCaptionClose, false, {0, 40, 80}},          {kCaptionMaximise, false, {120, 149, 178}},
    {kCaptionMaximise, true, {207, 236, 265}},    {kCaptionMinimise, false, {294, 323, 352}},
    {kCaptionMenu, false, {381, 410, 439}},       {kCaptionSkin, false, {468, 497, 526}},
    {kCaptionSettings, false, {555, 584, 613}},   {kCaptionHelp, false, {642, 671, 700}},
};

}  // namespace

// The kind is known before the base sends the first paint.
Control* CaptionButton::create(ControlParent parent, float x, float y, float width, float height, int kind,
                               bool visible) {
  // A second call returns the existing control and leaves its kind unchanged.
  if (created()) return handle();
  buttonKind_ = kind;
  paintedState_ = kCaptionNormal;
  ControlOptions o;
  o.visible = visible;
  o.focusable = false;
  o.focusPolicy = kFocusClickOnly;
  o.transitionInterval = kTransitionInterval;
  Control* made = Control::create(parent, {x, y, width, height}, kKindCaptionButton, o);
  // With kind 0, spriteRect finds no row and runCommand does nothing.
  if (!made) buttonKind_ = 0;
  return made;
}

RectF CaptionButton::spriteRect(int kind, int state, bool maximised) {
  if (state == 3 || state == -1) state = kCaptionNormal;
  // Bounds `state` before it indexes `row.x[state]`.
  if (state < kCaptionNormal || state > kCaptionPressed) return {};
  const bool restore = kind == kCaptionMaximise && maximised;
  for (const SpriteRow& row : kSprites) {
    if (row.kind != kind || row.restore != restore) continue;
    // For example, minimise pressed gives {352, 2, kCaptionButtonStep, 19}.
    return {row.x[state], kSpriteTop, kind == kCaptionClose ? kCloseButtonWidth : kCaptionButtonStep, kSpriteHeight};
  }
  return {};
}

void CaptionButton::paintButton(int state, bool force, int frames) {
  // The paint event and a move of a maximise button pass `force`, because the state they paint may
  // already be recorded.
  if (state == paintedState_ && !force) return;
  transitionFrames(frames);
  {
    PaintScope paint(this);
    // Returning before `paintedState_` is updated means a later unforced request for this state
    // still paints.
    if (!paint) return;
    // Maximised or not is asked of the window now: the glyph follows the window.
    const RectF sprite = spriteRect(buttonKind_, state, IsZoomed(hostWindow()) != FALSE);
    GpImage* strip = engine().iconStrip.get();
    // An unknown kind yields an empty rect, so nothing is drawn, yet the state is still recorded
    // below.
    if (strip && sprite.width > 0) drawImageRect(paint.graphics(), strip, paint.surfaceRect(), sprite);
  }
  paintedState_ = state;
}

void CaptionButton::runCommand() {
  HWND window = hostWindow();
  switch (buttonKind_) {
    case kCaptionClose:
      PostMessageW(window, WM_CLOSE, 0, 0);
      break;
    case kCaptionMaximise:
      // The command is posted, so the window acts only after this event returns.
      PostMessageW(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, 0);
      break;
    case kCaptionMinimise:
      // Skipped when the window is already minimised.
      if (!IsIconic(window)) PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      break;
    default:
      break;  // the owner's click handler acts
  }
}

LRESULT CaptionButton::handleEvent(int event, WPARAM wparam, LPARAM lparam) {
  switch (event) {
    case kEventDestroying:
      buttonKind_ = 0;
      paintedState_ = kCaptionNormal;
      break;
    case kEventPaint:
      paintButton(kCaptionNormal, true, 0);
      break;
    case kEventLeftDown:
      // Press and release use zero frames, so their sprites change at once.
      paintButton(kCaptionPressed, false, 0);
      break;
    case kEventLeftUp:
      paintButton(kCaptionHover, false, 0);
      break;
    case kEventMouseEnter:
      paintButton(kCaptionHover, false, kHoverFrames);
      break;
    case kEventMouseLeave:
      paintButton(kCaptionNormal, false, kLeaveFrames);
      break;
    case kEventClick:
      // A disabled button still changes sprites but runs no command.
      if (!disabled()) runCommand();
      break;
    case kEventTakePress:
      return 0;  // takes the capture although it is not focusable
    case kEventMoved:
      // The glyph depends on whether the window is maximised, so a move repaints it even though
      // the state is unchanged.
      if (buttonKind_ == kCaptionMaximise) paintButton(kCaptionNormal, true, 0);
      break;
    default:
      break;
  }
  // Every other event falls through to default handling; only kEventTakePress returns 0.
  return kDefaultHandling;
}

}  // namespace xh
