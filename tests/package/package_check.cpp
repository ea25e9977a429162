// The packaged program as a user gets it, checked inside a Wine prefix of its own that
// package_test.sh prepares (it also lists the prefix's files and registry keys around the
// installer's run). XH_SETUP names the installer, XH_PORTABLE_EXE the program unpacked from the
// portable zip (in a folder whose path has a space and Chinese characters).
#include <gtest/gtest.h>
#include <windows.h>
#include <dbghelp.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "app/crash_report.h"
#include "app/diagnostics.h"
#include "content/version.h"
#include "text/utf16.h"

namespace {

// The window title, the uninstall entry's display name, the version strings and the install folder
// name are all compared with this.
constexpr wchar_t kProduct[] = L"星河助手";
// The per-user uninstall entry. It must exist under the current user and be absent for the whole
// machine.
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\XingheHelper";
// shownWindow searches for top-level windows of this class.
constexpr wchar_t kMainWindowClass[] = L"XingheMainWindow";

// Copies each UTF-16 unit into a wstring one for one, which holds because wchar_t is 16 bits on
// Windows.
std::wstring widen(const char* text) {
  const std::u16string wide = xh::toUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

// An unset variable reads as empty, which the tests then assert against.
std::wstring environment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value ? value : L"";
}

// The buffer starts zeroed, so if the call writes nothing the path comes back empty.
std::wstring shell_folder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

// Any attributes at all count as existing, so this is true for folders as well as files.
bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Keeps everything before the last backslash, so "C:\a\b.exe" gives "C:\a". With no backslash,
// npos keeps the whole path.
std::wstring folder_of(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

// The per-user install place, under the local application data folder.
std::wstring install_folder() { return shell_folder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\" + kProduct; }
std::wstring shortcut_path() { return shell_folder(CSIDL_PROGRAMS) + L"\\" + kProduct + L".lnk"; }

// Runs a command line to its end; its exit code, or -1.
long run(const std::wstring& command_line, DWORD timeout_ms = 120000) {
  // The command is copied because CreateProcessW may write into its command-line buffer.
  std::wstring command = command_line;
  STARTUPINFOW startup{sizeof(startup)};
  PROCESS_INFORMATION process{};
  // A start failure is recorded as a test failure, but the test carries on with -1.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    ADD_FAILURE() << "cannot start it: error " << GetLastError();
    return -1;
  }
  // This stays -1 if the wait times out. On Windows, where long is 32 bits, it reads back as -1,
  // the same value as a start failure.
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process.hProcess, timeout_ms) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return static_cast<long>(code);
}

// Polls every 100 ms and checks once more after the time is up, so a condition that comes true at
// the very end still counts. A 30000 ms limit allows up to 301 checks.
bool eventually(bool (*done)(const void*), const void* context, int timeout_ms) {
  for (int waited = 0; waited < timeout_ms; waited += 100) {
    if (done(context)) return true;
    Sleep(100);
  }
  return done(context);
}

// Owns one started process and its two handles. Destruction kills the process, so no program
// outlives the Program that started it.
struct Program {
  PROCESS_INFORMATION process{};

