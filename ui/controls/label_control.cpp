// LabelControl: creation, text changes with their transition, the accessors, the event
// procedure, measuring and painting.
//
//   Creation ............... create
//   Text ................... labelText, labelTextBytes, setText, measureLabel
//   Accessors .............. colours, gradient, alignment, effect, border, autoContrast
//   Font and format ........ fontFamily, fontStyle, fontSize, font, stringFormat, alignment,
//                            trimming, formatFlags, multiLine
//   Events and painting .... handleEvent, paint
#include "ui/controls/label_control.h"

#include <cmath>

#include "ui/host/accessibility.h"
#include "ui/host/host_window.h"

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

// The text area is kept this many pixels inside each edge of the label; a 100 x 30 label draws its
// text in {2, 2, 96, 26}.
constexpr int kTextInset = 2;

// Builds the format with the flag set of the chosen layout and no hotkey-prefix handling. If
// creation fails, the format is released, and the alignment, trimming and flags setters then do
// nothing.
void makeFormat(TextFormat& format, bool multiLine) {
  if (!format.create(multiLine ? LabelControl::kMultiLineFlags : LabelControl::kSingleLineFlags, LANG_NEUTRAL)) {
    format.release();
    return;
  }
  format.hotkeyPrefix(Gdiplus::HotkeyPrefixNone);
}

}  // namespace

// --- Creation --------------------------------------------------------------------------------

Control* LabelControl::create(ControlParent parent, const RectF& rect, std::string_view text,
                              const LabelOptions& o) {
  // A second create answers the existing handle and leaves every option as it was.
  if (created()) return handle();
  text_ = widen(text);
  textColour_ = o.textColour;
  gradientMode_ = o.gradientMode;
  startColour_ = o.startColour;
  endColour_ = o.endColour;
  multiLine_ = o.multiLine;
  autoContrast_ = o.autoContrast;
  textEffect_ = o.textEffect;
  effectColour_ = o.effectColour;
  border_ = o.border;
  verticalAlign_ = kAlignMiddle;
  transitionPending_ = false;
  pendingInterval_ = pendingFrames_ = 0;
  // Font and format are set up before the base control is created. If that creation fails, both
  // are released below.
  font_.choose(o.fontFamily, o.fontSize, o.fontStyle);
  makeFormat(format_, multiLine_);
  if (o.alignment) format_.alignment(*o.alignment);
  if (o.trimming) format_.trimming(*o.trimming);
  ControlOptions base;
  base.visible = o.visible;
  base.focusable = false;
  Control* made = Control::create(parent, rect, kKindLabel, base);
  if (!made) {
    font_.release();
    format_.release();
  }
  return made;
}

// --- Text ------------------------------------------------------------------------------------

std::string LabelControl::labelText() const { return narrow(text_); }

// The text arrives narrow, is kept widened, and the answer is narrowed back from what is stored.
std::string LabelControl::labelText(std::string_view text, std::optional<TextTransition> transition) {
  setText(widen(text), transition);
  return labelText();
}

const std::wstring& LabelControl::labelTextBytes(std::wstring_view text,
                                                 std::optional<TextTransition> transition) {
  setText(std::wstring(text), transition);
  return text_;
}

// With a transition, the text is replaced even when it is unchanged, so the transition runs again.
// Without one, any pending transition is dropped, and the same text returns early with no
// measuring, repaint or reader notice.
void LabelControl::setText(std::wstring text, const std::optional<TextTransition>& transition) {
  if (transition) {
    transitionPending_ = true;
    transitionDirection(transition->direction);
    pendingFrames_ = transition->frames;
    pendingInterval_ = transition->interval;
  } else {
    transitionPending_ = false;
    if (text == text_) return;
  }
  text_ = std::move(text);
  measureLabel();
  repaint();
  notifyNameChange(*this);
}

float LabelControl::fontHeight() const {
  float height = 0;
  // Stays 0 when there is no font; the height is measured against the surface's graphics.
  if (GpFont* f = font()) GdipGetFontHeight(f, surfaceGraphics(), &height);
  return height;
}

