// Button: creation, the event procedure, the caption and face properties, and painting.
//
//   Helpers ......... mnemonicCode, backgroundIsDark, placeIconAndText
//   Life ............ create, prepareAndCreate, destructor
//   Events .......... handleEvent, preEvent, registerMnemonic
//   Caption ......... text, font and format properties
//   Icon and face ... icon and state-picture properties
//   Painting ........ paintState, drawStateImage
#include "ui/core/button.h"

#include <utility>

#include "ui/core/host_window.h"

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

constexpr int kFadeInterval = 60;  // ms per frame of the hover and leave cross-fades
constexpr int kFadeFrames = 4;
constexpr float kDefaultFontSize = 12;
constexpr ColourWord kDefaultTextColour = argb(0, 210);
// Text darker than this (0.299 R + 0.587 G + 0.114 B) counts as dark.
// The string format's "do not wrap" flag.
constexpr int kNoWrap = 4096;

// The character after the first single "&"; "&&" is a literal ampersand, as the hotkey
// prefix draws it, so it marks nothing. 0 when there is no mnemonic.
int mnemonicCode(const std::wstring& text) {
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

// Nine points of the window's background under the button decide.
bool backgroundIsDark(HostWindow* host, const RectF& r) {
  return host && pictureDarkUnder(host->backgroundImage(), argb(host->themeColour()), r);
}

struct Placement {
  RectF icon, text;
};

// Where the icon (iw x ih) and the measured caption (tw x th) go inside the content
// rectangle. The caption's rectangle is two pixels wider than measured, so it never wraps.
Placement placeIconAndText(int placement, const RectF& content, float iw, float ih, float tw, float th,
                           float offsetX, float offsetY, float gap) {
  const float W = content.width, H = content.height;
  const float iconMiddleY = offsetY + (H - ih) / 2, textMiddleY = offsetY + (H - th) / 2;
  float ix = 0, iy = iconMiddleY, tx = 0, ty = textMiddleY, textWidth = tw + 2;
  switch (placement) {
    case 1:
      tx = offsetX + (W - (tw + gap + iw)) / 2;
      ix = tx + tw + gap;
      break;
    case 2:
      ix = offsetX + (W - iw) / 2;
      tx = offsetX + (W - tw) / 2;
      iy = offsetY + (H - ih - gap - th) / 2;
      ty = iy + ih + gap;
      break;
    case 3:
      ix = offsetX + (W - iw) / 2;
      tx = offsetX + (W - tw) / 2;
      break;
    case 4:
      ix = offsetX;
      tx = ix + iw + gap;
      textWidth = W - tx;
      break;
    case 5:
      tx = 0;
      textWidth = W - iw - gap - offsetX;
      ix = textWidth + gap;
      break;
    case 6:
      ix = offsetX + (W - iw) / 2;
      tx = offsetX + (W - tw) / 2;
      iy = offsetY;
      ty = iy + ih + gap;
      break;
    default:  // 0, and any value the button does not know
      ix = offsetX + (W - (iw + gap + tw)) / 2;
      tx = ix + iw + gap;
      break;
  }
  return {{content.x + ix, content.y + iy, iw, ih}, {content.x + tx, content.y + ty, textWidth, th}};
}

bool sameMargins(const Margins& a, const Margins& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// --- Life ------------------------------------------------------------------------------------

Button::~Button() { destroy(); }

Control* Button::create(HWND parent, float x, float y, float width, float height, std::string_view text,
                        const ButtonOptions& options) {
  return prepareAndCreate(parent, nullptr, HostWindow::fromWindow(parent), {x, y, width, height}, text,
                          options);
}

Control* Button::create(Control* parent, float x, float y, float width, float height, std::string_view text,
                        const ButtonOptions& options) {
  if (!parent) return nullptr;
  return prepareAndCreate(nullptr, parent, parent->host(), {x, y, width, height}, text, options);
}

// Everything the first paint needs is in place before the base sends events 1 and 15.
Control* Button::prepareAndCreate(HWND window, Control* parent, HostWindow* host, const RectF& rect,
                                  std::string_view text, const ButtonOptions& o) {
  if (created()) return handle();
  if (!host) return nullptr;
  text_ = widen(text);
  textColour_ = o.textColour.value_or(kDefaultTextColour);
  textEffect_ = o.textEffect;
  effectColour_ = o.effectColour;
  cornerDiameter_ = o.cornerDiameter.value_or(host->cornerStyle());
  state_ = kButtonNormal;
  facePaintedDisabled_ = false;
  setFont(nullptr);
  if (o.fontFamily || o.fontSize || o.fontStyle) {
    const std::string family = o.fontFamily.value_or(fontFamilyName(engine().defaultFont.get()));
    setFont(createFont(family, o.fontSize.value_or(kDefaultFontSize), o.fontStyle.value_or(0)));
  }
  makeDefaultFormat();
  ControlOptions co;
  co.visible = o.visible;
  co.focusable = true;
  co.transitionInterval = kFadeInterval;
  return parent ? Control::create(parent, rect, kKindButton, co) : Control::create(window, rect, kKindButton, co);
}

// No wrapping, near alignment, no trimming, and "&" underlining the character after it.
void Button::makeDefaultFormat() {
  TextFormat format;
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
  const LRESULT answer = userEvent(event, wparam, lparam);
  if (answer != kDefaultHandling) return answer;
  switch (event) {
    case kEventCreated:
      setKind(kKindButtonCreated);
      break;
    case kEventDestroying:
      for (Picture& p : pictures_) p.set({});
      break;
    case kEventDrawDisabled:
      // The disabled picture is the disabled look: composed at full alpha. Composition asks
      // this every time it draws the button, so only a face that does not show it yet is
      // painted again; repainting on every ask would recompose without end.
      if (!pictures_[kSlotDisabled].image()) break;
      if (!facePaintedDisabled_) paintState();
      return 0;
    case kEventGotFocus:
    case kEventLostFocus:
      return 0;  // focus does not change the button's look
    default:
      break;
  }
  return kDefaultHandling;
}

LRESULT Button::handleEvent(int event, WPARAM wparam, LPARAM lparam) {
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
      if (focusable()) paintState(kButtonPressed);
      break;
    case kEventLeftUp:
      if (focusable()) paintState(kButtonHover);
      break;
    case kEventMouseEnter:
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
  SendMessageW(hostWindow(), kMsgSetMnemonic, reinterpret_cast<WPARAM>(this), mnemonicCode(text_));
}

template <class T>
T Button::store(T& field, T value, bool redraw) {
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

const std::wstring& Button::textBytes(std::wstring value, bool redraw) {
  if (value == text_) return text_;
  text_ = std::move(value);
  registerMnemonic();
  if (redraw) repaint();
  return text_;
}

ColourWord Button::textColour(ColourWord value, bool redraw) { return store(textColour_, value, redraw); }
int Button::textEffect(int value, bool redraw) { return store(textEffect_, value, redraw); }
ColourWord Button::effectColour(ColourWord value, bool redraw) { return store(effectColour_, value, redraw); }
bool Button::autoContrast(bool value, bool redraw) { return store(autoContrast_, value, redraw); }
int Button::cornerDiameter(int value, bool redraw) { return store(cornerDiameter_, value, redraw); }

void Button::setFont(FontPtr font) {
  ownFont_ = std::move(font);
  font_ = ownFont_ ? ownFont_.get() : engine().defaultFont.get();
}

GpFont* Button::font(FontPtr value, bool redraw) {
  if (value && value.get() == font_) {
    (void)value.release();  // already in use here: it must not be deleted twice
    return font_;
  }
  if (!value && !ownFont_) return font_;
  setFont(std::move(value));
  if (redraw) repaint();
  return font_;
}

void Button::releaseFont() { setFont(nullptr); }

std::string Button::fontFamily() const { return fontFamilyName(font_); }

float Button::fontSize() const {
  float size = 0;
  if (font_) GdipGetFontSize(font_, &size);
  return size;
}

int Button::fontStyle() const {
  INT style = 0;
  if (font_) GdipGetFontStyle(font_, &style);
  return style;
}

std::string Button::fontFamily(std::string_view family, bool redraw) {
  FontPtr next = createFont(family, fontSize(), fontStyle());
  if (!next || fontFamilyName(next.get()) == fontFamily()) return fontFamily();
  setFont(std::move(next));
  if (redraw) repaint();
  return fontFamily();
}

float Button::fontSize(float size, bool redraw) {
  if (size == fontSize()) return size;
  FontPtr next = createFont(fontFamily(), size, fontStyle());
  if (!next) return fontSize();
  setFont(std::move(next));
  if (redraw) repaint();
  return fontSize();
}

int Button::fontStyle(int style, bool redraw) {
  if (style == fontStyle()) return style;
  FontPtr next = createFont(fontFamily(), fontSize(), style);
  if (!next) return fontStyle();
  setFont(std::move(next));
  if (redraw) repaint();
  return fontStyle();
}

GpStringFormat* Button::textFormat(GdipPtr<GpStringFormat> format, bool redraw) {
  if (format.get() == textFormat_.get()) {
    (void)format.release();  // the same object: it is already ours
    return textFormat_.get();
  }
  textFormat_ = std::move(format);
  if (redraw) repaint();
  return textFormat_.get();
}

ColourWord Button::captionColour() const {
  if (!autoContrast_) return textColour_;
  const ColourWord base = backgroundIsDark(host(), bounds()) ? 0x00FFFFFFu : 0u;
  return (textColour_ & 0xFF000000u) | base;
}

// --- Icon and face ---------------------------------------------------------------------------

GpImage* Button::Picture::image() {
  if (!tried) {
    decoded = imageFromBytes(bytes);
    tried = true;
  }
  return decoded.get();
}

bool Button::Picture::set(std::string value) {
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

const std::string& Button::setPicture(Slot slot, std::string bytes, bool redraw) {
  if (pictures_[slot].set(std::move(bytes)) && redraw) repaint();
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
  std::optional<std::string>* given[] = {&normal, &hover, &pressed, &disabled};
  for (int slot = 0; slot < 4; ++slot) {
    if (*given[slot]) changed |= pictures_[slot].set(std::move(**given[slot]));
  }
  if (imageMode && *imageMode != imageMode_) {
    imageMode_ = *imageMode;
    changed = true;
  }
  if (margins && !sameMargins(*margins, imageMargins_)) {
    imageMargins_ = *margins;
    changed = true;
  }
  if (changed) repaint();
}

int Button::imageMode(int mode, bool redraw) { return store(imageMode_, mode, redraw); }

Margins Button::imageMargins(const Margins& margins, bool redraw) {
  if (sameMargins(margins, imageMargins_)) return imageMargins_;
  imageMargins_ = margins;
  if (redraw && imageMode_ == kImageNineGrid) repaint();
  return imageMargins_;
}

// --- Painting --------------------------------------------------------------------------------

bool Button::drawStateImage(PaintRecord& record, int state) {
  int shown = state;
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
  const RectF face = rectF(0, 0, imageWidth(record.surface), imageHeight(record.surface));
  switch (imageMode_) {
    case kImageStretched: drawImage(g, picture, face); break;
    case kImageNineGrid: drawNineGrid(g, picture, face, imageMargins_); break;
    default: drawImageNatural(g, picture, face, false); break;
  }
  return true;
}

void Button::paintState(std::optional<int> state, bool clear) {
  if (state) state_ = *state;
  PaintRecord record;
  if (!beginPaint(this, record, std::nullopt, clear)) return;
  GpGraphics* g = record.graphics;
  drawStateImage(record, state_);
  facePaintedDisabled_ = disabled() && pictures_[kSlotDisabled].image();

  const float w = static_cast<float>(imageWidth(record.surface));
  const float h = static_cast<float>(imageHeight(record.surface));
  const RectF content{1, 1, w - 2, h - 2};
  clipToRect(g, content);

  GpImage* icon = icon_.image();
  const std::wstring_view caption = text_;
  RectF measured{};
  if (!caption.empty()) measureText(g, caption, font_, content, textFormat_.get(), &measured);
  Placement place = placeIconAndText(
      iconPlacement_, content, static_cast<float>(imageWidth(icon)), static_cast<float>(imageHeight(icon)),
      measured.width, measured.height, static_cast<float>(iconOffsetX_), static_cast<float>(iconOffsetY_),
      static_cast<float>(iconGap_));
  if (state_ == kButtonPressed) {
    for (RectF* r : {&place.icon, &place.text}) {
      r->x += 1;
      r->y += 1;
    }
  }

  afterFace(record, state_, place.icon, place.text);
  if (icon) drawImageNatural(g, icon, place.icon, false);
  if (!caption.empty()) {
    drawText(g, place.text, caption, font_, captionColour(), textFormat_.get(), textEffect_,
             effectColour_ ? std::optional<ColourWord>(effectColour_) : std::nullopt);
  }
  resetClip(g);
  endPaint(this, record);
}

}  // namespace xh
