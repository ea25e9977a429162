#pragma once
// The cache folder "User Data" beside the executable: its size and the cleaning command of the
// cache menu. Cleaning runs a small batch file from the temporary folder that removes the
// folder, then creates the folder again, empty.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace xh {

inline constexpr wchar_t kCacheFolderName[] = L"User Data";
inline constexpr wchar_t kCleaningBatchName[] = L"Speed.bat";

// The executable's folder + "\User Data".
std::wstring cache_folder_path();
// Bytes in the files below the folder; 0 when it cannot be read. Links (junctions, symbolic
// links) are neither followed nor counted, so nothing outside the folder is measured.
std::uint64_t folder_size(const std::wstring& folder);
// The size line of the cache menu: the cache folder's size as a short text ("0 B" when it
// cannot be read).
std::string cache_size_text();
// The batch's two lines: remove the folder (given with its trailing backslash), then delete
// the batch itself by its full path. Narrow text in GBK, "%" doubled for the batch reader.
// Empty when a path has a character GBK cannot hold (the batch would name another folder).
std::string cleaning_batch_text(const std::wstring& folderWithBackslash, const std::wstring& batchPath);

struct CacheCleaning {
  std::uint64_t sizeBefore = 0;
  std::uint64_t sizeAfter = 0;
  bool batchRan = false;
};
// Steps of the cleaning command without its message box: measure, unlink every link below the
// folder, write and run the batch hidden and wait, create the folder again, measure again.
// Where a link cannot be unlinked the batch does not run (its removal would reach through the
// link): the folder is emptied here instead, around the link.
CacheCleaning clean_cache_folder(const std::wstring& folder, const std::wstring& tempFolder);

// The menu command: cleans the cache folder, tells how much was cleaned in a message box owned
// by `owner`, then hands the new size text to `showSize` (the cache menu's size line).
void clean_cache(HWND owner, const std::function<void(const std::string&)>& showSize);

}  // namespace xh
