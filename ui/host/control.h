#pragma once
// Control: the base of every element the engine draws. A control is a retained object with a
// rectangle, its own off-screen surface, a place in the tree of controls of one host window,
// flags, bound event handlers and an optional transition between two pictures of itself.
//
// Coordinates: every rectangle is window-absolute, in client pixels of the host window. A
// child's rectangle is not relative to its parent; moving a parent shifts its descendants.
// Surface coordinates (paint rectangles) start at the control's top-left corner: `toLocal`
// is the one conversion between the two.
//
// Handles: a control is referred to by its own address, so control objects live on the heap
// (or in some other place they never leave) from `create` to `destroy`. nullptr means none.
// The control's own timer uses the handle as its identifier, the transition timer handle + 1.
//
//   Life ............ create, destroy, handle
//   Tree ............ setParent, setZOrder, unlink, firstChild ... nextSibling
//   Geometry ........ bounds, move, left, top, width, height
//   Flags ........... visible, disabled, focusable, focusPolicy, hasFocus, alpha, cursor, tipText,
//                     tagText
//   Accessibility ... describeForReaders, describeItemForReaders, accessibleRole, accessibleName,
//                     accessibleItem, accessibleAction
//   Events .......... bindEvent, sendEvent, postEvent, fireEvent (free), handleEvent (class)
//   Painting ........ repaint, invalidate, PaintScope, suspendRedraw
//   Transitions ..... transitionFrames, transitionInterval, transitionDirection, transitionTick
//
// The control tells its host what happened to it (created, disabled, hidden, destroyed) through
// the host's notifications; it never writes the host's state.
#include "ui/host/accessible_types.h"
#include "ui/host/events.h"
#include "ui/primitives/gdi_handles.h"
#include "ui/primitives/geometry.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace xh {

class HostWindow;
class Control;

// One sibling list: a control's children, or the top level of a host window.
struct SiblingList {
  Control* first = nullptr;
  Control* last = nullptr;
};

enum ControlKind : int {
  kKindPlain = 0,
  kKindCaptionButton = 1,
  kKindButton = 2,         // a button turns this into kKindButtonCreated once created
  kKindLabel = 3,
  kKindImageBox = 4,
  kKindButtonCreated = 6,
  kKindListControl = 8,
  kKindScrollBar = 19,
  kKindMenuItem = 20,
  kKindNoSurface = 21,  // keeps a 1 x 1 surface that is never resized
  kKindCellList = 130,
  kKindTileGrid = 88888,
};

enum TransitionDirection : int {
  kCrossFade = 0,
  kSlideDown = 1,
  kSlideUp = 2,
  kSlideRight = 3,
  kSlideLeft = 4,
};

enum ZOrderPlace : int { kZOrderTop = 1, kZOrderBottom = 2 };

// How a focusable control takes the focus. A press on it gives it the focus either way; a
// click-only control (a caption button) is passed over by Tab and refuses a request for it.
enum FocusPolicy : int { kFocusTabAndClick = 0, kFocusClickOnly = 1 };

// Where a control is created: top level on the host of a window, or as the last child of a
// control. Every class's `create` takes one, so a window and a control are both accepted.
class ControlParent {
 public:
  ControlParent(HWND window) : window_(window) {}
  ControlParent(Control* control) : control_(control) {}
  ControlParent(std::nullptr_t) {}

  HWND window() const { return window_; }
  Control* control() const { return control_; }
  // The host the control would be created on; nullptr when there is none (a window without a
  // host, a parent control that is not created or whose window lost its host).
  HostWindow* host() const;

 private:
  HWND window_ = nullptr;
  Control* control_ = nullptr;
};

// A handler bound to an event. The handler of a child control gets the parent first, so that
// a handler written for the containing control is handed that control; at top level the
// parent is nullptr. Handlers that do not care take the short form.
using EventHandler = std::function<void(Control* control, int event, WPARAM wparam, LPARAM lparam)>;
using ChildEventHandler =
    std::function<void(Control* parent, Control* control, int event, WPARAM wparam, LPARAM lparam)>;

struct ControlOptions {
  bool visible = true;
  bool focusable = true;
  FocusPolicy focusPolicy = kFocusTabAndClick;
  int systemCursor = 0;      // a system cursor number (32512 arrow, 32649 hand ...), loaded
  HCURSOR cursor = nullptr;  // or a cursor handle, kept as it is
  int transitionInterval = 0;
  int transitionFrames = 0;
  int transitionDirection = kCrossFade;
};

