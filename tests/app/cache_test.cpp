// The cache command against real folders in a scratch directory: the batch runs through the
// shell exactly as in the program, with a scratch temporary folder.
#include "app/cache.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <string>
#include <vector>

namespace xh {
namespace {

// Each instance makes its own folder under the system temporary path, holding an empty "temp"
// subfolder that serves as the temporary folder; the "app\User Data" cache path is not created
// here, so each test makes it itself when it needs one. The destructor removes the whole tree.
class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    // The process id and the static counter together give a fresh name to each instance, including
    // the one made for each case of a loop, and keep concurrent test processes apart.
    root_ = std::wstring(temp) + L"xh_cache_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
            std::to_wstring(counter_++);
    CreateDirectoryW(root_.c_str(), nullptr);
    CreateDirectoryW(path(L"temp").c_str(), nullptr);
  }
  ~ScratchFolder() { removeTree(root_); }
  std::wstring path(const std::wstring& relative) const { return root_ + L"\\" + relative; }
  std::wstring cache() const { return path(L"app\\User Data"); }
  std::wstring temp() const { return path(L"temp") + L"\\"; }

  // The file holds the given number of 'x' bytes, so its size is exact; ASSERT_NE in a void
  // function only returns early, leaving the caller to go on.
  static void write(const std::wstring& file, size_t bytes) {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::string data(bytes, 'x');
    DWORD written = 0;
    WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    CloseHandle(h);
  }
  static bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

 private:
  // Reparse points are never descended into, so a directory link is removed as a link and whatever
  // it points to survives. When RemoveDirectoryW refuses a link, or the entry is a plain file,
  // DeleteFileW is tried instead.
  static void removeTree(const std::wstring& dir) {
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring full = dir + L"\\" + name;
        const bool link = entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !link) removeTree(full);
        else if (!(link && RemoveDirectoryW(full.c_str()))) DeleteFileW(full.c_str());
      } while (FindNextFileW(find, &entry));
      FindClose(find);
    }
    RemoveDirectoryW(dir.c_str());
  }
  static inline int counter_ = 0;
  std::wstring root_;
};

