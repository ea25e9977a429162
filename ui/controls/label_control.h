#pragma once
// LabelControl: one text, single-line or wrapped, over an optional gradient background and
// border, with horizontal and vertical alignment, an optional halo or outline, and an
// optional choice of black or white text by the darkness of what lies behind the label.
// A text change may run the control's transition (cross-fade or slide).
//
// Text is GBK at the interface (`labelText`) or UTF-16 (`labelTextBytes`); the label keeps it
// as UTF-16. Not focusable unless made so; a focusable label shows the keyboard-focus frame.
#include "ui/host/control.h"
#include "ui/primitives/control_font.h"
#include "ui/primitives/drawing.h"

#include <optional>
#include <string>
#include <string_view>

namespace xh {

enum VerticalAlign : int { kAlignTop = 0, kAlignMiddle = 1, kAlignBottom = 2 };

struct LabelOptions {
  ColourWord textColour = argb(0, 210);
  int gradientMode = -1;  // fillGradient mode of the background; -1 = no background
  ColourWord startColour = 0, endColour = 0;
  bool multiLine = false;
  bool autoContrast = false;  // white text on a dark background, black on a light one
  // The engine's default font unless one of these is given; then the family defaults to the
  // default font's and the size to 12 pixels.
  std::optional<std::string> fontFamily;
  std::optional<float> fontSize;
  std::optional<int> fontStyle;
  std::optional<int> alignment;  // GDI+ string alignment: 0 near, 1 centre, 2 far
  std::optional<int> trimming;   // GDI+ string trimming
  int textEffect = kEffectNone;
  ColourWord effectColour = 0;  // 0 = follows the text colour
  std::int64_t border = kFrameNone;  // a drawFrame style, or the colour of a 1-px border
  bool visible = true;
};

// A text change that runs the transition: direction kCrossFade .. kSlideLeft.
struct TextTransition {
  int direction = kCrossFade;
  int frames = 5;
  int interval = 60;  // ms
};

class LabelControl : public Control {
 public:
  // The format flags of the two layouts.
  static constexpr int kSingleLineFlags = Gdiplus::StringFormatFlagsNoWrap;
  static constexpr int kMultiLineFlags =
      Gdiplus::StringFormatFlagsNoFontFallback | Gdiplus::StringFormatFlagsMeasureTrailingSpaces |
      Gdiplus::StringFormatFlagsNoClip | Gdiplus::StringFormatFlagsLineLimit;

  LabelControl() = default;

  // Returns the handle, or nullptr when the parent is not on a host.
  Control* create(ControlParent parent, const RectF& rect, std::string_view text,
                  const LabelOptions& options = {});

  LRESULT handleEvent(int event, WPARAM wparam, LPARAM lparam) override;

  // --- Text ------------------------------------------------------------------------------------

  std::string labelText() const;
  // A screen reader reads the text.
  void describeForReaders(AccessibleDescription& description) const override { description.name = labelText(); }
  // Without a transition the same text again does nothing; with one it runs again.
  std::string labelText(std::string_view text, std::optional<TextTransition> transition = std::nullopt);
  const std::wstring& labelTextBytes() const { return text_; }
  const std::wstring& labelTextBytes(std::wstring_view text,
                                     std::optional<TextTransition> transition = std::nullopt);
  // The measured size of the text, in whole pixels.
  int textWidth() const { return textWidth_; }
  int textHeight() const { return textHeight_; }
  // For tests: a text change waits to run its transition at the next paint.
  bool transitionPendingForTesting() const { return transitionPending_; }

  // --- Look ------------------------------------------------------------------------------------

  ColourWord textColour() const { return textColour_; }
  ColourWord textColour(ColourWord colour, bool redraw = true);
  ColourWord effectColour() const { return effectColour_; }
  ColourWord effectColour(ColourWord colour, bool redraw = true);
  ColourWord startColour() const { return startColour_; }
  ColourWord startColour(ColourWord colour, bool redraw = true);
  ColourWord endColour() const { return endColour_; }
  ColourWord endColour(ColourWord colour, bool redraw = true);
  int gradientMode() const { return gradientMode_; }
  int gradientMode(int mode, bool redraw = true);
  int verticalAlign() const { return verticalAlign_; }
  int verticalAlign(int align, bool redraw = true);
  int textEffect() const { return textEffect_; }
  int textEffect(int effect, bool redraw = true);
  std::int64_t border() const { return border_; }
  std::int64_t border(std::int64_t border, bool redraw = true);
  bool autoContrast() const { return autoContrast_; }
  bool autoContrast(bool value, bool redraw = true);

  // --- Font and format -------------------------------------------------------------------------

  std::string fontFamily() const;
  std::string fontFamily(std::string_view name, bool redraw = true);
  int fontStyle() const;
  int fontStyle(int style, bool redraw = true);
  float fontSize() const;
  float fontSize(float size, bool redraw = true);
  // The label's own font or the engine's shared default font.
  GpFont* font() const;
  // Takes the font over (nullptr returns to the default font).
  GpFont* font(FontPtr font, bool redraw = true);
  GpStringFormat* stringFormat() const { return format_.nativeFormat(); }
  // Takes the format over; the old one is deleted. nullptr is refused.
  GpStringFormat* stringFormat(GdipPtr<GpStringFormat> format, bool redraw = true);
  int alignment() const;
  int alignment(int value, bool redraw = true);
  int trimming() const;
  int trimming(int value, bool redraw = true);
  int formatFlags() const;
  int formatFlags(int flags, bool redraw = true);
  bool multiLine() const { return multiLine_; }
  bool multiLine(bool value, bool redraw = true);

  void measureLabel();
  void paint();

 protected:
  // Hooks for a class built on the label. beforeText may move the text rectangle (surface
  // coordinates); eventHook answers first, and anything but kDefaultHandling is final.
  virtual void beforeText(PaintRecord& record, RectF& textRect) {}
  virtual LRESULT eventHook(int event, WPARAM wparam, LPARAM lparam) { return kDefaultHandling; }
  virtual void labelCreated() {}

 private:
  void setText(std::wstring text, const std::optional<TextTransition>& transition);
  void fontChanged(bool changed, bool redraw);
  void formatChanged(bool redraw);
  float fontHeight() const;

  ControlFont font_;
  std::wstring text_;
  ColourWord textColour_ = argb(0, 210);
  int gradientMode_ = -1;
  ColourWord startColour_ = 0, endColour_ = 0;
  bool multiLine_ = false;
  int verticalAlign_ = kAlignMiddle;
  int textEffect_ = kEffectNone;
  std::int64_t border_ = kFrameNone;
  bool autoContrast_ = false;
  ColourWord effectColour_ = 0;
  TextFormat format_;
  int textWidth_ = 0, textHeight_ = 0;
  bool transitionPending_ = false;
  int pendingInterval_ = 0, pendingFrames_ = 0;
};

}  // namespace xh
