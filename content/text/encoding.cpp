// Conversions shared by both platforms, built on the platform's to_utf16.
#include "content/text/encoding.h"

namespace xh {

std::string gbk_to_utf16(std::string_view text, bool drop_terminator) {
  if (text.empty()) return {};
  std::string bytes = to_utf16(text, GBK_CODE_PAGE);
  if (drop_terminator) bytes.resize(bytes.size() - 2);
  return bytes;
}

}  // namespace xh
