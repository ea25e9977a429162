#pragma once
// Process-wide helpers of the shell: single instance, waiting while pumping messages, named
// timers, working-set trimming and ending the process.
#include <windows.h>

#include <string>
#include <string_view>

namespace xh {

inline constexpr char kSingleInstanceName[] = "vidazi";
inline constexpr char kTrimTimerName[] = "内存_优化";
inline constexpr UINT kDefaultTrimPeriodMs = 3000;

// Returns only in the first instance; any other ends the process with exit code 0.
void ensure_single_instance(std::string_view name);
// The same, handing the caller the event that marks the instance: closing it lets another in.
HANDLE claim_single_instance(std::string_view name);
// True when another instance holds the named event (the check ensure_single_instance makes).
bool another_instance_running(std::string_view name);

[[noreturn]] void terminate_self();

// The executable's folder, without a trailing backslash.
std::wstring program_folder();

// Blocks for the given time while still dispatching this thread's window messages.
int wait_pumping(DWORD milliseconds);

// One timer per name: the identifier is the address of the interned name, so starting a
// name again replaces its timer.
using NamedTimerProc = void (*)(HWND, UINT, UINT_PTR, DWORD);
UINT_PTR start_named_timer(HWND window, std::string_view name, UINT milliseconds, NamedTimerProc callback);
void stop_named_timer(HWND window, std::string_view name);
UINT_PTR named_timer_id(std::string_view name);

void trim_working_set();
// Starts the memory-trimming timer; a missing period or one below 1000 ms means 3000 ms.
void start_memory_trimming(HWND window, UINT periodMs = 0);

}  // namespace xh