// A directory link inside `at` pointing at `target`: a Unix symbolic link under Wine (which
// shows it as a reparse point), a symbolic link on Windows. False when neither can be made.
bool makeDirectoryLink(const std::wstring& at, const std::wstring& target) {
  using UnixName = char*(__cdecl*)(const wchar_t*);
  // wine_get_unix_file_name is exported by kernel32 only under Wine, so its presence chooses
  // between a native ln and CreateSymbolicLinkW, which without elevation needs the
  // unprivileged-create flag to be honoured.
  auto unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixName) {
    return CreateSymbolicLinkW(at.c_str(), target.c_str(),
                               SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  }
  // The Unix names come back on the process heap and are freed with HeapFree once they have been
  // copied into the command.
  char* from = unixName(target.c_str());
  // The link itself does not exist yet: name it by its existing parent.
  const size_t slash = at.find_last_of(L'\\');
  char* parent = unixName(at.substr(0, slash).c_str());
  if (!from || !parent) return false;
  std::string to = std::string(parent) + "/";
  // Each wide character is narrowed to one byte, so the link's own name is copied byte by byte
  // after its parent's Unix path.
  for (wchar_t c : at.substr(slash + 1)) to += static_cast<char>(c);
  std::wstring command = L"Z:\\bin\\ln -s \"";
  for (char c : std::string(from)) command += static_cast<wchar_t>(c);
  command += L"\" \"";
  for (char c : to) command += static_cast<wchar_t>(c);
  command += L"\"";
  HeapFree(GetProcessHeap(), 0, from);
  HeapFree(GetProcessHeap(), 0, parent);
  STARTUPINFOW startup{sizeof startup};
  PROCESS_INFORMATION process{};
  // Z: is the drive that maps the Unix root under Wine, so this starts the native ln with the
  // quoted target and link paths.
  if (!CreateProcessW(L"Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  // Wine cannot wait for a native process: watch for the link instead.
  for (int tries = 0; tries < 500; ++tries) {
    const DWORD attributes = GetFileAttributesW(at.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return attributes & FILE_ATTRIBUTE_REPARSE_POINT;
    Sleep(10);
  }
  return false;
}

TEST(CacheCleaning, AbsentFolderIsCreatedAndReportsNothingCleaned) {
  ScratchFolder scratch;
  const CacheCleaning result = clean_cache_folder(scratch.cache(), scratch.temp());
  EXPECT_EQ(result.sizeBefore, 0u);
  EXPECT_TRUE(is_folder(scratch.cache()));
  EXPECT_EQ(result.sizeAfter, 0u);
}

TEST(CacheCleaning, IsFolderIsFalseForAMissingPathAndAFile) {
  ScratchFolder scratch;
  ScratchFolder::write(scratch.path(L"file.bin"), 3);
  EXPECT_TRUE(is_folder(scratch.path(L"temp")));
  EXPECT_FALSE(is_folder(scratch.path(L"missing")));
  EXPECT_FALSE(is_folder(scratch.path(L"file.bin")));
}

// The batch runs with the user's rights, and elevated only when what it left may not be
// removed for lack of rights; the user may decline. Wine checks no rights: the check and the
// runs are stand-ins that record what was asked.
TEST(CacheCleaning, RunsElevatedOnlyWhenRemovalIsDeniedAndSaysSoWhenDeclined) {
  struct Case {
    const char* name;
    bool denied, accept_elevation;
    std::vector<bool> runs;  // elevated or not, in order
    bool declined;
  };
  // Each case gives whether removal is denied, whether the user accepts elevation, the expected
  // sequence of runs (false for a normal run, true for an elevated one) and whether the result
  // must report a refusal.
  const Case cases[] = {
      {"rights enough", false, true, {false}, false},
      {"elevation accepted", true, true, {false, true}, false},
      {"elevation declined", true, false, {false, true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    CreateDirectoryW(scratch.path(L"app").c_str(), nullptr);
    CreateDirectoryW(scratch.cache().c_str(), nullptr);
    ScratchFolder::write(scratch.cache() + L"\\a.bin", 2048);
    std::vector<bool> runs;
    bool batchWritten = true;
    CleaningSteps steps;
    // The run is recorded, the batch must exist when each run starts, and it is then deleted as
    // the real batch deletes itself; only an elevated run the user declines returns false.
    steps.run = [&](const std::wstring& batch, bool elevated) {
      runs.push_back(elevated);
      batchWritten = batchWritten && ScratchFolder::exists(batch);
      DeleteFileW(batch.c_str());  // as the batch's last line does
      return !elevated || c.accept_elevation;
    };
    steps.removalDenied = [&](const std::wstring&) { return c.denied; };
    const CacheCleaning result = clean_cache_folder(scratch.cache(), scratch.temp(), steps);
    EXPECT_EQ(runs, c.runs);
    EXPECT_TRUE(batchWritten) << "every run finds the batch written";
    EXPECT_EQ(result.elevationDeclined, c.declined);
    const std::string message = cleaning_message(result);
    // rfind with position 0 tests that the message starts with this text; the single 2048-byte
    // file is reported as 2 KB.
    EXPECT_EQ(message.rfind("缓存清理完毕哦~\r\n共清理:2 KB", 0), 0u);
    // The note about administrator rights must appear exactly when elevation was declined.
    EXPECT_EQ(message.find("管理员权限") != std::string::npos, c.declined) << message;
  }
}

TEST(CacheCleaning, RemovalIsNotDeniedInAFolderOfTheUsersOwn) {
  ScratchFolder scratch;
  CreateDirectoryW(scratch.path(L"app").c_str(), nullptr);
  CreateDirectoryW(scratch.cache().c_str(), nullptr);
  CreateDirectoryW((scratch.cache() + L"\\deep").c_str(), nullptr);
  ScratchFolder::write(scratch.cache() + L"\\deep\\b.bin", 10);
  EXPECT_FALSE(removal_denied_below(scratch.cache()));
  EXPECT_FALSE(removal_denied_below(scratch.path(L"missing")));
}

TEST(CacheCleaning, EmptiesAFullFolderAndTheBatchRemovesOnlyItself) {
  ScratchFolder scratch;
  CreateDirectoryW(scratch.path(L"app").c_str(), nullptr);
  CreateDirectoryW(scratch.cache().c_str(), nullptr);
  CreateDirectoryW((scratch.cache() + L"\\deep").c_str(), nullptr);
  ScratchFolder::write(scratch.cache() + L"\\a.bin", 1500);
  ScratchFolder::write(scratch.cache() + L"\\deep\\b.bin", 2596);
  // 1500 + 2596 = 4096 bytes, counted through the nested folder.
  ASSERT_EQ(folder_size(scratch.cache()), 4096u);

  // A user's own file of the batch's name in the current directory must survive.
  CreateDirectoryW(scratch.path(L"cwd").c_str(), nullptr);
  ScratchFolder::write(scratch.path(L"cwd\\Speed.bat"), 10);
  wchar_t previous[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, previous);
  // Working from a folder that holds a user's own Speed.bat shows the batch deletes itself by its
  // full path in the temporary folder, not by its bare name; the previous directory is restored
  // before any expectation is checked.
  SetCurrentDirectoryW(scratch.path(L"cwd").c_str());
  const CacheCleaning result = clean_cache_folder(scratch.cache(), scratch.temp());
  SetCurrentDirectoryW(previous);

  EXPECT_TRUE(result.batchRan);
  EXPECT_EQ(result.sizeBefore, 4096u);
  EXPECT_EQ(result.sizeAfter, 0u);
  EXPECT_TRUE(ScratchFolder::exists(scratch.cache()));
  // The cache folder itself is kept while everything inside it, nested folders included, is gone.
  EXPECT_FALSE(ScratchFolder::exists(scratch.cache() + L"\\deep"));
  EXPECT_TRUE(ScratchFolder::exists(scratch.path(L"cwd\\Speed.bat")));
  EXPECT_FALSE(ScratchFolder::exists(scratch.temp() + L"Speed.bat"));
}

TEST(CacheCleaning, ALinkInsideTheFolderNeitherCountsNorLosesWhatItPointsTo) {
  ScratchFolder scratch;
  CreateDirectoryW(scratch.path(L"app").c_str(), nullptr);
  CreateDirectoryW(scratch.cache().c_str(), nullptr);
  CreateDirectoryW(scratch.path(L"outside").c_str(), nullptr);
  ScratchFolder::write(scratch.path(L"outside\\keep.bin"), 3000);
  ScratchFolder::write(scratch.cache() + L"\\own.bin", 100);
  // Without a directory link the rest of the test has nothing to check, so it is skipped instead
  // of failing.
  if (!makeDirectoryLink(scratch.cache() + L"\\link", scratch.path(L"outside")))
    GTEST_SKIP() << "no directory links on this system";

  // Only own.bin's 100 bytes count; the 3000 bytes behind the link are not included.
  EXPECT_EQ(folder_size(scratch.cache()), 100u);
  const CacheCleaning result = clean_cache_folder(scratch.cache(), scratch.temp());
  EXPECT_EQ(result.sizeBefore, 100u);
  EXPECT_EQ(result.sizeAfter, 0u);
  EXPECT_TRUE(ScratchFolder::exists(scratch.path(L"outside\\keep.bin")));
}

TEST(CacheCleaning, FolderSizeCountsPastFourGigabytes) {
  ScratchFolder scratch;
  const std::wstring file = scratch.path(L"big.bin");
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD ignored = 0;
  // Marking the file sparse lets it reach 5 GiB without taking that much disk; the result of the
  // call is not checked.
  DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
  LARGE_INTEGER size;
  // (5 << 30) + 7 = 5368709127 bytes, beyond what 32 bits hold, so folder_size must add the high
  // part of each file size; with the 9-byte file the total is (5 << 30) + 16.
  size.QuadPart = (5ll << 30) + 7;
  ASSERT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(h));
  CloseHandle(h);
  ScratchFolder::write(scratch.path(L"small.bin"), 9);
  // path(L"") names the scratch root with a trailing backslash; its empty "temp" subfolder adds
  // nothing to the total.
  EXPECT_EQ(folder_size(scratch.path(L"")), (5ull << 30) + 16);
}

TEST(CacheCleaning, BatchTextNamesBothPathsInFullAndEscapesPercent) {
  // A percent sign would be expanded by the batch interpreter, so it is written doubled; the
  // folder's trailing backslash stays inside the quotes, and both paths are written in full.
  EXPECT_EQ(cleaning_batch_text(L"C:\\Games\\100%\\User Data\\", L"C:\\Temp\\Speed.bat"),
            "Rd /s /q \"C:\\Games\\100%%\\User Data\\\"\r\nDel /f /q \"C:\\Temp\\Speed.bat\"");
  // A path whose characters GBK can hold passes through unchanged.
  EXPECT_EQ(cleaning_batch_text(L"C:\\游戏\\User Data\\", L"C:\\Temp\\Speed.bat"),
            "Rd /s /q \"C:\\游戏\\User Data\\\"\r\nDel /f /q \"C:\\Temp\\Speed.bat\"");
  // A character GBK cannot hold would be written as "?": no batch at all rather than a wrong one.
  EXPECT_EQ(cleaning_batch_text(L"C:\\\u0e01\\User Data\\", L"C:\\Temp\\Speed.bat"), "");
}

}  // namespace
}  // namespace xh