  // The path is quoted so that spaces in it survive. The working folder is set to the program's
  // own folder.
  bool start(const std::wstring& exe) {
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW startup{sizeof(startup)};
    return CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_of(exe).c_str(),
                          &startup, &process);
  }
  // The program's main window once it shows, or nullptr (also when the process ends first).
  HWND shownWindow(int timeout_ms = 30000) const {
    // Each round looks at every window of the class and takes the first visible one owned by this
    // process.
    for (int waited = 0; waited < timeout_ms; waited += 100) {
      for (HWND w = FindWindowExW(nullptr, nullptr, kMainWindowClass, nullptr); w;
           w = FindWindowExW(nullptr, w, kMainWindowClass, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == process.dwProcessId && IsWindowVisible(w)) return w;
      }
      // The 100 ms wait on the process handle serves as the pause between rounds and also stops
      // the search once the process has ended.
      if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
  }
  // A timeout of 0 only asks whether the process has already ended, without waiting.
  bool ended(DWORD timeout_ms) const { return WaitForSingleObject(process.hProcess, timeout_ms) == WAIT_OBJECT_0; }
  // For a process still running, GetExitCodeProcess gives STILL_ACTIVE rather than an exit code.
  DWORD exitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    return code;
  }
  void kill() {
    // Calling kill twice, or from the destructor after an explicit kill, does nothing.
    if (!process.hProcess) return;
    TerminateProcess(process.hProcess, 0);
    // Waits so the process is gone, and its files released, before the next step.
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    // Clearing the handles lets the same Program be started again, as the installer tests do.
    process = {};
  }
  ~Program() { kill(); }
};

// Starts the program and checks it shows its window as the only instance: a second copy ends at
// once with exit code 0 and no window while the first runs on.
void expect_single_running_instance(Program& first, const std::wstring& exe) {
  ASSERT_TRUE(first.start(exe));
  HWND window = first.shownWindow();
  ASSERT_NE(window, nullptr) << "no window from " << std::string(exe.begin(), exe.end());
  // The title is read into 32 characters at most, which is ample for the product name.
  wchar_t title[32] = {};
  GetWindowTextW(window, title, 32);
  EXPECT_STREQ(title, kProduct);
  Program second;
  ASSERT_TRUE(second.start(exe));
  // The second copy must end by itself within 20 s, since it should find the first one running.
  ASSERT_TRUE(second.ended(20000));
  EXPECT_EQ(second.exitCode(), 0u);
  // The first copy must still be running after the second one has ended.
  EXPECT_FALSE(first.ended(0));
  EXPECT_TRUE(IsWindowVisible(window));
}

// The size is given in bytes. A missing value, or one that is not a string, reads as empty.
std::wstring registry_text(HKEY root, const wchar_t* value) {
  wchar_t text[1024] = {};
  DWORD size = sizeof(text);
  if (RegGetValueW(root, kUninstallKey, value, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) return L"";
  return text;
}

// True only if the uninstall key can be opened for reading under the given root.
bool key_exists(HKEY root) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The shortcut's target and working folder. The target is kept as a shell item list, which Wine
// writes in the ANSI code page (here not a Chinese one), so its Chinese folder names read back
// as "?"; the working folder is kept as Unicode text.
struct Shortcut {
  std::wstring target;
  std::wstring folder;
};

// Needs COM to be initialised, which main does. Any failed step leaves the fields empty.
Shortcut read_shortcut(const std::wstring& link) {
  Shortcut shortcut;
  IShellLinkW* shell_link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&shell_link)))) {
    return shortcut;
  }
  IPersistFile* file = nullptr;
  if (SUCCEEDED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    if (SUCCEEDED(file->Load(link.c_str(), STGM_READ))) {
      wchar_t path[MAX_PATH] = {};
      // The same buffer is used for both reads; each result is copied out before the next call
      // fills it.
      if (SUCCEEDED(shell_link->GetPath(path, MAX_PATH, nullptr, 0))) shortcut.target = path;
      if (SUCCEEDED(shell_link->GetWorkingDirectory(path, MAX_PATH))) shortcut.folder = path;
    }
    file->Release();
  }
  shell_link->Release();
  return shortcut;
}

// A failed ASSERT here returns only from this helper, and the calling test goes on. CREATE_ALWAYS
// replaces any file already there.
void write_file(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "x", 1, &written, nullptr);
  CloseHandle(file);
}

// --- The installer, in order: install, install again over the running program, uninstall ----

// The program started from the installed copy; it runs from one test into the next.
Program& installed_program() {
  // Static, so the program started by the first installer test is still running in the next two.
  // It is killed when the test program exits.
  static Program program;
  return program;
}

