// The main window's costs: start-up to the window shown (the real program against a minimal
// window program started the same way); the composition's steps and its first pixels; on the
// composed window, against one full-window copy, a tab switch, the live grid and the activity
// page under the wheel and the hover, a new list arriving on the live grid, a banner transition
// frame and a skin cross-fade frame; the CPU share of the home page while its loading picture
// plays and while it is still; the CPU time and private memory left idle.
//
//   shell_bench [idle seconds]     figures (idle seconds default 60)
//   shell_bench --minimal          the minimal window program the start-up is compared with
//   shell_bench --compose-once F   composes the main window once, cold, and writes each step's
//                                  times to file F (the figures average several such runs)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_window.h"
#include "app/activity_page.h"
#include "app/main_window.h"
#include "app/live_page.h"
#include "app/navigation.h"
#include "app/shell.h"
#include "app/skins_about.h"
#include "assets/picture_ids.h"
#include "content/text/text.h"
#include "tests/support/pictures.h"
#include "ui/controls/cell_list.h"
#include "ui/controls/label_control.h"
#include "ui/controls/list_control.h"
#include "ui/core/button.h"
#include "ui/core/image_box.h"
#include "ui/primitives/engine.h"
#include "ui/primitives/top_window.h"
#include "ui/core/tile_grid.h"

namespace xh::bench {
namespace {

std::wstring besideThisProgram(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L"\\/") + 1) + name;
}

struct Started {
  PROCESS_INFORMATION pi{};
  double msToWindow = -1;
};

HWND visibleWindowOf(DWORD pid) {
  struct Search {
    DWORD pid;
    HWND found;
  } s{pid, nullptr};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner != s->pid || !IsWindowVisible(w)) return TRUE;
        s->found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Starts the program and waits until one of its windows is visible.
Started start(const std::wstring& program, const std::wstring& arguments) {
  Started s;
  std::wstring command = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW si{sizeof si};
  LARGE_INTEGER f, t0, t1;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t0);
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &s.pi)) return s;
  for (int waited = 0; waited < 30000; ++waited) {
    if (visibleWindowOf(s.pi.dwProcessId)) {
      QueryPerformanceCounter(&t1);
      s.msToWindow = 1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(f.QuadPart);
      break;
    }
    if (WaitForSingleObject(s.pi.hProcess, 1) == WAIT_OBJECT_0) break;
  }
  return s;
}

void stop(Started& s) {
  if (!s.pi.hProcess) return;
  TerminateProcess(s.pi.hProcess, 0);
  WaitForSingleObject(s.pi.hProcess, 10000);
  CloseHandle(s.pi.hProcess);
  CloseHandle(s.pi.hThread);
  s.pi = {};
}

double medianStartMs(const std::wstring& program, const std::wstring& arguments, int runs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    Started s = start(program, arguments);
    ms.push_back(s.msToWindow);
    stop(s);
    Sleep(300);  // the single-instance event goes with the process
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

double cpuMs(HANDLE process) {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return -1;
  auto ms = [](FILETIME t) { return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 10000.0; };
  return ms(kernel) + ms(user);
}

void startup() {
  const std::wstring program = besideThisProgram(L"xinghe.exe");
  constexpr int kRuns = 5;
  const double shell = medianStartMs(program, L"", kRuns);
  const double minimal = medianStartMs(besideThisProgram(L"bench_shell.exe"), L"--minimal", kRuns);
  std::printf("start to window shown, xinghe.exe        median %8.1f ms (%d runs)\n", shell, kRuns);
  std::printf("start to window shown, minimal window    median %8.1f ms (%d runs)\n", minimal, kRuns);
  std::printf("difference (the composition's 500 ms wait included) %8.1f ms\n", shell - minimal);
  std::fflush(stdout);

}

// Dispatches what is waiting, without waiting for more.
void flushQueue() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// This process's CPU time over `seconds` of its message loop, as a share of one core.
double cpuShareOver(int seconds) {
  MSG msg;
  const double before = cpuMs(GetCurrentProcess());
  const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - GetTickCount(), QS_ALLINPUT);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return (cpuMs(GetCurrentProcess()) - before) / (seconds * 10.0);
}

