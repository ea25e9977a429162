#pragma once
// ImageBox: one picture, still or animated, over an optional background colour and under an
// optional frame; also the engine's plain container that pages and panels hang from.
//
// Draw modes:
//   0  natural size at the top-left
//   1  stretched over the box (default)
//   2  natural size, centred
//   3  nine-grid with `margins`; natural size at the top-left when the margins are all 0
//
// An animated picture plays through the box's own timer (identifier = the box's handle,
// delivered as kEventTimer): each frame stays up for its own delay. A picture change with a
// direction runs the control's transition; frame ticks that arrive meanwhile are ignored.
#include "ui/host/control.h"
#include "ui/primitives/drawing.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xh {

enum ImageDrawMode : int {
  kDrawNatural = 0,
  kDrawStretched = 1,
  kDrawCentred = 2,
  kDrawNineGrid = 3,
};

struct ImageBoxOptions {
  bool playing = false;
  ColourWord backgroundColour = 0;  // 0 = none
  bool fixZeroDelays = false;       // a frame delay of 0 counts as 10 (100 ms)
  int drawMode = kDrawStretched;
  // Nine-grid margins as edges: left, top, and right - left, bottom - top are the left, top,
  // right and bottom margins.
  RECT margins{};
  std::int64_t frameStyle = kFrameNone;  // a drawFrame style, or a colour above 4
  bool visible = true;
};

class ImageBox : public Control {
 public:
  ImageBox() = default;

  // Returns the handle, or nullptr when the parent is not on a host. Bytes that do not
  // decode leave the box without a picture: it draws its background and frame only.
  Control* create(ControlParent parent, const RectF& rect, std::string_view picture,
                  const ImageBoxOptions& options = {});
  // The same with the picture already decoded (kept decoded, as imageFromBytes keeps it), so that
  // boxes showing one picture share one decode, or it is decoded on another thread beforehand.
  // `picture` is what picture() answers; an empty `decoded` is a picture that did not decode.
  Control* create(ControlParent parent, const RectF& rect, std::string_view picture, SharedImage decoded,
                  const ImageBoxOptions& options = {});
  // The icon becomes a premultiplied picture of one frame; its own alpha is kept when it has
  // one. `playing`, `fixZeroDelays` of the options do not apply.
  Control* createFromIcon(ControlParent parent, const RectF& rect, HICON icon,
                          const ImageBoxOptions& options = {});

  LRESULT handleEvent(int event, WPARAM wparam, LPARAM lparam) override;

  bool playing() const { return playing_; }
  bool playing(bool value);
  // The encoded picture as given (empty for an icon).
  const std::string& picture() const { return imageBytes_; }
  // Replaces the picture. With a direction (kCrossFade .. kSlideLeft) the repaint runs the
  // transition from the old picture to the new one over `frames` frames `interval` ms apart.
  const std::string& picture(std::string_view bytes, std::optional<int> direction = std::nullopt,
                             int frames = 5, int interval = 60, bool repaint = true);
  // The same with the picture already decoded (kept decoded, as imageFromBytes keeps it): decoded
  // away from the UI thread, or once for a picture shown again and again. `bytes` are what
  // picture() answers; an empty `decoded` is a picture that did not decode.
  const std::string& picture(std::string_view bytes, SharedImage decoded, std::optional<int> direction = std::nullopt,
                             int frames = 5, int interval = 60, bool repaint = true);
  ColourWord backgroundColour() const { return backgroundColour_; }
  ColourWord backgroundColour(ColourWord colour);
  void paint();

  int drawMode() const { return drawMode_; }
  std::int64_t frameStyle() const { return frameStyle_; }
  bool fixZeroDelays() const { return fixZeroDelays_; }
  const RECT& margins() const { return margins_; }
  // 1-based number of the frame painted next; 0 until a picture is painted.
  int currentFrame() const { return currentFrame_; }
  // Frames of the picture: 1 for a still picture, 0 without a picture.
  int frameTotal() const { return frameTotal_; }
  // Delay of each frame in hundredths of a second.
  const std::vector<int>& delays() const { return delays_; }
  // The direction of a running picture change, -1 when none.
  int changeDirection() const { return changeDirection_; }
  // For tests: the period the frame timer was last started with, in ms; -1 while it is stopped.
  int frameTimerPeriodForTesting() const { return frameTimerPeriod_; }

 private:
  void takeOptions(const ImageBoxOptions& options);
  // The base's create once the picture is in place; without a host the picture goes again.
  Control* createWithPicture(ControlParent parent, const RectF& rect, const ImageBoxOptions& options);
  void decode(std::string_view bytes);
  void takeDecoded(SharedImage decoded);
  GpImage* image() const { return image_ ? image_->get() : nullptr; }
  void takeIcon(HICON icon);
  void releasePicture();
  // `clearSurface`: the surface g draws on, when it is all transparent and unclipped.
  void drawPicture(GpGraphics* g, const RectF& whole, GpBitmap* clearSurface);
  // Paints the surface, or with `area` only that part of it.
  void paintArea(std::optional<RectF> area);
  // Whether the surface holds what the last whole paint drew and a paint now would draw the same.
  bool surfaceAsLastPainted() const;
  // The part of the surface the next frame of an animation changes when the rest is as the
  // last whole paint left it; none when the whole surface has to be painted.
  std::optional<RectF> frameArea() const;
  // Frames of an animation drawn in their area once are kept and copied back on later rounds:
  // selecting and drawing a GIF frame costs far more than the copy.
  bool showKeptFrame(GpBitmap* surface, const RectF& area);
  void keepFrame(GpBitmap* surface, const RectF& area);
  int delayOf(int frame) const;
  void startFrameTimer(int period);
  void stopFrameTimer();
  bool showsFocusFrame() const;

  std::string imageBytes_;
  SharedImage image_;  // kept decoded so that its frames stay available; may be shared with its giver
  bool playing_ = false;
  std::int64_t frameStyle_ = kFrameNone;
  int currentFrame_ = 0;
  int frameTotal_ = 0;
  ColourWord backgroundColour_ = 0;
  std::vector<int> delays_;
  int drawMode_ = kDrawStretched;
  bool fixZeroDelays_ = false;
  RECT margins_{};
  int changeDirection_ = -1;
  int frameTimerPeriod_ = -1;
  bool focusFrameShown_ = false;  // what the last paint drew for the keyboard focus
  // What the last whole paint drew: on which surface, of which size, with which picture and fill.
  const GpBitmap* wholePainted_ = nullptr;
  SIZE wholePaintedSize_{};
  const GpImage* wholePaintedImage_ = nullptr;
  SIZE wholePaintedImageSize_{};
  ColourWord wholePaintedFill_ = 0;
  // The area's pixels as drawn for each frame (index frame - 1; empty where not kept yet).
  RectF keptFrameArea_{};
  std::vector<std::vector<std::uint32_t>> keptFrames_;
};

}  // namespace xh
