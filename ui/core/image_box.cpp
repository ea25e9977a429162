// ImageBox: creation (from encoded bytes or an icon), the picture and its frames, the event
// procedure and the paint routine with its frame timer.
//
//   Icon conversion ..... pictureFromIcon
//   Creation ............ create, createFromIcon, takeOptions, createWithPicture
//   Picture ............. decode, takeIcon, releasePicture, picture, playing, backgroundColour
//   Events .............. handleEvent
//   Painting ............ paint, drawPicture, the frame timer
#include "ui/core/image_box.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/host/host_window.h"

namespace xh {

using namespace Gdiplus::DllExports;

namespace {

constexpr int kDefaultDelay = 10;  // hundredths of a second
// Kept frames of one box stay under this; a larger animation draws every frame afresh.
constexpr std::size_t kKeptFramesBytes = 4u << 20;

// The colour bitmap of a 32-bit icon, top-down, when it carries an alpha channel.
std::vector<std::uint32_t> iconAlphaPixels(HBITMAP colour, int& width, int& height) {
  BITMAP bm{};
  if (!colour || !GetObjectW(colour, sizeof bm, &bm) || bm.bmBitsPixel != 32) return {};
  width = bm.bmWidth;
  height = bm.bmHeight;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, colour, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != height) return {};
  // An icon whose alpha bytes are all 0 is an old-style icon that relies on its mask.
  const bool anyAlpha =
      std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
  return anyAlpha ? pixels : std::vector<std::uint32_t>{};
}

// Straight-alpha icon pixels written premultiplied into a fresh surface.
BitmapPtr premultipliedCopy(const std::vector<std::uint32_t>& pixels, int width, int height) {
  BitmapPtr out = createSurface(width, height);
  if (!out) return nullptr;
  const LockedPixels target(out.get(), 0, 0, width, height, Gdiplus::ImageLockModeWrite);
  if (!target) return nullptr;
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = target.row(y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
      const std::uint32_t a = p >> 24;
      const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (scale((p >> 16) & 255) << 16) | (scale((p >> 8) & 255) << 8) | scale(p & 255);
    }
  }
  return out;
}

// A 32-bpp premultiplied picture of an icon: a 32-bit icon keeps its own alpha, any other
// goes through the system's conversion, which applies the mask.
OwnedImage pictureFromIcon(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return {};
  GdiObject<HBITMAP> colour(info.hbmColor), mask(info.hbmMask);
  int width = 0, height = 0;
  const std::vector<std::uint32_t> pixels = iconAlphaPixels(colour.get(), width, height);
  if (!pixels.empty()) {
    BitmapPtr copy = premultipliedCopy(pixels, width, height);
    return OwnedImage(copy.release(), nullptr, nullptr);
  }
  GpBitmap* converted = nullptr;
  if (GdipCreateBitmapFromHICON(icon, &converted) != Gdiplus::Ok || !converted) return {};
  BitmapPtr source(converted);
  const int w = imageWidth(source.get()), h = imageHeight(source.get());
  BitmapPtr copy = createSurface(w, h);
  GraphicsPtr g = graphicsFor(copy.get());
  if (!g) return {};
  // One to one: no filtering may blur the icon's edges.
  GdipSetInterpolationMode(g.get(), Gdiplus::InterpolationModeNearestNeighbor);
  GdipSetPixelOffsetMode(g.get(), Gdiplus::PixelOffsetModeHalf);
  GdipDrawImageRectI(g.get(), source.get(), 0, 0, w, h);
  g.reset();
  return OwnedImage(copy.release(), nullptr, nullptr);
}

}  // namespace

// --- Creation --------------------------------------------------------------------------------

void ImageBox::takeOptions(const ImageBoxOptions& o) {
  playing_ = o.playing;
  backgroundColour_ = o.backgroundColour;
  fixZeroDelays_ = o.fixZeroDelays;
  drawMode_ = o.drawMode;
  margins_ = o.margins;
  frameStyle_ = o.frameStyle;
  changeDirection_ = -1;
}

Control* ImageBox::createWithPicture(ControlParent parent, const RectF& rect, const ImageBoxOptions& options) {
  Control* made = Control::create(parent, rect, kKindImageBox, {.visible = options.visible});
  if (!made) releasePicture();
  return made;
}