void LabelControl::measureLabel() {
  // Zeroed first, so empty text or a missing surface leaves a measured size of 0 x 0.
  textWidth_ = textHeight_ = 0;
  GpGraphics* g = surfaceGraphics();
  if (!g || text_.empty()) return;
  // A single line is measured in a box as wide as the label and one line high; wrapped text
  // without a box.
  const RectF layout = multiLine_ ? RectF{} : RectF{0, 0, width(), fontHeight()};
  RectF box;
  if (!measureText(g, std::wstring_view(text_), font(), layout, format_.nativeFormat(), &box)) return;
  // Rounded to whole pixels, e.g. a measured 57.6 x 15.4 becomes 58 x 15.
  textWidth_ = static_cast<int>(std::lround(box.width));
  textHeight_ = static_cast<int>(std::lround(box.height));
}

// --- Accessors -------------------------------------------------------------------------------

namespace {

// Stores a changed value and repaints; answers the current value.
template <class T>
T setAndRepaint(Control& control, T& field, T value, bool redraw) {
  // An equal value answers at once without a repaint. A changed value with redraw false is stored
  // but not drawn until the next paint.
  if (field == value) return field;
  field = value;
  if (redraw) control.repaint();
  return field;
}

}  // namespace

ColourWord LabelControl::textColour(ColourWord colour, bool redraw) {
  return setAndRepaint(*this, textColour_, colour, redraw);
}

ColourWord LabelControl::effectColour(ColourWord colour, bool redraw) {
  return setAndRepaint(*this, effectColour_, colour, redraw);
}

ColourWord LabelControl::startColour(ColourWord colour, bool redraw) {
  return setAndRepaint(*this, startColour_, colour, redraw);
}

ColourWord LabelControl::endColour(ColourWord colour, bool redraw) {
  return setAndRepaint(*this, endColour_, colour, redraw);
}

int LabelControl::gradientMode(int mode, bool redraw) { return setAndRepaint(*this, gradientMode_, mode, redraw); }

int LabelControl::verticalAlign(int align, bool redraw) {
  return setAndRepaint(*this, verticalAlign_, align, redraw);
}

int LabelControl::textEffect(int effect, bool redraw) { return setAndRepaint(*this, textEffect_, effect, redraw); }

std::int64_t LabelControl::border(std::int64_t border, bool redraw) {
  return setAndRepaint(*this, border_, border, redraw);
}

bool LabelControl::autoContrast(bool value, bool redraw) {
  return setAndRepaint(*this, autoContrast_, value, redraw);
}

// --- Font and format -------------------------------------------------------------------------

GpFont* LabelControl::font() const { return font_.get(); }
std::string LabelControl::fontFamily() const { return font_.family(); }
int LabelControl::fontStyle() const { return font_.style(); }
float LabelControl::fontSize() const { return font_.size(); }

// Runs only when the font setter reports a change. The text is re-measured even with redraw false,
// so textWidth and textHeight stay current.
void LabelControl::fontChanged(bool changed, bool redraw) {
  if (!changed) return;
  measureLabel();
  if (redraw) repaint();
}

std::string LabelControl::fontFamily(std::string_view name, bool redraw) {
  fontChanged(font_.family(name), redraw);
  return fontFamily();
}

int LabelControl::fontStyle(int style, bool redraw) {
  fontChanged(font_.style(style), redraw);
  return fontStyle();
}

float LabelControl::fontSize(float size, bool redraw) {
  fontChanged(font_.size(size), redraw);
  return fontSize();
}

GpFont* LabelControl::font(FontPtr next, bool redraw) {
  fontChanged(font_.take(std::move(next)), redraw);
  return font();
}

void LabelControl::formatChanged(bool redraw) {
  measureLabel();
  if (redraw) repaint();
}

GpStringFormat* LabelControl::stringFormat(GdipPtr<GpStringFormat> format, bool redraw) {
  // Null or the format already held changes nothing. For the same pointer, ownership is dropped
  // from the argument without deleting it, since format_ already owns that object.
  if (!format || format.get() == format_.nativeFormat()) {
    if (format) (void)format.release();
    return format_.nativeFormat();
  }
  // format_ takes ownership, and the label is re-measured because wrapping and trimming alter the
  // measured box.
  format_.adopt(format.release());
  formatChanged(redraw);
  return format_.nativeFormat();
}

int LabelControl::alignment() const { return format_.alignment(); }

int LabelControl::alignment(int value, bool redraw) {
  // Without a native format the setter changes nothing and only reports the current value.
  if (!format_.nativeFormat() || value == alignment()) return alignment();
  format_.alignment(value);
  formatChanged(redraw);
  return alignment();
}

int LabelControl::trimming() const { return format_.trimming(); }

