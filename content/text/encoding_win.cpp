/*
 * Windows forms of to_utf16 and utf16_to_gbk, built on MultiByteToWideChar and
 * WideCharToMultiByte. Each is called twice: once to learn the needed length, then to fill a
 * buffer of that size. A failed or empty conversion gives no characters, so to_utf16 still returns
 * the two-byte terminator.
 */
#include <windows.h>

#include "content/text/encoding.h"

namespace xh {
namespace {

// Code page 0 is replaced by GBK's, never by the system's ANSI page.
UINT effective_code_page(unsigned code_page) { return code_page == 0 ? GBK_CODE_PAGE : code_page; }

std::string append_terminator(std::wstring wide) {
  // On Windows wchar_t is two bytes, little-endian, so its bytes are already UTF-16LE.
  std::string bytes(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
  bytes.append(2, '\0');
  return bytes;
}

std::wstring widen_with(std::string_view text, UINT code_page) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(code_page, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), length, wide.data(), needed);
  return wide;
}

}  // namespace

std::string to_utf16(std::string_view text, unsigned code_page) {
  return append_terminator(widen_with(text, effective_code_page(code_page)));
}

std::string utf16_to_gbk(std::string_view utf16) {
  std::wstring wide;
  for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
    const wchar_t c = static_cast<wchar_t>(static_cast<unsigned char>(utf16[i]) |
                                           (static_cast<unsigned char>(utf16[i + 1]) << 8));
    if (c == 0) break;
    wide += c;
  }
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  const int needed = WideCharToMultiByte(GBK_CODE_PAGE, 0, wide.data(), length, nullptr, 0, "?", nullptr);
  if (needed <= 0) return {};
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(GBK_CODE_PAGE, 0, wide.data(), length, narrow.data(), needed, "?", nullptr);
  return narrow;
}

}  // namespace xh