Control* ImageBox::create(ControlParent parent, const RectF& rect, std::string_view picture,
                          const ImageBoxOptions& options) {
  if (created()) return handle();
  takeOptions(options);
  imageBytes_.assign(picture);
  decode(picture);
  return createWithPicture(parent, rect, options);
}

Control* ImageBox::create(ControlParent parent, const RectF& rect, std::string_view picture, SharedImage decoded,
                          const ImageBoxOptions& options) {
  if (created()) return handle();
  takeOptions(options);
  imageBytes_.assign(picture);
  takeDecoded(std::move(decoded));
  return createWithPicture(parent, rect, options);
}

Control* ImageBox::createFromIcon(ControlParent parent, const RectF& rect, HICON icon,
                                  const ImageBoxOptions& options) {
  if (created()) return handle();
  takeOptions(options);
  takeIcon(icon);
  return createWithPicture(parent, rect, options);
}

// --- Picture ---------------------------------------------------------------------------------

void ImageBox::decode(std::string_view bytes) { takeDecoded(sharedPicture(bytes)); }

void ImageBox::takeDecoded(SharedImage decoded) {
  image_ = decoded && *decoded ? std::move(decoded) : nullptr;
  frameTotal_ = image_ ? std::max(1, frameCount(image())) : 0;
  currentFrame_ = frameTotal_ > 0 ? 1 : 0;
  delays_ = image_ ? frameDelays(image()) : std::vector<int>{};
  if (delays_.empty()) delays_.assign(1, kDefaultDelay);
  if (fixZeroDelays_) std::replace(delays_.begin(), delays_.end(), 0, kDefaultDelay);
}

void ImageBox::takeIcon(HICON icon) {
  playing_ = false;
  imageBytes_.clear();
  image_ = shareImage(pictureFromIcon(icon));
  frameTotal_ = image_ ? 1 : 0;
  currentFrame_ = frameTotal_;
  delays_.assign(1, kDefaultDelay);
}

void ImageBox::releasePicture() {
  keptFrames_.clear();
  image_.reset();
  frameTotal_ = 0;
  currentFrame_ = 0;
}

const std::string& ImageBox::picture(std::string_view bytes, std::optional<int> direction, int frames,
                                     int interval, bool repaint) {
  releasePicture();  // before the new one is decoded: never two pictures at once
  return picture(bytes, sharedPicture(bytes), direction, frames, interval, repaint);
}

const std::string& ImageBox::picture(std::string_view bytes, SharedImage decoded, std::optional<int> direction,
                                     int frames, int interval, bool repaint) {
  changeDirection_ = -1;
  transitionDirection(direction.value_or(-1));
  releasePicture();
  imageBytes_.assign(bytes);
  takeDecoded(std::move(decoded));
  if (!repaint) return imageBytes_;
  // A change without a direction shows the new picture at once, even while an earlier
  // change is still sliding in: left with its frames, the repaint would start a transition
  // in no direction.
  transitionFrames(direction ? frames : 0, direction ? std::optional(interval) : std::nullopt);
  changeDirection_ = direction.value_or(-1);
  Control::repaint();
  // Only a finished transition clears the direction, and frame ticks wait for it: a change
  // that started none (no frames, a hidden or disabled box) must not leave it behind.
  if (direction && !inTransition()) {
    changeDirection_ = -1;
    transitionFrames(0);
  }
  return imageBytes_;
}

bool ImageBox::playing(bool value) {
  if (value == playing_) return playing_;
  playing_ = value;
  if (frameTotal_ > 0) currentFrame_ = 1;
  repaint();
  return playing_;
}

ColourWord ImageBox::backgroundColour(ColourWord colour) {
  if (colour == backgroundColour_) return backgroundColour_;
  backgroundColour_ = colour;
  repaint();
  return backgroundColour_;
}

// --- Events ----------------------------------------------------------------------------------

