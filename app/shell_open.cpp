#include "app/shell_open.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "app/link_check.h"

namespace xh {
namespace {

struct Opening {
  std::string file;
  std::string parameters;
};

// Starting a browser or the viewer can take the shell seconds (under Wine it waits for the new
// process to settle), so each opening runs on a short thread of its own and the window keeps
// answering meanwhile. The shell's own handling of a link is outside code that a hostile
// address can break: Wine's shell overruns a fixed buffer with an address of about a thousand
// characters. A fault on an opening thread ends that thread alone; the next opening has a
// thread of its own, so one bad link never stops the links that follow.
thread_local bool opening_thread = false;

bool is_fatal(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case 0xC0000409:  // STATUS_STACK_BUFFER_OVERRUN
      return true;
    default:
      return false;
  }
}

// Runs before any frame handler: a smashed stack cannot be unwound to the thread's own.
LONG CALLBACK end_faulted_opening(EXCEPTION_POINTERS* info) {
  if (!opening_thread || !is_fatal(info->ExceptionRecord->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
  ExitThread(1);
}

constexpr DWORD kOpeningStack = 256 * 1024;

DWORD WINAPI run_opening(void* param) {
  const std::unique_ptr<Opening> opening(static_cast<Opening*>(param));
  opening_thread = true;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  ShellExecuteA(nullptr, "open", opening->file.c_str(),
                opening->parameters.empty() ? nullptr : opening->parameters.c_str(), nullptr, SW_SHOWNORMAL);
  CoUninitialize();
  opening_thread = false;
  return 0;
}

void open_with_shell(Opening opening) {
  static std::once_flag handler_added;
  std::call_once(handler_added, [] { AddVectoredExceptionHandler(1, end_faulted_opening); });
  auto* param = new Opening(std::move(opening));
  HANDLE thread = CreateThread(nullptr, kOpeningStack, run_opening, param, 0, nullptr);
  if (!thread) {
    delete param;
    return;
  }
  CloseHandle(thread);
}

}  // namespace

bool shell_open(std::string_view address) {
  std::optional<std::string> openable = openable_address(address);
  if (!openable) return false;
  open_with_shell({std::move(*openable), {}});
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
    open_with_shell({viewer, *parameter});
    return true;
  }
  return shell_open(without_viewer_tag(link));
}

}  // namespace xh
