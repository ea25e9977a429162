// Drawing primitives on the GDI+ flat API.
//   Fills and lines, paths and frames, text, darkness, clipping, surfaces. Pictures are drawn
//   in drawing_pictures.cpp.
#include "ui/primitives/drawing.h"

#include "text/utf16.h"
#include "ui/primitives/engine.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace xh {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

Gdiplus::RectF toGp(const RectF& r) { return Gdiplus::RectF(r.x, r.y, r.width, r.height); }

}  // namespace

// --- Fills and lines -------------------------------------------------------------------------

GdipPtr<GpBrush> solidBrush(ColourWord colour) {
  // When GDI+ cannot make the brush, `brush` stays null and the returned pointer is empty; every
  // caller here tests it before drawing.
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(colour, &brush);
  return GdipPtr<GpBrush>(brush);
}

// The unit defaults to world units (see the header), so the pen's width grows with the graphics'
// scale.
GdipPtr<GpPen> pen(ColourWord colour, float width, Unit unit) {
  GpPen* p = nullptr;
  GdipCreatePen1(colour, width, unit, &p);
  return GdipPtr<GpPen>(p);
}

// The brush is made before `g` is checked, so a null graphics costs one brush and draws nothing.
void fillRect(GpGraphics* g, const RectF& rect, ColourWord colour) {
  auto brush = solidBrush(colour);
  if (!g || !brush) return;
  // On whole logical pixels through a scale that puts an edge inside a device pixel (125 %,
  // 175 %), each edge goes to the nearest device pixel: fills that meet in logical pixels then
  // meet in device pixels, with no blended seam between them.
  if (onWholePixels(rect) && !identityTransform(g)) {
    // Only a transform that scales, with no turn, shear or move, is snapped; any other transform
    // falls through to the plain fill.
    if (const std::optional<AxisScale> s = pureScale(g)) {
      // `covered` is what the plain fill below paints: one pixel less each way, because the
      // engine's rectangles include their far edge.
      const RectF covered{rect.x, rect.y, rect.width - 1, rect.height - 1};
      const auto nearest = [](float v) { return floorPixel(v + 0.5f); };
      // Example at 125 %: a covered x of 3 scales to 3.75 and goes to 4; a right edge of 12 scales
      // to exactly 15 and stays 15.
      const float l = nearest(covered.x * s->x), t = nearest(covered.y * s->y);
      const float r = nearest(covered.right() * s->x), b = nearest(covered.bottom() * s->y);
      // The snapped fill is used only when the scaled box is not already on whole device pixels
      // and stays non-empty. When the products are whole, the plain fill lands on pixel edges
      // without help.
      if (!scaledOnWholePixels(covered, s->x, s->y) && r > l && b > t) {
        // The world transform is removed for this scope, so l, t, r - l and b - t are device
        // pixels. The transform is restored when `device` goes.
        const DevicePixels device(g);
        GdipFillRectangle(g, brush.get(), l, t, r - l, b - t);
        return;
      }
    }
  }
  // This is the fallback for untransformed graphics, turned or moved transforms, and boxes that
  // are already whole.
  GdipFillRectangle(g, brush.get(), rect.x, rect.y, rect.width - 1, rect.height - 1);
}

namespace {

// GDI+ fills the box's first pixel, and the rest of the box is written as that one came out:
// right only where every pixel of the box is clear. False when the box cannot be locked.
bool fillClearBox(GpGraphics* g, GpBitmap* surface, int x, int y, int width, int height, ColourWord colour) {
  auto brush = solidBrush(colour);
  // Without a brush nothing is drawn and true comes back, so the caller does not fall back to
  // fillRect.
  if (!brush) return true;
  // The single pixel goes through `g` in whatever coordinates it has at the time. Callers remove a
  // scaling transform first, so that (x, y) is a surface pixel.
  GdipFillRectangle(g, brush.get(), static_cast<float>(x), static_cast<float>(y), 1, 1);
  // The box is locked only after the GDI+ fill, so the locked data holds the pixel GDI+ wrote. It
  // is locked read and write because that pixel is read and then copied.
  const LockedPixels pixels(surface, x, y, width, height,
                            static_cast<ImageLockMode>(ImageLockModeRead | ImageLockModeWrite));
  if (!pixels) return false;
  // The first pixel of the first locked row is (x, y), the one pixel GDI+ filled.
  const std::uint32_t filled = pixels.row(0)[0];
  // Every pixel of the box, the first included, gets that value, using the width and height the
  // lock reports.
  for (int row = 0; row < pixels.height(); ++row) std::fill_n(pixels.row(row), pixels.width(), filled);
  return true;
}

// The device pixels fillRect covers for `rect` (one pixel less each way) and whether `g` scales:
// none when `g` turns, shears or moves, or the pixels are not whole.
struct FilledPixels {
  RectF box;
  bool scaled = false;
};
std::optional<FilledPixels> filledPixels(GpGraphics* g, const RectF& rect) {
  // This is the same covered box fillRect paints: width - 1 by height - 1 from the rectangle's
  // corner.
  const RectF covered{rect.x, rect.y, rect.width - 1, rect.height - 1};
  if (identityTransform(g)) {
    // Without a transform, the box is already in surface pixels, but only when the rectangle sits
    // on whole pixels.
    if (!onWholePixels(rect)) return std::nullopt;
    return FilledPixels{covered, false};
  }
  const std::optional<AxisScale> s = pureScale(g);
  if (!s) return std::nullopt;
  // With a transform that only scales, the box is the covered box scaled. It is kept only when the
  // scaled edges fall on whole device pixels.
  const std::optional<RectF> box = scaledOnWholePixels(covered, s->x, s->y);
  if (!box) return std::nullopt;
  return FilledPixels{*box, true};
}

}  // namespace

