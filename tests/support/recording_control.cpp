/*
 * Keeps a shared record of what test controls receive and lets tests query it afterwards.
 * RecordingControl::handleEvent appends each event to the EventLog before acting on it. It then
 * updates its hover and press flags and repaints in the palette colour for the resulting state.
 * The log answers per-control questions: the event sequence with the noise events dropped, a
 * chosen subset, a count, or the newest matching record.
 */
#include "support/recording_control.h"

#include <algorithm>

namespace xh::test {

namespace {

// Events every control gets in passing; the sequences tests compare leave them out.
constexpr int kNoise[] = {kEventCreated,        kEventPaint,          kEventMouseMove,
                          kEventTransitionFrame, kEventDrawDisabled,   kEventMoved,
                          kEventRefreshState,   kEventHasFocus};

// A linear scan over the eight noise events, which is enough for a list this short.
bool isNoise(int event) { return std::find(std::begin(kNoise), std::end(kNoise), event) != std::end(kNoise); }

}  // namespace

// Keeps the order of arrival, so tests can compare whole sequences such as down, up, click.
std::vector<int> EventLog::of(const Control* control) const {
  std::vector<int> events;
  for (const auto& r : records_) {
    if (r.control == control && !isNoise(r.event)) events.push_back(r.event);
  }
  return events;
}

// No noise filter is applied here: an event listed in `only`, such as kEventPaint, is kept even
// though the one-argument overload drops it.
std::vector<int> EventLog::of(const Control* control, std::initializer_list<int> only) const {
  std::vector<int> events;
  for (const auto& r : records_) {
    if (r.control == control && std::find(only.begin(), only.end(), r.event) != only.end()) {
      events.push_back(r.event);
    }
  }
  return events;
}

// Noise events are counted too, so a test can count paints or moves.
int EventLog::count(const Control* control, int event) const {
  return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const EventRecord& r) {
    return r.control == control && r.event == event;
  }));
}

// Scans from the end, so the newest match wins. With no match the record has a null control and
// event 0.
EventRecord EventLog::last(const Control* control, int event) const {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
    if (it->control == control && it->event == event) return *it;
  }
  return {};
}

LRESULT RecordingControl::handleEvent(int event, WPARAM wparam, LPARAM lparam) {
  // Logged before the switch, so every event is recorded whether or not it changes the state.
  log_.add({this, event, wparam, lparam});
  switch (event) {
    case kEventPaint:
      paint();
      break;
    case kEventMouseEnter:
      hovered_ = true;
      paint();
      break;
    case kEventMouseLeave:
      // Leaving also drops the press, so a control held while the mouse leaves paints in its
      // normal colour.
      hovered_ = pressed_ = false;
      paint();
      break;
    case kEventLeftDown:
      pressed_ = true;
      paint();
      break;
    case kEventLeftUp:
      pressed_ = false;
      paint();
      break;
    default:
      break;
  }
  auto it = answers_.find(event);
  // Events with no answer set through answer() return kDefaultHandling.
  return it == answers_.end() ? kDefaultHandling : it->second;
}

void RecordingControl::setPalette(Palette palette) {
  palette_ = palette;
  paint();
}

ColourWord RecordingControl::currentColour() const {
  // A press outranks hover: with both flags set the pressed colour is used.
  if (pressed_) return palette_.pressed;
  return hovered_ ? palette_.hovered : palette_.normal;
}

void RecordingControl::paint() {
  PaintScope paint(this);
  // When the scope has nothing to draw on it tests false and nothing is cleared.
  if (paint) Gdiplus::DllExports::GdipGraphicsClear(paint.graphics(), currentColour());
}

}  // namespace xh::test
