#pragma once
// Runs the real xinghe.exe for tests and benchmarks: the content server on the origin the
// program was built with, a copy of the program in a folder of its own (with or without the
// sibling viewer "vidazi.exe"), and tests/app/open_recorder.cpp registered as the prefix's
// browser, so that everything the program asks the shell to open lands in opened.log. What the
// program shows is read back from the screen.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "content/endpoints.h"
#include "content_server_process.h"  // beside this header, whichever include path found it
#include "screenshot.h"
#include "ui_driver.h"
#include "ui/primitives/drawing.h"
#include "ui/host/host_types.h"
#include "ui/primitives/scroll_math.h"

namespace xh::test {

inline std::wstring windows_path(std::string unix_path) {
  std::replace(unix_path.begin(), unix_path.end(), '/', '\\');
  return L"Z:" + widen(unix_path);
}

inline const std::wstring& build_folder() {
  static const std::wstring folder = [] {
    std::wstring program = windows_path(XH_PROGRAM_PATH);
    return program.substr(0, program.find_last_of(L'\\'));
  }();
  return folder;
}

// The port of the origin the program was built with ("http://127.0.0.1:18080").
inline int built_port() {
  const std::string origin = FEED_HOST;
  const std::size_t colon = origin.find_last_of(':');
  if (colon == std::string::npos || colon < 6) return 80;
  return std::atoi(origin.c_str() + colon + 1);
}

inline bool eventually(const std::function<bool()>& done, int timeout_ms, int step_ms = 100) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(static_cast<DWORD>(step_ms));
  }
}

// The prefix's http and https handlers point at a recorder for the test's life.
class BrowserHandler {
 public:
  explicit BrowserHandler(const std::wstring& recorder) {
    const std::wstring command = L"\"" + recorder + L"\" \"%1\"";
    for (const wchar_t* scheme : {L"http", L"https"}) {
      const std::wstring key = std::wstring(L"Software\\Classes\\") + scheme + L"\\shell\\open\\command";
      Saved saved{key};
      HKEY handle = nullptr;
      if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                          nullptr) != ERROR_SUCCESS) {
        continue;
      }
      wchar_t old[2048] = {};
      DWORD size = sizeof(old);
      saved.had = RegQueryValueExW(handle, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) ==
                  ERROR_SUCCESS;
      saved.value = old;
      RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                     static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
      RegCloseKey(handle);
      saved_.push_back(saved);
    }
  }
  ~BrowserHandler() {
    for (const Saved& saved : saved_) {
      HKEY handle = nullptr;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, saved.key.c_str(), 0, KEY_ALL_ACCESS, &handle) != ERROR_SUCCESS) continue;
      if (saved.had) {
        RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(saved.value.c_str()),
                       static_cast<DWORD>((saved.value.size() + 1) * sizeof(wchar_t)));
      } else {
        RegDeleteValueW(handle, nullptr);
      }
      RegCloseKey(handle);
    }
  }

 private:
  struct Saved {
    std::wstring key;
    bool had = false;
    std::wstring value;
  };
  std::vector<Saved> saved_;
};

struct FoundWindow {
  DWORD process;
  HWND window;
};

inline BOOL CALLBACK find_main_window(HWND window, LPARAM param) {
  auto* found = reinterpret_cast<FoundWindow*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != found->process || !IsWindowVisible(window)) return TRUE;
  RECT r{};
  GetWindowRect(window, &r);
  if (r.right - r.left != 742 || r.bottom - r.top != 547) return TRUE;
  found->window = window;
  return FALSE;
}

// A dialog box of the program with the given caption, or nullptr.
inline HWND program_dialog(DWORD process, const wchar_t* caption) {
  HWND found = nullptr;
  for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", caption); w; w = FindWindowExW(nullptr, w, L"#32770", caption)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == process) found = w;
  }
  return found;
}

inline std::wstring dialog_text(HWND dialog) {
  wchar_t text[1024] = {};
  GetDlgItemTextW(dialog, 0xFFFF, text, 1024);
  return text;
}

// Pixels of a client rectangle of a window as they are on the screen, 0x00RRGGBB.
struct Capture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  bool operator==(const Capture& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
};

inline Capture capture(HWND window, int x, int y, int width, int height) {
  Capture c;
  POINT origin{x, y};
  ClientToScreen(window, &origin);
  const DibSurface shot = screenShot({origin.x, origin.y, origin.x + width, origin.y + height});
  if (!shot.pixels()) return c;
  c.width = width;
  c.height = height;
  c.pixels.assign(shot.pixels(), shot.pixels() + static_cast<std::size_t>(width) * height);
  for (auto& px : c.pixels) px &= 0x00FFFFFF;
  return c;
}

inline void save_capture(const Capture& c, const std::wstring& name) {
  if (c.pixels.empty()) return;
  const DibSurface picture = opaqueCopy(c.pixels.data(), c.width, c.height);
  CreateDirectoryW((build_folder() + L"\\screens").c_str(), nullptr);
  savePng(picture.pixelBitmap(), build_folder() + L"\\screens\\" + name + L".png");
}

