// The host window driven by real messages: the window messages it answers itself, attach and
// detach, the lookup from any thread, and what a window gives back when it goes.
#include "ui/host/host_window.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/gui_counts.h"
#include "support/recording_control.h"
#include "support/ui_driver.h"
#include "tests/ui/host/host_fixtures.h"
#include "ui/core/button.h"
#include "ui/primitives/top_window.h"

namespace xh {
namespace {

using Events = std::vector<int>;

// --- Window ----------------------------------------------------------------------------------

TEST(HostWindowMessages, MinMaxInfoFollowsTheWorkAreaAndTheCaption) {
  struct Case {
    int flags;
    LONG minWidth;
  };
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The close flag brings its caption button (28) and 11 more.
  for (const Case& c : {Case{0, 36}, Case{kStyleClose, 75}}) {
    SCOPED_TRACE(c.flags);
    HostOptions options = TestWindow::plainHost(rgb(24, 28, 40));
    options.styleFlags = c.flags;
    TestWindow w(options);
    MINMAXINFO info{};
    EXPECT_EQ(SendMessageW(w.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.ptMaxPosition.x, work.left - 7);
    EXPECT_EQ(info.ptMaxPosition.y, work.top - 7);
    EXPECT_EQ(info.ptMaxSize.x, work.right - work.left + 14);
    EXPECT_EQ(info.ptMaxSize.y, work.bottom - work.top + 14);
    EXPECT_EQ(info.ptMinTrackSize.x, c.minWidth);
    EXPECT_EQ(info.ptMinTrackSize.y, 38);
  }
}

TEST(HostWindowMessages, ASizeChangeRebuildsTheFrameAtTheNewSize) {
  TwoControls s;
  std::vector<SIZE> sizes;
  s.w.host().setSizeHook([&](HWND, int width, int height) { sizes.push_back({width, height}); });
  s.a.setPalette(solid(kRed));
  SetWindowPos(s.w.hwnd(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  s.w.ui().pump();
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].cx, 400);
  EXPECT_EQ(sizes[0].cy, 300);
  EXPECT_EQ(s.w.host().compositor().frame().width(), 400);
  EXPECT_EQ(s.w.host().compositor().frame().height(), 300);
  EXPECT_COLOUR(kBackground, s.w.framePixel(390, 290));
  EXPECT_COLOUR(kRed, s.w.framePixel(30, 30));
  EXPECT_COLOUR(kRed, s.w.screenPixel(30, 30));
}

TEST(HostWindowMessages, ATimerOfAControlReachesThatControlOnly) {
  TwoControls s;
  const auto id = reinterpret_cast<UINT_PTR>(&s.a);
  SetTimer(s.w.hwnd(), id, 10, nullptr);
  SetTimer(s.w.hwnd(), 12345, 10, nullptr);
  ASSERT_TRUE(s.w.ui().pumpUntil([&] { return s.log.count(&s.a, kEventTimer) > 0; }));
  KillTimer(s.w.hwnd(), id);
  KillTimer(s.w.hwnd(), 12345);
  EXPECT_EQ(s.log.last(&s.a, kEventTimer).wparam, id);
  EXPECT_EQ(s.log.count(&s.b, kEventTimer), 0);
}

// A window class whose own procedure notes what it saw, to check what the host passes on.
struct PlainWindowClass {
  static inline std::vector<std::string> notes;
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CLOSE) notes.push_back(IsWindowVisible(window) ? "close:visible" : "close:hidden");
    if (message == WM_DESTROY) notes.push_back(GetPropW(window, kHostProperty) ? "destroy:host" : "destroy:free");
    return DefWindowProcW(window, message, wparam, lparam);
  }
  PlainWindowClass() {
    WNDCLASSEXW wc{sizeof(wc)};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"xh_plain_test";
    RegisterClassExW(&wc);
  }
  HWND open() {
    notes.clear();
    return CreateWindowExW(0, L"xh_plain_test", L"plain", WS_POPUP | WS_CAPTION, 80, 80, 200, 150,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
};

TEST(HostAttach, AttachTakesOverTheWindowAndRefusesASecondTime) {
  static PlainWindowClass plain;
  HWND window = plain.open();
  HostWindow host, second;
  EXPECT_FALSE(host.attach(nullptr));
  HostOptions options;
  options.themeColour = rgb(24, 28, 40);
  ASSERT_TRUE(host.attach(window, options));
  EXPECT_EQ(GetPropW(window, kHostProperty), &host);
  EXPECT_EQ(HostWindow::fromWindow(window), &host);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME));
  EXPECT_EQ(host.styleFlags(), kStyleCaptionIcon | kStyleTitle | kStyleClose | kStyleAlways);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 200);  // no frame left
  EXPECT_FALSE(host.attach(window, options));
  EXPECT_FALSE(second.attach(window, options));
  DestroyWindow(window);
}

