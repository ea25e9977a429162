// The control's font: its own or the engine's shared one, rebuilt from the style asked for.
#include "ui/primitives/control_font.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/primitives/engine.h"

namespace xh {
namespace {

// The family of the engine's shared default font, which every check below expects, even after an
// unknown family or an own font.
std::string defaultFamily() { return fontFamilyName(engine().defaultFont.get()); }

// Marks the step whose expected style is whatever GDI+ reports for the font itself, rather than a
// fixed value.
constexpr int kReadBack = -1;

// The status of the flat GDI+ call is ignored; if the call fails, the style reads as 0.
int styleReadBack(GpFont* font) {
  INT style = 0;
  Gdiplus::DllExports::GdipGetFontStyle(font, &style);
  return style;
}

TEST(ControlFont, EachChangeAnswersWhetherTheFontChanged) {
  ControlFont font;
  struct Step {
    const char* what;
    std::function<bool()> change;
    bool changed, isDefault;
    float size;
    int style;  // kReadBack: what GDI+ reports for a font given whole
  };
  // The steps run in order on one font, and each depends on the one before: the size of 20 keeps
  // bold only because bold was set in the previous step. An unknown family changes nothing, and
  // giving nothing while default reports no change.
  const Step steps[] = {
      {"the same size as the default", [&] { return font.size(kDefaultFontSize); }, false, true, 12, 0},
      {"a new size", [&] { return font.size(16); }, true, false, 16, 0},
      {"the same style", [&] { return font.style(0); }, false, false, 16, 0},
      {"bold", [&] { return font.style(kFontBold); }, true, false, 16, kFontBold},
      {"a new size keeps bold", [&] { return font.size(20); }, true, false, 20, kFontBold},
      {"an unknown family", [&] { return font.family("No Such Family"); }, false, false, 20, kFontBold},
      {"the engine's font given", [&] { return font.take(FontPtr(engine().defaultFont.get())); }, true, true, 12, 0},
      {"nothing given while default", [&] { return font.take(nullptr); }, false, true, 12, 0},
      {"a font given whole", [&] { return font.take(createFont(defaultFamily(), 14, kFontItalic)); }, true, false, 14, kReadBack},
      {"released", [&] { font.release(); return true; }, true, true, 12, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.change(), s.changed);
    EXPECT_EQ(font.isDefault(), s.isDefault);
    // isDefault must hold exactly when the font in use is the engine's shared font, compared by
    // pointer.
    EXPECT_EQ(font.get() == engine().defaultFont.get(), s.isDefault);
    EXPECT_EQ(font.size(), s.size);
    EXPECT_EQ(font.style(), s.style == kReadBack ? styleReadBack(font.get()) : s.style);
    EXPECT_EQ(font.family(), defaultFamily());
  }
}

TEST(ControlFont, CreationOptionsMakeAnOwnFontOnlyWhenOneIsGiven) {
  struct Case {
    const char* what;
    std::optional<std::string> family;
    std::optional<float> size;
    std::optional<int> style;
    bool isDefault;
    float expectedSize;
    int expectedStyle;
  };
  // choose makes an own font as soon as any option is given, even an unknown family, which falls
  // back to the default family at the default size.
  const Case cases[] = {
      {"nothing given", std::nullopt, std::nullopt, std::nullopt, true, 12, 0},
      {"a style", std::nullopt, std::nullopt, kFontBold, false, 12, kFontBold},
      {"a size", std::nullopt, 18.0f, std::nullopt, false, 18, 0},
      {"an unknown family", std::string("No Such Family"), std::nullopt, std::nullopt, false, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ControlFont font;
    font.choose(c.family, c.size, c.style);
    EXPECT_EQ(font.isDefault(), c.isDefault);
    EXPECT_EQ(font.size(), c.expectedSize);
    EXPECT_EQ(font.style(), c.expectedStyle);
    EXPECT_EQ(font.family(), defaultFamily());
  }
}

}  // namespace
}  // namespace xh