void fillRectOnClear(GpGraphics* g, GpBitmap* surface, const RectF& rect, ColourWord colour) {
  // A null graphics or surface gives no box, which sends the call to fillRect.
  const std::optional<FilledPixels> filled = g && surface ? filledPixels(g, rect) : std::nullopt;
  const int w = imageWidth(surface), h = imageHeight(surface);
  // The lock covers exactly the box, so a box that reaches past the surface, or is under one pixel
  // either way, is drawn by fillRect instead. For example, a box at x = -1 falls back.
  if (!filled || filled->box.x < 0 || filled->box.y < 0 || filled->box.right() > static_cast<float>(w) ||
      filled->box.bottom() > static_cast<float>(h) || filled->box.width < 1 || filled->box.height < 1) {
    fillRect(g, rect, colour);
    return;
  }
  const RectF& box = filled->box;
  bool done = false;
  {
    // A scaled graphics fills its one pixel in device pixels too.
    std::optional<DevicePixels> device;
    // For a scaled graphics, the transform is removed so the one GDI+ pixel lands on the box's
    // device corner.
    if (filled->scaled) device.emplace(g);
    // The colour is whatever GDI+ makes of the brush over nothing.
    done = fillClearBox(g, surface, static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.width),
                        static_cast<int>(box.height), colour);
  }
  // The block above has closed by now, so any removed transform is back before fillRect draws in
  // logical coordinates.
  if (!done) fillRect(g, rect, colour);
}

void fillRectInSurface(GpGraphics* g, GpBitmap* surface, const RectF& rect, ColourWord colour) {
  const std::optional<FilledPixels> filled = g && surface ? filledPixels(g, rect) : std::nullopt;
  // `return` of a void call: the same fallback as fillRectOnClear's.
  if (!filled) return fillRect(g, rect, colour);
  std::optional<DevicePixels> device;
  // The transform is removed before the clip is read, so rectangularClip reports the clip in the
  // same device pixels as the box.
  if (filled->scaled) device.emplace(g);
  const float w = static_cast<float>(imageWidth(surface)), h = static_cast<float>(imageHeight(surface));
  const std::optional<RectF> clip = rectangularClip(g, w, h);
  if (!clip || !onWholePixels(*clip)) {
    // The transform goes back before fillRect, which expects the caller's logical coordinates.
    device.reset();
    return fillRect(g, rect, colour);
  }
  // Only the part of the box inside both the clip and the surface is filled and checked.
  const RectF r = intersectRects(intersectRects(filled->box, *clip), rectF(0, 0, w, h));
  // Nothing visible: nothing is drawn at all, not even by the fallback.
  if (r.width <= 0 || r.height <= 0) return;
  const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
  const int width = static_cast<int>(r.width), height = static_cast<int>(r.height);
  bool clear = false;
  // A lock that fails leaves `clear` false, which leads to the fallback below.
  if (const LockedPixels pixels(surface, x, y, width, height, ImageLockModeRead); pixels) {
    clear = true;
    for (int row = 0; row < height && clear; ++row) {
      // In premultiplied ARGB, a clear pixel is all zero bits. The first row with a non-zero pixel
      // ends the scan.
      clear = std::all_of(pixels.row(row), pixels.row(row) + width, [](std::uint32_t p) { return p == 0; });
    }
  }
  // A box with any non-clear pixel, or one that cannot be locked for writing, is drawn by fillRect
  // with the transform restored.
  if (!clear || !fillClearBox(g, surface, x, y, width, height, colour)) {
    device.reset();
    fillRect(g, rect, colour);
  }
}