// Filled when a paint begins: everything a class needs to draw into its own surface.
struct PaintRecord {
  GpBitmap* surface = nullptr;
  GpGraphics* graphics = nullptr;  // draw here: it is on the control's surface
  RectF paintRect;                 // surface coordinates
  bool clear = false;
  // The paint moved the rest of the surface too (a scroll): the whole control is recomposed.
  bool wholeSurfaceChanged = false;
};

// Handed with kEventTransitionFrame to a class that wants to draw its own transition frames.
struct TransitionContext {
  HDC frameDC = nullptr;
  GpGraphics* frameGraphics = nullptr;
  HDC scratchDC = nullptr;
  GpGraphics* scratchGraphics = nullptr;
  GpBitmap* surface = nullptr;
  GpBitmap* previousSurface = nullptr;
  RectF rect;  // window-absolute
  int frame = 0, frames = 0, direction = 0, alpha = 255;
};

class Control {
 public:
  Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  // Destroys the control if it is still created, so no host keeps its address: a class needs
  // no destructor of its own for that. By then the class's own part is gone, so kEventDestroying
  // reaches only the base; what a class owns releases itself (RAII members), and the base
  // stops the control's own timer and its transition.
  virtual ~Control();

  // --- Life ------------------------------------------------------------------------------------

  // Top level on the window's host, or the last child of a parent control. Returns the handle,
  // or nullptr when there is no host to create it on (see ControlParent::host) or the parent
  // is the control itself. A created control answers its handle and changes nothing.
  Control* create(ControlParent parent, const RectF& rect, int kind, const ControlOptions& options = {});
  void destroy();
  Control* handle() const { return self_; }
  bool created() const { return self_ != nullptr; }
  HWND hostWindow() const { return hostWindow_; }
  HostWindow* host() const { return host_; }
  int kind() const { return kind_; }

  // --- Tree ------------------------------------------------------------------------------------

  Control* parentControl() const { return parent_; }
  // nullptr puts the control last at top level. Refused for a parent on another host and for
  // the control itself or one of its descendants (the tree would become a loop).
  void setParent(Control* parent);
  void setZOrder(int where = kZOrderTop, bool redraw = true);
  void unlink();
  Control* firstChild() const { return children_.first; }
  Control* lastChild() const { return children_.last; }
  Control* prevSibling() const { return prevSibling_; }
  Control* nextSibling() const { return nextSibling_; }

  // --- Geometry --------------------------------------------------------------------------------

  RectF bounds() const { return rect_; }
  RectF bounds(const RectF& rect);
  const RectF& previousRect() const { return previousRect_; }
  void move(std::optional<float> x, std::optional<float> y, std::optional<float> width = std::nullopt,
            std::optional<float> height = std::nullopt, bool redraw = true);
  float left() const { return rect_.x; }
  float left(float x);
  float top() const { return rect_.y; }
  float top(float y);
  float width() const { return rect_.width; }
  float width(float w);
  float height() const { return rect_.height; }
  float height(float h);
  // A window-absolute rectangle in surface coordinates.
  RectF toLocal(const RectF& windowRect) const;

  // --- Flags and properties --------------------------------------------------------------------

  bool visible() const { return visible_; }
  bool visible(bool value);
  bool disabled() const { return disabled_; }
  bool disabled(bool value);
  bool focusable() const { return focusable_; }
  bool focusable(bool value);
  FocusPolicy focusPolicy() const { return focusPolicy_; }
  bool hasFocus();
  int alpha() const { return alpha_; }
  int alpha(int value, bool redraw = true);
  HCURSOR cursor() const { return cursor_; }
  HCURSOR cursor(int systemCursor);
  HCURSOR cursor(HCURSOR handle);
  const std::string& tipText() const { return tipText_; }
  const std::string& tipText(std::string text, bool notify = false);
  void tipTextChanged(const std::string& text);
  const std::string& tagText() const { return tagText_; }
  const std::string& tagText(std::string text);
  LPARAM identity(LPARAM value) const { return value; }

  // --- Accessibility (what screen readers read: ui/host/accessibility.h) ----------------------

  // The class's part, in one call: its own name (its text), its own states and, for a list-like
  // control, its item count and current item. The role comes filled from the kind.
  virtual void describeForReaders(AccessibleDescription& description) const {}
  // Item `index` (1-based) of a list-like control.
  virtual AccessibleItem describeItemForReaders(int index) const { return {}; }

