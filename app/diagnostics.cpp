/*
 * Answers a registered window message with process figures or with deliberate crashes, but only in
 * builds with XH_DIAGNOSTICS; in any other build every message goes unanswered.
 */
#include "app/diagnostics.h"

#include "app/process_counts.h"

#include <stdexcept>

namespace xh {
#ifdef XH_DIAGNOSTICS
namespace {

void writeThroughNull() {
  // Volatile both ways: the compiler can neither see the null nor drop the write.
  volatile int* volatile target = nullptr;
  *target = 1;
}

DWORD WINAPI crashingThread(void* throwInstead) {
  if (throwInstead) throw std::runtime_error("crash request");
  writeThroughNull();
  return 0;
}

// A UI-thread crash faults right here; the other two crash on a new thread, and a non-null
// argument makes that thread throw instead.
LRESULT crash(WPARAM request) {
  if (request == kDiagnosticsCrashUiThread) {
    writeThroughNull();
    return 0;
  }
  void* throwInstead = request == kDiagnosticsCrashUncaughtThrow ? reinterpret_cast<void*>(1) : nullptr;
  if (HANDLE thread = CreateThread(nullptr, 0, crashingThread, throwInstead, 0, nullptr)) CloseHandle(thread);
  return 0;
}

}  // namespace
#endif

UINT diagnostics_message() {
  // The message is registered once, on the first call.
  static const UINT message = RegisterWindowMessageW(kDiagnosticsMessageName);
  return message;
}

std::optional<LRESULT> answer_diagnostics(UINT message, WPARAM figure) {
#ifdef XH_DIAGNOSTICS
  // Registration returns 0 on failure, so a failed registration never matches a message.
  if (message == 0 || message != diagnostics_message()) return std::nullopt;
  switch (figure) {
    case kDiagnosticsGdiObjects: return count_gdi_objects();
    case kDiagnosticsWindows: return count_process_windows();
    // Example: 5,242,880 private bytes are answered as 5120.
    case kDiagnosticsPrivateKiB: return static_cast<LRESULT>(private_bytes() / 1024);
    case kDiagnosticsCrashUiThread:
    case kDiagnosticsCrashWorkerThread:
    case kDiagnosticsCrashUncaughtThrow: return crash(figure);
    // An unknown figure answers −1, which differs from nullopt, meaning the message is not this
    // one.
    default: return -1;
  }
#else
  (void)message;
  (void)figure;
  return std::nullopt;
#endif
}

}  // namespace xh
