#pragma once
// Button: the engine's push button and navigation tab. Its face is one of four state pictures
// (normal, hover, pressed, disabled) with an optional icon and a caption on top. Entering and
// leaving cross-fade over four frames of 60 ms; pressing and releasing repaint at once. A
// character marked with "&" in the caption becomes the button's mnemonic (Alt + character).
// Focus, capture, click detection and keyboard activation come from Control and HostWindow.
//
//   Life ............ create (kind 2, turned into 6 once created)
//   Caption ......... text, textBytes, textColour, textEffect, effectColour, autoContrast,
//                     font, fontFamily, fontSize, fontStyle, textFormat, releaseFont
//   Icon ............ iconBytes, iconPlacement, iconOffsetX, iconOffsetY, iconGap
//   Face ............ stateImages, normalImage ... disabledImage, imageMode, imageMargins
//   Painting ........ paintState, drawStateImage, afterFace
//   Events .......... handleEvent, preEvent, userEvent
//
// Icon placements 0 to 6 (icon_text_layout.h) inside the face inset by one pixel, with iconGap
// and the offsets; pressed, the pair moves by one pixel right and down.
#include "ui/host/control.h"
#include "ui/primitives/control_font.h"
#include "ui/primitives/drawing.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace xh {

enum ButtonState : int {
  kButtonDisabled = -1,
  kButtonNormal = 0,
  kButtonHover = 1,
  kButtonPressed = 2,
};

enum ButtonImageMode : int { kImageNatural = 0, kImageStretched = 1, kImageNineGrid = 3 };

struct ButtonOptions {
  std::optional<ColourWord> textColour;  // default black, alpha 210
  // Any of these makes a font of the button's own; none keeps the engine's default font.
  std::optional<std::string> fontFamily;  // an unknown family falls back to the default's
  std::optional<float> fontSize;          // pixels, default 12
  std::optional<int> fontStyle;           // FontStyleBits
  int textEffect = kEffectNone;
  ColourWord effectColour = 0;            // 0: the halo follows the text colour
  std::optional<int> cornerDiameter;      // default the host's corner style
  bool visible = true;
};

class Button : public Control {
 public:
  Button() = default;

  // Top level on the window's host, or the last child of a control; focusable, with a
  // transition interval of 60 ms. Returns the handle or nullptr.
  Control* create(ControlParent parent, float x, float y, float width, float height, std::string_view text,
                  const ButtonOptions& options = {});

  LRESULT handleEvent(int event, WPARAM wparam, LPARAM lparam) override;
  // First look at every event: a subclass's userEvent, then the events that must not reach
  // the default table. An answer other than kDefaultHandling is final.
  LRESULT preEvent(int event, WPARAM wparam, LPARAM lparam);
  // A subclass may take events before the button does.
  virtual LRESULT userEvent(int event, WPARAM wparam, LPARAM lparam) { return kDefaultHandling; }
  // A screen reader reads the caption.
  void describeForReaders(AccessibleDescription& description) const override { description.name = text(); }

  // --- Caption ---------------------------------------------------------------------------------

  // GBK in and out; held as UTF-16. A real change registers the mnemonic again.
  std::string text() const;
  std::string text(std::string_view gbk, bool redraw = true);
  const std::wstring& textBytes() const { return text_; }
  const std::wstring& textBytes(std::wstring value, bool redraw = true);
  ColourWord textColour() const { return textColour_; }
  ColourWord textColour(ColourWord value, bool redraw = true);
  int textEffect() const { return textEffect_; }
  int textEffect(int value, bool redraw = true);
  ColourWord effectColour() const { return effectColour_; }
  ColourWord effectColour(ColourWord value, bool redraw = true);
  bool autoContrast() const { return autoContrast_; }
  bool autoContrast(bool value, bool redraw = true);
  int cornerDiameter() const { return cornerDiameter_; }
  int cornerDiameter(int value, bool redraw = true);

  GpFont* font() const { return font_.get(); }
  // The button owns the font given; nullptr, or the engine's default font itself, goes back to
  // the default font.
  GpFont* font(FontPtr value, bool redraw = true);
  std::string fontFamily() const;
  std::string fontFamily(std::string_view family, bool redraw = true);
  float fontSize() const;
  float fontSize(float size, bool redraw = true);
  int fontStyle() const;
  int fontStyle(int style, bool redraw = true);
  // Drops the button's own font; the engine's default font is never deleted.
  void releaseFont();

  GpStringFormat* textFormat() const { return textFormat_.get(); }
  // The button owns the format given; the old one is deleted.
  GpStringFormat* textFormat(GdipPtr<GpStringFormat> format, bool redraw = true);

