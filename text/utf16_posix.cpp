/*
 * Converts text with iconv. toUtf16 and fromUtf16 turn the code page into an iconv charset name
 * and pass UTF-16LE bytes through convert. convert fills a 4096-byte buffer at a time and writes a
 * replacement for any input it cannot read, so the conversion carries on to the end. A code page
 * with no charset name gives an empty string.
 */
#include <iconv.h>

#include <cerrno>

#include "text/utf16.h"

namespace xh {
namespace {

// Both 0 and 936 are GBK; any other unlisted page gives null, which callers turn into an empty
// result.
const char* charsetOf(unsigned codePage) {
  switch (codePage) {
    case 0:
    case kGbkCodePage: return "CP936";
    case kUtf8CodePage: return "UTF-8";
    case 1252: return "CP1252";
    default: return nullptr;
  }
}

// Converts with iconv; a byte sequence the source charset cannot read becomes `replacement`,
// consuming `skipBytes` of input, so the conversion always runs to the end.
std::string convert(std::string_view input, const char* from, const char* to, std::string_view replacement,
                    std::size_t skipBytes, bool* replaced = nullptr) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  // If the charset pair cannot be opened, the result is empty, the same as an unknown page.
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t result = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    // iconv moves `in` and `dst` forward even when it stops with an error, so the output made
    // before the stop is kept.
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (result != static_cast<std::size_t>(-1)) continue;
    // E2BIG only means the buffer was full; it was emptied just above, so the loop goes round
    // again.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a character cut off at the end): replace and step over it.
    out.append(replacement);
    if (replaced) *replaced = true;
    // The step is limited to what is left, so `inLeft` cannot wrap below zero.
    const std::size_t step = inLeft < skipBytes ? inLeft : skipBytes;
    in += step;
    inLeft -= step;
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::u16string toUtf16(std::string_view text, unsigned codePage) {
  const char* charset = charsetOf(codePage);
  if (!charset || text.empty()) return {};
  // These two bytes are U+FFFD written low byte first. Each unreadable byte is skipped one at a
  // time.
  const std::string bytes = convert(text, charset, "UTF-16LE", std::string_view("\xFD\xFF", 2), 1);
  std::u16string wide(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i) {
    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return wide;
}

std::string fromUtf16(std::u16string_view utf16, unsigned codePage, bool* lossy) {
  const char* charset = charsetOf(codePage);
  if (!charset) {
    // An unknown page counts as lossy only when there was text to lose.
    if (lossy && !utf16.empty()) *lossy = true;
    return {};
  }
  std::string bytes;
  bytes.reserve(utf16.size() * 2);
  // Each unit is written low byte first, to match the UTF-16LE name given to iconv.
  for (char16_t c : utf16) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return convert(bytes, "UTF-16LE", charset, "?", 2, lossy);
}

}  // namespace xh