void fillGradient(GpGraphics* g, const RectF& rect, ColourWord from, ColourWord to, int mode) {
  if (!g) return;
  Gdiplus::RectF r = toGp(rect);
  GpLineGradient* brush = nullptr;
  // The gradient spans the whole rectangle, and the tile-flip wrap mirrors it past the brush's
  // edges. A brush that cannot be made draws nothing.
  if (GdipCreateLineBrushFromRect(&r, from, to, static_cast<LinearGradientMode>(mode),
                                  WrapModeTileFlipXY, &brush) != Ok)
    return;
  // The far-edge rule applies here too: width - 1 by height - 1.
  GdipFillRectangle(g, brush, rect.x, rect.y, rect.width - 1, rect.height - 1);
  // This raw brush is freed by hand, unlike the wrapped brushes elsewhere in this file.
  GdipDeleteBrush(brush);
}

void drawLine(GpGraphics* g, ColourWord colour, float x1, float y1, float x2, float y2, float width) {
  auto p = pen(colour, width);
  if (!g || !p) return;
  GdipDrawLine(g, p.get(), x1, y1, x2, y2);
}

// --- Paths and frames ------------------------------------------------------------------------

PathPtr roundedRectPath(const RectF& rect, float d) {
  GpPath* path = nullptr;
  if (GdipCreatePath(FillModeAlternate, &path) != Ok) return nullptr;
  // The far arcs start `d` plus one pixel in from the far edge, so they end on the rectangle's
  // last pixel. For example, x = 0, width = 20 and d = 6 give far_x = 13, and that arc spans
  // columns 13 to 19.
  const float far_x = rect.x + rect.width - d - 1;
  const float far_y = rect.y + rect.height - d - 1;
  // The corners go clockwise, starting at the top-left at 180 degrees, each sweeping 90 degrees.
  GdipAddPathArc(path, rect.x, rect.y, d, d, 180, 90);
  GdipAddPathArc(path, far_x, rect.y, d, d, 270, 90);
  GdipAddPathArc(path, far_x, far_y, d, d, 0, 90);
  GdipAddPathArc(path, rect.x, far_y, d, d, 90, 90);
  // Closing the figure joins the four arcs with the straight sides.
  GdipClosePathFigure(path);
  return PathPtr(path);
}

void drawRoundedRect(GpGraphics* g, const RectF& rect, float diameter, ColourWord colour,
                     int dashStyle, float width) {
  auto path = roundedRectPath(rect, diameter);
  auto p = pen(colour, width);
  if (!g || !path || !p) return;
  // A dash style of 0 keeps the pen solid; any other value is passed to GDI+ as its DashStyle.
  if (dashStyle) GdipSetPenDashStyle(p.get(), static_cast<DashStyle>(dashStyle));
  GdipDrawPath(g, p.get(), path.get());
}

void fillRoundedRect(GpGraphics* g, const RectF& rect, float diameter, ColourWord colour) {
  auto path = roundedRectPath(rect, diameter);
  auto brush = solidBrush(colour);
  if (!g || !path || !brush) return;
  GdipFillPath(g, brush.get(), path.get());
}

void drawFrame(GpGraphics* g, const RectF& rect, std::int64_t style,
               std::optional<ColourWord> colour, float width) {
  if (!g || style == kFrameNone) return;
  const float l = rect.x, t = rect.y;
  // r and b are the last pixel column and row, because rectangles include their far edge.
  const float r = rect.x + rect.width - 1, b = rect.y + rect.height - 1;
  const ColourWord black160 = argb(0, 160), white245 = argb(0xFFFFFF, 245);
  switch (style) {
    // A sunken frame is dark on the top and left at full width, and light on the bottom and right
    // at half width.
    case kFrameSunken:
      drawLine(g, black160, l, t, r, t, width);
      drawLine(g, black160, l, t, l, b, width);
      drawLine(g, white245, l, b, r, b, width / 2);
      drawLine(g, white245, r, t, r, b, width / 2);
      return;
    // A raised frame reverses that. Its light lines stop two pixels short of the far corners,
    // where the dark lines run through.
    case kFrameRaised: {
      const ColourWord black168 = argb(0, 168);
      drawLine(g, white245, l, t, r - 2, t, width / 2);
      drawLine(g, white245, l, t, l, b - 2, width / 2);
      drawLine(g, black168, l, b, r, b, width);
      drawLine(g, black168, r, t, r, b, width);
      return;
    }
    case kFramePlain:
    case kFrameDotted: {
      // A given colour wins. Otherwise a plain frame is opaque grey and a dotted frame is
      // translucent black.
      ColourWord c = colour ? *colour
                            : (style == kFramePlain ? argb(rgb(100, 100, 100)) : argb(0, 120));
      auto p = pen(c, width);
      if (!p) return;
      if (style == kFrameDotted) GdipSetPenDashStyle(p.get(), DashStyleDash);
      GdipDrawRectangle(g, p.get(), rect.x, rect.y, rect.width - 1, rect.height - 1);
      return;
    }
    // Any other style value is converted to the pen's colour word.
    default: {
      auto p = pen(static_cast<ColourWord>(style), width);
      if (p) GdipDrawRectangle(g, p.get(), rect.x, rect.y, rect.width - 1, rect.height - 1);
    }
  }
}

