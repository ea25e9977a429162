#pragma once
// The engine's drawing vocabulary on GDI+: brushes and fills, rounded paths, frames and
// shadows, pictures decoded from memory, fonts, measured text with halos, clipping. Text
// arguments are GBK. Pictures are implemented in drawing_pictures.cpp, the rest in drawing.cpp;
// the engine's start is in engine.h, top-level windows in top_window.h, the shared transition
// buffer in transition_buffer.h.
//
//   Geometry ........ geometry.h (argb, RectF, pointInRect, rectsOverlap)
//   Fills, lines .... solidBrush, pen, fillRect, fillGradient, drawLine
//   Paths, frames ... roundedRectPath, drawRoundedRect, fillRoundedRect, drawFrame,
//                     drawSoftShadow, paintWindowFrame
//   Pictures ........ OwnedImage, imageFromBytes, releaseImage, resourceBytes, drawImage*,
//                     drawNineGrid, frameCount, selectFrame, frameDelays, addLargerDrawings,
//                     pictureForFactor, drawingFactor
//   Text ............ createFont, familyByName, fontOf, fontFamilyName, TextFormat,
//                     measureText, measureCharRange, drawText
//   Darkness ........ luminance, isDarkColour, pictureDarkUnder
//   Clipping ........ clipToRect, clipToRegion, clipToPath, resetClip, visibleClipBounds,
//                     rectangularClip, identityTransform, SavedClip, DevicePixels
//   Surfaces ........ createSurface, graphicsFor
#include "ui/primitives/gdi_handles.h"
#include "ui/primitives/geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xh {

inline constexpr int kPixelFormatPArgb = PixelFormat32bppPARGB;  // 0x26200A

// --- Fills and lines -------------------------------------------------------------------------

GdipPtr<GpBrush> solidBrush(ColourWord colour);
GdipPtr<GpPen> pen(ColourWord colour, float width = 1.0f, Gdiplus::Unit unit = Gdiplus::UnitWorld);
// Fills width - 1 by height - 1: the engine's rectangles include their far edge.
void fillRect(GpGraphics* g, const RectF& rect, ColourWord colour);
// fillRect into a surface that is transparent under the rectangle, drawn on without a clip and
// without a transform or one that only scales to whole device pixels: GDI+ fills one pixel and
// the rest are written as that one came out.
void fillRectOnClear(GpGraphics* g, GpBitmap* surface, const RectF& rect, ColourWord colour);
// fillRect where `g` draws into `surface`. Where the rectangle is on whole (device) pixels, `g`
// has no transform or one that only scales, its clip is one rectangle on whole pixels and every
// pixel to fill is clear, GDI+
// fills one pixel and the rest are written as that one came out (GDI+ fills a bitmap a pixel
// at a time under Wine). Anything else is drawn by fillRect.
void fillRectInSurface(GpGraphics* g, GpBitmap* surface, const RectF& rect, ColourWord colour);
// mode 0 horizontal, 1 vertical, 2 and 3 diagonal.
void fillGradient(GpGraphics* g, const RectF& rect, ColourWord from, ColourWord to, int mode = 1);
void drawLine(GpGraphics* g, ColourWord colour, float x1, float y1, float x2, float y2,
              float width = 1.0f);

// --- Paths and frames ------------------------------------------------------------------------

PathPtr roundedRectPath(const RectF& rect, float diameter);
void drawRoundedRect(GpGraphics* g, const RectF& rect, float diameter, ColourWord colour,
                     int dashStyle = 0, float width = 1.0f);
void fillRoundedRect(GpGraphics* g, const RectF& rect, float diameter, ColourWord colour);

enum FrameStyle { kFrameNone = 0, kFrameSunken = 1, kFrameRaised = 2, kFramePlain = 3, kFrameDotted = 4 };
// Any style value above 4 is itself taken as the colour of a plain frame.
void drawFrame(GpGraphics* g, const RectF& rect, std::int64_t style,
               std::optional<ColourWord> colour = std::nullopt, float width = 1.0f);
void drawSoftShadow(GpGraphics* g, const RectF& rect, bool largeCorners, ColourWord colour);
void paintWindowFrame(GpGraphics* g, int width, int height);

// --- Pictures --------------------------------------------------------------------------------

// An image and, when it was kept decoded (animated pictures need their frames), the stream
// and memory block behind it; all of them are released together.
class OwnedImage {
 public:
  OwnedImage() = default;
  OwnedImage(GpImage* image, HGLOBAL block, IStream* stream)
      : image_(image), block_(block), stream_(stream) {}
  OwnedImage(OwnedImage&& o) noexcept;
  OwnedImage& operator=(OwnedImage&& o) noexcept;
  OwnedImage(const OwnedImage&) = delete;
  OwnedImage& operator=(const OwnedImage&) = delete;
  ~OwnedImage() { reset(); }