  // The class's description with the role by the kind.
  AccessibleDescription accessibleDescription() const;
  // The role the program set, else the class's.
  int accessibleRole() const;
  int accessibleRole(int role) {
    accessibleRole_ = role;
    return accessibleRole();
  }
  // GBK: the name the program set, else the class's (without its mnemonic mark), else the tip
  // text.
  std::string accessibleName() const;
  // Readers hear a change.
  std::string accessibleName(std::string name);
  // States the program adds to the class's own (the selected tab).
  int accessibleExtraState() const { return accessibleExtraState_; }
  int accessibleExtraState(int states) { return accessibleExtraState_ = states; }
  // Items, with the name the program gives each (a card's "anchor, title, audience, platform")
  // or else the class's own.
  AccessibleItem accessibleItem(int index) const;
  void accessibleItemNamer(std::function<std::string(int index)> namer) { accessibleItemNamer_ = std::move(namer); }
  // What a click does, run for a reader: the click event, posted so the reader is answered
  // first; for an item, a real click at its centre.
  void accessibleAction();
  void accessibleItemAction(int index);

  // --- Events ----------------------------------------------------------------------------------

  // Binding an event that already has a handler replaces that handler in its place.
  void bindEvent(int event, EventHandler handler);
  void bindEvent(int event, ChildEventHandler handler);
  // Through the host window's message queue, so any thread may call them.
  LRESULT sendEvent(int event, WPARAM wparam = 0, LPARAM lparam = 0);
  bool postEvent(int event, WPARAM wparam = 0, LPARAM lparam = 0);
  // The class's event procedure; kDefaultHandling leaves the event to the engine.
  virtual LRESULT handleEvent(int event, WPARAM wparam, LPARAM lparam);

  // --- Painting --------------------------------------------------------------------------------

  virtual void repaint();
  void invalidate();
  // The same for a change made when the compositor's stamp was `since`: a composition of the
  // whole rectangle made after it answers the request.
  void invalidate(std::uint64_t since);
  bool redrawEnabled() const { return redrawEnabled_; }
  void suspendRedraw() { redrawEnabled_ = false; }
  void resumeRedraw() { redrawEnabled_ = true; }
  virtual void beforePaint(PaintRecord& record) {}
  virtual void afterPaint(PaintRecord& record) {}
  GpBitmap* surface() const { return surface_.get(); }
  // The surface's extent in logical pixels (surface coordinates). Its pixels are device pixels:
  // at a factor other than 1 the surface's graphics draws through a scaling world transform.
  RectF surfaceBounds() const;
  bool deviceScaled() const { return surfaceScaleX_ != 1 || surfaceScaleY_ != 1; }
  // Device pixels of the surface per logical pixel, across and down.
  float surfaceScaleX() const { return surfaceScaleX_; }
  float surfaceScaleY() const { return surfaceScaleY_; }
  // The host's factor changed: a surface of the new device size, painted again, for the
  // control and its descendants.
  void scaleChanged();
  GpGraphics* surfaceGraphics() const { return surfaceGraphics_.get(); }
  GpBitmap* previousSurface() const { return previousSurface_.get(); }
  // Moves the surface's pixels `dy` rows down (up when negative), so a scroll keeps what it
  // has already drawn, and answers the band of rows that came in: they keep their old pixels
  // until the caller paints them. Empty when nothing moved: no shift, no surface, a transition
  // keeping a snapshot of the pixels, or a shift as tall as the surface.
  std::optional<RectF> shiftSurface(int dy);

  // --- Transitions -----------------------------------------------------------------------------

  int transitionFrames() const { return transitionFrames_; }
  int transitionFrames(int frames, std::optional<int> interval = std::nullopt);
  int transitionInterval() const { return transitionInterval_; }
  int transitionInterval(int ms);
  int transitionFrame() const { return transitionFrame_; }
  int transitionDirection() const { return transitionDirection_; }
  int transitionDirection(int direction);
  bool hasTransition() const { return transitionFrames_ != 0 && transitionInterval_ != 0; }
  // Only a started transition draws intermediate frames: a control given frames while idle,
  // or shown after being painted hidden, keeps drawing its picture.
  bool inTransition() const {
    return transitionRunning_ && hasTransition() && transitionFrame_ != transitionFrames_;
  }
  void transitionTick();

 protected:
  // A class whose kind changes once it exists (a button).
  void setKind(int kind) { kind_ = kind; }

 private:
  friend LRESULT fireEvent(Control* control, int event, WPARAM wparam, LPARAM lparam);
  // The only one to begin and end a paint, so the two always come in pairs.
  friend class PaintScope;