void drawSoftShadow(GpGraphics* g, const RectF& rect, bool largeCorners, ColourWord colour) {
  // There are four rings, each one pixel larger each way than the last. Their alpha fades from 45
  // to 5 while their corner diameter grows. For example, with small corners the outermost ring is
  // 3 pixels out, with diameter 11 at alpha 5.
  static constexpr float kSmall[4] = {1, 4, 7, 11};
  static constexpr float kLarge[4] = {10, 12, 15, 18};
  static constexpr int kAlphas[4] = {45, 25, 10, 5};
  // The colour's own alpha is dropped; each ring's alpha replaces it.
  const ColourWord rgbPart = colour & 0x00FFFFFFu;
  RectF r = rect;
  for (int i = 0; i < 4; ++i) {
    drawRoundedRect(g, r, largeCorners ? kLarge[i] : kSmall[i],
                    (static_cast<ColourWord>(kAlphas[i]) << 24) | rgbPart);
    r = {r.x - 1, r.y - 1, r.width + 2, r.height + 2};
  }
}

void paintWindowFrame(GpGraphics* g, int width, int height) {
  const RectF shadow = rectF(5, 5, width - 10, height - 10);
  // The same shadow is drawn twice, so its rings blend over themselves and come out denser.
  drawSoftShadow(g, shadow, false, argb(0));
  drawSoftShadow(g, shadow, false, argb(0));
  // The body sits one pixel inside the shadow's first ring on each side and covers the shadow's
  // middle with near-opaque white.
  const RectF body = rectF(6, 6, width - 12, height - 12);
  fillRect(g, body, argb(0xFFFFFF, 240));
  drawFrame(g, body, kFramePlain, argb(0xFFFFFF));
}


// --- Text ------------------------------------------------------------------------------------

std::wstring widen(std::string_view gbk) {
  // On Windows, wchar_t is 16 bits, so each UTF-16 unit copies straight into the wide string.
  const std::u16string wide = toUtf16(gbk, kGbkCodePage);
  return std::wstring(wide.begin(), wide.end());
}