  GpImage* get() const { return image_; }
  explicit operator bool() const { return image_ != nullptr; }
  bool keptDecoded() const { return stream_ != nullptr; }
  void reset();

 private:
  GpImage* image_ = nullptr;
  HGLOBAL block_ = nullptr;
  IStream* stream_ = nullptr;
};

// A decoded picture shared by whoever shows it: made once (on any thread), shown many times.
using SharedImage = std::shared_ptr<OwnedImage>;

// Dispose the image, release the stream, free the block (each if present) and empty them.
void releaseImage(GpImage*& image, HGLOBAL& memoryBlock, IStream*& stream);

inline constexpr unsigned char kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// Empty or undecodable bytes give an empty image. Without keepDecoded the result is a fresh
// 32-bpp PARGB copy and nothing else is kept (a plain 24-bit BMP is read without GDI+, to the
// same pixels).
OwnedImage imageFromBytes(std::string_view bytes, bool addPngSignature = false,
                          bool keepDecoded = false);
// The image shared; nothing for an empty image or when memory for it runs out.
SharedImage shareImage(OwnedImage image);
// imageFromBytes kept decoded (its frames available), shared; nothing when the bytes do not
// decode.
SharedImage sharedPicture(std::string_view bytes);
// The picture stretched to width x height in a fresh PARGB copy, as drawImage stretches it;
// nothing when that much memory is not to be had.
OwnedImage scaledPicture(GpImage* image, int width, int height);
// The bytes of an embedded RCDATA resource of this module (empty when there is none).
std::string_view resourceBytes(int id);
// An embedded picture decoded into a PARGB copy.
OwnedImage pictureFromResource(int id, bool keepDecoded = false);

// Larger drawings of one program picture, so that a graphics drawing at a factor above 1 (its
// world transform scales) is sharp: bytes of the drawing and its scale (1.5 for 1.5 times the
// size). Registered once for the picture's own bytes, which must stay (resources do); every
// picture decoded from those bytes, or from an equal copy, then draws at such a factor from the
// smallest drawing at or above the factor (the largest when none is), decoded once when first
// needed. Sizes, sources and margins stay in the picture's own pixels.
struct LargerDrawing {
  float scale = 1;
  std::string_view bytes;
};
void addLargerDrawings(std::string_view picture, std::vector<LargerDrawing> drawings);
// Forgets the picture's registration and its decoded drawings; pictures decoded from it draw
// themselves from then on. Only while nothing draws them.
void forgetLargerDrawings(std::string_view picture);
// The picture a graphics at this factor draws for `image` (the image itself when it has no larger
// drawing or the factor is 1 or below), and how many of its pixels make one of the image's.
struct DrawnPicture {
  GpImage* image = nullptr;
  float scaleX = 1, scaleY = 1;
};
DrawnPicture pictureForFactor(GpImage* image, float factor);
// The factor `g` draws at: the scale of its world transform (1 without one).
float drawingFactor(GpGraphics* g);
// Where the picture at `at` (the picture's own size) lands through `g`'s transform when it only
// scales, the picture has a larger drawing of exactly that size and the place is on whole device
// pixels: that drawing and its device rectangle, to draw pixel for pixel. None otherwise.
struct DevicePlace {
  GpImage* image = nullptr;
  RectF at;
};
std::optional<DevicePlace> devicePlace(GpGraphics* g, GpImage* image, const RectF& at);

int imageWidth(GpImage* image);
int imageHeight(GpImage* image);
ColourWord pixelAt(GpImage* image, int x, int y);

// The picture stretched over the rectangle. Stretched, its edges are sampled from its own edge
// pixels: an opaque picture stays opaque out to the rectangle's last row and column.
void drawImage(GpGraphics* g, GpImage* image, const RectF& rect);
// The source rectangle (picture pixels) of the image stretched into the target rectangle.
void drawImageRect(GpGraphics* g, GpImage* image, const RectF& target, const RectF& source);
void drawImageAlpha(GpGraphics* g, GpImage* image, const RectF& rect, int alpha);
void drawImageNatural(GpGraphics* g, GpImage* image, const RectF& rect, bool centred);
// Where drawImageNatural puts the picture: at its own size, at the top-left or centred on whole
// pixels.
RectF naturalPlace(GpImage* image, const RectF& rect, bool centred);
// The picture at its own size at (x, y) of a surface that is transparent there and drawn on
// without a clip or transform: written straight, each pixel as GDI+ draws it over nothing
// (GDI+ draws a table of every alpha and value once). Under a transform that only scales, the
// same for the picture's larger drawing of exactly that factor (addLargerDrawings) where the
// place lands on whole device pixels.
void drawImageOnClear(GpGraphics* g, GpBitmap* surface, GpImage* image, float x, float y);

