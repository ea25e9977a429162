#include "app/shell_open.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "app/link_check.h"

namespace xh {
namespace {

struct Opening {
  std::string file;
  std::string parameters;
};

// Starting a browser or the viewer can take the shell seconds (under Wine it waits for the new
// process to settle): one thread of its own does it, in the order asked, so the window keeps
// answering meanwhile. The thread lives as long as the process.
class ShellThread {
 public:
  void open(Opening opening) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(opening));
    if (!started_) {
      started_ = true;
      std::thread([this] { run(); }).detach();
    }
    wake_.notify_one();
  }

 private:
  void run() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    for (;;) {
      Opening next;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !pending_.empty(); });
        next = std::move(pending_.front());
        pending_.pop_front();
      }
      ShellExecuteA(nullptr, "open", next.file.c_str(), next.parameters.empty() ? nullptr : next.parameters.c_str(),
                    nullptr, SW_SHOWNORMAL);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Opening> pending_;
  bool started_ = false;
};

void open_with_shell(Opening opening) {
  static ShellThread* thread = new ShellThread;  // never destroyed: its thread outlives statics
  thread->open(std::move(opening));
}

}  // namespace

bool shell_open(std::string_view address) {
  if (!may_open_link(address)) return false;
  open_with_shell({std::string(address), {}});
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
