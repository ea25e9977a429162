#pragma once
// ControlFont: the font a control draws its text with, either one of its own or the engine's
// shared default font. The shared font belongs to the engine: given to a control it only means
// "the default" and no control ever deletes it. The style is kept as it was asked for, not read
// back from GDI+: Wine reports the regular default face as bold, so a font rebuilt from the
// read-back style would turn bold.
#include "ui/primitives/drawing.h"

#include <optional>
#include <string>
#include <string_view>

namespace xh {

inline constexpr float kDefaultFontSize = 12.0f;  // pixels

class ControlFont {
 public:
  ControlFont() = default;
  ControlFont(const ControlFont&) = delete;
  ControlFont& operator=(const ControlFont&) = delete;

  // The font to draw with: the control's own, else the engine's default.
  GpFont* get() const;
  bool isDefault() const { return !own_; }

  // Creation options: none given keeps the default font; any given makes an own font, the
  // family defaulting to the default font's and the size to kDefaultFontSize.
  void choose(const std::optional<std::string>& family, std::optional<float> size,
              std::optional<int> style);
  // Takes a font over; nullptr or the engine's default font goes back to the default. A font
  // given whole has its style read back. Answers whether the font in use changed.
  bool take(FontPtr font);
  // Back to the default font, deleting the own one.
  void release();

  std::string family() const;
  float size() const;
  int style() const { return style_; }
  // Each makes a new own font from the value and the other two properties. Answers whether
  // the font changed: the same value, or an unknown family (it falls back to the default
  // font's family), changes nothing.
  bool family(std::string_view name);
  bool size(float value);
  bool style(int value);

 private:
  bool rebuild(std::string_view family, float size, int style);

  FontPtr own_;
  int style_ = 0;
};

}  // namespace xh
