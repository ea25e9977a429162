#pragma once
// Narrow text to UTF-16 and back, for the UI and content alike. The program's narrow text is
// GBK, so code page 0 means GBK (936) whatever the system's ANSI code page is. No window
// headers here: one implementation per platform, utf16_win.cpp (the system's converter) and
// utf16_posix.cpp (iconv).
#include <string>
#include <string_view>

namespace xh {

inline constexpr unsigned kGbkCodePage = 936;
inline constexpr unsigned kUtf8CodePage = 65001;

// `text` read in the code page (0 or 936 GBK, 65001 UTF-8, 1252 Western) as UTF-16, every
// character of it including zero characters. Bytes the code page cannot read become U+FFFD on
// POSIX and what the system's converter makes of them on Windows.
std::u16string toUtf16(std::string_view text, unsigned codePage = 0);
// The whole of `utf16` in the code page (0 is GBK); characters the code page lacks become "?"
// and set `*lossy` when it is given (it is never cleared).
std::string fromUtf16(std::u16string_view utf16, unsigned codePage = 0, bool* lossy = nullptr);
// The whole of `utf16` as GBK; characters GBK lacks become "?".
inline std::string utf16ToGbk(std::u16string_view utf16) { return fromUtf16(utf16, kGbkCodePage); }

}  // namespace xh
