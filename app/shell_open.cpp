#include "app/shell_open.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <optional>

#include "app/link_check.h"

namespace xh {

bool shell_open(std::string_view address) {
  if (!may_open_link(address)) return false;
  const std::string text(address);
  ShellExecuteA(nullptr, "open", text.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return true;
}

std::string sibling_viewer_path() {
  char path[MAX_PATH * 2] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, static_cast<DWORD>(sizeof(path)));
  std::string folder(path, length);
  const std::size_t slash = folder.find_last_of("\\/");
  folder.resize(slash == std::string::npos ? 0 : slash);
  return folder + "\\" + kSiblingViewerName;
}

bool open_live_channel(std::string_view link) {
  const std::string viewer = sibling_viewer_path();
  if (PathFileExistsA(viewer.c_str())) {
    const std::optional<std::string> parameter = viewer_parameter(link);
    if (!parameter) return false;
    ShellExecuteA(nullptr, "open", viewer.c_str(), parameter->c_str(), nullptr, SW_SHOWNORMAL);
    return true;
  }
  return shell_open(without_viewer_tag(link));
}

}  // namespace xh
