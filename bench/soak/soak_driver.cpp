// Drives the real program from outside, as a user would (real mouse input through SendInput),
// and reads the program's own resource counts through its diagnostics message.
//
//   soak_driver soak <xinghe.exe> [--tenth] [--check]
//       tab switches, about dialogs, main menus with both submenus, skin changes, live refreshes
//       and card clicks in rounds; GDI objects, windows and private memory after a warm-up and
//       after every round, then the slope. --tenth does a tenth of the counts; --check exits 1
//       when the counts are not flat; --trace prints the counts after each kind of action.
//   soak_driver responsive <xinghe.exe>
//       the worst time the window takes to answer a message during start-up, a live refresh and
//       the first activity visit, then the time from the close click to the process's end.
//
// Positions are the main window's client pixels of the composed layout.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/diagnostics.h"
#include "ui/primitives/scroll_math.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Program {
  PROCESS_INFORMATION process{};
  HWND window = nullptr;
};

std::wstring title(HWND window) {
  wchar_t text[128] = {};
  GetWindowTextW(window, text, 128);
  return text;
}

std::wstring className(HWND window) {
  wchar_t text[128] = {};
  GetClassNameW(window, text, 128);
  return text;
}

// Top-level windows of the program, in z-order, that satisfy `want`.
std::vector<HWND> programWindows(DWORD processId, const std::function<bool(HWND)>& want) {
  struct Search {
    DWORD processId;
    const std::function<bool(HWND)>* want;
    std::vector<HWND> found;
  } search{processId, &want, {}};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s->processId && (*s->want)(window)) s->found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto t0 = Clock::now();
  while (msSince(t0) < timeoutMs) {
    if (done()) return true;
    Sleep(15);
  }
  return done();
}

// Lets the program's UI thread catch up: the answer comes once it has handled what was queued
// before this message.
void sync(HWND window) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
}

// --- Real input ------------------------------------------------------------------------------

void sendMouse(DWORD flags, int screenX, int screenY) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  in.mi.dx = MulDiv(screenX, 65535, std::max(1, w - 1));
  in.mi.dy = MulDiv(screenY, 65535, std::max(1, h - 1));
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
}

POINT toScreen(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  return p;
}

void moveTo(HWND window, int x, int y) {
  const POINT p = toScreen(window, x, y);
  sendMouse(MOUSEEVENTF_MOVE, p.x, p.y);
  Sleep(20);
}

void click(HWND window, int x, int y, bool right = false) {
  const POINT p = toScreen(window, x, y);
  sendMouse(MOUSEEVENTF_MOVE, p.x, p.y);
  Sleep(20);
  sendMouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, p.x, p.y);
  Sleep(20);
  sendMouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, p.x, p.y);
  Sleep(20);
}

// --- The composed layout ---------------------------------------------------------------------

POINT tabCentre(int tab) { return {13 + 62, 83 + 44 * (tab - 1) + 22}; }
constexpr POINT kMenuButton{657 + 15, 5 + 13};
constexpr POINT kCloseButton{707 + 15, 5 + 13};
constexpr POINT kAboutCloseButton{534 + 12, 31 + 12};

// Item n's centre in a menu window: items start at 8, 22 pixels each, separators 3.
int menuItemY(const std::vector<int>& kinds, int item) {
  int y = 8;
  for (int i = 1; i < item; ++i) y += kinds[i - 1] == 1 ? 3 : 22;
  return y + 11;
}
const std::vector<int> kMainMenuKinds{2, 1, 2, 2, 1, 0};  // submenu, separator, ..., command
const std::vector<int> kSkinMenuKinds{0, 0, 0, 0, 0};

POINT cardCentre(int column) {
  const xh::TileMetrics tiles{138, 96, 8};
  const xh::RectF r = tiles.tileRect(column, 1, 0);
  return {static_cast<LONG>(144 + 1 + r.x + r.width / 2), static_cast<LONG>(42 + r.y + r.height / 2)};
}

class Driver {
 public:
  explicit Driver(Program& program) : p_(program) {}

  std::vector<HWND> menus() const {
    return programWindows(p_.process.dwProcessId, [](HWND w) {
      return IsWindowVisible(w) && title(w) == L"Ri_RuduroVU_Menu";
    });
  }
  HWND aboutDialog() const {
    auto found = programWindows(p_.process.dwProcessId, [](HWND w) { return className(w) == L"DAVE"; });
    return found.empty() ? nullptr : found.front();
  }