// Wine reports no CPU times for another process, so the idle program is this one: the same
// composed window, its timers and its content threads, with nothing but the message loop.
void idle(int idleSeconds) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  const double share = cpuShareOver(idleSeconds);
  std::printf("idle CPU time over %d s (composed window)  %8.1f ms (%.3f %% of one core)\n", idleSeconds,
              share * idleSeconds * 10.0, share);
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
    std::printf("private memory (private usage / pagefile) %8.1f MB / %.1f MB, working set %.1f MB\n",
                memory.PrivateUsage / 1048576.0, memory.PagefileUsage / 1048576.0, memory.WorkingSetSize / 1048576.0);
  }
  std::fflush(stdout);
}

double framePixels(HostWindow& host) {
  return static_cast<double>(host.compositor().frame().width()) * host.compositor().frame().height();
}

// The floor every figure here is divided by: the composed frame copied to the window once.
Figure windowCopy(HostWindow& host) {
  // The frame has the device pixels of the window's factor.
  const int width = host.compositor().frame().width(), height = host.compositor().frame().height();
  return measure("BitBlt " + std::to_string(width) + "x" + std::to_string(height) + " frame to window (floor)", [&] {
    BitBlt(host.windowDC(), 0, 0, width, height, host.compositor().frame().dc(), 0, 0, SRCCOPY);
    GdiFlush();
  });
}

struct StepTime {
  const char* step;
  double wallMs, threadCpuMs;
};
std::vector<StepTime> composeSteps;

double threadCpuMs() {
  FILETIME created, ended, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return -1;
  auto ms = [](FILETIME t) { return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 10000.0; };
  return ms(kernel) + ms(user);
}

double wallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What composing the window costs up to its first pixels: each step of the composition, then
// from showing the window to its first frame presented.
void printFirstPixels(HWND window, double startWall, double startCpu) {
  const double shownWall = wallMs(), shownCpu = threadCpuMs();
  UpdateWindow(window);  // the first WM_PAINT, which presents the composed frame
  GdiFlush();
  const double paintedWall = wallMs(), paintedCpu = threadCpuMs();
  double wall = startWall, cpu = startCpu, stepsWall = 0, stepsCpu = 0;
  for (const StepTime& s : composeSteps) {
    std::printf("  compose step %-20s %8.1f ms wall, %5.0f ms thread CPU\n", s.step, s.wallMs - wall,
                s.threadCpuMs - cpu);
    if (std::string(s.step) != "wait") stepsWall += s.wallMs - wall, stepsCpu += s.threadCpuMs - cpu;
    wall = s.wallMs, cpu = s.threadCpuMs;
  }
  std::printf("  shown to first pixels presented   %8.1f ms wall, %5.0f ms thread CPU\n",
              paintedWall - shownWall, paintedCpu - shownCpu);
  std::printf("map to first pixels: the steps before the wait and the first paint %.1f ms wall, %.0f ms thread "
              "CPU (at the clock's 10-16 ms grain)\n",
              stepsWall + paintedWall - shownWall, stepsCpu + paintedCpu - shownCpu);
  std::fflush(stdout);
}

// One cold composition in a process of its own: each step's wall and thread CPU time, then the
// first paint, one line each ("step wall cpu").
int composeOnce(const std::string& file) {
  CoInitialize(nullptr);
  startProgramEngine();
  HWND window = create_main_window();
  CompositionSettings settings{"xh-bench-compose-once"};
  settings.stepDone = [](const char* step) { composeSteps.push_back({step, wallMs(), threadCpuMs()}); };
  const double startWall = wallMs(), startCpu = threadCpuMs();
  static MainWindow w;
  compose_main_window(w, window, settings);
  const double shownWall = wallMs(), shownCpu = threadCpuMs();
  UpdateWindow(window);
  GdiFlush();
  std::ofstream out(file);
  double wall = startWall, cpu = startCpu;
  for (const StepTime& s : composeSteps) {
    out << s.step << '\t' << s.wallMs - wall << '\t' << s.threadCpuMs - cpu << '\n';
    wall = s.wallMs, cpu = s.threadCpuMs;
  }
  out << "first paint\t" << wallMs() - shownWall << '\t' << threadCpuMs() - shownCpu << '\n';
  out.close();
  ExitProcess(0);  // the content threads are not waited for
}

