#include "app/crash_report.h"

#include <dbghelp.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <exception>
#include <vector>

#include "app/shell.h"

namespace xh {
namespace {

using SymSetOptionsProc = DWORD(WINAPI*)(DWORD);
using SymInitializeProc = BOOL(WINAPI*)(HANDLE, PCWSTR, BOOL);
using WriteDumpProc = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                    PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

// Everything the crash path touches is ready before any crash: the faulting thread may hold the
// loader lock or the heap's lock, or have almost no stack left, so it only hands its exception
// to the writer thread and waits for it, with a time limit.
struct CrashState {
  WriteDumpProc writeDump = nullptr;
  SymSetOptionsProc symSetOptions = nullptr;
  SymInitializeProc symInitialize = nullptr;
  wchar_t folder[MAX_PATH * 2] = {};
  HANDLE request = nullptr;
  HANDLE done = nullptr;
  EXCEPTION_POINTERS* pointers = nullptr;
  DWORD threadId = 0;
  LONG crashing = 0;
  std::uintptr_t imageStart = 0;
  std::uintptr_t imageEnd = 0;
};
CrashState g_crash;

void writeReport() {
  CreateDirectoryW(g_crash.folder, nullptr);
  SYSTEMTIME t{};
  GetLocalTime(&t);
  wchar_t path[MAX_PATH * 2 + 64];
  swprintf(path, sizeof(path) / sizeof(path[0]), L"%ls\\%04u%02u%02u-%02u%02u%02u-%03u-%010lu.dmp", g_crash.folder,
           t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds,
           static_cast<unsigned long>(GetCurrentProcessId()));
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // The dump needs no symbols: without this, dbghelp reads the debug information of every
  // module first (Wine's takes a minute doing so).
  if (g_crash.symSetOptions && g_crash.symInitialize) {
    g_crash.symSetOptions(SYMOPT_DEFERRED_LOADS);
    g_crash.symInitialize(GetCurrentProcess(), nullptr, FALSE);
  }
  MINIDUMP_EXCEPTION_INFORMATION exception{g_crash.threadId, g_crash.pointers, FALSE};
  const BOOL written = g_crash.writeDump && g_crash.writeDump(GetCurrentProcess(), GetCurrentProcessId(), file,
                                                              MiniDumpNormal, &exception, nullptr, nullptr);
  CloseHandle(file);
  if (!written) {
    DeleteFileW(path);
    return;
  }
  prune_crash_reports(g_crash.folder, kCrashReportsKept);
}

DWORD WINAPI crashWriter(void*) {
  WaitForSingleObject(g_crash.request, INFINITE);
  writeReport();
  SetEvent(g_crash.done);
  return 0;
}

[[noreturn]] void reportAndEnd(EXCEPTION_POINTERS* pointers) {
  // The first crash is reported; a thread crashing after it waits for the end.
  if (InterlockedExchange(&g_crash.crashing, 1) != 0) {
    for (;;) Sleep(INFINITE);
  }
  g_crash.pointers = pointers;
  g_crash.threadId = GetCurrentThreadId();
  if (g_crash.request && g_crash.done) {
    SetEvent(g_crash.request);
    WaitForSingleObject(g_crash.done, kCrashReportTimeoutMs);
  }
  const DWORD code = pointers && pointers->ExceptionRecord ? pointers->ExceptionRecord->ExceptionCode : 1;
  TerminateProcess(GetCurrentProcess(), code);
  for (;;) Sleep(INFINITE);
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* pointers) { reportAndEnd(pointers); }

// A window procedure runs inside a callback from the system, and Wine (like 64-bit Windows for
// callbacks that come through the kernel) ignores an exception that leaves one: the process
// would go on after a fault in the UI. So a fault raised in the program's own code is reported
// when it is raised. None of these is ever handled here, so none is a false alarm; faults in
// system code are left to the system, which handles some of them itself.
bool fatalInOwnCode(const EXCEPTION_RECORD& record) {
  if (record.ExceptionCode == kUncaughtCppExceptionCode) return true;  // raised in the system's code
  switch (record.ExceptionCode) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT: break;
    default: return false;
  }
  const auto address = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
  return address >= g_crash.imageStart && address < g_crash.imageEnd;
}

LONG WINAPI onRaisedException(EXCEPTION_POINTERS* pointers) {
  if (pointers && pointers->ExceptionRecord && fatalInOwnCode(*pointers->ExceptionRecord)) reportAndEnd(pointers);
  return EXCEPTION_CONTINUE_SEARCH;
}

// An uncaught C++ exception ends in std::terminate without passing the filter: raise it again
// as an exception nobody handles, from here, so the report shows where it happened.
[[noreturn]] void onTerminate() {
  RaiseException(kUncaughtCppExceptionCode, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  TerminateProcess(GetCurrentProcess(), kUncaughtCppExceptionCode);
  for (;;) Sleep(INFINITE);
}

}  // namespace

std::wstring crash_folder_path() { return program_folder() + L"\\" + kCrashFolderName; }

void install_crash_reports() {
  // From the system folder only: a dbghelp.dll planted beside the program is not loaded.
  if (HMODULE dbghelp = LoadLibraryExW(L"dbghelp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    auto find = [dbghelp](const char* name) { return reinterpret_cast<void*>(GetProcAddress(dbghelp, name)); };
    g_crash.writeDump = reinterpret_cast<WriteDumpProc>(find("MiniDumpWriteDump"));
    g_crash.symSetOptions = reinterpret_cast<SymSetOptionsProc>(find("SymSetOptions"));
    g_crash.symInitialize = reinterpret_cast<SymInitializeProc>(find("SymInitializeW"));
  }
  const std::wstring folder = crash_folder_path();
  if (folder.size() < sizeof(g_crash.folder) / sizeof(g_crash.folder[0])) {
    wcscpy(g_crash.folder, folder.c_str());
  }
  g_crash.request = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_crash.done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (HANDLE writer = CreateThread(nullptr, 64 * 1024, crashWriter, nullptr, 0, nullptr)) {
    CloseHandle(writer);
  } else {
    CloseHandle(g_crash.request);
    g_crash.request = nullptr;  // no writer: a crash ends the process without a report
  }
  const auto image = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
  g_crash.imageStart = reinterpret_cast<std::uintptr_t>(image);
  g_crash.imageEnd = g_crash.imageStart + nt->OptionalHeader.SizeOfImage;
  AddVectoredExceptionHandler(1, onRaisedException);
  SetUnhandledExceptionFilter(onUnhandledException);
  std::set_terminate(onTerminate);
}

void prune_crash_reports(const std::wstring& folder, int keep) {
  std::vector<std::wstring> reports;
  WIN32_FIND_DATAW entry{};
  HANDLE find = FindFirstFileW((folder + L"\\*.dmp").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) reports.emplace_back(entry.cFileName);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  if (static_cast<int>(reports.size()) <= keep) return;
  std::sort(reports.begin(), reports.end());
  const std::size_t excess = reports.size() - static_cast<std::size_t>(keep);
  for (std::size_t i = 0; i < excess; ++i) DeleteFileW((folder + L"\\" + reports[i]).c_str());
}

}  // namespace xh