  // A message box of the program (an update offer) would hold every click; answer it No.
  void dismissMessageBoxes() {
    for (HWND box : programWindows(p_.process.dwProcessId,
                                   [](HWND w) { return IsWindowVisible(w) && className(w) == L"#32770"; })) {
      std::printf("  (a message box of the program was open: answered No)\n");
      PostMessageW(box, WM_COMMAND, IDNO, 0);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
  }

  // Waits until every menu and the about dialog are gone: their windows close asynchronously.
  void settle() {
    dismissMessageBoxes();
    if (!waitUntil([&] { return menus().empty() && !aboutDialog(); }, 5000)) {
      // Counting with a dialog or menu still open would count its windows as a leak.
      ++leftOpen;
      for (HWND w : menus()) PostMessageW(w, WM_CLOSE, 0, 0);
      if (HWND dialog = aboutDialog()) PostMessageW(dialog, WM_CLOSE, 0, 0);
      waitUntil([&] { return menus().empty() && !aboutDialog(); }, 5000);
    }
    Sleep(300);
    sync(p_.window);
  }

  int leftOpen = 0;

  void selectTab(int tab) {
    const POINT c = tabCentre(tab);
    click(p_.window, c.x, c.y);
    sync(p_.window);
  }

  void refreshLive() {
    const POINT c = tabCentre(2);
    click(p_.window, c.x, c.y, true);
    sync(p_.window);
  }

  void clickCard(int column) {
    const POINT c = cardCentre(column);
    click(p_.window, c.x, c.y);
    sync(p_.window);
  }

  // Opens the main menu and answers its window (nullptr when it did not open).
  HWND openMainMenu() {
    click(p_.window, kMenuButton.x, kMenuButton.y);
    HWND root = nullptr;
    waitUntil([&] {
      auto m = menus();
      root = m.empty() ? nullptr : m.front();
      return root != nullptr;
    }, 6000);
    Sleep(250);  // the open animation
    return root;
  }

  // Hovers a submenu item of the root menu and waits for the submenu.
  HWND showSubmenu(HWND root, int item) {
    moveTo(root, 30, menuItemY(kMainMenuKinds, item));
    HWND sub = nullptr;
    waitUntil([&] {
      for (HWND w : menus())
        if (w != root) sub = w;
      return sub != nullptr;
    }, 6000);
    Sleep(150);
    return sub;
  }

  // Hovers the item first, as a hand does, then clicks it.
  void chooseItem(HWND menu, int y) {
    moveTo(menu, 30, y);
    Sleep(100);
    click(menu, 30, y);
  }

  int aboutOpened = 0;

  void closeMenus(HWND root) {
    if (root && IsWindow(root)) PostMessageW(root, WM_CLOSE, 0, 0);
    waitUntil([&] { return menus().empty(); }, 6000);
    sync(p_.window);
  }

  void menuWithBothSubmenus() {
    HWND root = openMainMenu();
    if (!root) return;
    showSubmenu(root, 3);  // skins
    showSubmenu(root, 4);  // live settings (cache)
    closeMenus(root);
  }

  void applySkin(int n) {
    HWND root = openMainMenu();
    if (!root) return;
    HWND skins = showSubmenu(root, 3);
    if (!skins) return closeMenus(root);
    chooseItem(skins, menuItemY(kSkinMenuKinds, n));
    waitUntil([&] { return menus().empty(); }, 6000);
    Sleep(400);  // the cross-fade and its pumped wait
    sync(p_.window);
  }

  void aboutOpenAndClose() {
    HWND root = openMainMenu();
    if (!root) return;
    chooseItem(root, menuItemY(kMainMenuKinds, 6));
    HWND dialog = nullptr;
    waitUntil([&] { return (dialog = aboutDialog()) != nullptr && IsWindowVisible(dialog); }, 6000);
    if (!dialog) return;
    ++aboutOpened;
    Sleep(500);  // the open animation
    // On a loaded machine the animation may still own the window: click again until it goes.
    for (int attempt = 0; attempt < 5 && IsWindow(dialog); ++attempt) {
      click(dialog, kAboutCloseButton.x, kAboutCloseButton.y);
      waitUntil([&] { return !IsWindow(dialog); }, 2000);
    }
    sync(p_.window);
  }

 private:
  Program& p_;
};

bool launch(const char* exe, Program& program) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  std::string command = std::string("\"") + exe + "\"";
  if (!CreateProcessA(exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &program.process)) {
    std::fprintf(stderr, "soak: cannot start %s (%lu)\n", exe, GetLastError());
    return false;
  }
  return true;
}

