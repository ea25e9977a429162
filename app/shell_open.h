#pragma once
// Opening outside links: the default browser through the shell, or the sibling viewer
// "vidazi.exe" beside the executable. Only web addresses are ever handed over.
#include <string>
#include <string_view>

namespace xh {

inline constexpr char kSiblingViewerName[] = "vidazi.exe";

// ShellExecute "open" of a web address (GBK) in the form openable_address gives, shown
// normally; false, opening nothing, for any other text. The shell is called on a short thread
// of its own, which a fault inside the shell ends alone: this returns at once.
bool shell_open(std::string_view address);

// The folder of the running executable followed by "\vidazi.exe".
std::string sibling_viewer_path();

// A live channel: the sibling viewer with the link as its one quoted argument when the viewer
// is there, else the browser with the viewer's tag removed. False when nothing was started.
bool open_live_channel(std::string_view link);

}  // namespace xh