  // --- Icon ------------------------------------------------------------------------------------

  const std::string& iconBytes() const { return icon_.bytes; }
  const std::string& iconBytes(std::string bytes, bool redraw = true);
  int iconPlacement() const { return iconPlacement_; }
  int iconPlacement(int value, bool redraw = true);
  int iconOffsetX() const { return iconOffsetX_; }
  int iconOffsetX(int value, bool redraw = true);
  int iconOffsetY() const { return iconOffsetY_; }
  int iconOffsetY(int value, bool redraw = true);
  int iconGap() const { return iconGap_; }
  int iconGap(int value, bool redraw = true);

  // --- Face ------------------------------------------------------------------------------------

  // Encoded pictures; what is given is stored, then the button repaints once.
  void stateImages(std::optional<std::string> normal, std::optional<std::string> hover = std::nullopt,
                   std::optional<std::string> pressed = std::nullopt,
                   std::optional<std::string> disabled = std::nullopt,
                   std::optional<int> imageMode = std::nullopt,
                   std::optional<Margins> margins = std::nullopt);
  const std::string& normalImage() const { return pictures_[kSlotNormal].bytes; }
  const std::string& normalImage(std::string bytes, bool redraw = true);
  const std::string& hoverImage() const { return pictures_[kSlotHover].bytes; }
  const std::string& hoverImage(std::string bytes, bool redraw = true);
  const std::string& pressedImage() const { return pictures_[kSlotPressed].bytes; }
  const std::string& pressedImage(std::string bytes, bool redraw = true);
  const std::string& disabledImage() const { return pictures_[kSlotDisabled].bytes; }
  const std::string& disabledImage(std::string bytes, bool redraw = true);
  int imageMode() const { return imageMode_; }
  int imageMode(int mode, bool redraw = true);
  // Nine-grid margins in source pixels; a change repaints only in nine-grid mode.
  Margins imageMargins() const { return imageMargins_; }
  Margins imageMargins(const Margins& margins, bool redraw = true);

  // --- Painting --------------------------------------------------------------------------------

  // The state last painted (kButtonNormal, kButtonHover, kButtonPressed).
  int state() const { return state_; }
  // Stores the state and paints the face, icon and caption for it.
  void paintState(std::optional<int> state = std::nullopt, bool clear = true);
  // The state picture for `state` drawn by the image mode; a disabled button takes its
  // disabled picture, or the normal one when it has none. Always true.
  virtual bool drawStateImage(PaintRecord& record, int state);
  // Called after the face and before the icon and caption, with their rectangles.
  virtual bool afterFace(PaintRecord& record, int state, const RectF& iconRect, const RectF& textRect) {
    return true;
  }

 private:
  enum Slot { kSlotNormal = 0, kSlotHover = 1, kSlotPressed = 2, kSlotDisabled = 3 };
  // Encoded bytes and, decoded on first use, the picture they make.
  struct Picture {
    std::string bytes;
    OwnedImage decoded;
    bool tried = false;
    GpImage* image();
    bool set(std::string value);
  };

  const std::string& setPicture(Slot slot, std::string bytes, bool redraw);
  // Gives a state slot new bytes; answers whether they differ. A picture the slot gave up is
  // kept decoded for a while: a tab strip swaps the same few pictures back and forth.
  bool replacePicture(Slot slot, std::string bytes);
  void registerMnemonic();
  // Repaints after a font change that took place; answers the font in use.
  GpFont* fontChanged(bool changed, bool redraw);
  void makeDefaultFormat();
  ColourWord captionColour() const;
  template <class T>
  T store(T& field, T value, bool redraw);

  int state_ = kButtonNormal;
  std::wstring text_;
  ControlFont font_;
  int textEffect_ = kEffectNone;
  ColourWord textColour_ = argb(0, 210);
  int cornerDiameter_ = 0;
  GdipPtr<GpStringFormat> textFormat_;
  ColourWord effectColour_ = 0;
  bool autoContrast_ = false;
  Picture icon_;
  int iconPlacement_ = 0;
  int iconOffsetX_ = 0;
  int iconOffsetY_ = 0;
  int iconGap_ = 0;
  std::array<Picture, 4> pictures_;
  std::array<Picture, 4> recentPictures_;  // decoded pictures the slots gave up, newest first
  int imageMode_ = kImageNatural;
  Margins imageMargins_;
  bool showsFocusFrame() const;
  bool focusFramePainted_ = false;
  bool facePaintedDisabled_ = false;  // the surface shows the disabled picture
};

}  // namespace xh