std::string narrow(std::wstring_view wide) {
  // The reinterpretation relies on the same 16-bit wchar_t.
  return utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

GdipPtr<GpFontFamily> familyByName(std::string_view name) {
  GpFontFamily* family = nullptr;
  std::wstring wide = widen(name);
  // An empty name, or one that does not convert, gives no family without asking GDI+. The null
  // collection means the installed fonts.
  if (wide.empty() || GdipCreateFontFamilyFromName(wide.c_str(), nullptr, &family) != Ok) return nullptr;
  return GdipPtr<GpFontFamily>(family);
}

FontPtr fontOf(GpFontFamily* family, float emSize, int style) {
  GpFont* font = nullptr;
  // UnitPixel makes emSize a size in pixels, not points.
  if (!family || GdipCreateFont(family, emSize, style, UnitPixel, &font) != Ok) return nullptr;
  return FontPtr(font);
}

namespace {

GdipPtr<GpFontFamily> familyOf(GpFont* font) {
  GpFontFamily* family = nullptr;
  if (!font || GdipGetFamily(font, &family) != Ok) return nullptr;
  return GdipPtr<GpFontFamily>(family);
}

}  // namespace

FontPtr createFont(std::string_view familyName, float emSize, int style) {
  auto family = familyByName(familyName);
  // When the family is unknown, the engine's default font supplies one. If that fails too, fontOf
  // returns nullptr.
  if (!family) family = familyOf(engine().defaultFont.get());
  return fontOf(family.get(), emSize, style);
}

std::string fontFamilyName(GpFont* font) {
  auto family = familyOf(font);
  WCHAR name[LF_FACESIZE] = {};
  // The name fits LF_FACESIZE wide characters. An empty string comes back when the font or its
  // family cannot be read.
  if (!family || GdipGetFamilyName(family.get(), name, LANG_NEUTRAL) != Ok) return {};
  return narrow(name);
}

TextFormat::~TextFormat() {
  // A format that is not owned is left to whoever made it.
  if (ownsFormat_) release();
}

void TextFormat::release() {
  // release deletes whatever format is held. Ownership is checked by its callers here: the
  // destructor, create and adopt.
  if (format_) GdipDeleteStringFormat(format_);
  format_ = nullptr;
}

bool TextFormat::create(int formatFlags, LANGID language, bool ownsFormat) {
  // An old format is freed only when owned. The ownership flag then describes the new format.
  if (format_ && ownsFormat_) release();
  format_ = nullptr;
  ownsFormat_ = ownsFormat;
  return GdipCreateStringFormat(formatFlags, language, &format_) == Ok;
}

void TextFormat::adopt(GpStringFormat* format) {
  // Adopting the format already held does nothing, so it is not deleted and then kept.
  if (format == format_) return;
  if (ownsFormat_) release();
  format_ = format;
  // An adopted format is always owned from then on.
  ownsFormat_ = true;
}

int TextFormat::alignment() const {
  // Near is 0, so without a format the read answers 0, as the header says.
  StringAlignment a = StringAlignmentNear;
  if (format_) GdipGetStringFormatAlign(format_, &a);
  return a;
}

int TextFormat::alignment(int value) {
  // The written value is echoed back without checking whether GDI+ accepted it.
  if (!format_) return 0;
  GdipSetStringFormatAlign(format_, static_cast<StringAlignment>(value));
  return value;
}

int TextFormat::lineAlignment() const {
  StringAlignment a = StringAlignmentNear;
  if (format_) GdipGetStringFormatLineAlign(format_, &a);
  return a;
}

int TextFormat::lineAlignment(int value) {
  if (!format_) return 0;
  GdipSetStringFormatLineAlign(format_, static_cast<StringAlignment>(value));
  return value;
}

int TextFormat::trimming() const {
  StringTrimming t = StringTrimmingNone;
  if (format_) GdipGetStringFormatTrimming(format_, &t);
  return t;
}

int TextFormat::trimming(int value) {
  if (!format_) return 0;
  GdipSetStringFormatTrimming(format_, static_cast<StringTrimming>(value));
  return value;
}

int TextFormat::hotkeyPrefix() const {
  INT h = 0;
  if (format_) GdipGetStringFormatHotkeyPrefix(format_, &h);
  return h;
}

int TextFormat::hotkeyPrefix(int value) {
  if (!format_) return 0;
  GdipSetStringFormatHotkeyPrefix(format_, value);
  return value;
}

int TextFormat::formatFlags() const {
  INT f = 0;
  if (format_) GdipGetStringFormatFlags(format_, &f);
  return f;
}

int TextFormat::formatFlags(int value) {
  if (!format_) return 0;
  GdipSetStringFormatFlags(format_, value);
  return value;
}

bool measureText(GpGraphics* g, std::string_view text, GpFont* font, const RectF& layout,
                 GpStringFormat* format, RectF* bounds) {
  // The widened temporary lives until the end of this full expression, so the view stays valid
  // through the call.
  return measureText(g, std::wstring_view(widen(text)), font, layout, format, bounds);
}

bool measureText(GpGraphics* g, std::wstring_view text, GpFont* font, const RectF& layout,
                 GpStringFormat* format, RectF* bounds) {
  if (!g || !font) return false;
  Gdiplus::RectF in = toGp(layout), out;
  // The length is passed explicitly, so the view needs no terminating NUL.
  if (GdipMeasureString(g, text.data(), static_cast<INT>(text.size()), font, &in, format, &out,
                        nullptr, nullptr) != Ok)
    return false;
  if (bounds) *bounds = {out.X, out.Y, out.Width, out.Height};
  return true;
}

bool measureCharRange(GpGraphics* g, std::string_view text, GpFont* font, const RectF& layout,
                      GpStringFormat* format, int first, int length, RectF* bounds) {
  // `first` counts from 1. Anything below 1, or an empty length, fails at once.
  if (!g || !font || first < 1 || length < 1) return false;
  std::wstring wide = widen(text);
  GpStringFormat* f = nullptr;
  // The caller's format is cloned, or a fresh default is made, so the measurable ranges set below
  // never change the caller's format.
  if (format ? GdipCloneStringFormat(format, &f) != Ok : GdipCreateStringFormat(0, LANG_NEUTRAL, &f) != Ok)
    return false;
  GdipPtr<GpStringFormat> owned(f);
  // This converts to GDI+'s 0-based start. For example, first = 3 measures from index 2 of the
  // UTF-16 text.
  CharacterRange range(first - 1, length);
  if (GdipSetStringFormatMeasurableCharacterRanges(f, 1, &range) != Ok) return false;
  GpRegion* region = nullptr;
  if (GdipCreateRegion(&region) != Ok) return false;
  RegionPtr ownedRegion(region);
  Gdiplus::RectF in = toGp(layout);
  // A length of -1 makes GDI+ measure up to the terminating NUL of `wide`.
  if (GdipMeasureCharacterRanges(g, wide.c_str(), -1, font, in, f, 1, &region) != Ok) return false;
  Gdiplus::RectF out;
  // The bounds come in the coordinates of `g`.
  if (GdipGetRegionBounds(region, g, &out) != Ok) return false;
  if (bounds) *bounds = {out.X, out.Y, out.Width, out.Height};
  return true;
}

float luminance(ColourWord c) {
  // Example: pure red gives 0.299 × 255 ≈ 76.2, and white gives 255.
  return 0.299f * static_cast<float>(redOf(c)) + 0.587f * static_cast<float>(greenOf(c)) +
         0.114f * static_cast<float>(blueOf(c));
}

// Example: mid grey (128, 128, 128) gives 128 and is dark, while yellow (255, 255, 0) gives about
// 225.9 and is not.
bool isDarkColour(ColourWord colour) { return luminance(colour) < 192.0f; }

bool pictureDarkUnder(GpImage* picture, ColourWord colourBeyond, const RectF& rect) {
  if (!picture) return isDarkColour(colourBeyond);
  const int w = imageWidth(picture), h = imageHeight(picture);
  static constexpr float kAt[3] = {0.2f, 0.5f, 0.8f};
  int dark = 0;
  for (float fy : kAt) {
    for (float fx : kAt) {
      // The rectangle is taken directly in picture pixels; the casts cut toward zero.
      const int x = static_cast<int>(rect.x + fx * rect.width);
      const int y = static_cast<int>(rect.y + fy * rect.height);
      const bool inside = x >= 0 && y >= 0 && x < w && y < h;
      if (isDarkColour(inside ? pixelAt(picture, x, y) : colourBeyond)) ++dark;
    }
  }
  // Five of the nine points make a majority.
  return dark > 4;
}

ColourWord autoHaloColour(ColourWord textColour) {
  // Dark text gets a white halo at alpha 85; light text gets a black one at alpha 75.
  return isDarkColour(textColour) ? argb(0xFFFFFF, 85) : argb(0, 75);
}

namespace {

// The text drawn five times around its place into a scratch bitmap and shrunk by the factor;
// drawn stretched back over the text's place, shrinking by three blurs the halo and factor one
// keeps it crisp.
BitmapPtr makeHalo(const RectF& rect, const std::wstring& text, GpFont* font, GpStringFormat* format,
                   ColourWord haloColour, float factor) {
  // The 7 extra pixels hold the text shifted by up to 5. drawHalo puts the scratch origin 4 pixels
  // up and left, so an offset of (4, 4) lands exactly on the text.
  const int w = static_cast<int>(rect.width) + 7, h = static_cast<int>(rect.height) + 7;
  BitmapPtr first = createSurface(w, h);
  auto g1 = graphicsFor(first.get());
  auto brush = solidBrush(haloColour);
  if (!first || !g1 || !brush) return {};
  // Four copies sit one pixel off the centre in each direction, plus one at the centre.
  static constexpr float kOffsets[5][2] = {{5, 4}, {3, 4}, {4, 3}, {4, 5}, {4, 4}};
  for (const auto& o : kOffsets) {
    Gdiplus::RectF layout(o[0], o[1], rect.width, rect.height);
    GdipDrawString(g1.get(), text.c_str(), -1, font, &layout, format, brush.get());
  }
  // Example: w = 107 at factor 3 gives w2 = 35. At factor 1, the copy keeps its size.
  const int w2 = static_cast<int>(static_cast<float>(w) / factor);
  const int h2 = static_cast<int>(static_cast<float>(h) / factor);
  if (w2 < 1 || h2 < 1) return {};
  BitmapPtr second = createSurface(w2, h2);
  auto g2 = graphicsFor(second.get());
  if (!second || !g2) return {};
  // Gamma-corrected compositing and bilinear sampling average the copies as they shrink.
  // Stretching the result back then softens it.
  GdipSetCompositingQuality(g2.get(), CompositingQualityGammaCorrected);
  GdipSetInterpolationMode(g2.get(), InterpolationModeHighQualityBilinear);
  GdipDrawImageRectI(g2.get(), first.get(), 0, 0, w2, h2);
  return second;
}

void drawHalo(GpGraphics* g, const RectF& rect, const std::wstring& text, GpFont* font, GpStringFormat* format,
              ColourWord haloColour, float factor, TextHalo* kept) {
  const int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height);
  BitmapPtr made;
  GpBitmap* halo = nullptr;
  // The cached halo is reused only when every input and the rectangle's size match. Its position
  // is not part of the key.
  if (kept && kept->picture && kept->text == text && kept->font == font && kept->format == format &&
      kept->colour == haloColour && kept->factor == factor && kept->width == w && kept->height == h) {
    halo = kept->picture.get();
  } else {
    made = makeHalo(rect, text, font, format, haloColour, factor);
    halo = made.get();
    // On a miss, `kept` is overwritten even when making the halo failed. Its empty picture then
    // forces a remake next time.
    if (kept) *kept = TextHalo{text, font, format, haloColour, factor, w, h, std::move(made)};
  }
  // The halo is stretched back over the same 4-pixel margin the scratch bitmap was drawn with.
  if (halo) GdipDrawImageRect(g, halo, rect.x - 4, rect.y - 4, rect.width + 7, rect.height + 7);
}

}  // namespace