TEST(HostAttach, DestroyingTheWindowDetachesTheHostAndDestroysItsControls) {
  static PlainWindowClass plain;
  HWND window = plain.open();
  EventLog log;
  HostWindow host;
  RecordingControl panel(log), child(log);
  ASSERT_TRUE(host.attach(window, TestWindow::plainHost(rgb(24, 28, 40))));
  panel.create(window, rectF(10, 10, 100, 80), kKindPlain);
  child.create(&panel, rectF(20, 20, 20, 20), kKindPlain);
  panel.postEvent(kEventClick);  // still queued when the window goes

  DestroyWindow(window);
  test::UiDriver(nullptr).pump();
  EXPECT_EQ(log.of(&child, {kEventDestroying}), (Events{kEventDestroying}));
  EXPECT_EQ(log.of(&panel, {kEventDestroying}), (Events{kEventDestroying}));
  EXPECT_EQ(log.count(&panel, kEventClick), 0);
  EXPECT_FALSE(panel.created());
  EXPECT_FALSE(host.attached());
  EXPECT_EQ(host.firstControl(), nullptr);
  EXPECT_EQ(PlainWindowClass::notes, (std::vector<std::string>{"destroy:free"}));

  // The host can serve another window.
  HWND next = plain.open();
  EXPECT_TRUE(host.attach(next, TestWindow::plainHost(rgb(24, 28, 40))));
  DestroyWindow(next);
}

// Looks hosts up on a thread of its own, which keeps its own answers between lookups.
class LookupThread {
 public:
  LookupThread() : thread_([this] { run(); }) {}
  ~LookupThread() {
    ask(nullptr, true);
    thread_.join();
  }
  HostWindow* hostOf(HWND window) { return ask(window, false); }

 private:
  HostWindow* ask(HWND window, bool stop) {
    std::unique_lock lock(mutex_);
    window_ = window;
    stop_ = stop;
    asked_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !asked_; });
    return answer_;
  }
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return asked_; });
      if (stop_) {
        asked_ = false;
        changed_.notify_all();
        return;
      }
      answer_ = HostWindow::fromWindow(window_);
      asked_ = false;
      changed_.notify_all();
    }
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  HWND window_ = nullptr;
  HostWindow* answer_ = nullptr;
  bool asked_ = false, stop_ = false;
  std::thread thread_;
};

TEST(HostAttach, AWindowsHostIsFoundFromAnyThreadUntilItLetsGo) {
  // Every answer is checked on this thread and on another one after each change, so an answer
  // a thread kept from before the change would show.
  static PlainWindowClass plain;
  LookupThread other;
  HWND window = plain.open();
  const auto expectHost = [&](HostWindow* expected) {
    EXPECT_EQ(HostWindow::fromWindow(window), expected);
    EXPECT_EQ(other.hostOf(window), expected);
  };
  expectHost(nullptr);
  {
    HostWindow first;  // lets go of the window as it ends
    ASSERT_TRUE(first.attach(window, TestWindow::plainHost(rgb(24, 28, 40))));
    expectHost(&first);
  }
  expectHost(nullptr);
  HostWindow second;
  ASSERT_TRUE(second.attach(window, TestWindow::plainHost(rgb(24, 28, 40))));
  expectHost(&second);
  DestroyWindow(window);
  EXPECT_FALSE(second.attached());
  expectHost(nullptr);

  // More windows than a thread keeps answers for, looked up in turn, twice.
  std::vector<HWND> windows;
  std::vector<std::unique_ptr<HostWindow>> hosts;
  for (int i = 0; i < 12; ++i) {
    windows.push_back(plain.open());
    hosts.push_back(std::make_unique<HostWindow>());
    ASSERT_TRUE(hosts.back()->attach(windows.back(), TestWindow::plainHost(rgb(24, 28, 40))));
  }
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < windows.size(); ++i) {
      EXPECT_EQ(HostWindow::fromWindow(windows[i]), hosts[i].get());
      EXPECT_EQ(other.hostOf(windows[i]), hosts[i].get());
    }
  }
  for (HWND w : windows) DestroyWindow(w);
  for (HWND w : windows) EXPECT_EQ(HostWindow::fromWindow(w), nullptr);
}

