#pragma once
// GBK to UTF-16LE, as the bytes GDI+ and windows take for wide text. The program's narrow text
// is always GBK, so code page 0 means GBK here whatever the system's ANSI code page is.
// Built on the shared conversions (text/utf16.h), as bytes.
#include <string>
#include <string_view>

namespace xh {

// The converted text followed by the zero character (two zero bytes), so the empty text gives
// two bytes. code_page 0 is GBK; 65001 is UTF-8.
std::string to_utf16(std::string_view text, unsigned code_page = 0);
// From GBK. With drop_terminator the zero character is left off; the empty text gives no bytes.
std::string gbk_to_utf16(std::string_view text, bool drop_terminator = false);
// UTF-16LE bytes (an odd last byte is ignored, conversion stops at a zero character) to GBK;
// characters GBK lacks become "?".
std::string utf16_to_gbk(std::string_view utf16);

}  // namespace xh
