/*
 * Wraps Win32 calls for process-wide needs: a named event that keeps one instance running, waits
 * that still pump messages, timers identified by interned names, working-set trimming and ending
 * the process. Named timers share one guarded set of names, so equal names on any thread yield the
 * same identifier.
 */
#include "app/shell.h"

#include <mutex>
#include <set>
#include <string>

namespace xh {

HANDLE claim_single_instance(std::string_view name) {
  std::string n(name);
  // An existing event of this name means another instance holds it, so this one quits at once with
  // code 0.
  if (HANDLE existing = OpenEventA(EVENT_ALL_ACCESS, FALSE, n.c_str())) {
    CloseHandle(existing);
    ExitProcess(0);
  }
  // A failure leaves the program unguarded, which is all it can do.
  return CreateEventA(nullptr, FALSE, FALSE, n.c_str());
}

// Never closed: the event marks this instance for as long as it lives.
void ensure_single_instance(std::string_view name) { claim_single_instance(name); }

bool another_instance_running(std::string_view name) {
  std::string n(name);
  HANDLE existing = OpenEventA(EVENT_ALL_ACCESS, FALSE, n.c_str());
  if (!existing) return false;
  CloseHandle(existing);
  return true;
}

void terminate_self() {
  HANDLE self = OpenProcess(PROCESS_TERMINATE, FALSE, GetCurrentProcessId());
  TerminateProcess(self ? self : GetCurrentProcess(), 0);
  ExitProcess(0);  // not reached unless the terminate call was refused
}

std::wstring program_folder() {
  std::wstring exe(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    // A return equal to the buffer size means the path was truncated, so the buffer doubles and
    // the call repeats.
    if (size < exe.size()) {
      exe.resize(size);
      break;
    }
    exe.resize(exe.size() * 2);
  }
  const size_t slash = exe.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : exe.substr(0, slash);
}

int wait_pumping(DWORD milliseconds) {
  HANDLE timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
  if (!timer) return 0;
  LARGE_INTEGER due;
  // A negative due time is relative, in 100 ns units: 300 ms becomes -3,000,000.
  due.QuadPart = -static_cast<LONGLONG>(milliseconds) * 10000;
  SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
  for (;;) {
    DWORD r = MsgWaitForMultipleObjects(1, &timer, FALSE, INFINITE, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0 || r == WAIT_FAILED) break;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Leave the quit for the outer loop.
        PostQuitMessage(static_cast<int>(msg.wParam));
        CloseHandle(timer);
        return 1;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  CloseHandle(timer);
  return 1;
}

UINT_PTR named_timer_id(std::string_view name) {
  // Interned so that the same name always has the same address.
  static std::mutex lock;
  // std::less<> lets a string_view be looked up without building a string; set nodes never move,
  // so each c_str() address stays valid and unique per name.
  static std::set<std::string, std::less<>> names;
  std::lock_guard<std::mutex> guard(lock);
  auto it = names.find(name);
  if (it == names.end()) it = names.emplace(name).first;
  return reinterpret_cast<UINT_PTR>(it->c_str());
}

UINT_PTR start_named_timer(HWND window, std::string_view name, UINT milliseconds, NamedTimerProc callback) {
  return SetTimer(window, named_timer_id(name), milliseconds, callback);
}

void stop_named_timer(HWND window, std::string_view name) { KillTimer(window, named_timer_id(name)); }

void trim_working_set() {
  // Passing -1 for both sizes asks the system to remove as many pages as possible from the working
  // set.
  SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

void start_memory_trimming(HWND window, UINT periodMs) {
  if (periodMs < 1000) periodMs = kDefaultTrimPeriodMs;
  start_named_timer(window, kTrimTimerName, periodMs,
                    [](HWND, UINT, UINT_PTR, DWORD) { trim_working_set(); });
}

}  // namespace xh