TEST(HostAttach, CloseHidesTheWindowBeforeItsOwnProcedureSeesIt) {
  static PlainWindowClass plain;
  HWND window = plain.open();
  HostWindow host;
  ASSERT_TRUE(host.attach(window, TestWindow::plainHost(rgb(24, 28, 40))));
  ShowWindow(window, SW_SHOWNOACTIVATE);
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(PlainWindowClass::notes, (std::vector<std::string>{"close:hidden", "destroy:free"}));
  EXPECT_FALSE(IsWindow(window));
}

// Bytes in use in every heap of the process: finer than committed pages, which a heap with free
// room hides.
std::size_t heapBytesInUse() {
  std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
  heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
  std::size_t total = 0;
  for (HANDLE heap : heaps) {
    PROCESS_HEAP_ENTRY entry{};
    HeapLock(heap);
    while (HeapWalk(heap, &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
    }
    HeapUnlock(heap);
  }
  return total;
}

// A window like the program's dialogs (caption items, a button with its tooltip tool), made and
// destroyed again and again, gives back every GDI object, window and byte it took.
TEST(HostAttach, AWindowMadeAndDestroyedAgainAndAgainGivesEverythingBack) {
  auto cycle = [] {
    TopWindowOptions wo;
    wo.x = 80;
    wo.y = 80;
    wo.width = 300;
    wo.height = 200;
    HWND window = createTopWindow(nullptr, "星河助手", wo);
    ASSERT_NE(window, nullptr);
    HostWindow host;
    HostOptions o;
    o.themeColour = rgb(24, 28, 40);
    ASSERT_TRUE(host.attach(window, o));
    ASSERT_FALSE(host.chrome().captionButtons().empty());
    Button button;
    ASSERT_TRUE(button.create(window, 40, 80, 100, 30, "确定"));
    button.tipText("提示文字");
    // What hovering does, without the seconds a shown window costs to go away under Wine.
    host.chrome().updateTooltip(&button);
    ASSERT_EQ(host.chrome().tooltipControl(), &button);
    test::UiDriver ui(window);
    ui.pump(5);
    DestroyWindow(window);
    ui.pump(5);
  };
  for (int i = 0; i < 10; ++i) cycle();
  const test::GuiCounts before = test::gui_counts();
  const std::size_t heapBefore = heapBytesInUse();
  constexpr int kCycles = 100;
  for (int i = 0; i < kCycles; ++i) cycle();
  const std::size_t heapAfter = heapBytesInUse();
  const test::GuiCounts after = test::gui_counts();
  EXPECT_LE(after.gdiObjects, before.gdiObjects);
  EXPECT_LE(after.windows, before.windows);
  // A leak of the kind once seen (tens of bytes to a kilobyte a window) adds up; noise does not.
  const auto grown = static_cast<long long>(heapAfter) - static_cast<long long>(heapBefore);
  EXPECT_LT(grown, kCycles * 16) << "heaps grew by " << grown << " bytes over " << kCycles << " windows";
  const auto committed = static_cast<long long>(after.privateBytes) - static_cast<long long>(before.privateBytes);
  EXPECT_LT(committed, kCycles * 1024) << "memory grew by " << committed << " bytes";
}

}  // namespace
}  // namespace xh
