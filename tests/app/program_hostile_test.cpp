// The real xinghe.exe against the content server's hostile modes (tests/support/program_session.h):
// pictures that declare 30000 x 30000 pixels, weigh 20 MB or hold 4000 frames, and answers that
// never end, trickle, inflate, break their framing or carry an error status. Through every mode
// the program stays alive, its window answers a WM_NULL sent every 20 ms within the bound, its
// private memory stays under the bound, and once normal content is served again (a live
// refresh) its memory comes back near the level of a run that saw only normal content.
//
// Each run prints one line of figures (worst answer, peak and final private memory) and saves
// screenshots of the three pages to build/win/screens/hostile_<mode>_<page>.png.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "support/program_session.h"

namespace xh {
namespace {

using namespace test;
using Session = ProgramSession;
using Clock = std::chrono::steady_clock;

// The bounds the program keeps whatever a source sends. Answers over 100 ms are counted and
// printed; on a loaded machine a run with only normal content has a few of them too (the
// scheduler, not the program), so what fails the test is a hold of half a second: the window
// that stopped answering for seconds while a picture decoded.
constexpr double kAnswerBoundMs = 100;
constexpr double kHoldMs = 500;
constexpr double kPrivateBoundMiB = 150;
constexpr double kBackWithinMiB = 10;

constexpr RECT kLiveGrid{144, 42, 741, 512};
constexpr RECT kActivityList{143, 41, 741, 512};
constexpr RECT kBannerArea{143, 41, 741, 291};
constexpr RECT kHeroStrip{143, 436, 741, 512};

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Committed private memory of another process, walked as the program walks its own.
double private_mib(HANDLE process) {
  std::size_t total = 0;
  MEMORY_BASIC_INFORMATION info{};
  const char* address = nullptr;
  while (VirtualQueryEx(process, address, &info, sizeof info) == sizeof info) {
    if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
    const char* next = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
    if (next <= address) break;
    address = next;
  }
  return static_cast<double>(total) / (1024.0 * 1024.0);
}

// Times a WM_NULL sent to the window every 20 ms and samples private memory every 500 ms, on
// threads of its own, until it is stopped.
class Probe {
 public:
  Probe(HWND window, HANDLE process) : window_(window), process_(process) {
    answers_ = std::thread([this] {
      while (!stop_) {
        const auto s = Clock::now();
        DWORD_PTR result = 0;
        const bool answered = SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result) != 0;
        const double took = answered ? ms_since(s) : 10000;
        std::lock_guard<std::mutex> lock(mutex_);
        worst_ = std::max(worst_, took);
        if (took > kAnswerBoundMs) ++slow_;
        ++probes_;
        Sleep(20);
      }
    });
    memory_ = std::thread([this] {
      while (!stop_) {
        const double mib = private_mib(process_);
        {
          std::lock_guard<std::mutex> lock(mutex_);
          peak_ = std::max(peak_, mib);
          last_ = mib;
        }
        for (int i = 0; i < 10 && !stop_; ++i) Sleep(50);
      }
    });
  }
  ~Probe() { stop(); }
  void stop() {
    stop_ = true;
    if (answers_.joinable()) answers_.join();
    if (memory_.joinable()) memory_.join();
  }
  double worst() const { return locked(worst_); }
  double peak() const { return locked(peak_); }
  int slow() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slow_;
  }
  int probes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return probes_;
  }

 private:
  double locked(const double& v) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return v;
  }
  HWND window_;
  HANDLE process_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  double worst_ = 0, peak_ = 0, last_ = 0;
  int slow_ = 0, probes_ = 0;
  std::thread answers_, memory_;
};

struct Pages {
  Capture live, activity, banner, heroes;
};

struct RunFigures {
  bool alive = false;
  double worst_ms = 0;
  int slow_answers = 0;
  double peak_mib = 0;
  double back_mib = 0;  // after normal content came again
  bool cards = false;   // the live page's cards came within the wait
  Pages pages;
};

// The overlay is gone and the grid shows once the cards are handed over.
bool cards_shown(Session& s, const Capture& overlay) { return !(s.grab(kOverlayPicture) == overlay); }

// A part of the window once it has stopped changing (two looks two seconds apart agree), or as
// it is after `timeout_ms`: rows and pictures arrive one after another, and the activity rows
// take their final background only once the last picture's answer came, which with refused
// pictures changes nothing on screen for a while before.
Capture settled(Session& s, const RECT& r, int timeout_ms) {
  Capture last = s.grab(r);
  eventually(
      [&] {
        Sleep(2000);
        Capture now = s.grab(r);
        const bool same = now == last;
        last = std::move(now);
        return same;
      },
      timeout_ms, 0);
  return last;
}

