#pragma once
// Crash reports: an unhandled exception on any thread (an uncaught C++ exception included)
// writes a small minidump -- the threads' stacks, the faulting thread's exception and context,
// the module list, no heap -- to the folder "Crash" beside the executable, keeps the newest
// five, and ends the process. Nothing is sent anywhere.
#include <windows.h>

#include <string>

namespace xh {

inline constexpr wchar_t kCrashFolderName[] = L"Crash";
inline constexpr int kCrashReportsKept = 5;
// The exception an uncaught C++ exception is turned into, so that it is reported like any other.
inline constexpr DWORD kUncaughtCppExceptionCode = 0xE0584843;
// How long the crashing thread waits for the report before it ends the process regardless.
inline constexpr DWORD kCrashReportTimeoutMs = 20000;

// The executable's folder + "\Crash".
std::wstring crash_folder_path();

// Prepares everything a crash needs (dbghelp, the folder path, a writer thread waiting) and
// installs the process-wide exception filter and the C++ terminate handler. Call once, early.
void install_crash_reports();

// Deletes the oldest reports ("*.dmp", whose names sort by time) until `keep` are left.
void prune_crash_reports(const std::wstring& folder, int keep);

}  // namespace xh