LRESULT ImageBox::handleEvent(int event, WPARAM wparam, LPARAM lparam) {
  switch (event) {
    case kEventDestroying:
      // Always: a box that stopped playing may still have one tick pending, and a timer left
      // behind would reach whatever control is created at this address next.
      stopFrameTimer();
      playing_ = false;
      releasePicture();
      delays_.clear();
      imageBytes_.clear();
      break;
    case kEventShown:
      // A still picture shown again unchanged: its surface already holds what a paint would
      // draw, and only the window needs it.
      if (frameTotal_ < 2 && !disabled() && surfaceAsLastPainted()) {
        if (currentFrame_ > frameTotal_ || !playing_) currentFrame_ = 1;
        ++currentFrame_;
        if (redrawEnabled()) sendRedrawRequest(hostWindow(), bounds(), kRedrawAppend);
        break;
      }
      paint();
      break;
    case kEventPaint:
      paint();
      break;
    case kEventTimer:
      if (changeDirection_ != -1) break;
      if (!playing_ || frameTotal_ < 2) {
        stopFrameTimer();
        break;
      }
      paintArea(frameArea());
      break;
    case kEventTransitionFinished:
      transitionFrames(0);
      changeDirection_ = -1;
      break;
    case kEventGotFocus:
    case kEventLostFocus:
      // The dotted frame follows the keyboard focus, which moves without a paint.
      if (showsFocusFrame() != focusFrameShown_) paint();
      break;
    default:
      break;
  }
  return kDefaultHandling;
}

// --- Painting --------------------------------------------------------------------------------

bool ImageBox::showsFocusFrame() const { return host() && host()->input().keyboardFocus() == this; }

int ImageBox::delayOf(int frame) const {
  if (frame < 1 || frame > static_cast<int>(delays_.size())) return kDefaultDelay;
  return delays_[static_cast<std::size_t>(frame - 1)];
}

void ImageBox::startFrameTimer(int period) {
  if (!hostWindow()) return;
  SetTimer(hostWindow(), reinterpret_cast<UINT_PTR>(this), static_cast<UINT>(std::max(0, period)), nullptr);
  frameTimerPeriod_ = period;
}

void ImageBox::stopFrameTimer() {
  if (hostWindow()) KillTimer(hostWindow(), reinterpret_cast<UINT_PTR>(this));
  frameTimerPeriod_ = -1;
}

void ImageBox::drawPicture(GpGraphics* g, const RectF& whole, GpBitmap* clearSurface) {
  GpImage* image = this->image();
  // At its own size over nothing, the picture's pixels are written straight.
  const auto atOwnSize = [&](bool centred) {
    if (clearSurface) {
      const RectF at = naturalPlace(image, whole, centred);
      drawImageOnClear(g, clearSurface, image, at.x, at.y);
    } else {
      drawImageNatural(g, image, whole, centred);
    }
  };
  switch (drawMode_) {
    case kDrawStretched:
      if (imageWidth(image) == whole.width && imageHeight(image) == whole.height) {
        atOwnSize(false);
      } else {
        drawImage(g, image, whole);
      }
      return;
    case kDrawCentred:
      atOwnSize(true);
      return;
    case kDrawNineGrid:
      drawNineGridFromRect(g, image, whole, margins_);
      return;
    default:
      atOwnSize(false);
      return;
  }
}

bool ImageBox::surfaceAsLastPainted() const {
  GpBitmap* surface = this->surface();
  if (!surface || surface != wholePainted_ || imageWidth(surface) != wholePaintedSize_.cx ||
      imageHeight(surface) != wholePaintedSize_.cy || image() != wholePaintedImage_ ||
      backgroundColour_ != wholePaintedFill_ || focusFrameShown_ != showsFocusFrame() || hasTransition()) {
    return false;
  }
  return !image_ || (imageWidth(image()) == wholePaintedImageSize_.cx &&
                     imageHeight(image()) == wholePaintedImageSize_.cy);
}

std::optional<RectF> ImageBox::frameArea() const {
  if (!surfaceAsLastPainted() || !image_ || frameTotal_ < 2 || frameStyle_ != kFrameNone || focusFrameShown_ ||
      drawMode_ == kDrawStretched || drawMode_ == kDrawNineGrid) {
    return std::nullopt;
  }
  // Every frame of a picture has the picture's size and is drawn where the last one was.
  const auto w = static_cast<float>(wholePaintedImageSize_.cx), h = static_cast<float>(wholePaintedImageSize_.cy);
  const float width = static_cast<float>(wholePaintedSize_.cx), height = static_cast<float>(wholePaintedSize_.cy);
  RectF picture{0, 0, w, h};
  if (drawMode_ == kDrawCentred) picture = {std::round(-(w - width) / 2), std::round(-(h - height) / 2), w, h};
  const RectF area = intersectRects(picture, {0, 0, width, height});
  if (area.width <= 0 || area.height <= 0 || (area.width == width && area.height == height)) return std::nullopt;
  return area;
}