// The composition measured cold several times, each in a fresh process: the thread clock ticks
// in 10-16 ms steps, so one run says little about a step of a few milliseconds, but the mean of
// many does.
void coldComposition(int runs) {
  struct Sum {
    double wall = 0, cpu = 0;
  };
  std::vector<std::string> order;
  std::map<std::string, Sum> sums;
  int done = 0;
  for (int i = 0; i < runs; ++i) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string file = std::string(temp) + "xh_compose_once.txt";
    DeleteFileA(file.c_str());
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    std::wstring command = L"\"" + besideThisProgram(L"bench_shell.exe") + L"\" --compose-once \"" + std::wstring(file.begin(), file.end()) + L"\"";
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) continue;
    if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    Sleep(300);  // the single-instance event goes with the process
    std::ifstream in(file);
    std::string line;
    bool any = false;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string step;
      Sum t;
      if (!std::getline(fields, step, '\t') || !(fields >> t.wall >> t.cpu)) continue;
      if (!sums.count(step)) order.push_back(step);
      sums[step].wall += t.wall;
      sums[step].cpu += t.cpu;
      any = true;
    }
    done += any;
  }
  if (done == 0) return;
  std::printf("cold composition, mean of %d runs in fresh processes:\n", done);
  double stepsWall = 0, stepsCpu = 0;
  for (const std::string& step : order) {
    const Sum& t = sums[step];
    std::printf("  compose step %-20s %8.1f ms wall, %6.1f ms thread CPU\n", step.c_str(), t.wall / done, t.cpu / done);
    if (step != "wait") stepsWall += t.wall / done, stepsCpu += t.cpu / done;
  }
  std::printf("cold composition: the steps before the wait and the first paint %.1f ms wall, %.1f ms thread CPU\n",
              stepsWall, stepsCpu);
  std::fflush(stdout);
}

// The one main window the benchmarks compose, for the process's life.
MainWindow& mainWindow() {
  static MainWindow* w = new MainWindow;
  return *w;
}

