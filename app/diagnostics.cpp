#include "app/diagnostics.h"

#include "app/process_counts.h"

namespace xh {

UINT diagnostics_message() {
  static const UINT message = RegisterWindowMessageW(kDiagnosticsMessageName);
  return message;
}

std::optional<LRESULT> answer_diagnostics(UINT message, WPARAM figure) {
#ifdef XH_DIAGNOSTICS
  if (message == 0 || message != diagnostics_message()) return std::nullopt;
  switch (figure) {
    case kDiagnosticsGdiObjects: return count_gdi_objects();
    case kDiagnosticsWindows: return count_process_windows();
    case kDiagnosticsPrivateKiB: return static_cast<LRESULT>(private_bytes() / 1024);
    default: return -1;
  }
#else
  (void)message;
  (void)figure;
  return std::nullopt;
#endif
}

}  // namespace xh