void drawText(GpGraphics* g, const RectF& rect, std::string_view text, GpFont* font,
              ColourWord colour, GpStringFormat* format, int effect,
              std::optional<ColourWord> effectColour) {
  // The widened temporary outlives the call, since it lasts to the end of this statement.
  drawText(g, rect, std::wstring_view(widen(text)), font, colour, format, effect, effectColour);
}

void drawText(GpGraphics* g, const RectF& rect, std::wstring_view text, GpFont* font,
              ColourWord colour, GpStringFormat* format, int effect,
              std::optional<ColourWord> effectColour, TextHalo* kept) {
  // Nothing is drawn for empty text or without a font.
  if (!g || !font || text.empty()) return;
  // Rounding puts the text and its halo on whole pixels and keeps a kept halo's size stable
  // between calls.
  const RectF r{std::round(rect.x), std::round(rect.y), std::round(rect.width), std::round(rect.height)};
  const std::wstring wide(text);
  // The halo goes down first, so the text is drawn over it. The halo is shrunk by 3; the outline
  // is kept at factor 1.
  if (effect == kEffectHalo || effect == kEffectOutline) {
    drawHalo(g, r, wide, font, format, effectColour ? *effectColour : autoHaloColour(colour),
             effect == kEffectHalo ? 3.0f : 1.0f, kept);
  }
  auto brush = solidBrush(colour);
  Gdiplus::RectF layout = toGp(r);
  if (brush) GdipDrawString(g, wide.c_str(), -1, font, &layout, format, brush.get());
}