// The picture at its own size at (x, y) of a surface, inside `clip` (surface pixels), written
// straight where every pixel it brings is opaque: GDI+ draws such a pixel as it is over
// anything. False, with nothing written, when a pixel is not opaque, the place is off whole
// pixels or the picture's form is not one of the 32-bit and 24-bit ones.
bool writeOpaqueImage(GpBitmap* surface, GpImage* image, float x, float y, const RectF& clip);

// What GDI+ made of a picture drawn at its own size over each of a few colours, kept by the
// caller for that picture (and forgotten by it when the picture changes): the same picture
// over the same colours elsewhere is then copied instead of blended again (GDI+ blends each
// pixel alone).
struct DrawnOverColours {
  struct Layer {
    std::uint32_t under = 0;  // the premultiplied pixel the picture was drawn over
    std::vector<std::uint32_t> pixels;
  };
  GpImage* picture = nullptr;
  int settings[4] = {};  // the graphics' interpolation, pixel offset and compositing
  std::vector<Layer> layers;
};
// drawImageNatural (top-left) into the surface `g` draws on, through `kept` when the pixels the
// picture covers inside the clip have at most four colours, the picture is on whole pixels,
// the graphics is untransformed and the clip one rectangle on whole pixels; otherwise through
// GDI+.
void drawImageNaturalOverColours(GpGraphics* g, GpBitmap* surface, GpImage* image, const RectF& rect,
                                 DrawnOverColours& kept);

struct Margins {
  int left = 0, top = 0, right = 0, bottom = 0;
};
// Corners keep their size, edges stretch one way, the centre both ways. An alpha of 0..254
// goes through the same colour matrix as drawImageAlpha.
void drawNineGrid(GpGraphics* g, GpImage* image, const RectF& rect, const Margins& margins,
                  std::optional<int> alpha = std::nullopt);

// drawNineGrid through `g`, which draws into `target` without a clip or transform, where the
// target is transparent under the rectangle. Opaque parts kept at their size, or that
// stretching only repeats (a part stretched across with rows of one colour, one stretched down
// with columns of one colour: a skin's plain edges and centre), are written straight into its
// pixels, as GDI+ would draw them; the rest are drawn through GDI+.
void drawNineGridOnClear(GpGraphics* g, const DibSurface& target, GpImage* image, const RectF& rect,
                         const Margins& margins);

// The margins as hosts and image boxes keep them, a rectangle {left, top, right, bottom} whose
// borders are left, top, right - left and bottom - top; an empty one draws the picture at its
// natural size at the top-left instead.
// With `clearFrame`, `g` draws into it as drawNineGridOnClear asks.
void drawNineGridFromRect(GpGraphics* g, GpImage* image, const RectF& rect, const RECT& marginsRect,
                          const DibSurface* clearFrame = nullptr);

int frameCount(GpImage* image);  // at least 1
bool selectFrame(GpImage* image, int index);  // index is 0-based, as GDI+ counts frames
// Delay of each frame in hundredths of a second; empty for a still picture.
std::vector<int> frameDelays(GpImage* image);

// --- Text ------------------------------------------------------------------------------------

std::wstring widen(std::string_view gbk);
std::string narrow(std::wstring_view wide);

enum FontStyleBits { kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrikeout = 8 };
// Size in pixels. An unknown family falls back to the default font's family.
FontPtr createFont(std::string_view familyName, float emSize, int style = 0);
// The installed family of that name; nullptr for none.
GdipPtr<GpFontFamily> familyByName(std::string_view name);
// A font of the family, size in pixels; nullptr without a family or when GDI+ makes none.
FontPtr fontOf(GpFontFamily* family, float emSize, int style = 0);
std::string fontFamilyName(GpFont* font);

// A GDI+ string format. A property read asks the format and a write answers the value written;
// both answer 0 without a format.
class TextFormat {
 public:
  TextFormat() = default;
  TextFormat(const TextFormat&) = delete;
  TextFormat& operator=(const TextFormat&) = delete;
  ~TextFormat();

  void release();
  bool create(int formatFlags = 0, LANGID language = 0, bool ownsFormat = true);
  // Takes over a format made elsewhere; the old one goes as release() lets it.
  void adopt(GpStringFormat* format);
  int alignment() const;
  int alignment(int value);
  int trimming() const;
  int trimming(int value);
  int hotkeyPrefix() const;
  int hotkeyPrefix(int value);
  int formatFlags() const;
  int formatFlags(int value);
  int lineAlignment() const;
  int lineAlignment(int value);
  GpStringFormat* nativeFormat() const { return format_; }
  bool ownsFormat() const { return ownsFormat_; }

 private:
  GpStringFormat* format_ = nullptr;
  bool ownsFormat_ = true;
};