void tabSwitch() {
  CoInitialize(nullptr);
  startProgramEngine();
  HWND window = create_main_window();
  CompositionSettings settings{"xh-bench-main-window"};
  settings.stepDone = [](const char* step) { composeSteps.push_back({step, wallMs(), threadCpuMs()}); };
  const double startWall = wallMs(), startCpu = threadCpuMs();
  compose_main_window(mainWindow(), window, settings);
  printFirstPixels(window, startWall, startCpu);
  MainWindow& w = mainWindow();
  show_activity_page(w);  // the feed starts once; later switches only change the page
  pumpMessages();

  const Figure floor = windowCopy(w.main_host);
  print(floor);
  bool home = true;
  w.main_host.compositor().resetTally();
  int switches = 0;
  const Figure tab = measure("tab switch home <-> activity, on screen", [&] {
    if (home) show_activity_page(w);
    else show_home_page(w);
    home = !home;
    ++switches;
    flushQueue();
    GdiFlush();
  });
  printRatio(tab, floor);
  const ComposeTally& tally = w.main_host.compositor().tally();
  std::printf("%-48s %.2f window areas recomposed per switch\n", "",
              tally.pixels / switches / framePixels(w.main_host));
  // Each way on its own, and how much of it composing (with presenting) takes.
  for (const bool toHome : {true, false}) {
    std::vector<double> total, composing;
    for (int i = 0; i < 15; ++i) {
      if (toHome) show_activity_page(w);
      else show_home_page(w);
      flushQueue();
      w.main_host.compositor().resetTally();
      const auto t0 = std::chrono::steady_clock::now();
      if (toHome) show_home_page(w);
      else show_activity_page(w);
      flushQueue();
      GdiFlush();
      total.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
      composing.push_back(w.main_host.compositor().tally().microseconds);
    }
    std::sort(total.begin(), total.end());
    std::sort(composing.begin(), composing.end());
    std::printf("%-48s median %10.1f us, composing %.1f us of it (%.2f window areas)\n",
                toHome ? "switch to the home page" : "switch to the activity page", total[7], composing[7],
                w.main_host.compositor().tally().pixels / framePixels(w.main_host));
  }
  // Where a switch's time goes: the two tabs' pictures and faces, the pages shown and hidden,
  // then the queue flushed (composing and presenting).
  for (const bool toHome : {true, false}) {
    std::vector<double> tabs, pages, flushed;
    for (int i = 0; i < 15; ++i) {
      if (toHome) show_activity_page(w);
      else show_home_page(w);
      flushQueue();
      const auto t0 = std::chrono::steady_clock::now();
      select_tab(w, toHome ? kTabHome : kTabActivity);
      const auto t1 = std::chrono::steady_clock::now();
      w.show_page(toHome ? Page::kHome : Page::kActivity);
      show_page_loading_state(w);
      const auto t2 = std::chrono::steady_clock::now();
      flushQueue();
      GdiFlush();
      const auto t3 = std::chrono::steady_clock::now();
      tabs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      pages.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
      flushed.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
    }
    for (auto* v : {&tabs, &pages, &flushed}) std::sort(v->begin(), v->end());
    std::printf("%-48s medians: tabs %.1f us, pages shown %.1f us, composed and presented %.1f us\n",
                toHome ? "  the switch to the home page, in parts" : "  the switch to the activity page, in parts",
                tabs[7], pages[7], flushed[7]);
  }
  std::fflush(stdout);
}

// One input step on the composed window timed to the frame on screen, and the longest of them
// with what it was made of: composing (the tally) and this thread's CPU time. A long step with
// little CPU time was the machine running something else, not the engine.
struct Steps {
  HostWindow& host;
  double worstUs = 0, worstComposingUs = 0, worstCpuMs = 0;
  int over16 = 0;

  void operator()(const std::function<void()>& body) {
    const double composedBefore = host.compositor().tally().microseconds;
    const double cpuBefore = threadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    body();
    flushQueue();
    GdiFlush();
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    if (us > 16000) ++over16;
    if (us <= worstUs) return;
    worstUs = us;
    worstComposingUs = host.compositor().tally().microseconds - composedBefore;
    worstCpuMs = threadCpuMs() - cpuBefore;
  }

  // Over 16 ms on the wall clock is only a fault when the CPU time says the engine spent it.
  void printWorst() const {
    std::printf("%-48s longest step %.1f ms (composing %.1f ms, thread CPU %.0f ms at the clock's 10-16 ms "
                "grain), %d steps over 16 ms\n",
                "", worstUs / 1000, worstComposingUs / 1000, worstCpuMs, over16);
    std::fflush(stdout);
  }
};

// Wheel notches down and up in turn, each a step.
Figure wheelNotches(const char* name, Steps& step, Control& target) {
  bool down = true;
  return measure(name, [&] {
    step([&] { fireEvent(&target, kEventMouseWheel, MAKEWPARAM(0, down ? -WHEEL_DELTA : WHEEL_DELTA), 0); });
    down = !down;
  });
}