// --- Clipping --------------------------------------------------------------------------------

namespace {
// Any mode other than intersect replaces the clip.
CombineMode combineOf(int mode) { return mode == kClipIntersect ? CombineModeIntersect : CombineModeReplace; }
}  // namespace

void clipToRect(GpGraphics* g, const RectF& rect, int mode) {
  if (g) GdipSetClipRect(g, rect.x, rect.y, rect.width, rect.height, combineOf(mode));
}
void clipToRegion(GpGraphics* g, GpRegion* region, int mode) {
  if (g && region) GdipSetClipRegion(g, region, combineOf(mode));
}
void clipToPath(GpGraphics* g, GpPath* path, int mode) {
  if (g && path) GdipSetClipPath(g, path, combineOf(mode));
}
void resetClip(GpGraphics* g) {
  if (g) GdipResetClip(g);
}
SavedClip::SavedClip(GpGraphics* g) {
  GpRegion* region = nullptr;
  if (!g || GdipCreateRegion(&region) != Ok) return;
  region_.reset(region);
  // The graphics is recorded only after its clip was read. A failed read then leaves the
  // destructor with nothing to restore.
  if (GdipGetClip(g, region) == Ok) g_ = g;
}

SavedClip::~SavedClip() {
  if (g_) GdipSetClipRegion(g_, region_.get(), Gdiplus::CombineModeReplace);
}