bool measureText(GpGraphics* g, std::string_view text, GpFont* font, const RectF& layout,
                 GpStringFormat* format, RectF* bounds);
bool measureText(GpGraphics* g, std::wstring_view text, GpFont* font, const RectF& layout,
                 GpStringFormat* format, RectF* bounds);
// first is 1-based, in characters of the UTF-16 text.
bool measureCharRange(GpGraphics* g, std::string_view text, GpFont* font, const RectF& layout,
                      GpStringFormat* format, int first, int length, RectF* bounds);

enum TextEffect { kEffectNone = 0, kEffectHalo = 3, kEffectOutline = 4 };
// Effect 3 draws a soft halo behind the text and 4 a crisp outline; without an effect colour
// the halo is white on dark text and black on light text.
void drawText(GpGraphics* g, const RectF& rect, std::string_view text, GpFont* font,
              ColourWord colour, GpStringFormat* format = nullptr, int effect = 0,
              std::optional<ColourWord> effectColour = std::nullopt);
// What an effect draws under a text (the halo or the outline), kept by a caller that draws the
// same text again: it depends on the text, font, format, colour and the size of the text's
// rectangle, not on where the rectangle lies, so drawing it again gives the same pixels.
struct TextHalo {
  std::wstring text;
  GpFont* font = nullptr;
  GpStringFormat* format = nullptr;
  ColourWord colour = 0;
  float factor = 0;
  int width = 0, height = 0;
  BitmapPtr picture;
};
// The same for text that is already UTF-16 (no character is lost to the GBK round trip); with
// `kept`, an effect's picture is made once and drawn again while its text and look stay.
void drawText(GpGraphics* g, const RectF& rect, std::wstring_view text, GpFont* font,
              ColourWord colour, GpStringFormat* format = nullptr, int effect = 0,
              std::optional<ColourWord> effectColour = std::nullopt, TextHalo* kept = nullptr);
// The halo colour used when none is given.
ColourWord autoHaloColour(ColourWord textColour);

// --- Darkness --------------------------------------------------------------------------------

// 0.299 R + 0.587 G + 0.114 B.
float luminance(ColourWord colour);
// Below 192: light text reads better on it.
bool isDarkColour(ColourWord colour);
// Nine points of a picture at 0.2, 0.5 and 0.8 of the rectangle (window coordinates taken as
// picture coordinates); dark when more than four are. A point beyond the picture, or no
// picture at all, counts as the colour that shows there instead.
bool pictureDarkUnder(GpImage* picture, ColourWord colourBeyond, const RectF& rect);

// --- Clipping --------------------------------------------------------------------------------

enum ClipMode { kClipReplace = 0, kClipIntersect = 1 };
void clipToRect(GpGraphics* g, const RectF& rect, int mode = kClipReplace);
void clipToRegion(GpGraphics* g, GpRegion* region, int mode = kClipReplace);
void clipToPath(GpGraphics* g, GpPath* path, int mode = kClipReplace);
void resetClip(GpGraphics* g);
RectF visibleClipBounds(GpGraphics* g);
// The clip of `g` as one rectangle when it is one; 0, 0, width x height when it has none.
std::optional<RectF> rectangularClip(GpGraphics* g, float width, float height);
// Whether `g` draws without a world transform.
bool identityTransform(GpGraphics* g);
// The factors across and down of `g`'s world transform when it only scales (no turn, shear or
// move); none otherwise.
struct AxisScale {
  float x = 1, y = 1;
};
std::optional<AxisScale> pureScale(GpGraphics* g);
// Puts the graphics' clip back as it was when this was made, so a step that narrows the clip
// keeps the clip its caller drew under.
class SavedClip {
 public:
  explicit SavedClip(GpGraphics* g);
  ~SavedClip();
  SavedClip(const SavedClip&) = delete;
  SavedClip& operator=(const SavedClip&) = delete;

 private:
  GpGraphics* g_ = nullptr;
  RegionPtr region_;
};

// Draws in the surface's own pixels for a while: the graphics' world transform is taken away
// and put back when this goes (the clip stays on the same pixels). A picture kept at device
// size is then drawn pixel for pixel instead of resampled.
class DevicePixels {
 public:
  explicit DevicePixels(GpGraphics* g);
  ~DevicePixels();
  DevicePixels(const DevicePixels&) = delete;
  DevicePixels& operator=(const DevicePixels&) = delete;

 private:
  GpGraphics* g_ = nullptr;
  GdipPtr<Gdiplus::GpMatrix> saved_;
};

// --- Surfaces --------------------------------------------------------------------------------

// A 32-bpp PARGB bitmap (at least 1 x 1).
BitmapPtr createSurface(int width, int height);
// A graphics on an image with anti-aliased smoothing and anti-aliased grid-fit text.
GraphicsPtr graphicsFor(GpImage* image);

}  // namespace xh