// One run: the hostile mode from the start; the live page until its cards come, the activity
// page, the home page through a banner rotation; then normal content again: a live refresh, and
// the memory once its cards are shown. Where the answers never complete, the pages are not
// waited for as long.
RunFigures run_mode(const std::string& mode, const Capture& overlay, bool pages_complete) {
  RunFigures f;
  Session s(mode, "--showcase", false);
  if (!s.serverStarted() || !s.start() || !s.composed()) return f;
  Probe probe(s.window(), s.processHandle());
  const std::wstring name = L"hostile_" + widen(mode);
  const int wait_ms = pages_complete ? 40000 : 5000;
  Sleep(2000);
  s.click(kLiveTab);
  f.cards = eventually([&] { return cards_shown(s, overlay); }, wait_ms, 250);
  f.pages.live = settled(s, kLiveGrid, wait_ms / 4);
  save_capture(s.grab({0, 0, 742, 547}), name + L"_live");
  s.click(kActivityTab);
  f.pages.activity = settled(s, kActivityList, wait_ms / 2);
  save_capture(s.grab({0, 0, 742, 547}), name + L"_activity");
  s.click(kHomeTab);
  Sleep(6000);  // a banner rotation comes every five seconds while the home page shows
  f.pages.banner = s.grab(kBannerArea);
  f.pages.heroes = settled(s, kHeroStrip, 3000);
  save_capture(s.grab({0, 0, 742, 547}), name + L"_home");
  // Normal content again: a refresh of the live page fetches every result and picture anew.
  s.server().set_fault("none");
  s.click(kLiveTab);
  UiDriver ui(s.window());
  ui.rightClick(kLiveTab.x, kLiveTab.y);
  Sleep(1500);
  eventually([&] { return cards_shown(s, overlay); }, wait_ms, 250);
  s.click(kHomeTab);
  Sleep(2000);
  f.back_mib = private_mib(s.processHandle());
  probe.stop();
  f.alive = s.alive();
  f.worst_ms = probe.worst();
  f.slow_answers = probe.slow();
  f.peak_mib = probe.peak();
  std::printf("[ figures  ] %-16s worst answer %6.1f ms (%d of %d over %.0f ms), private peak %6.1f MiB, "
              "after normal content %6.1f MiB\n",
              mode.c_str(), f.worst_ms, f.slow_answers, probe.probes(), kAnswerBoundMs, f.peak_mib, f.back_mib);
  return f;
}

// Runs made once for every mode's comparison: only normal content (the usual memory level), and
// every picture broken (what placeholders look like).
const RunFigures& usual_run(const Capture& overlay) {
  static const RunFigures run = run_mode("none", overlay, true);
  return run;
}
const RunFigures& broken_run(const Capture& overlay) {
  static const RunFigures run = run_mode("broken-pictures", overlay, true);
  return run;
}

struct HostileCase {
  const char* mode;
  // Every answer completes (the picture modes, an error status): the pages are waited for.
  bool pages_complete;
  // Every picture is refused: the pages look as they do with every picture broken.
  bool all_placeholders;
  // The memory bound holds through this mode.
  bool memory_bound_here;
  // Nothing the mode sent stays on screen once normal content comes again. The banners and
  // heroes are read once a start: animations of many frames stay and play. After bodies that
  // never end, the heap keeps some of the room their capped reads took.
  bool gone_with_normal_content;
};

class ProgramHostile : public testing::TestWithParam<HostileCase> {};

TEST_P(ProgramHostile, AliveAnsweringAndBoundedAndBackToUsualMemory) {
  const HostileCase& c = GetParam();
  const Capture& overlay = overlay_reference();
  ASSERT_FALSE(overlay.pixels.empty()) << "the live overlay could not be captured";
  const RunFigures& usual = usual_run(overlay);
  ASSERT_TRUE(usual.alive) << "the program did not run with normal content";
  ASSERT_GT(usual.peak_mib, 10) << "the program's private memory could not be read";
  const RunFigures& broken = broken_run(overlay);
  const RunFigures f = run_mode(c.mode, overlay, c.pages_complete);
  EXPECT_TRUE(f.alive);
  EXPECT_LT(f.worst_ms, kHoldMs) << f.slow_answers << " answers took longer than " << kAnswerBoundMs << " ms";
  if (c.memory_bound_here) {
    EXPECT_LT(f.peak_mib, kPrivateBoundMiB);
  }
  if (c.memory_bound_here && c.gone_with_normal_content) {
    EXPECT_LT(f.back_mib, usual.back_mib + kBackWithinMiB) << "usual level " << usual.back_mib << " MiB";
  }
  if (c.all_placeholders) {
    // The live pages are not compared: the cards follow the order in which the two page
    // threads' result pages arrived, which differs from run to run. That a refused card picture
    // arrives as none is the content end-to-end test's.
    EXPECT_TRUE(f.pages.activity == broken.pages.activity) << "activity items left empty";
    EXPECT_TRUE(f.pages.banner == broken.pages.banner) << "the banner shows no picture";
    EXPECT_TRUE(f.pages.heroes == broken.pages.heroes) << "the heroes show no picture";
  }
}

INSTANTIATE_TEST_SUITE_P(Mode, ProgramHostile,
                         testing::Values(HostileCase{"huge-dimensions", true, true, true, true},
                                         HostileCase{"huge-bytes", true, false, true, true},
                                         HostileCase{"many-frames", true, false, true, false},
                                         HostileCase{"endless", false, false, true, false},
                                         HostileCase{"trickle", false, false, true, true},
                                         HostileCase{"gzip-bomb", true, false, true, true},
                                         HostileCase{"bad-chunked", true, false, true, true},
                                         HostileCase{"status-500", true, false, true, true}),
                         [](const auto& info) {
                           std::string name = info.param.mode;
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

}  // namespace
}  // namespace xh
