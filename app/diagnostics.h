#pragma once
// Counts a soak or resource run reads from the running program: the registered message
// "XingheDiagnostics" sent to the main window answers one figure; posted with one of the crash
// requests it makes the program crash on purpose, for the crash-report tests. Answered only in
// builds made with the XH_DIAGNOSTICS setting; elsewhere the message goes unanswered like any
// other.
#include <windows.h>

#include <optional>

namespace xh {

inline constexpr wchar_t kDiagnosticsMessageName[] = L"XingheDiagnostics";

enum DiagnosticsFigure : WPARAM {
  kDiagnosticsGdiObjects = 1,
  kDiagnosticsWindows = 2,
  kDiagnosticsPrivateKiB = 3,
  // Crash requests: an access violation on the UI thread, one on a new thread, and a C++
  // exception nobody catches on a new thread.
  kDiagnosticsCrashUiThread = 4,
  kDiagnosticsCrashWorkerThread = 5,
  kDiagnosticsCrashUncaughtThrow = 6,
};

UINT diagnostics_message();
// The answer when `message` asks for a figure, else nothing.
std::optional<LRESULT> answer_diagnostics(UINT message, WPARAM figure);

}  // namespace xh