// The live grid with 100 cards on the composed window: a wheel notch, a thumb drag from top to
// bottom and the hover moving across a row, each against the floor and against recomposing the
// grid's rectangle; and whether any step went over 16 ms.
void liveGrid() {
  MainWindow& w = mainWindow();
  w.show_page(Page::kLive);
  LiveResults results;
  for (int k = 1; k <= 100; ++k) {
    results.picture_urls.push_back("");
    results.titles.push_back("title=\"直播间 " + std::to_string(k) + "\">直播间 " + std::to_string(k));
    results.links.push_back("http://127.0.0.1/" + std::to_string(k));
    results.sources.push_back("huya");
    results.anchors.push_back("主播" + std::to_string(k));
    results.audiences.push_back(std::to_string(1000 + k));
  }
  w.live_canvas.items(draw_live_cards(results, std::vector<std::string>(100), fontFamilyName(engine().defaultFont.get())));
  flushQueue();
  TileGrid& grid = w.live_canvas;
  const RectF gridRect = grid.bounds();
  const Figure floor = windowCopy(w.main_host);
  const Figure recompose = measure("live grid rectangle recomposed, presented", [&] {
    w.main_host.compositor().recompose(gridRect, true);
    GdiFlush();
  });
  printRatio(recompose, floor);

  Steps step{w.main_host};
  auto report = [&](const Figure& f, int steps) {
    printRatio(f, floor);
    const ComposeTally& tally = w.main_host.compositor().tally();
    std::printf("%-48s ratio to the grid recomposed: %.2f; %.2f grid rectangles composed a step, composing "
                "%.0f us of it on average\n", "",
                f.medianUs / recompose.medianUs, tally.pixels / steps / (gridRect.width * gridRect.height),
                tally.microseconds / steps);
  };

  w.main_host.compositor().resetTally();
  report(wheelNotches("live grid, one wheel notch, on screen", step, grid), 31 + 3);  // runs and warm-up

  const int maximum = grid.scrollBar().maximum();
  int at = 0, moves = 0;
  w.main_host.compositor().resetTally();
  const Figure drag = measure("live grid, thumb drag step (1/40 of the way)", [&] {
    at = at >= maximum ? 0 : std::min(maximum, at + std::max(1, maximum / 40));
    step([&] {
      grid.scrollBar().value(at);
      grid.scrollTo(at);
    });
    ++moves;
  }, 81);
  report(drag, moves);

  grid.scrollTo(0);
  grid.scrollBar().value(0);
  flushQueue();
  int x = 0, hovers = 0;
  const int y = static_cast<int>(gridRect.y) + 40;
  w.main_host.compositor().resetTally();
  const Figure hover = measure("live grid, hover moved across the first row", [&] {
    x = (x + 37) % static_cast<int>(gridRect.width - 20);
    step([&] { fireEvent(&grid, kEventMouseMove, 0, MAKELPARAM(static_cast<int>(gridRect.x) + x, y)); });
    ++hovers;
  }, 61);
  report(hover, hovers);
  step.printWorst();

  // A list arriving from the live thread: new cards, every one in view drawn afresh; the same
  // cards again, as a refresh that found nothing new brings them.
  LiveResults renamed = results;
  for (int k = 1; k <= 100; ++k) {
    renamed.titles[static_cast<std::size_t>(k - 1)] = "title=\"新开播 " + std::to_string(k) + "\">新开播 " + std::to_string(k);
  }
  const std::string family = fontFamilyName(engine().defaultFont.get());
  const std::vector<TileItem> lists[2] = {draw_live_cards(renamed, std::vector<std::string>(100), family),
                                          grid.items()};
  int which = 0;
  Steps arrive{w.main_host};
  const Figure arrived = measure("live grid, a list of 100 new cards shown", [&] {
    arrive([&] { w.live_canvas.items(lists[which++ % 2]); });
  }, 15);
  printRatio(arrived, floor);
  arrive.printWorst();
  // As the program hands a list over: its tiles drawn on the pool thread (untimed here).
  const TileDrawer drawer = w.live_canvas.tileDrawer();
  std::vector<TileItem> next;
  Steps handed{w.main_host};
  const Figure handedOver = measureAfter(
      "live grid, 100 new cards, tiles drawn ahead",
      [&] {
        next = lists[which++ % 2];
        for (TileItem& card : next) drawer.draw(card);
      },
      [&] { handed([&] { w.live_canvas.items(std::move(next)); }); }, 15);
  printRatio(handedOver, floor);
  handed.printWorst();
  const std::vector<TileItem> shown = w.live_canvas.items();
  Steps again{w.main_host};
  const Figure refreshed = measure("live grid, the same 100 cards shown again", [&] {
    again([&] { w.live_canvas.items(shown); });
  }, 15);
  printRatio(refreshed, floor);
  again.printWorst();
  w.live_canvas.visible(false);
  flushQueue();
}