bool ImageBox::showKeptFrame(GpBitmap* surface, const RectF& area) {
  const auto index = static_cast<std::size_t>(currentFrame_ - 1);
  if (area != keptFrameArea_ || index >= keptFrames_.size() || keptFrames_[index].empty()) return false;
  const LockedPixels pixels(surface, static_cast<int>(area.x), static_cast<int>(area.y),
                            static_cast<int>(area.width), static_cast<int>(area.height),
                            Gdiplus::ImageLockModeWrite);
  if (!pixels) return false;
  const std::uint32_t* from = keptFrames_[index].data();
  const auto rowBytes = static_cast<std::size_t>(pixels.width()) * sizeof(std::uint32_t);
  for (int y = 0; y < pixels.height(); ++y, from += pixels.width()) std::memcpy(pixels.row(y), from, rowBytes);
  return true;
}

void ImageBox::keepFrame(GpBitmap* surface, const RectF& area) {
  const int w = static_cast<int>(area.width), h = static_cast<int>(area.height);
  const auto rowBytes = static_cast<std::size_t>(w) * sizeof(std::uint32_t);
  const std::size_t bytes = rowBytes * h * static_cast<std::size_t>(frameTotal_);
  if (!onWholePixels(area) || bytes > kKeptFramesBytes) return;
  if (area != keptFrameArea_) {
    keptFrames_.clear();
    keptFrameArea_ = area;
  }
  keptFrames_.resize(static_cast<std::size_t>(frameTotal_));
  const LockedPixels pixels(surface, static_cast<int>(area.x), static_cast<int>(area.y), w, h,
                            Gdiplus::ImageLockModeRead);
  if (!pixels) return;
  std::vector<std::uint32_t>& kept = keptFrames_[static_cast<std::size_t>(currentFrame_ - 1)];
  kept.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) std::memcpy(kept.data() + static_cast<std::size_t>(y) * w, pixels.row(y), rowBytes);
}

void ImageBox::paint() { paintArea(std::nullopt); }

void ImageBox::paintArea(std::optional<RectF> area) {
  if (!created()) return;
  // A disabled box keeps the picture it has; only the animation moves on.
  if (disabled()) {
    ++currentFrame_;
    return;
  }
  if (currentFrame_ > frameTotal_ || !playing_) currentFrame_ = 1;
  {
    PaintScope paint(this, area);
    if (!paint) return;
    GpGraphics* g = paint.graphics();
    const RectF whole = paint.surfaceRect();
    if (!area || !showKeptFrame(paint.surface(), *area)) {
      if (backgroundColour_ && area) {
        // The whole fill cut one pixel beyond the area: inside it, it covers what the whole
        // fill covers, and Wine's GDI+ fills every pixel of what it is given.
        const RectF fill = intersectRects({0, 0, whole.width - 1, whole.height - 1},
                                          {area->x - 1, area->y - 1, area->width + 2, area->height + 2});
        if (auto brush = solidBrush(backgroundColour_)) {
          GdipFillRectangle(g, brush.get(), fill.x, fill.y, fill.width, fill.height);
        }
      } else if (backgroundColour_) {
        fillRectOnClear(g, paint.surface(), whole, backgroundColour_);
      }
      if (image_) {
        if (frameTotal_ > 1) selectFrame(image(), currentFrame_ - 1);
        drawPicture(g, whole, !area && !backgroundColour_ ? paint.surface() : nullptr);
      }
      if (area) keepFrame(paint.surface(), *area);
    }
    if (!area) {
      keptFrames_.clear();
      if (frameStyle_ != kFrameNone) drawFrame(g, whole, frameStyle_);
      focusFrameShown_ = paint.focusFrame();
      wholePainted_ = paint.surface();
      wholePaintedSize_ = {static_cast<LONG>(whole.width), static_cast<LONG>(whole.height)};
      wholePaintedImage_ = image();
      if (image_) wholePaintedImageSize_ = {imageWidth(image()), imageHeight(image())};
      wholePaintedFill_ = backgroundColour_;
    }
  }

  if (frameTotal_ < 2) {
    ++currentFrame_;
    return;
  }
  // The frame just drawn stays up for its own delay.
  stopFrameTimer();
  const int shown = currentFrame_;
  currentFrame_ = (!playing_ || currentFrame_ >= frameTotal_) ? 1 : currentFrame_ + 1;
  startFrameTimer(delayOf(shown) * 10);
}

}  // namespace xh