// Where things are, in client pixels of the 742 x 547 window.
inline constexpr POINT kHomeTab{75, 105}, kLiveTab{75, 149}, kActivityTab{75, 193};
inline constexpr POINT kBanner{442, 166};
inline constexpr POINT kAnnouncementRow1{244, 300}, kNewsRow1{543, 300};
// The middle of the loading overlay's face: opaque, so it looks the same over whatever the page
// shows beneath the overlay.
inline constexpr RECT kOverlayPicture{442 - 10, 262 - 12, 442 + 10, 262 + 8};
inline constexpr RECT kStatusLine{300, 515, 738, 545};
// The news lists and the hero strip (the banner above them animates while it loads).
inline constexpr RECT kHomeBelowBanner{143, 292, 741, 512};

// The centre of card n in the live page's grid (no scroll).
inline POINT card_centre(int n) {
  TileMetrics m{138, 96, 8};
  const int columns = m.columns(597);
  const TileCell cell = TileMetrics::cellOf(n, columns);
  const RectF r = m.tileRect(cell.column, cell.row, 0);
  return {144 + 1 + static_cast<int>(r.x + r.width / 2), 42 + static_cast<int>(r.y + r.height / 2)};
}

// Title cell of activity row n (rows 55 high).
inline POINT activity_title(int n) { return {143 + 100, 41 + (n - 1) * 55 + 20}; }

// One run: the content server on the program's origin, a copy of the program in a folder of its
// own (with or without the sibling viewer) and the recorder as the browser.
class ProgramSession {
 public:
  ProgramSession(std::string_view fault, std::string_view server_options, bool with_viewer)
      : server_(fault, built_port(), server_options) {
    static int counter = 0;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"xh_program_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
              std::to_wstring(++counter);
    CreateDirectoryW(folder_.c_str(), nullptr);
    const std::wstring recorder = build_folder() + L"\\xh_open_recorder.exe";
    CopyFileW(windows_path(XH_PROGRAM_PATH).c_str(), (folder_ + L"\\xinghe.exe").c_str(), FALSE);
    CopyFileW(recorder.c_str(), (folder_ + L"\\browser.exe").c_str(), FALSE);
    if (with_viewer) CopyFileW(recorder.c_str(), (folder_ + L"\\vidazi.exe").c_str(), FALSE);
    handler_ = std::make_unique<BrowserHandler>(folder_ + L"\\browser.exe");
  }

  ~ProgramSession() {
    if (process_.hProcess) {
      TerminateProcess(process_.hProcess, 0);
      WaitForSingleObject(process_.hProcess, 10000);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
    handler_.reset();
    for (const wchar_t* name : {L"xinghe.exe", L"browser.exe", L"vidazi.exe", L"opened.log"}) {
      DeleteFileW((folder_ + L"\\" + name).c_str());
    }
    RemoveDirectoryW(folder_.c_str());
  }

  bool serverStarted() const { return server_.started(); }
  const ContentServer& server() const { return server_; }
  std::string base() const { return server_.base(); }

  // Starts the program and waits for its shown window.
  bool start() {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    std::wstring command = L"\"" + folder_ + L"\\xinghe.exe\"";
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &startup,
                        &process_)) {
      return false;
    }
    return eventually(
        [this] {
          FoundWindow found{process_.dwProcessId, nullptr};
          EnumWindows(find_main_window, reinterpret_cast<LPARAM>(&found));
          window_ = found.window;
          return window_ != nullptr;
        },
        30000);
  }

  HWND window() const { return window_; }
  // Whether the program's window carries the engine's host, i.e. the build composes it.
  bool composed() const { return GetPropW(window_, kHostProperty) != nullptr; }
  DWORD process() const { return process_.dwProcessId; }
  HANDLE processHandle() const { return process_.hProcess; }
  const std::wstring& folder() const { return folder_; }
  bool alive() const { return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }
  bool answering() const {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
  }

  void click(POINT p) {
    UiDriver ui(window_);
    ui.moveTo(p.x, p.y);
    ui.click(p.x, p.y);
    Sleep(150);
  }
  void doubleClick(POINT p) {
    UiDriver ui(window_);
    ui.moveTo(p.x, p.y);
    ui.doubleClick(p.x, p.y);
    Sleep(150);
  }

  // The lines the recorder wrote: "<recorder name>\t<its arguments>", UTF-8.
  std::vector<std::string> opened() const {
    std::string text;
    HANDLE log = CreateFileW((folder_ + L"\\opened.log").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log != INVALID_HANDLE_VALUE) {
      char buffer[4096];
      DWORD read = 0;
      while (ReadFile(log, buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read);
      CloseHandle(log);
    }
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool waitOpened(std::size_t count, int timeout_ms = 10000) const {
    return eventually([&] { return opened().size() >= count; }, timeout_ms);
  }

  Capture grab(const RECT& r) const { return capture(window_, r.left, r.top, r.right - r.left, r.bottom - r.top); }

 private:
  ContentServer server_;
  std::wstring folder_;
  std::unique_ptr<BrowserHandler> handler_;
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

// The loading overlay as it looks while the activity feed is held back by a slow server (the
// live page shows the same overlay while its search runs). Taken once, from a program of its
// own: only one may run at a time.
inline const Capture& overlay_reference() {
  static const Capture reference = [] {
    ProgramSession s("slow", "--showcase --delay-ms 4000", false);
    if (!s.serverStarted() || !s.start() || !s.composed()) return Capture{};
    s.click(kActivityTab);
    Sleep(1500);
    return s.grab(kOverlayPicture);
  }();
  return reference;
}

}  // namespace xh::test