TEST(Installer, SilentInstallIsPerUserAndTheProgramRunsAsTheSingleInstance) {
  const std::wstring setup = environment(L"XH_SETUP");
  ASSERT_FALSE(setup.empty());
  // /S runs the installer without its pages; it must finish with exit code 0.
  ASSERT_EQ(run(L"\"" + setup + L"\" /S"), 0);

  const std::wstring folder = install_folder();
  const std::wstring exe = folder + L"\\xinghe.exe";
  EXPECT_TRUE(exists(exe));
  EXPECT_TRUE(exists(folder + L"\\uninstall.exe"));
  const Shortcut shortcut = read_shortcut(shortcut_path());
  EXPECT_EQ(shortcut.folder, folder);
  // Only the last 11 characters, the length of "\xinghe.exe", are compared, case-insensitively.
  // The folder names before them read back as "?".
  ASSERT_GT(shortcut.target.size(), 11u);
  EXPECT_EQ(_wcsicmp(shortcut.target.substr(shortcut.target.size() - 11).c_str(), L"\\xinghe.exe"), 0);

  // The installed-programs entry is the user's; nothing is written for the whole machine.
  EXPECT_EQ(registry_text(HKEY_CURRENT_USER, L"DisplayName"), kProduct);
  EXPECT_EQ(registry_text(HKEY_CURRENT_USER, L"DisplayVersion"), widen(XH_PROGRAM_VERSION));
  EXPECT_NE(registry_text(HKEY_CURRENT_USER, L"DisplayIcon").find(exe), std::wstring::npos);
  EXPECT_EQ(registry_text(HKEY_CURRENT_USER, L"InstallLocation"), folder);
  EXPECT_NE(registry_text(HKEY_CURRENT_USER, L"UninstallString").find(folder + L"\\uninstall.exe"), std::wstring::npos);
  // EstimatedSize is a DWORD value, expected to be more than 100 KiB.
  DWORD size_kib = 0, bytes = sizeof(size_kib);
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, kUninstallKey, L"EstimatedSize", RRF_RT_REG_DWORD, nullptr, &size_kib,
                         &bytes),
            ERROR_SUCCESS);
  EXPECT_GT(size_kib, 100u);
  // Nothing may be written under the machine-wide root.
  EXPECT_FALSE(key_exists(HKEY_LOCAL_MACHINE));

  expect_single_running_instance(installed_program(), exe);
}

TEST(Installer, InstallingOverTheRunningProgramClosesItAndKeepsItsCache) {
  Program& running = installed_program();
  // Relies on the previous test having started the program; run on its own, this test stops here.
  ASSERT_TRUE(running.process.hProcess) << "needs the program the first installer test started";
  const std::wstring folder = install_folder();
  // A user data folder with a file in it, which the new install must keep.
  CreateDirectoryW((folder + L"\\User Data").c_str(), nullptr);
  write_file(folder + L"\\User Data\\kept.bin");

  ASSERT_EQ(run(L"\"" + environment(L"XH_SETUP") + L"\" /S"), 0);
  // ended(0) does not wait: the installer must already have closed the program before it returned.
  EXPECT_TRUE(running.ended(0)) << "the installer did not close the running program";
  // Closes the old handles so the same Program can start the newly installed copy.
  running.kill();
  EXPECT_TRUE(exists(folder + L"\\xinghe.exe"));
  EXPECT_TRUE(exists(folder + L"\\User Data\\kept.bin"));
  EXPECT_EQ(registry_text(HKEY_CURRENT_USER, L"DisplayVersion"), widen(XH_PROGRAM_VERSION));

  expect_single_running_instance(running, folder + L"\\xinghe.exe");
}

