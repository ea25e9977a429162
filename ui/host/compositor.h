#pragma once
// Compositor: the picture of one host window. It keeps the composed frame over a copy of the
// background, turns redraw requests into recomposed areas (through the redraw queue), holds
// back every area asked for while the host is suspended or already composing, and puts the
// frame on the screen.
//
//   Buffers ......... makeBuffers, releaseBuffers, frame, background, frameGraphics, clip
//   Requests ........ queueRedraw, recompose, suspend / resume (deferred areas)
//   Composing ....... composeArea, composeAreas, composeChildren
//   Screen .......... present, presentSurface, paint; who presents (presenter)
#include "ui/primitives/drawing.h"
#include "ui/host/host_types.h"
#include "ui/host/redraw_queue.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace xh {

class Control;
class HostWindow;

class Compositor {
 public:
  explicit Compositor(HostWindow& host) : host_(host) {}
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // --- Buffers ---------------------------------------------------------------------------------

  // A frame and a background of the window's size, and the queue bound to them.
  void makeBuffers(SIZE size);
  void releaseBuffers();
  // Forgets queued and deferred areas and ends any suspension: the host is detaching.
  void reset();
  const DibSurface& frame() const { return frame_; }
  // Draws straight into the frame's pixels (the frame DC sees the same memory).
  GpGraphics* frameGraphics() const { return frameGraphics_.get(); }
  const DibSurface& background() const { return background_; }
  // Takes the frame as it stands as the background every composition starts from.
  void keepFrameAsBackground();
  GpRegion* clipRegion() const { return clipRegion_.get(); }
  void setClipRegion(RegionPtr region) {
    clipRegion_ = std::move(region);
    clipRectangles_.reset();
  }
  // The clip region as the pixel rectangles GDI+ fills it with; null when it cannot be read.
  const std::vector<RECT>* clipRectangles();

  // --- Requests --------------------------------------------------------------------------------

  void queueRedraw(const RectF& rect, int mode);
  // The stamp a request takes when it is made. Every area the redraw queue composes is stamped
  // after the requests made before it, so a request is answered by a later composition that
  // covered its whole area (composedSince); one made while composing is not.
  std::uint64_t requestStamp() const { return clock_; }
  bool composedSince(std::uint64_t stamp, const RectF& logicalArea) const;
  void queueRedraws(const std::vector<RedrawQueue::Entry>& requests) { redrawQueue_.addAll(requests); }
  // One round of the redraw queue's merged areas, then the end of its flush.
  void composeRequested(const std::vector<RectF>& areas);
  void requestsComposed();
  // Redraw requests wait until the last hold is released and are then composed in one flush;
  // use RedrawBatch rather than these.
  void holdRedraws() { redrawQueue_.hold(); }
  void releaseRedraws() { redrawQueue_.release(); }
  // Recompose one area of the frame (and present it).
  void recompose(const RectF& area, bool present = true);
  // While suspended nothing is composed; every area asked for meanwhile is composed (and
  // presented) by resume.
  void suspend() { suspended_ = true; }
  void resume();
  // Ends a suspension dropping what was asked for: a full recomposition follows anyway.
  void resumeDiscarding();
  bool suspended() const { return suspended_; }
  void defer(const RectF& area);
  // Rebuilds one area of the frame from the background and the controls.
  void composeArea(const RectF& area, GpGraphics* target, bool present);
  // Areas that do not overlap, composed (and presented) one after another in their order.
  void composeAreas(const std::vector<RectF>& areas, GpGraphics* target, bool present,
                    bool remember = false);
  // Draws the visible controls of one sibling list that overlap `area` onto `target`, each with
  // its children clipped to its rectangle.
  void composeChildren(Control* first, const RectF& area, GpGraphics* target);

  // A control's rectangle, and every pixel a logical area touches, in device pixels of the
  // frame; the frame is composed in device pixels.
  RectF deviceBounds(const Control* control) const;
  RectF deviceArea(const RectF& logicalArea) const;

  // --- Screen ----------------------------------------------------------------------------------

  // Who puts pictures on the screen: the compositor, or the chrome while a fade-in or an open
  // or close animation shows pictures of its own. The chrome sets it.
  enum class Presenter { kCompositor, kChrome };
  Presenter presenter() const { return presenter_; }
  void presenter(Presenter who) { presenter_ = who; }
  // The whole window when no rectangle is given (a rectangle is in device pixels, as composed);
  // nothing while the chrome presents.
  void present(std::optional<RectF> rect = std::nullopt);
  // The whole surface on the screen; a layeredAlpha of 0..255 puts it there as a layered window
  // with that constant alpha.
  void presentSurface(const DibSurface& surface, int layeredAlpha = -1);
  // Answers WM_PAINT with `shown` (the frame, or what a fade-in shows instead).
  void paint(const DibSurface* shown);

  const ComposeTally& tally() const { return tally_; }
  void resetTally() { tally_ = {}; }
  // Counts the time composing and presenting takes while it lives; one inside another counts
  // once, so a flush of many areas reads the clock twice, not twice per area.
  class TallyTime {
   public:
    explicit TallyTime(Compositor& compositor);
    ~TallyTime();
    TallyTime(const TallyTime&) = delete;
    TallyTime& operator=(const TallyTime&) = delete;

   private:
    Compositor& compositor_;
    bool outermost_;
    std::chrono::steady_clock::time_point started_;
  };

 private:
  // The background's pixels of the box into the frame, copied between the buffers' memory.
  void copyBackground(int left, int top, int width, int height);

  HostWindow& host_;
  DibSurface frame_;
  BitmapPtr frameBitmap_;  // a GDI+ bitmap over frame_'s pixels
  GraphicsPtr frameGraphics_;
  DibSurface background_;
  RegionPtr clipRegion_;  // a rounded window composes inside its outline
  std::optional<std::vector<RECT>> clipRectangles_;  // read from clipRegion_ when first needed
  RedrawQueue redrawQueue_{*this};
  std::vector<RectF> deferredAreas_;  // asked for while suspended or composing
  bool suspended_ = false;
  Presenter presenter_ = Presenter::kCompositor;
  bool composing_ = false;  // a composition is drawing the frame
  bool timing_ = false;     // a TallyTime is counting
  bool inRound_ = false;    // composeAreas is composing its areas
  // In a round: the last area drew nothing through GDI or GDI+, so the next needs no flush
  // before reading the frame's memory.
  bool settled_ = false;
  ComposeTally tally_;
  // The last areas the redraw queue composed (device pixels), each with its stamp.
  struct Composed {
    RectF area;
    std::uint64_t at = 0;
  };
  std::uint64_t clock_ = 0;
  std::array<Composed, 8> composed_{};
  std::size_t nextComposed_ = 0;
  void forgetComposed() { composed_.fill({}); }
};

}  // namespace xh