// The activity page with 50 rows as the feed leaves it (tag, two texts and five item pictures a
// row, the row background painter): a wheel notch and the hover moving down the rows.
void activityPage() {
  MainWindow& w = mainWindow();
  show_activity_page(w);
  std::vector<std::string> records;
  for (int k = 1; k <= 50; ++k) {
    records.push_back("活动 " + std::to_string(k) + FIELD_SEPARATOR + "副标题 " + std::to_string(k) +
                      FIELD_SEPARATOR + "http://127.0.0.1/" + std::to_string(k));
  }
  w.activity.show_activity_rows(records);
  const std::string item(resourceBytes(IDR_AUDIENCE));
  for (int row = 1; row <= 50; ++row) {
    for (int picture = 1; picture <= 5; ++picture) w.activity.add_activity_picture(row, picture, ready_for_cell(item, kActivityPicture));
  }
  CellList& list = w.activity_list;
  list.setRowBackgroundPainter(paint_activity_row_background);
  list.setRowPainter([](CellList&, int, int, GpGraphics*) {});
  list.repaint();
  w.loading_overlay.visible(false);
  flushQueue();

  const RectF listRect = list.bounds();
  const Figure floor = windowCopy(w.main_host);
  print(floor);
  Steps step{w.main_host};
  auto report = [&](const Figure& f, int steps) {
    printRatio(f, floor);
    const ComposeTally& tally = w.main_host.compositor().tally();
    std::printf("%-48s %.2f list rectangles composed a step, composing %.0f us of it on average\n", "",
                tally.pixels / steps / (listRect.width * listRect.height), tally.microseconds / steps);
  };
  w.main_host.compositor().resetTally();
  report(wheelNotches("activity page 50 rows, one wheel notch", step, list), 31 + 3);  // runs and warm-up

  int y = 0, hovers = 0;
  w.main_host.compositor().resetTally();
  const Figure hover = measure("activity page, hover moved to the next row", [&] {
    y = (y + 55) % static_cast<int>(listRect.height - 10);
    step([&] { fireEvent(&list, kEventMouseMove, 0, MAKELPARAM(static_cast<int>(listRect.x) + 200,
                                                                 static_cast<int>(listRect.y) + 5 + y)); });
    ++hovers;
  }, 61);
  report(hover, hovers);
  step.printWorst();
}