TEST(Installer, UninstallClosesTheProgramAndLeavesNothingOfOurs) {
  Program& running = installed_program();
  const std::wstring folder = install_folder();
  // A crash folder with a file the installer never wrote. The uninstaller must remove it along
  // with the rest of the folder.
  CreateDirectoryW((folder + L"\\Crash").c_str(), nullptr);
  write_file(folder + L"\\Crash\\old.dmp");

  // The uninstaller runs a copy of itself from the temporary folder and ends; the copy removes
  // the folder.
  ASSERT_EQ(run(L"\"" + folder + L"\\uninstall.exe\" /S"), 0);
  // A lambda with no capture converts to the plain function pointer eventually takes; the folder
  // is passed as its context.
  EXPECT_TRUE(eventually([](const void* f) { return !exists(*static_cast<const std::wstring*>(f)); }, &folder, 30000))
      << "the install folder is still there";
  // The handle is empty if an earlier test stopped before starting the program, and the check is
  // then skipped.
  if (running.process.hProcess) {
    EXPECT_TRUE(running.ended(0)) << "the uninstaller did not close the running program";
  }
  running.kill();
  EXPECT_FALSE(exists(shortcut_path()));
  EXPECT_FALSE(key_exists(HKEY_CURRENT_USER));
}

// --- The portable zip's program ---------------------------------------------------------------

std::wstring portable_exe() { return environment(L"XH_PORTABLE_EXE"); }

TEST(Portable, RunsFromAFolderWithASpaceAndChineseCharacters) {
  const std::wstring exe = portable_exe();
  ASSERT_TRUE(exists(exe));
  // These two checks confirm the environment gives a path with a space and Chinese characters, so
  // the test covers the case it names.
  EXPECT_NE(exe.find(L' '), std::wstring::npos);
  EXPECT_NE(exe.find(L"绿色"), std::wstring::npos);
  Program program;
  expect_single_running_instance(program, exe);
}

// --- Version information and icon -------------------------------------------------------------

std::wstring version_string(const std::vector<BYTE>& info, const wchar_t* name) {
  // VerQueryValueW points into the info buffer, and the text is copied out before the buffer goes.
  // A missing name reads as empty.
  void* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || !value) return L"";
  return static_cast<const wchar_t*>(value);
}

TEST(VersionResource, ReadsBackWithGetFileVersionInfo) {
  const std::wstring exe = portable_exe();
  // A file with no version resource gives 0.
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

  // "1.1.0820" is 1.1.820.0 in the numbers.
  unsigned major = 0, minor = 0, build = 0;
  // "1.1.0820" reads as 1, 1 and 820.
  ASSERT_EQ(swscanf(widen(XH_PROGRAM_VERSION).c_str(), L"%u.%u.%u", &major, &minor, &build), 3);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // MAKELONG puts its second argument in the high word. For 1.1.820 this gives 0x00010001 here and
  // 0x03340000 below.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(minor, major));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, build));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  // The file must be marked as an application.
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  EXPECT_EQ(version_string(info, L"ProductName"), kProduct);
  EXPECT_EQ(version_string(info, L"FileVersion"), widen(XH_PROGRAM_VERSION));
  EXPECT_EQ(version_string(info, L"ProductVersion"), widen(XH_PROGRAM_VERSION));
  EXPECT_NE(version_string(info, L"FileDescription").find(kProduct), std::wstring::npos);
  EXPECT_NE(version_string(info, L"LegalCopyright").find(L"Copyright"), std::wstring::npos);
  EXPECT_EQ(version_string(info, L"OriginalFilename"), L"xinghe.exe");
}

