// The main window's costs: start-up to the window shown (the real program against a minimal
// window program started the same way), a tab switch on the composed window against one
// full-window copy, and the CPU time and private memory of the composed window left idle.
//
//   shell_bench [idle seconds]     figures (idle seconds default 60)
//   shell_bench --minimal          the minimal window program the start-up is compared with
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_window.h"
#include "app/main_window.h"
#include "app/live_page.h"
#include "app/navigation.h"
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

// Wine reports no CPU times for another process, so the idle program is this one: the same
// composed window, its timers and its content threads, with nothing but the message loop.
void idle(int idleSeconds) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  const double before = cpuMs(GetCurrentProcess());
  const DWORD end = GetTickCount() + static_cast<DWORD>(idleSeconds) * 1000;
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, end - GetTickCount(), QS_ALLINPUT);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  const double after = cpuMs(GetCurrentProcess());
  std::printf("idle CPU time over %d s (composed window)  %8.1f ms (%.3f %% of one core)\n", idleSeconds,
              after - before, (after - before) / (idleSeconds * 10.0));
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
    std::printf("private memory (private usage / pagefile) %8.1f MB / %.1f MB, working set %.1f MB\n",
                memory.PrivateUsage / 1048576.0, memory.PagefileUsage / 1048576.0, memory.WorkingSetSize / 1048576.0);
  }
  std::fflush(stdout);
}

void tabSwitch() {
  CoInitialize(nullptr);
  startProgramEngine();
  HWND window = create_main_window();
  compose_main_window(window, {"xh-bench-main-window"});
  MainWindow& w = main_window();
  show_activity_page();  // the feed starts once; later switches only change the page
  pumpMessages();

  const Figure floor = measure("BitBlt 742x547 frame to window (floor)", [&] {
    BitBlt(w.main_host.windowDC(), 0, 0, kWindowWidth, kWindowHeight, w.main_host.frame().dc(), 0, 0, SRCCOPY);
    GdiFlush();
  });
  print(floor);
  bool home = true;
  w.main_host.resetComposeTallyForTesting();
  int switches = 0;
  const Figure tab = measure("tab switch home <-> activity, on screen", [&] {
    if (home) show_activity_page();
    else show_home_page();
    home = !home;
    ++switches;
    flushQueue();
    GdiFlush();
  });
  printRatio(tab, floor);
  const ComposeTally& tally = w.main_host.composeTallyForTesting();
  std::printf("%-48s %.2f window areas recomposed per switch\n", "",
              tally.pixels / switches / (kWindowWidth * kWindowHeight));
  // Each way on its own, and how much of it composing (with presenting) takes.
  for (const bool toHome : {true, false}) {
    std::vector<double> total, composing;
    for (int i = 0; i < 15; ++i) {
      if (toHome) show_activity_page();
      else show_home_page();
      flushQueue();
      w.main_host.resetComposeTallyForTesting();
      const auto t0 = std::chrono::steady_clock::now();
      if (toHome) show_home_page();
      else show_activity_page();
      flushQueue();
      GdiFlush();
      total.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
      composing.push_back(w.main_host.composeTallyForTesting().microseconds);
    }
    std::sort(total.begin(), total.end());
    std::sort(composing.begin(), composing.end());
    std::printf("%-48s median %10.1f us, composing %.1f us of it (%.2f window areas)\n",
                toHome ? "switch to the home page" : "switch to the activity page", total[7], composing[7],
                w.main_host.composeTallyForTesting().pixels / (kWindowWidth * kWindowHeight));
  }
  std::fflush(stdout);
}

// The live grid with 100 cards on the composed window: a wheel notch, a thumb drag from top to
// bottom and the hover moving across a row, each against the floor and against recomposing the
// grid's rectangle; and whether any step went over 16 ms.
void liveGrid() {
  MainWindow& w = main_window();
  for (Control* c : {static_cast<Control*>(&w.activity_list), static_cast<Control*>(&w.page_panels[0]),
                     static_cast<Control*>(&w.page_panels[1])}) {
    c->visible(false);
  }
  w.live_canvas.visible(true);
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
  const Figure floor = measure("BitBlt 742x547 frame to window (floor)", [&] {
    BitBlt(w.main_host.windowDC(), 0, 0, kWindowWidth, kWindowHeight, w.main_host.frame().dc(), 0, 0, SRCCOPY);
    GdiFlush();
  });
  const Figure recompose = measure("live grid rectangle recomposed, presented", [&] {
    w.main_host.recompose(gridRect, true);
    GdiFlush();
  });
  printRatio(recompose, floor);

  double worstUs = 0;
  auto step = [&](const std::function<void()>& body) {
    const auto t0 = std::chrono::steady_clock::now();
    body();
    flushQueue();
    GdiFlush();
    worstUs = std::max(worstUs, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  };
  auto report = [&](const Figure& f, int steps) {
    printRatio(f, floor);
    const ComposeTally& tally = w.main_host.composeTallyForTesting();
    std::printf("%-48s ratio to the grid recomposed: %.2f; %.2f grid rectangles composed a step, composing "
                "%.0f us of it on average\n", "",
                f.medianUs / recompose.medianUs, tally.pixels / steps / (gridRect.width * gridRect.height),
                tally.microseconds / steps);
  };

  bool down = true;
  int notches = 0;
  w.main_host.resetComposeTallyForTesting();
  const Figure wheel = measure("live grid, one wheel notch, on screen", [&] {
    step([&] { fireEvent(&grid, kEventMouseWheel, MAKEWPARAM(0, down ? -WHEEL_DELTA : WHEEL_DELTA), 0); });
    down = !down;
    ++notches;
  });
  report(wheel, notches);

  const int maximum = grid.scrollBar().maximum();
  int at = 0, moves = 0;
  w.main_host.resetComposeTallyForTesting();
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
  w.main_host.resetComposeTallyForTesting();
  const Figure hover = measure("live grid, hover moved across the first row", [&] {
    x = (x + 37) % static_cast<int>(gridRect.width - 20);
    step([&] { fireEvent(&grid, kEventMouseMove, 0, MAKELPARAM(static_cast<int>(gridRect.x) + x, y)); });
    ++hovers;
  }, 61);
  report(hover, hovers);
  std::printf("%-48s longest step %.1f ms%s\n", "", worstUs / 1000, worstUs > 16000 ? " (over 16 ms)" : "");
  std::fflush(stdout);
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
  const int idleSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  xh::bench::startup();
  xh::bench::tabSwitch();
  xh::bench::liveGrid();
  xh::bench::idle(idleSeconds);
  return 0;
}