// The home page: the CPU share while the banner box plays the loading picture and once it shows a
// still picture, a banner transition frame (a slide, as the rotation gives) and a skin
// cross-fade frame, each frame against the floor.
void homePage(int seconds) {
  MainWindow& w = mainWindow();
  show_home_page(w);
  w.banner_picture.picture(resourceBytes(IDR_LOADING));
  flushQueue();
  const double playing = cpuShareOver(seconds);
  const std::string banners[2] = {std::string(resourceBytes(IDR_ABOUT)), std::string(skin_picture(2))};
  w.banner_picture.picture(banners[0]);
  flushQueue();
  const double still = cpuShareOver(seconds);
  std::printf("home page, loading picture playing, CPU over %d s  %.2f %% of one core\n", seconds, playing);
  std::printf("home page, banner still, CPU over %d s            %.2f %% of one core\n", seconds, still);

  const Figure floor = windowCopy(w.main_host);
  print(floor);

  // A frame is what the transition's timer does: one tick, presented. Each run starts the
  // transition afresh (untimed) and times its middle frame.
  auto transitionFrame = [&](const char* name, Control& control, const std::function<void(int)>& start) {
    int n = 0, frames = 0;
    w.main_host.compositor().resetTally();
    double composing = 0;
    std::vector<double> us;
    for (int r = 0; r < 31; ++r) {
      start(n++ % 2);
      control.transitionTick();
      GdiFlush();
      const double composedBefore = w.main_host.compositor().tally().microseconds;
      const auto t0 = std::chrono::steady_clock::now();
      control.transitionTick();
      GdiFlush();
      us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
      composing += w.main_host.compositor().tally().microseconds - composedBefore;
      ++frames;
      while (control.inTransition()) control.transitionTick();
      flushQueue();
    }
    std::sort(us.begin(), us.end());
    const Figure frame{name, us[us.size() / 2], us.front(), us.back(), static_cast<int>(us.size())};
    printRatio(frame, floor);
    std::printf("%-48s composing %.0f us of it on average\n", "", composing / frames);
  };
  transitionFrame("banner transition frame (slide)", w.banner_picture,
                  [&](int k) { w.banner_picture.picture(banners[k], kSlideLeft); });
  // Banners as the feed gives them are opaque; the pair above slides an opaque picture and a
  // translucent skin.
  const std::string opaque[2] = {banners[0], test::encodedBmp(598, 250, [](int x, int y) {
                                   return rgb(x % 256, y % 256, (x + y) % 256);
                                 })};
  transitionFrame("banner transition frame (slide), opaque banners", w.banner_picture,
                  [&](int k) { w.banner_picture.picture(opaque[k], kSlideLeft); });
  transitionFrame("skin cross-fade frame", w.skin_background,
                  [&](int k) { w.skin_background.picture(skin_picture(k + 1), kCrossFade, 5, 60); });
  std::fflush(stdout);
}

