// Starts the real program: a second copy must end at once with exit code 0 and no window,
// while the first keeps running; after the first ends a new copy starts normally.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// One launched copy of the program; the destructor kills it, so a failing ASSERT cannot leave a
// copy running into the next step or test.
struct Program {
  PROCESS_INFORMATION pi{};
  bool start() {
    std::wstring path = L"Z:";
    // XH_PROGRAM_PATH is written with forward slashes; each becomes a backslash and "Z:" is put in
    // front, so "/b/x.exe" becomes "Z:\b\x.exe".
    for (const char* p = XH_PROGRAM_PATH; *p; ++p) path += static_cast<wchar_t>(*p == '/' ? '\\' : *p);
    std::wstring command = L"\"" + path + L"\"";
    STARTUPINFOW si{sizeof(si)};
    // command.data() is passed because CreateProcessW may write into its command-line buffer.
    return CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  }
  // Returns the first visible top-level window owned by this process id, or nullptr; the callback
  // returns FALSE to stop the enumeration once one is found.
  HWND visibleWindow() const {
    struct Search {
      DWORD pid;
      HWND found;
    } s{pi.dwProcessId, nullptr};
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
          auto* s = reinterpret_cast<Search*>(lp);
          DWORD pid = 0;
          GetWindowThreadProcessId(w, &pid);
          if (pid == s->pid && IsWindowVisible(w)) {
            s->found = w;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
  }
  // Polls every 50 ms for up to ms milliseconds, and gives up early with nullptr if the process
  // has already exited.
  HWND waitForWindow(int ms = 20000) const {
    for (int waited = 0; waited < ms; waited += 50) {
      if (HWND w = visibleWindow()) return w;
      if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
  }
  void kill() {
    if (!pi.hProcess) return;
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // Clearing pi makes a later kill, such as the one in the destructor, return at once.
    pi = {};
  }
  ~Program() { kill(); }
};

TEST(SingleInstance, SecondCopyEndsAtOnceWhileTheFirstRuns) {
  Program first;
  ASSERT_TRUE(first.start());
  HWND window = first.waitForWindow();
  ASSERT_NE(window, nullptr);
  wchar_t title[32] = {};
  GetWindowTextW(window, title, 32);
  EXPECT_STREQ(title, L"星河助手");
  RECT r{};
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right - r.left, 742);
  EXPECT_EQ(r.bottom - r.top, 547);

  Program second;
  ASSERT_TRUE(second.start());
  ASSERT_EQ(WaitForSingleObject(second.pi.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(second.pi.hProcess, &code);
  EXPECT_EQ(code, 0u);
  // A zero-length wait that times out means the first copy is still running.
  EXPECT_EQ(WaitForSingleObject(first.pi.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(IsWindowVisible(window));

  first.kill();
  // The third copy must show a window again once the first copy has been terminated.
  Program third;  // the guard died with the first copy
  ASSERT_TRUE(third.start());
  EXPECT_NE(third.waitForWindow(), nullptr);
}

}  // namespace