#pragma pack(push, 2)
// Packed to 2 bytes so the entry is 14 bytes, the layout of an entry in a group icon resource.
struct IconGroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST(VersionResource, TheIconHasEverySizeFrom16To256) {
  HMODULE module = LoadLibraryExW(portable_exe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(129), RT_GROUP_ICON);
  ASSERT_NE(found, nullptr);
  const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  ASSERT_NE(group, nullptr);
  // The entry count follows two WORDs. Entries start at byte 6, so entry i lies at 6 + 14·i.
  const WORD count = *reinterpret_cast<const WORD*>(group + 4);
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    const auto* entry = reinterpret_cast<const IconGroupEntry*>(group + 6 + i * sizeof(IconGroupEntry));
    // A width byte of 0 stands for 256 pixels.
    sizes.push_back(entry->width == 0 ? 256 : entry->width);
  }
  // The module is freed only after every entry has been read, since the pointers point into it.
  FreeLibrary(module);
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), size), sizes.end()) << "no " << size << " px image";
  }
}

// --- Crash reports ----------------------------------------------------------------------------

constexpr ULONG32 kMinidumpSignature = 0x504D444D;  // "MDMP"

struct Dump {
  bool readable = false;
  DWORD exceptionCode = 0;
  DWORD exceptionThread = 0;
  bool threadListed = false;
  bool fullMemory = false;
};

// Reads the whole file, then finds each stream through at(), which gives nullptr for any range
// past the end of the file. A bad header, or any stream cut short, returns the dump with readable
// false.
Dump read_dump(const std::wstring& path) {
  Dump dump;
  std::vector<char> bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return dump;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.insert(bytes.end(), buffer, buffer + read);
  CloseHandle(file);
  auto at = [&](RVA rva, std::size_t size) -> const char* {
    return rva + size <= bytes.size() ? bytes.data() + rva : nullptr;
  };
  const auto* header = reinterpret_cast<const MINIDUMP_HEADER*>(at(0, sizeof(MINIDUMP_HEADER)));
  // Only the low word of the version is compared.
  if (!header || header->Signature != kMinidumpSignature || LOWORD(header->Version) != MINIDUMP_VERSION) return dump;
  const auto* directory = reinterpret_cast<const MINIDUMP_DIRECTORY*>(
      at(header->StreamDirectoryRva, header->NumberOfStreams * sizeof(MINIDUMP_DIRECTORY)));
  if (!directory) return dump;
  std::vector<DWORD> threads;
  bool hasException = false;
  for (ULONG32 i = 0; i < header->NumberOfStreams; ++i) {
    const MINIDUMP_LOCATION_DESCRIPTOR where = directory[i].Location;
    if (directory[i].StreamType == ExceptionStream) {
      const auto* stream = reinterpret_cast<const MINIDUMP_EXCEPTION_STREAM*>(at(where.Rva, sizeof(MINIDUMP_EXCEPTION_STREAM)));
      if (!stream) return dump;
      hasException = true;
      dump.exceptionCode = stream->ExceptionRecord.ExceptionCode;
      dump.exceptionThread = stream->ThreadId;
    } else if (directory[i].StreamType == ThreadListStream) {
      const auto* list = reinterpret_cast<const MINIDUMP_THREAD_LIST*>(at(where.Rva, sizeof(ULONG32)));
      // The thread count is read first, and then the whole list it implies must fit within the
      // file.
      if (!list || !at(where.Rva, sizeof(ULONG32) + list->NumberOfThreads * sizeof(MINIDUMP_THREAD))) return dump;
      for (ULONG32 t = 0; t < list->NumberOfThreads; ++t) threads.push_back(list->Threads[t].ThreadId);
    } else if (directory[i].StreamType == Memory64ListStream) {
      // A full-memory dump is the only kind that has this stream.
      dump.fullMemory = true;
    }
  }
  // With no exception stream the thread stays 0, and readable stays false.
  dump.threadListed = std::find(threads.begin(), threads.end(), dump.exceptionThread) != threads.end();
  dump.readable = hasException;
  return dump;
}

