// The content's byte-string forms of the shared text conversions.
#include "content/text/encoding.h"

#include "text/utf16.h"

namespace xh {

// Writes each UTF-16 unit low byte first, so U+0041 becomes 41 00, then the two zero bytes; two
// bytes per unit plus the terminator are reserved.
std::string to_utf16(std::string_view text, unsigned code_page) {
  const std::u16string wide = toUtf16(text, code_page);
  std::string bytes;
  bytes.reserve(wide.size() * 2 + 2);
  for (char16_t c : wide) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  bytes.append(2, '\0');
  return bytes;
}

// Empty text returns no bytes whatever drop_terminator says; otherwise the two bytes removed are
// the terminator that to_utf16 always adds.
std::string gbk_to_utf16(std::string_view text, bool drop_terminator) {
  if (text.empty()) return {};
  std::string bytes = to_utf16(text, kGbkCodePage);
  if (drop_terminator) bytes.resize(bytes.size() - 2);
  return bytes;
}

std::string utf16_to_gbk(std::string_view utf16) {
  std::u16string wide;
  for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
    const auto c = static_cast<char16_t>(static_cast<unsigned char>(utf16[i]) |
                                         (static_cast<unsigned char>(utf16[i + 1]) << 8));
    if (c == 0) break;
    wide += c;
  }
  return utf16ToGbk(wide);
}

}  // namespace xh
