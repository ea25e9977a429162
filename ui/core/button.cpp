// Button: creation, the event procedure, the caption and face properties, and painting.
//
//   Helpers ......... mnemonicCode, sameMargins
//   Life ............ create
//   Events .......... handleEvent, preEvent, registerMnemonic
//   Caption ......... text, font and format properties
//   Icon and face ... icon and state-picture properties
//   Painting ........ paintState, drawStateImage
#include "ui/core/button.h"

#include <algorithm>

#include <utility>

#include "ui/host/accessibility.h"
#include "ui/host/host_window.h"
#include "ui/primitives/icon_text_layout.h"

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

// Four frames at 60 ms make each hover or leave cross-fade last 240 ms.
constexpr int kFadeInterval = 60;  // ms per frame of the hover and leave cross-fades
constexpr int kFadeFrames = 4;
constexpr ColourWord kDefaultTextColour = argb(0, 210);
// Text darker than this (0.299 R + 0.587 G + 0.114 B) counts as dark.
// The string format's "do not wrap" flag.
constexpr int kNoWrap = 4096;

// The character after the first single "&"; "&&" is a literal ampersand, as the hotkey
// prefix draws it, so it marks nothing. 0 when there is no mnemonic.
int mnemonicCode(const std::wstring& text) {
  // In "Save && &Quit" the "&&" is skipped and 'Q' is returned; a "&" as the last character has
  // nothing after it and marks nothing.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] == L'&') {
      ++i;
      continue;
    }
    return static_cast<int>(text[i + 1]);
  }
  return 0;
}