HWND findMainWindow(const Program& program, bool visible) {
  auto found = programWindows(program.process.dwProcessId, [&](HWND w) {
    return title(w) == L"星河助手" && (!visible || IsWindowVisible(w));
  });
  return found.empty() ? nullptr : found.front();
}

void end(Program& program) {
  TerminateProcess(program.process.hProcess, 0);
  WaitForSingleObject(program.process.hProcess, 5000);
  CloseHandle(program.process.hThread);
  CloseHandle(program.process.hProcess);
}

struct Counts {
  long gdi = -1, windows = -1, privateKiB = -1;
};

Counts readCounts(HWND window) {
  const UINT message = xh::diagnostics_message();
  auto ask = [&](WPARAM figure) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, figure, 0, SMTO_NORMAL, 10000, &result)) return -1L;
    return static_cast<long>(static_cast<LRESULT>(result));
  };
  return {ask(xh::kDiagnosticsGdiObjects), ask(xh::kDiagnosticsWindows), ask(xh::kDiagnosticsPrivateKiB)};
}

// Least-squares slope of y over x.
double slope(const std::vector<double>& y) {
  const double n = static_cast<double>(y.size());
  if (n < 2) return 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    sx += i;
    sy += y[i];
    sxx += double(i) * i;
    sxy += i * y[i];
  }
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

bool g_trace = false;

int soak(const char* exe, bool tenth, bool check) {
  Program program;
  if (!launch(exe, program)) return 2;
  if (!waitUntil([&] { return (program.window = findMainWindow(program, true)) != nullptr; }, 30000)) {
    std::fprintf(stderr, "soak: the main window did not show\n");
    end(program);
    return 2;
  }
  Sleep(1000);
  Driver d(program);
  d.settle();
  if (readCounts(program.window).gdi < 0) {
    std::fprintf(stderr, "soak: the program does not answer diagnostics (build with XH_DIAGNOSTICS)\n");
    end(program);
    return 2;
  }
  // One round is a tenth of the full run: 50 tab switches, 5 about dialogs, 5 main menus with
  // both submenus, 2 or 3 skin changes, 2 live refreshes, 20 card clicks.
  int skinTurn = 0;
  // With --trace, the counts after each kind of action.
  auto trace = [&](const char* what) {
    if (!g_trace) return;
    d.settle();
    const Counts c = readCounts(program.window);
    std::printf("  after %-14s GDI %4ld  windows %3ld  private %7ld KiB\n", what, c.gdi, c.windows, c.privateKiB);
  };
  auto round = [&](int scale) {
    for (int i = 0; i < 50 / scale; ++i) d.selectTab(1 + i % 3);
    trace("tabs");
    d.selectTab(2);
    for (int i = 0; i < 2 / std::min(scale, 2); ++i) {
      d.refreshLive();
      Sleep(1500);
    }
    trace("live refresh");
    for (int i = 0; i < 20 / scale; ++i) d.clickCard(1 + i % 4);
    trace("card clicks");
    for (int i = 0; i < 5 / std::min(scale, 5); ++i) d.aboutOpenAndClose();
    trace("about dialogs");
    for (int i = 0; i < 5 / std::min(scale, 5); ++i) d.menuWithBothSubmenus();
    trace("menus");
    const int skins = (skinTurn++ % 2 == 0) ? 3 : 2;
    for (int i = 0; i < skins; ++i) d.applySkin(1 + (skinTurn + i) % 5);
    trace("skins");
    d.selectTab(1);
  };
  // Warm-up: every page, dialog, menu and skin, then one whole round, so that what is made once
  // on first use (each skin's picture, the engine's and Wine's caches) is made before counting.
  d.selectTab(2);
  Sleep(3000);
  d.selectTab(3);
  Sleep(2000);
  round(10);
  for (int skin = 1; skin <= 5; ++skin) d.applySkin(skin % 5 + 1);
  round(1);
  d.settle();
  const int rounds = tenth ? 1 : 10;
  std::vector<Counts> taken{readCounts(program.window)};
  const auto t0 = Clock::now();
  for (int r = 0; r < rounds; ++r) {
    round(1);
    d.settle();
    taken.push_back(readCounts(program.window));
  }
  const bool alive = WaitForSingleObject(program.process.hProcess, 0) == WAIT_TIMEOUT;
  std::printf("soak (%s): %d round(s) in %.0f s; program %s; about dialogs opened %d; closed by message %d\n",
              tenth ? "a tenth" : "full", rounds, msSince(t0) / 1000, alive ? "alive" : "ENDED", d.aboutOpened,
              d.leftOpen);
  std::printf("%-8s %12s %10s %14s\n", "after", "GDI objects", "windows", "private KiB");
  std::vector<double> gdi, windows, memory;
  for (std::size_t i = 0; i < taken.size(); ++i) {
    std::printf("%-8s %12ld %10ld %14ld\n", i == 0 ? "warm-up" : ("round " + std::to_string(i)).c_str(),
                taken[i].gdi, taken[i].windows, taken[i].privateKiB);
    gdi.push_back(taken[i].gdi);
    windows.push_back(taken[i].windows);
    memory.push_back(taken[i].privateKiB);
  }
  const Counts& first = taken.front();
  const Counts& last = taken.back();
  std::printf("change: GDI %+ld, windows %+ld, private %+ld KiB; slope per round: GDI %.2f, windows %.2f, private %.1f KiB\n",
              last.gdi - first.gdi, last.windows - first.windows, last.privateKiB - first.privateKiB,
              slope(gdi), slope(windows), slope(memory));
  end(program);
  if (!check) return 0;
  // Flat: no object or window more than after the warm-up, and memory within 2 MiB of it
  // (the heap keeps freed blocks; a leak of a window's worth per action would exceed it).
  const bool flat = alive && last.gdi <= first.gdi && last.windows <= first.windows &&
                    last.privateKiB - first.privateKiB <= 2048;
  std::printf("%s\n", flat ? "flat" : "NOT FLAT");
  return flat ? 0 : 1;
}

