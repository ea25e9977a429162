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
  bool elevationAsked = false;
  bool elevationDeclined = false;
};

// Whether the folder exists as a folder (a missing path is not one).
bool is_folder(const std::wstring& path);
// Whether something the batch had to remove (the folder or an entry below it) refuses deletion
// for lack of rights; a file in use does not count.
bool removal_denied_below(const std::wstring& folder);
// Runs the batch hidden and waits for it; `elevated` asks for administrator rights ("runas").
// False when it could not start or the user declined.
bool run_cleaning_batch(const std::wstring& batchPath, bool elevated);

// The steps that meet the system's rights, replaceable in tests (Wine checks no rights).
struct CleaningSteps {
  std::function<bool(const std::wstring& batchPath, bool elevated)> run = run_cleaning_batch;
  std::function<bool(const std::wstring& folder)> removalDenied = removal_denied_below;
};

// Steps of the cleaning command without its message box: measure, unlink every link below the
// folder, write and run the batch hidden and wait, once more elevated when what is left may not
// be removed with the user's rights, create the folder again, measure again.
// Where a link cannot be unlinked the batch does not run (its removal would reach through the
// link): the folder is emptied here instead, around the link.
CacheCleaning clean_cache_folder(const std::wstring& folder, const std::wstring& tempFolder,
                                 const CleaningSteps& steps = {});
// The message box's text: the amount measured before cleaning, and a line saying the cleaning
// was cut short when the user declined the elevated run.
std::string cleaning_message(const CacheCleaning& cleaning);

// The menu command: cleans the cache folder, tells how much was cleaned in a message box owned
// by `owner`, then hands the new size text to `showSize` (the cache menu's size line).
void clean_cache(HWND owner, const std::function<void(const std::string&)>& showSize);

}  // namespace xh