// Where the composition's processor time goes: each kind of work its steps do, on a window of
// its own, repeated so that the thread clock's 10-16 ms grain does not hide it. Figures are
// this thread's processor time per repetition.
void compositionPieces() {
  TopWindowOptions wo;
  wo.x = 60;
  wo.y = 60;
  wo.width = kWindowWidth;
  wo.height = kWindowHeight;
  HWND window = createTopWindow(nullptr, "pieces", wo);
  auto* host = new HostWindow;  // kept with its window for the process's life
  HostOptions ho;
  ho.styleFlags = 0;
  host->attach(window, ho);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  flushQueue();
  constexpr int kRepeats = 20;
  auto cpuPer = [&](const char* what, const std::function<void()>& body) {
    const double before = threadCpuMs();
    for (int i = 0; i < kRepeats; ++i) {
      body();
      flushQueue();
    }
    std::printf("  composition piece %-44s %6.2f ms thread CPU\n", what, (threadCpuMs() - before) / kRepeats);
    std::fflush(stdout);
  };
  std::printf("composition pieces (thread CPU per piece, %d repetitions):\n", kRepeats);
  const struct {
    const char* name;
    int id;
  } pictures[] = {{"frame", IDR_MAIN_FRAME},   {"logo", IDR_LOGO},       {"nav strip", IDR_NAV_STRIP},
                  {"loading", IDR_LOADING},    {"hero placeholder", IDR_HERO_PLACEHOLDER},
                  {"skin 1", IDR_SKIN_1},      {"tab selected", IDR_TAB_HOME_SELECTED}};
  for (const auto& p : pictures) {
    cpuPer((std::string("decode kept (image box) ") + p.name).c_str(), [&] { sharedPicture(resourceBytes(p.id)); });
    cpuPer((std::string("decode to pixels ") + p.name).c_str(), [&] { imageFromBytes(resourceBytes(p.id)); });
  }
  cpuPer("image box 598x472 panel, no picture", [&] {
    ImageBox box;
    box.create(window, rectF(143, 41, 598, 472), "", ImageBoxOptions{});
  });
  cpuPer("image box, hero placeholder", [&] {
    ImageBox box;
    box.create(window, rectF(194, 439, 70, 70), resourceBytes(IDR_HERO_PLACEHOLDER), ImageBoxOptions{});
  });
  cpuPer("image box, loading 598x250 centred", [&] {
    ImageBox box;
    ImageBoxOptions o;
    o.drawMode = kDrawCentred;
    o.playing = true;
    o.backgroundColour = argb(rgb(53, 137, 221), 50);
    box.create(window, rectF(143, 41, 598, 250), resourceBytes(IDR_LOADING), o);
  });
  cpuPer("image box, skin 742x547", [&] {
    ImageBox box;
    box.create(window, rectF(1, 1, kWindowWidth, kWindowHeight), skin_picture(1), ImageBoxOptions{});
  });
  const SharedImage skin = sharedPicture(skin_picture(1));
  cpuPer("image box, skin 742x547 decoded beforehand", [&] {
    ImageBox box;
    box.create(window, rectF(1, 1, kWindowWidth, kWindowHeight), skin_picture(1), skin, ImageBoxOptions{});
  });
  cpuPer("image box, skin 742x547 hidden", [&] {
    ImageBox box;
    ImageBoxOptions o;
    o.visible = false;
    box.create(window, rectF(1, 1, kWindowWidth, kWindowHeight), skin_picture(1), o);
  });
  cpuPer("tab button with its pictures", [&] {
    Button tab;
    tab.create(window, 13, 83, 124, 44, "首页");
    show_tab_pictures(tab, 1, true);
  });
  cpuPer("label 438x30", [&] {
    LabelControl label;
    label.create(window, rectF(300, 515, 438, 30), "Beta1.1.0820");
  });
  ListOptions news;
  news.viewMode = kReportView;
  news.headerHidden = true;
  news.fontFamily = "微软雅黑";
  news.fontSize = 12;
  cpuPer("news list 298x143 with 4 columns", [&] {
    ListControl list;
    list.create(window, rectF(144, 292, 298, 143), news);
    for (int c = 0; c < 4; ++c) list.insertColumn(std::nullopt, "列", 50, kAlignCentre);
  });
  cpuPer("news list, its 4 columns given before it is made", [&] {
    ListControl list;
    for (int c = 0; c < 4; ++c) list.insertColumn(std::nullopt, "列", 50, kAlignCentre);
    list.create(window, rectF(144, 292, 298, 143), news);
  });
  cpuPer("font 微软雅黑 12", [&] { createFont("微软雅黑", 12, 0); });
  cpuPer("activity cell list, hidden", [&] {
    CellList list;
    CellListOptions o;
    o.rowHeight = 30;
    o.rowSkinPicture = resourceBytes(IDR_ROW_SKIN);
    o.buttonSkinPicture = resourceBytes(IDR_BUTTON_SKIN);
    o.visible = false;
    list.create(window, 143, 41, 598, 471, o);
  });
  cpuPer("live grid, hidden", [&] {
    TileGrid grid;
    create_live_grid(grid, window);
    grid.visible(false);
  });
  ShowWindow(window, SW_HIDE);
  flushQueue();
}

int minimalWindow() {
  WNDCLASSEXW wc{sizeof wc};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(h, m, wp, lp);
  };
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = L"XhMinimalWindow";
  RegisterClassExW(&wc);
  HWND h = CreateWindowExW(0, wc.lpszClassName, L"minimal", WS_POPUP, 50, 50, kWindowWidth, kWindowHeight, nullptr,
                           nullptr, wc.hInstance, nullptr);
  ShowWindow(h, SW_SHOWNORMAL);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

}  // namespace
}  // namespace xh::bench

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--minimal") return xh::bench::minimalWindow();
  if (argc > 2 && std::string(argv[1]) == "--compose-once") {
    return xh::bench::composeOnce(argv[2]);
  }
  const int idleSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  xh::bench::startup();
  xh::bench::coldComposition(10);
  xh::bench::tabSwitch();
  xh::bench::compositionPieces();
  xh::bench::liveGrid();
  xh::bench::activityPage();
  xh::bench::homePage(10);
  xh::bench::idle(idleSeconds);
  return 0;
}
