#include <iconv.h>

#include <cerrno>

#include "content/text/encoding.h"

namespace xh {
namespace {

const char* charset_of(unsigned code_page) {
  switch (code_page) {
    case 0:
    case GBK_CODE_PAGE: return "CP936";
    case 65001: return "UTF-8";
    case 1252: return "CP1252";
    default: return nullptr;
  }
}

// Converts with iconv; a byte sequence the source charset cannot read becomes replacement,
// consuming skip_bytes of input, so the conversion always runs to the end.
std::string convert(std::string_view input, const char* from, const char* to,
                    std::string_view replacement, std::size_t skip_bytes) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  char buffer[4096];
  while (in_left > 0) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    const std::size_t result = iconv(cd, &in, &in_left, &dst, &dst_left);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (result != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a character cut off at the end): replace and step over it.
    out.append(replacement);
    const std::size_t step = in_left < skip_bytes ? in_left : skip_bytes;
    in += step;
    in_left -= step;
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string to_utf16(std::string_view text, unsigned code_page) {
  std::string bytes;
  if (const char* charset = charset_of(code_page)) {
    bytes = convert(text, charset, "UTF-16LE", std::string_view("\xFD\xFF", 2), 1);
  }
  bytes.append(2, '\0');
  return bytes;
}

std::string utf16_to_gbk(std::string_view utf16) {
  std::size_t length = 0;
  while (length + 1 < utf16.size() && (utf16[length] != 0 || utf16[length + 1] != 0)) length += 2;
  return convert(utf16.substr(0, length), "UTF-16LE", "CP936", "?", 2);
}

}  // namespace xh