std::optional<RectF> rectangularClip(GpGraphics* g, float width, float height) {
  GpRegion* raw = nullptr;
  if (GdipCreateRegion(&raw) != Ok) return std::nullopt;
  const GdipPtr<GpRegion> region(raw);
  BOOL infinite = FALSE;
  // An infinite clip counts as the whole surface.
  if (GdipGetClip(g, raw) != Ok || GdipIsInfiniteRegion(raw, g, &infinite) != Ok) return std::nullopt;
  if (infinite) return rectF(0, 0, width, height);
  GpMatrix* identity = nullptr;
  if (GdipCreateMatrix(&identity) != Ok) return std::nullopt;
  const GdipPtr<GpMatrix> owned(identity);
  UINT scans = 0;
  Gdiplus::RectF bounds;
  // A region with exactly one scan, counted through an identity matrix, is a single rectangle.
  // Anything else gives none.
  if (GdipGetRegionScansCount(raw, &scans, identity) != Ok || scans != 1 ||
      GdipGetRegionBounds(raw, g, &bounds) != Ok) {
    return std::nullopt;
  }
  return RectF{bounds.X, bounds.Y, bounds.Width, bounds.Height};
}

bool identityTransform(GpGraphics* g) {
  GpMatrix* matrix = nullptr;
  // A failure to read the transform counts as not identity.
  if (GdipCreateMatrix(&matrix) != Ok) return false;
  const GdipPtr<GpMatrix> owned(matrix);
  BOOL identity = FALSE;
  return GdipGetWorldTransform(g, matrix) == Ok && GdipIsMatrixIdentity(matrix, &identity) == Ok && identity;
}

std::optional<AxisScale> pureScale(GpGraphics* g) {
  GpMatrix* matrix = nullptr;
  if (!g || GdipCreateMatrix(&matrix) != Ok) return std::nullopt;
  const GdipPtr<GpMatrix> owned(matrix);
  REAL m[6] = {1, 0, 0, 1, 0, 0};
  if (GdipGetWorldTransform(g, matrix) != Ok || GdipGetMatrixElements(matrix, m) != Ok) return std::nullopt;
  // The elements run m11, m12, m21, m22, dx, dy. For example, 125 % gives {1.25, 0, 0, 1.25, 0,
  // 0}, which becomes {1.25, 1.25}. Any turn, shear, move or non-positive factor gives none.
  if (m[1] != 0 || m[2] != 0 || m[4] != 0 || m[5] != 0 || m[0] <= 0 || m[3] <= 0) return std::nullopt;
  return AxisScale{m[0], m[3]};
}

DevicePixels::DevicePixels(GpGraphics* g) {
  GpMatrix* matrix = nullptr;
  if (!g || GdipCreateMatrix(&matrix) != Ok) return;
  saved_.reset(matrix);
  if (GdipGetWorldTransform(g, matrix) != Ok) return;
  // The graphics is recorded only once its transform was saved, so the destructor restores only a
  // transform it really holds.
  g_ = g;
  GdipResetWorldTransform(g);
}

DevicePixels::~DevicePixels() {
  if (g_) GdipSetWorldTransform(g_, saved_.get());
}

RectF visibleClipBounds(GpGraphics* g) {
  Gdiplus::RectF r;
  // An empty rectangle comes back on failure or without a graphics.
  if (!g || GdipGetVisibleClipBounds(g, &r) != Ok) return {};
  return {r.X, r.Y, r.Width, r.Height};
}

// --- Surfaces --------------------------------------------------------------------------------

BitmapPtr createSurface(int width, int height) {
  GpBitmap* bitmap = nullptr;
  // Sizes below 1 become 1. A stride of 0 with no buffer lets GDI+ allocate the pixels. In
  // premultiplied ARGB, the new pixels are transparent zero.
  GdipCreateBitmapFromScan0(width < 1 ? 1 : width, height < 1 ? 1 : height, 0, PixelFormat32bppPARGB,
                            nullptr, &bitmap);
  return BitmapPtr(bitmap);
}

GraphicsPtr graphicsFor(GpImage* image) {
  GpGraphics* g = nullptr;
  if (!image || GdipGetImageGraphicsContext(image, &g) != Ok) return nullptr;
  // Every graphics made here draws anti-aliased shapes and anti-aliased grid-fitted text.
  GdipSetSmoothingMode(g, SmoothingModeAntiAlias);
  GdipSetTextRenderingHint(g, TextRenderingHintAntiAliasGridFit);
  return GraphicsPtr(g);
}

}  // namespace xh