int LabelControl::trimming(int value, bool redraw) {
  if (!format_.nativeFormat() || value == trimming()) return trimming();
  format_.trimming(value);
  formatChanged(redraw);
  return trimming();
}

int LabelControl::formatFlags() const { return format_.formatFlags(); }

int LabelControl::formatFlags(int flags, bool redraw) {
  if (!format_.nativeFormat() || flags == formatFlags()) return formatFlags();
  format_.formatFlags(flags);
  formatChanged(redraw);
  return formatFlags();
}

bool LabelControl::multiLine(bool value, bool redraw) {
  if (value == multiLine_) return multiLine_;
  multiLine_ = value;
  // Switching layout replaces all format flags with that layout's set, so flags set through
  // formatFlags are lost.
  format_.formatFlags(value ? kMultiLineFlags : kSingleLineFlags);
  formatChanged(redraw);
  return multiLine_;
}

// --- Events and painting ---------------------------------------------------------------------

LRESULT LabelControl::handleEvent(int event, WPARAM wparam, LPARAM lparam) {
  // A class built on the label answers first; any answer other than kDefaultHandling skips the
  // label's own handling entirely.
  const LRESULT answer = eventHook(event, wparam, lparam);
  if (answer != kDefaultHandling) return answer;
  switch (event) {
    case kEventCreated:
      measureLabel();
      labelCreated();
      break;
    case kEventDestroying:
      text_.clear();
      effectColour_ = 0;
      // After release, the format setters find no native format and do nothing.
      font_.release();
      format_.release();
      break;
    case kEventPaint:
      paint();
      break;
    case kEventGotFocus:
    case kEventLostFocus:
      // Only a focusable label repaints, to show or remove its focus frame.
      if (focusable()) paint();
      break;
    case kEventResized:
      // A single line is measured in a box as wide as the label, so a resize can change the
      // measured size.
      measureLabel();
      break;
    case kEventRefreshState:
      // With autoContrast the text colour depends on what lies behind the label, so a state
      // refresh repaints it.
      if (autoContrast_) paint();
      break;
    case kEventTransitionFinished:
      // Clears the pending transition and its timing, so later paints do not animate again.
      transitionPending_ = false;
      pendingInterval_ = pendingFrames_ = 0;
      transitionFrames(0, 0);
      break;
    default:
      break;
  }
  return kDefaultHandling;
}

void LabelControl::paint() {
  // The pending frames and interval are handed over on every paint until kEventTransitionFinished
  // clears the flag.
  if (transitionPending_) transitionFrames(pendingFrames_, pendingInterval_);
  PaintScope paint(this);
  if (!paint) return;
  GpGraphics* g = paint.graphics();
  const RectF whole = paint.surfaceRect();
  const float w = whole.width, h = whole.height;
  // The border goes over the background so that both can be seen when both are set.
  if (gradientMode_ != -1) fillGradient(g, whole, startColour_, endColour_, gradientMode_);
  if (border_ != kFrameNone) drawFrame(g, whole, border_);
  if (!text_.empty()) {
    // The clip keeps text, halo and outline inside the inset area.
    const RectF area{kTextInset, kTextInset, w - 2 * kTextInset, h - 2 * kTextInset};
    clipToRect(g, area);
    RectF textRect;
    if (multiLine_) {
      // Wrapped text gets a box taller than the label, e.g. h 40 with a 16 px font gives 59; the
      // clip cuts it back to the area.
      textRect = {area.x, area.y, area.width, h + fontHeight() + 3};
    } else {
      const float th = static_cast<float>(textHeight_);
      // Centred by the measured height: h 30 and th 16 give y 7. Top gives y 2 and bottom gives 30
      // - 16 - 2 = 12.
      float y = (h - th) / 2;
      if (verticalAlign_ == kAlignTop) y = kTextInset;
      if (verticalAlign_ == kAlignBottom) y = h - th - kTextInset;
      textRect = {area.x, y, area.width, th};
    }
    // The hook may move or resize textRect before the text is drawn.
    beforeText(paint.record(), textRect);
    drawText(g, textRect, std::wstring_view(text_), font(), autoContrast_ ? contrastTextColour(*this, textColour_) : textColour_,
             format_.nativeFormat(), textEffect_, effectColour_ ? std::optional(effectColour_) : std::nullopt);
    // The clip is reset before the focus frame, so the frame is not cut to the text area.
    resetClip(g);
  }
  paint.focusFrame();
}

}  // namespace xh
