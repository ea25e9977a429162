#include "app/cache.h"

#include "app/shell.h"
#include "app/size_text.h"
#include "content/text/encoding.h"
#include "text/utf16.h"

#include <shellapi.h>

#include <vector>

namespace xh {

namespace {

constexpr DWORD kLinkAttributes = FILE_ATTRIBUTE_REPARSE_POINT;

std::wstring withoutTrailingBackslash(std::wstring path) {
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

bool isDots(const wchar_t* name) { return name[0] == L'.' && (!name[1] || (name[1] == L'.' && !name[2])); }

// Visits every entry below `folder` without entering links; the visitor sees the full path.
template <typename Visit>
void walkFolder(const std::wstring& folder, Visit&& visit) {
  std::vector<std::wstring> pending{withoutTrailingBackslash(folder)};
  while (!pending.empty()) {
    const std::wstring dir = std::move(pending.back());
    pending.pop_back();
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileExW((dir + L"\\*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      if (isDots(entry.cFileName)) continue;
      std::wstring path = dir + L"\\" + entry.cFileName;
      visit(path, entry);
      const bool directory = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
      if (directory && !(entry.dwFileAttributes & kLinkAttributes)) pending.push_back(std::move(path));
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
}

std::string toGbk(const std::wstring& text, bool& lossy) {
  return fromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()), kGbkCodePage,
                   &lossy);
}

// The batch reader expands "%name%" even inside quotes.
std::string escapePercent(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

std::vector<std::pair<std::wstring, bool>> linksBelow(const std::wstring& folder) {
  std::vector<std::pair<std::wstring, bool>> links;
  walkFolder(folder, [&](const std::wstring& path, const WIN32_FIND_DATAW& entry) {
    if (entry.dwFileAttributes & kLinkAttributes)
      links.emplace_back(path, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  });
  return links;
}

// Removes every link below the folder, the link only and never what it points to; answers
// whether none is left. The folder is looked at again rather than trusting the answers: Wine
// follows a link on every removal call, and may report a removal that did not happen.
bool unlinkLinks(const std::wstring& folder) {
  const auto links = linksBelow(folder);
  if (links.empty()) return true;
  for (const auto& [path, directory] : links) {
    if (directory) RemoveDirectoryW(path.c_str());
    else DeleteFileW(path.c_str());
  }
  return linksBelow(folder).empty();
}

// The removal the batch would do, but stepping around links: files first, then the folders
// from the deepest up; a folder still holding a link stays.
void removeAroundLinks(const std::wstring& folder) {
  std::vector<std::wstring> folders{withoutTrailingBackslash(folder)};
  walkFolder(folder, [&](const std::wstring& path, const WIN32_FIND_DATAW& entry) {
    if (entry.dwFileAttributes & kLinkAttributes) return;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      folders.push_back(path);
    } else {
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(path.c_str());
    }
  });
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveDirectoryW(it->c_str());
}

// Opening for deletion asks the same rights a removal needs without removing anything;
// a file in use answers a sharing violation instead and does not count.
bool deletionDenied(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  return GetLastError() == ERROR_ACCESS_DENIED;
}

bool writeFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

// Creates each missing level from the outermost; stops at the first that cannot be made.
void createFolderLevels(const std::wstring& folder) {
  const std::wstring path = withoutTrailingBackslash(folder);
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  for (size_t at = path.find(L'\\', 3);; at = path.find(L'\\', at + 1)) {
    const std::wstring level = path.substr(0, at);
    if (GetFileAttributesW(level.c_str()) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryW(level.c_str(), nullptr))
      return;
    if (at == std::wstring::npos) return;
  }
}

std::wstring temporaryFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD size = GetTempPathW(MAX_PATH + 1, buffer);
  return size ? std::wstring(buffer, size) : std::wstring();
}

}  // namespace

std::wstring cache_folder_path() { return program_folder() + L"\\" + kCacheFolderName; }

std::uint64_t folder_size(const std::wstring& folder) {
  std::uint64_t total = 0;
  walkFolder(folder, [&](const std::wstring&, const WIN32_FIND_DATAW& entry) {
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | kLinkAttributes)) return;
    total += (static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
  });
  return total;
}

std::string cache_size_text() { return format_size(folder_size(cache_folder_path())); }

std::string cleaning_batch_text(const std::wstring& folderWithBackslash, const std::wstring& batchPath) {
  bool lossy = false;
  const std::string folder = escapePercent(toGbk(folderWithBackslash, lossy));
  const std::string batch = escapePercent(toGbk(batchPath, lossy));
  if (lossy || folder.empty() || batch.empty()) return {};
  return "Rd /s /q \"" + folder + "\"\r\nDel /f /q \"" + batch + "\"";
}

bool is_folder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool removal_denied_below(const std::wstring& folder) {
  if (!is_folder(folder)) return false;
  bool denied = deletionDenied(withoutTrailingBackslash(folder));
  walkFolder(folder, [&](const std::wstring& path, const WIN32_FIND_DATAW&) {
    if (!denied) denied = deletionDenied(path);
  });
  return denied;
}

// False when the batch could not be started, which for an elevated run includes the user
// declining the consent prompt.
bool run_cleaning_batch(const std::wstring& file, bool elevated) {
  SHELLEXECUTEINFOW info{sizeof info};
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = elevated ? L"runas" : L"open";
  info.lpFile = file.c_str();
  info.nShow = SW_HIDE;
  if (!ShellExecuteExW(&info)) return false;
  if (info.hProcess) {
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hProcess);
  }
  return true;
}

CacheCleaning clean_cache_folder(const std::wstring& folder, const std::wstring& tempFolder,
                                 const CleaningSteps& steps) {
  CacheCleaning result;
  result.sizeBefore = folder_size(folder);
  const std::wstring folderWithBackslash = withoutTrailingBackslash(folder) + L"\\";
  std::wstring batchPath = tempFolder;
  if (!batchPath.empty() && batchPath.back() != L'\\') batchPath += L'\\';
  batchPath += kCleaningBatchName;
  const std::string text = cleaning_batch_text(folderWithBackslash, batchPath);
  // The batch's removal would walk into a link's target, so it runs only over a folder
  // without links.
  if (!unlinkLinks(folder)) {
    removeAroundLinks(folder);
  } else if (!text.empty() && writeFile(batchPath, text)) {
    result.batchRan = steps.run(batchPath, false);
    // The program runs with the user's own rights; a folder only an administrator may change
    // (one under Program Files) is cleaned elevated, asking the user at that moment only. The
    // batch deleted itself: it is written again.
    if (result.batchRan && steps.removalDenied(folder) && writeFile(batchPath, text)) {
      result.elevationAsked = true;
      result.elevationDeclined = !steps.run(batchPath, true);
    }
  }
  createFolderLevels(folder);
  result.sizeAfter = folder_size(folder);
  return result;
}

std::string cleaning_message(const CacheCleaning& cleaning) {
  std::string message = "缓存清理完毕哦~\r\n共清理:" + format_size(cleaning.sizeBefore);
  if (cleaning.elevationDeclined) message += "\r\n未获管理员权限，部分文件未能清理";
  return message;
}

void clean_cache(HWND owner, const std::function<void(const std::string&)>& showSize) {
  const CacheCleaning cleaning = clean_cache_folder(cache_folder_path(), temporaryFolder());
  MessageBoxW(owner, reinterpret_cast<const wchar_t*>(gbk_to_utf16(cleaning_message(cleaning)).data()), L"zu", MB_OK);
  if (showSize) showSize(format_size(cleaning.sizeAfter));
}

}  // namespace xh
