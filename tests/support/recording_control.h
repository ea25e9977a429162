#pragma once
// A control for tests: it writes every event its class procedure gets into a shared log and
// paints itself in one flat colour per state (normal, hovered, pressed), so tests can assert
// both on the events received and on the pixels of the composed frame.
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "ui/host/control.h"

namespace xh::test {

struct EventRecord {
  Control* control = nullptr;
  int event = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
};

class EventLog {
 public:
  void add(const EventRecord& record) { records_.push_back(record); }
  void clear() { records_.clear(); }
  const std::vector<EventRecord>& records() const { return records_; }
  // The event numbers one control got, in order, without the noise of moves and paints.
  std::vector<int> of(const Control* control) const;
  // The event numbers one control got among the ones asked for.
  std::vector<int> of(const Control* control, std::initializer_list<int> only) const;
  int count(const Control* control, int event) const;
  // The record of the last `event` a control got (an empty record when none).
  EventRecord last(const Control* control, int event) const;

 private:
  std::vector<EventRecord> records_;
};

struct Palette {
  ColourWord normal = 0xFF3060C0;
  ColourWord hovered = 0xFF60A0F0;
  ColourWord pressed = 0xFF102060;
};

inline Palette solid(ColourWord c) { return {c, c, c}; }

class RecordingControl : public Control {
 public:
  RecordingControl(EventLog& log, Palette palette = {}) : log_(log), palette_(palette) {}

  LRESULT handleEvent(int event, WPARAM wparam, LPARAM lparam) override;

  // The class procedure's answer for an event (default: leave it to the engine).
  void answer(int event, LRESULT value) { answers_[event] = value; }
  void setPalette(Palette palette);
  ColourWord currentColour() const;
  bool isHovered() const { return hovered_; }
  bool isPressed() const { return pressed_; }

 private:
  void paint();

  EventLog& log_;
  Palette palette_;
  std::map<int, LRESULT> answers_;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace xh::test