// The worst answer time of the window while `phase` runs for `ms`, probed every 20 ms.
double worstAnswer(HWND window, int ms, const std::function<void()>& phase) {
  double worst = 0;
  const auto t0 = Clock::now();
  bool started = false;
  while (msSince(t0) < ms) {
    if (!started && phase) {
      phase();
      started = true;
    }
    const auto s = Clock::now();
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) return 10000;
    worst = std::max(worst, msSince(s));
    Sleep(20);
  }
  return worst;
}

int responsive(const char* exe) {
  Program program;
  const auto t0 = Clock::now();
  if (!launch(exe, program)) return 2;
  HWND window = nullptr;
  if (!waitUntil([&] { return (window = findMainWindow(program, false)) != nullptr; }, 30000)) {
    std::fprintf(stderr, "responsive: no main window\n");
    end(program);
    return 2;
  }
  program.window = window;
  const double found = msSince(t0);
  const double startup = worstAnswer(window, 4000, nullptr);
  const bool shown = IsWindowVisible(window);
  Driver d(program);
  const double live = worstAnswer(window, 4000, [&] { d.selectTab(2); });
  const double refresh = worstAnswer(window, 3000, [&] { d.refreshLive(); });
  const double activity = worstAnswer(window, 4000, [&] { d.selectTab(3); });
  const auto c0 = Clock::now();
  click(window, kCloseButton.x, kCloseButton.y);
  const bool ended = WaitForSingleObject(program.process.hProcess, 10000) == WAIT_OBJECT_0;
  const double closing = msSince(c0);
  std::printf("window found %.0f ms after the start; shown after start-up: %s\n", found, shown ? "yes" : "NO");
  std::printf("worst answer: start-up %.1f ms, live page %.1f ms, live refresh %.1f ms, first activity visit %.1f ms\n",
              startup, live, refresh, activity);
  std::printf("close click to process end: %s %.0f ms\n", ended ? "" : "NOT ENDED after", closing);
  if (!ended) end(program);
  else {
    CloseHandle(program.process.hThread);
    CloseHandle(program.process.hProcess);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("soak_driver: run through bench/soak/run.sh (soak|responsive <xinghe.exe>)\n");
    return 0;
  }
  bool tenth = false, check = false;
  for (int i = 3; i < argc; ++i) {
    tenth |= std::strcmp(argv[i], "--tenth") == 0;
    check |= std::strcmp(argv[i], "--check") == 0;
    g_trace |= std::strcmp(argv[i], "--trace") == 0;
  }
  if (std::strcmp(argv[1], "soak") == 0) return soak(argv[2], tenth, check);
  if (std::strcmp(argv[1], "responsive") == 0) return responsive(argv[2]);
  std::fprintf(stderr, "soak_driver: unknown mode %s\n", argv[1]);
  return 2;
}