// Returns bare file names, sorted, and the test takes the last one as the newest.
std::vector<std::wstring> crash_reports(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry{};
  HANDLE find = FindFirstFileW((folder + L"\\*.dmp").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do names.push_back(entry.cFileName);
  while (FindNextFileW(find, &entry));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CrashReport, EachCrashLeavesAReadableMinidumpAndTheNewestFiveAreKept) {
#ifndef XH_DIAGNOSTICS
  // Skipped in builds made without XH_DIAGNOSTICS.
  GTEST_SKIP() << "the crash requests are answered only by builds made with XH_DIAGNOSTICS";
#endif
  const std::wstring exe = portable_exe();
  const std::wstring crash_folder = folder_of(exe) + L"\\" + xh::kCrashFolderName;
  // Old reports are deleted so the count starts from zero.
  for (const std::wstring& name : crash_reports(crash_folder)) DeleteFileW((crash_folder + L"\\" + name).c_str());
  // Registering the same name in both processes gives the same message number.
  const UINT request = RegisterWindowMessageW(xh::kDiagnosticsMessageName);

  // A C++ exception nobody catches reaches the filter as the compiler's own exception (GCC's
  // "GCC ", MSVC's "msc"), or, through std::terminate, as the program's.
  const std::vector<DWORD> cpp_codes{0x20474343, 0xE06D7363, xh::kUncaughtCppExceptionCode};
  const std::vector<DWORD> access_violation{EXCEPTION_ACCESS_VIOLATION};
  struct Case {
    WPARAM request;
    const std::vector<DWORD>& codes;
    const char* what;
  };
  const Case cases[] = {
      {xh::kDiagnosticsCrashUiThread, access_violation, "access violation on the UI thread"},
      {xh::kDiagnosticsCrashWorkerThread, access_violation, "access violation on another thread"},
      {xh::kDiagnosticsCrashUncaughtThrow, cpp_codes, "uncaught C++ exception on another thread"},
  };
  std::vector<std::wstring> seen;
  // One crash more than the number of reports kept. With five kept, six crashes run through the
  // three cases twice, in order.
  for (int n = 1; n <= xh::kCrashReportsKept + 1; ++n) {
    const Case& c = cases[(n - 1) % std::size(cases)];
    SCOPED_TRACE(testing::Message() << "crash " << n << ": " << c.what);
    Program program;
    ASSERT_TRUE(program.start(exe));
    HWND window = program.shownWindow();
    ASSERT_NE(window, nullptr);
    // Posted: a message sent from another process reaches the window procedure through a system
    // callback, which would ignore the fault where a posted one is dispatched by the program.
    PostMessageW(window, request, c.request, 0);
    ASSERT_TRUE(program.ended(60000)) << "the crashed program did not end";
    // The crashed process's exit code must be the exception code that ended it.
    const DWORD code = program.exitCode();
    EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), code), c.codes.end()) << "exit code " << std::hex << code;

    const std::vector<std::wstring> reports = crash_reports(crash_folder);
    // The count grows by one with each crash until it reaches the number kept, then stays there.
    ASSERT_EQ(reports.size(), static_cast<std::size_t>(std::min(n, xh::kCrashReportsKept)));
    const std::wstring newest = reports.back();
    // Each crash must add a report not seen before.
    EXPECT_EQ(std::find(seen.begin(), seen.end(), newest), seen.end()) << "no new report";
    seen.push_back(newest);
    const Dump dump = read_dump(crash_folder + L"\\" + newest);
    ASSERT_TRUE(dump.readable);
    EXPECT_EQ(dump.exceptionCode, code);
    EXPECT_TRUE(dump.threadListed) << "the faulting thread is not in the thread list";
    // The report must not be a full-memory dump.
    EXPECT_FALSE(dump.fullMemory);
  }
  // The sixth report replaced the first.
  const std::vector<std::wstring> left = crash_reports(crash_folder);
  // The first report must be gone once one more crash has happened than are kept.
  EXPECT_EQ(std::find(left.begin(), left.end(), seen.front()), left.end());
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // COM is needed by read_shortcut. It is started once, before any test runs.
  CoInitialize(nullptr);
  return RUN_ALL_TESTS();
}