// Compares all four sides exactly, so margins set to their current value cause no repaint.
bool sameMargins(const Margins& a, const Margins& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// --- Life ------------------------------------------------------------------------------------

// Everything the first paint needs is in place before the base sends events 1 and 15.
Control* Button::create(ControlParent parent, float x, float y, float width, float height, std::string_view text,
                        const ButtonOptions& o) {
  // A second create answers the existing handle and changes nothing.
  if (created()) return handle();
  HostWindow* host = parent.host();
  if (!host) return nullptr;
  text_ = widen(text);
  textColour_ = o.textColour.value_or(kDefaultTextColour);
  textEffect_ = o.textEffect;
  effectColour_ = o.effectColour;
  // Unless given, the corner diameter follows the host chrome's corner style.
  cornerDiameter_ = o.cornerDiameter.value_or(host->chrome().cornerStyle());
  state_ = kButtonNormal;
  facePaintedDisabled_ = false;
  font_.choose(o.fontFamily, o.fontSize, o.fontStyle);
  makeDefaultFormat();
  ControlOptions co;
  co.visible = o.visible;
  co.focusable = true;
  co.transitionInterval = kFadeInterval;
  return Control::create(parent, {x, y, width, height}, kKindButton, co);
}

// No wrapping, near alignment, no trimming, and "&" underlining the character after it.
void Button::makeDefaultFormat() {
  TextFormat format;
  // If the format cannot be made, textFormat_ stays null and text is measured and drawn with no
  // format.
  if (!format.create(kNoWrap, 0, false)) {
    textFormat_.reset();
    return;
  }
  format.alignment(Gdiplus::StringAlignmentNear);
  format.trimming(Gdiplus::StringTrimmingNone);
  format.hotkeyPrefix(Gdiplus::HotkeyPrefixShow);
  textFormat_.reset(format.nativeFormat());
}

// --- Events ----------------------------------------------------------------------------------

LRESULT Button::preEvent(int event, WPARAM wparam, LPARAM lparam) {
  // A user handler answering anything but kDefaultHandling overrides both this and handleEvent.
  const LRESULT answer = userEvent(event, wparam, lparam);
  if (answer != kDefaultHandling) return answer;
  switch (event) {
    case kEventCreated:
      setKind(kKindButtonCreated);
      break;
    case kEventDestroying:
      // Both the current and the remembered pictures drop their bytes and decoded images.
      for (Picture& p : pictures_) p.set({});
      for (Picture& p : recentPictures_) p.set({});
      break;
    case kEventDrawDisabled:
      // The disabled picture is the disabled look: composed at full alpha. Composition asks
      // this every time it draws the button, so only a face that does not show it yet is
      // painted again; repainting on every ask would recompose without end.
      if (!pictures_[kSlotDisabled].image()) break;
      // paintState sets facePaintedDisabled_, so after one repaint this answers 0 without painting
      // again.
      if (!facePaintedDisabled_) paintState();
      return 0;
    case kEventGotFocus:
    case kEventLostFocus:
      // Only a focus that came by the keyboard shows, as a dotted frame; a click's does not.
      if (showsFocusFrame() != focusFramePainted_) paintState();
      return 0;
    default:
      break;
  }
  return kDefaultHandling;
}

LRESULT Button::handleEvent(int event, WPARAM wparam, LPARAM lparam) {
  // preEvent runs first; its non-default answer ends the handling here.
  const LRESULT answer = preEvent(event, wparam, lparam);
  if (answer != kDefaultHandling) return answer;
  switch (event) {
    case kEventCreated:
      registerMnemonic();
      break;
    case kEventDestroying:
      textFormat_.reset();
      releaseFont();
      break;
    case kEventPaint:
      paintState();
      break;
    case kEventLeftDown:
      // A button that cannot take focus gets no pressed or hover look from the mouse buttons.
      if (focusable()) paintState(kButtonPressed);
      break;
    case kEventLeftUp:
      if (focusable()) paintState(kButtonHover);
      break;
    case kEventMouseEnter:
      // Entering and leaving cross-fade over four frames instead of switching at once.
      transitionFrames(kFadeFrames);
      paintState(kButtonHover);
      break;
    case kEventMouseLeave:
      transitionFrames(kFadeFrames);
      paintState(kButtonNormal);
      break;
    case kEventTransitionFinished:
      // Pressing and releasing repaint at once.
      transitionFrames(0);
      break;
    default:
      break;
  }
  return kDefaultHandling;
}

void Button::registerMnemonic() {
  if (!created()) return;
  // The code sent is 0 when the text has no mnemonic; wparam carries the button itself.
  SendMessageW(hostWindow(), kMsgSetMnemonic, reinterpret_cast<WPARAM>(this), mnemonicCode(text_));
}

template <class T>
T Button::store(T& field, T value, bool redraw) {
  // An unchanged value returns at once without repainting.
  if (field == value) return field;
  field = value;
  if (redraw) repaint();
  return field;
}

// --- Caption ---------------------------------------------------------------------------------

std::string Button::text() const { return narrow(text_); }

std::string Button::text(std::string_view gbk, bool redraw) {
  textBytes(widen(gbk), redraw);
  return text();
}

// An unchanged text returns without re-registering the mnemonic, repainting or announcing a name
// change; otherwise all three happen, the repaint only with redraw set.
const std::wstring& Button::textBytes(std::wstring value, bool redraw) {
  if (value == text_) return text_;
  text_ = std::move(value);
  registerMnemonic();
  if (redraw) repaint();
  notifyNameChange(*this);
  return text_;
}

ColourWord Button::textColour(ColourWord value, bool redraw) { return store(textColour_, value, redraw); }
int Button::textEffect(int value, bool redraw) { return store(textEffect_, value, redraw); }
ColourWord Button::effectColour(ColourWord value, bool redraw) { return store(effectColour_, value, redraw); }
bool Button::autoContrast(bool value, bool redraw) { return store(autoContrast_, value, redraw); }
int Button::cornerDiameter(int value, bool redraw) { return store(cornerDiameter_, value, redraw); }

// The font_ setters answer whether anything changed; only a change with redraw set repaints.
GpFont* Button::fontChanged(bool changed, bool redraw) {
  if (changed && redraw) repaint();
  return font_.get();
}

GpFont* Button::font(FontPtr value, bool redraw) { return fontChanged(font_.take(std::move(value)), redraw); }

void Button::releaseFont() { font_.release(); }

std::string Button::fontFamily() const { return font_.family(); }
float Button::fontSize() const { return font_.size(); }
int Button::fontStyle() const { return font_.style(); }

std::string Button::fontFamily(std::string_view family, bool redraw) {
  fontChanged(font_.family(family), redraw);
  return fontFamily();
}

float Button::fontSize(float size, bool redraw) {
  fontChanged(font_.size(size), redraw);
  return fontSize();
}

int Button::fontStyle(int style, bool redraw) {
  fontChanged(font_.style(style), redraw);
  return fontStyle();
}

GpStringFormat* Button::textFormat(GdipPtr<GpStringFormat> format, bool redraw) {
  // The argument's hold is dropped so that one format object never has two owners.
  if (format.get() == textFormat_.get()) {
    (void)format.release();  // the same object: it is already ours
    return textFormat_.get();
  }
  textFormat_ = std::move(format);
  if (redraw) repaint();
  return textFormat_.get();
}

ColourWord Button::captionColour() const {
  // With autoContrast on, the colour comes from contrastTextColour for this button; otherwise the
  // set colour is used as is.
  return autoContrast_ ? contrastTextColour(*this, textColour_) : textColour_;
}

// --- Icon and face ---------------------------------------------------------------------------

GpImage* Button::Picture::image() {
  // Bytes are decoded at most once: a failed decode is remembered through tried and not retried
  // until set gives new bytes.
  if (!tried) {
    decoded = imageFromBytes(bytes);
    tried = true;
  }
  return decoded.get();
}

bool Button::Picture::set(std::string value) {
  // Same bytes keep the decoded image; new bytes drop it, and the next image() decodes afresh.
  if (value == bytes) return false;
  bytes = std::move(value);
  decoded.reset();
  tried = false;
  return true;
}

const std::string& Button::iconBytes(std::string bytes, bool redraw) {
  if (icon_.set(std::move(bytes)) && redraw) repaint();
  return icon_.bytes;
}

int Button::iconPlacement(int value, bool redraw) { return store(iconPlacement_, value, redraw); }
int Button::iconOffsetX(int value, bool redraw) { return store(iconOffsetX_, value, redraw); }
int Button::iconOffsetY(int value, bool redraw) { return store(iconOffsetY_, value, redraw); }
int Button::iconGap(int value, bool redraw) { return store(iconGap_, value, redraw); }

bool Button::replacePicture(Slot slot, std::string bytes) {
  Picture& current = pictures_[slot];
  if (bytes == current.bytes) return false;
  // recentPictures_ keeps earlier decoded pictures, newest first, so going back to bytes used
  // before reuses their image instead of decoding again; only entries that were decoded and have
  // bytes can match.
  auto kept = std::find_if(recentPictures_.begin(), recentPictures_.end(),
                           [&](const Picture& p) { return p.tried && !p.bytes.empty() && p.bytes == bytes; });
  Picture given;
  if (kept != recentPictures_.end()) {
    given = std::move(*kept);
    // The reused entry is taken out by shifting the later entries left and emptying the last
    // place.
    std::move(kept + 1, recentPictures_.end(), kept);
    recentPictures_.back() = Picture{};
  } else {
    given.set(std::move(bytes));
  }
  // The outgoing picture is kept only if it decoded; it goes to the front and the last entry falls
  // off. With recent A, B, C and current D, setting B's bytes takes B, leaves A, C, empty, then D,
  // A, C, and the slot holds B.
  if (current.tried && current.decoded) {
    std::move_backward(recentPictures_.begin(), recentPictures_.end() - 1, recentPictures_.end());
    recentPictures_.front() = std::move(current);
  }
  current = std::move(given);
  return true;
}

const std::string& Button::setPicture(Slot slot, std::string bytes, bool redraw) {
  if (replacePicture(slot, std::move(bytes)) && redraw) repaint();
  return pictures_[slot].bytes;
}

const std::string& Button::normalImage(std::string bytes, bool redraw) {
  return setPicture(kSlotNormal, std::move(bytes), redraw);
}
const std::string& Button::hoverImage(std::string bytes, bool redraw) {
  return setPicture(kSlotHover, std::move(bytes), redraw);
}
const std::string& Button::pressedImage(std::string bytes, bool redraw) {
  return setPicture(kSlotPressed, std::move(bytes), redraw);
}
const std::string& Button::disabledImage(std::string bytes, bool redraw) {
  return setPicture(kSlotDisabled, std::move(bytes), redraw);
}

void Button::stateImages(std::optional<std::string> normal, std::optional<std::string> hover,
                         std::optional<std::string> pressed, std::optional<std::string> disabled,
                         std::optional<int> imageMode, std::optional<Margins> margins) {
  bool changed = false;
  // Slots follow the order of the parameters; an absent optional leaves its slot alone.
  std::optional<std::string>* given[] = {&normal, &hover, &pressed, &disabled};
  for (int slot = 0; slot < 4; ++slot) {
    if (*given[slot]) changed |= replacePicture(static_cast<Slot>(slot), std::move(**given[slot]));
  }
  if (imageMode && *imageMode != imageMode_) {
    imageMode_ = *imageMode;
    changed = true;
  }
  if (margins && !sameMargins(*margins, imageMargins_)) {
    imageMargins_ = *margins;
    changed = true;
  }
  // A single repaint covers every change, with no redraw flag to suppress it.
  if (changed) repaint();
}

int Button::imageMode(int mode, bool redraw) { return store(imageMode_, mode, redraw); }

Margins Button::imageMargins(const Margins& margins, bool redraw) {
  if (sameMargins(margins, imageMargins_)) return imageMargins_;
  imageMargins_ = margins;
  // Margins only matter in nine-grid mode, so other modes store them without repainting.
  if (redraw && imageMode_ == kImageNineGrid) repaint();
  return imageMargins_;
}

// --- Painting --------------------------------------------------------------------------------

bool Button::drawStateImage(PaintRecord& record, int state) {
  int shown = state;
  // A disabled button shows its disabled picture, or its normal picture when it has none.
  if (disabled()) shown = pictures_[kSlotDisabled].image() ? kButtonDisabled : kButtonNormal;
  GpImage* picture = nullptr;
  switch (shown) {
    case kButtonNormal: picture = pictures_[kSlotNormal].image(); break;
    case kButtonHover: picture = pictures_[kSlotHover].image(); break;
    case kButtonPressed: picture = pictures_[kSlotPressed].image(); break;
    case kButtonDisabled: picture = pictures_[kSlotDisabled].image(); break;
    default: break;
  }
  if (!picture) return true;  // the face stays transparent
  GpGraphics* g = record.graphics;
  const RectF face = surfaceBounds();
  switch (imageMode_) {
    case kImageStretched: drawImage(g, picture, face); break;
    case kImageNineGrid: drawNineGrid(g, picture, face, imageMargins_); break;
    // Any mode other than stretched and nine-grid draws the picture at its natural size.
    default: drawImageNatural(g, picture, face, false); break;
  }
  return true;
}

void Button::paintState(std::optional<int> state, bool clear) {
  // The given state is stored even if painting cannot start below.
  if (state) state_ = *state;
  PaintScope paint(this, std::nullopt, clear);
  if (!paint) return;
  PaintRecord& record = paint.record();
  GpGraphics* g = paint.graphics();
  drawStateImage(record, state_);
  // Recorded for preEvent's kEventDrawDisabled case, which repaints only while the face does not
  // yet show the disabled picture.
  facePaintedDisabled_ = disabled() && pictures_[kSlotDisabled].image();

  const RectF face = paint.surfaceRect();
  // Icon and text are laid out and clipped inside a 1 pixel inset of the surface.
  const RectF content{1, 1, face.width - 2, face.height - 2};
  clipToRect(g, content);

  GpImage* icon = icon_.image();
  const std::wstring_view caption = text_;
  RectF measured{};
  // Empty text is not measured, so the layout gets a zero text size.
  if (!caption.empty()) measureText(g, caption, font_.get(), content, textFormat_.get(), &measured);
  const IconTextLayout layout{iconPlacement_, static_cast<float>(iconOffsetX_), static_cast<float>(iconOffsetY_),
                              static_cast<float>(iconGap_)};
  IconTextPlaces place = placeIconAndText(layout, content, static_cast<float>(imageWidth(icon)),
                                          static_cast<float>(imageHeight(icon)), measured.width, measured.height);
  // Pressed shifts icon and text one pixel right and down; the face picture does not move.
  if (state_ == kButtonPressed) {
    for (RectF* r : {&place.icon, &place.text}) {
      r->x += 1;
      r->y += 1;
    }
  }

  // afterFace gets the final places before icon and text are drawn over the face.
  afterFace(record, state_, place.icon, place.text);
  if (icon) drawImageNatural(g, icon, place.icon, false);
  if (!caption.empty()) {
    drawText(g, place.text, caption, font_.get(), captionColour(), textFormat_.get(), textEffect_,
             effectColour_ ? std::optional<ColourWord>(effectColour_) : std::nullopt);
  }
  resetClip(g);
  // Remembered so the focus events can skip a repaint when the frame already matches.
  focusFramePainted_ = showsFocusFrame();
  if (focusFramePainted_) drawFrame(g, content, kFrameDotted);
}

// True only when the host input's keyboard focus is this button, not merely its ordinary focus.
bool Button::showsFocusFrame() const { return host() && host()->input().keyboardFocus() == this; }

}  // namespace xh
