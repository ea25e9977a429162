/*
 * Runs callables on the UI thread through a hidden message-only window. Posting heap-allocates the
 * callable and passes its pointer in a private message; the window procedure takes ownership, runs
 * it and deletes it. The handle is atomic because any thread reads it.
 */
#include "app/ui_thread.h"

#include <atomic>
#include <memory>

namespace xh {
namespace {

constexpr UINT kRunTask = WM_APP + 0x2A;
constexpr wchar_t kQueueClass[] = L"XingheUiQueue";

std::atomic<HWND> g_queue{nullptr};
DWORD g_ui_thread = 0;

using Task = std::function<void()>;

void drop_waiting_tasks(HWND window) {
  MSG msg;
  while (PeekMessageW(&msg, window, kRunTask, kRunTask, PM_REMOVE)) {
    delete reinterpret_cast<Task*>(msg.lParam);
  }
}

LRESULT CALLBACK queue_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunTask) {
    // The unique_ptr frees the callable after it runs, and an empty callable is freed without
    // running.
    std::unique_ptr<Task> task(reinterpret_cast<Task*>(lparam));
    if (*task) (*task)();
    return 0;
  }
  // Messages still queued hold owned pointers; freeing them here means destroying the window leaks
  // none.
  if (message == WM_DESTROY) drop_waiting_tasks(window);
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

bool start_ui_queue() {
  if (g_queue.load()) return true;
  HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = queue_procedure;
  wc.hInstance = module;
  wc.lpszClassName = kQueueClass;
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, kQueueClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
  if (!window) return false;
  g_ui_thread = GetCurrentThreadId();
  g_queue.store(window);
  return true;
}

void stop_ui_queue() {
  HWND window = g_queue.exchange(nullptr);
  if (window) DestroyWindow(window);
}

bool post_to_ui(std::function<void()> task) {
  HWND window = g_queue.load();
  if (!window) return false;
  auto* owned = new Task(std::move(task));
  // If the post fails, nothing else will ever free the callable, so it is deleted here.
  if (PostMessageW(window, kRunTask, 0, reinterpret_cast<LPARAM>(owned))) return true;
  delete owned;
  return false;
}

bool UiPoster::post(std::function<void()> task) const {
  // Checked where the task runs: the owner ends on the UI thread, so there is no race.
  return post_to_ui([owner = owner_, task = std::move(task)] {
    if (!owner.expired()) task();
  });
}

bool on_ui_thread() { return g_ui_thread != 0 && GetCurrentThreadId() == g_ui_thread; }

}  // namespace xh
