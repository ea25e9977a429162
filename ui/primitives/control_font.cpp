// ControlFont: own or default font, rebuilt from the kept style.
#include "ui/primitives/control_font.h"

#include "ui/primitives/engine.h"

namespace xh {

using namespace Gdiplus::DllExports;

GpFont* ControlFont::get() const { return own_ ? own_.get() : engine().defaultFont.get(); }

void ControlFont::choose(const std::optional<std::string>& family, std::optional<float> size,
                         std::optional<int> style) {
  release();
  // release has already gone back to the default, so asking for nothing leaves the default font in
  // use.
  if (!family && !size && !style) return;
  own_ = createFont(family ? *family : fontFamilyName(engine().defaultFont.get()),
                    size.value_or(kDefaultFontSize), style.value_or(0));
  // If creation fails, own_ stays empty and style_ stays 0 from release, so the control draws with
  // the default font.
  if (own_) style_ = style.value_or(0);
}

bool ControlFont::take(FontPtr font) {
  // The engine's font is shared by every control: given, it means "the default".
  if (font && font.get() == engine().defaultFont.get()) (void)font.release();
  if (font.get() == own_.get()) {
    (void)font.release();  // already ours: it must not be deleted twice
    return false;
  }
  own_ = std::move(font);
  INT style = 0;
  // Only a font taken whole has its style read from GDI+; choose and the setters keep the style as
  // it was asked for.
  if (own_) GdipGetFontStyle(own_.get(), &style);
  style_ = style;
  return true;
}

void ControlFont::release() {
  own_.reset();
  style_ = 0;
}

std::string ControlFont::family() const { return fontFamilyName(get()); }

float ControlFont::size() const {
  float size = 0;
  if (GpFont* f = get()) GdipGetFontSize(f, &size);
  return size;
}

bool ControlFont::rebuild(std::string_view family, float size, int style) {
  FontPtr next = createFont(family, size, style);
  if (!next) return false;
  own_ = std::move(next);
  style_ = style;
  return true;
}

bool ControlFont::family(std::string_view name) {
  FontPtr probe = createFont(name, size(), style_);
  // A probe with the current family means the name either fell back or names the same family, so
  // the old font is kept and the probe is deleted.
  if (!probe || fontFamilyName(probe.get()) == family()) return false;
  own_ = std::move(probe);
  return true;
}

bool ControlFont::size(float value) {
  // Sizes are compared exactly, so any different float makes a new font.
  if (value == size()) return false;
  return rebuild(family(), value, style_);
}

bool ControlFont::style(int value) {
  if (value == style_) return false;
  return rebuild(family(), size(), value);
}

}  // namespace xh