  // The two halves of one paint, as PaintScope describes it; beginPaint answers false for a
  // control that is not on a host.
  bool beginPaint(PaintRecord& record, std::optional<RectF> paintRect, bool clear);
  void endPaint(PaintRecord& record);

  Control* createOn(HWND hostWindow, HostWindow* host, Control* parent, const RectF& rect, int kind,
                    const ControlOptions& options);
  void makeSurface();
  // Whether the surface no longer has the device size of the rectangle (a move at a factor
  // other than 1); then a new surface, resized and painted.
  bool surfaceOffDevicePixels() const;
  void remakeSurface();
  // The surface's size in device pixels for a rectangle: each edge rounded on its own, so
  // that the surface fills the device pixels the host composes it into.
  SIZE deviceExtent(const RectF& rect) const;
  void stopTransition();
  // The sibling list the control belongs to: its parent's children or the host's top level.
  SiblingList& ownList();
  bool inOwnList();
  void linkLast();
  void linkFirst();
  void shiftDescendants(float dx, float dy);
  UINT_PTR transitionTimerId() const { return reinterpret_cast<UINT_PTR>(this) + 1; }

  HWND hostWindow_ = nullptr;
  Control* self_ = nullptr;
  Control* parent_ = nullptr;
  bool visible_ = true;
  bool disabled_ = false;
  bool focusable_ = true;
  FocusPolicy focusPolicy_ = kFocusTabAndClick;
  bool redrawEnabled_ = true;
  HCURSOR cursor_ = nullptr;
  std::vector<std::pair<int, ChildEventHandler>> eventTable_;
  RectF rect_;
  std::string tipText_;
  std::string tagText_;
  int kind_ = 0;
  SiblingList children_;
  Control* prevSibling_ = nullptr;
  Control* nextSibling_ = nullptr;
  int transitionFrame_ = 0;
  BitmapPtr surface_;
  GraphicsPtr surfaceGraphics_;
  HostWindow* host_ = nullptr;
  int alpha_ = 255;
  BitmapPtr previousSurface_;
  int transitionInterval_ = 0;
  RectF previousRect_;
  int transitionFrames_ = 0;
  int transitionDirection_ = kCrossFade;
  bool transitionRunning_ = false;  // the transition timer is set
  float surfaceScaleX_ = 1, surfaceScaleY_ = 1;  // device pixels of the surface per logical pixel
  int accessibleRole_ = kRoleNone;
  std::optional<std::string> accessibleName_;
  int accessibleExtraState_ = 0;
  std::function<std::string(int)> accessibleItemNamer_;
};

// The class procedure first (its answer is the answer), then the first matching bound
// handler. A handler bound to kEventDoubleClick matches only kEventLeftDown with
// kDoubleClickMark. nullptr answers 0.
LRESULT fireEvent(Control* control, int event, WPARAM wparam = 0, LPARAM lparam = 0);

// One paint of a control: begun when made, ended when the scope closes, whichever way the
// drawing code leaves it, so an early return still hands the frame to the host. Without a
// paint rectangle the whole surface is meant. A clearing paint snapshots the old picture for
// the transition and clears the rectangle to transparent; the end hands the control to the
// host. Nothing begins for a control that is not attached to a host.
//
//   PaintScope paint(this);
//   if (!paint) return;  // not on a host: nothing to draw into
//   fillRect(paint.graphics(), paint.surfaceRect(), colour);
class PaintScope {
 public:
  // With a paint rectangle the graphics is clipped to it for the scope's life.
  explicit PaintScope(Control* control, std::optional<RectF> paintRect = std::nullopt, bool clear = true);
  ~PaintScope();
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  explicit operator bool() const { return begun_; }
  PaintRecord& record() { return record_; }
  GpGraphics* graphics() const { return record_.graphics; }
  GpBitmap* surface() const { return record_.surface; }
  // The whole surface, in surface coordinates.
  RectF surfaceRect() const;
  // The dotted keyboard-focus frame around the surface, drawn only while the control has the
  // keyboard focus (reached by Tab); answers whether it was drawn.
  bool focusFrame();

 private:
  Control* control_;
  PaintRecord record_;
  bool begun_ = false;
  bool clipped_ = false;
};

// White or black, with the alpha of `textColour`: white when the window's background under
// the control is dark (nine points of the background picture, or the theme colour without
// one). Text that follows the background stays readable on it.
ColourWord contrastTextColour(const Control& control, ColourWord textColour);

}  // namespace xh
