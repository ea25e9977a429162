#include <windows.h>

#include "text/utf16.h"

namespace xh {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 is the wide text of Windows");

std::u16string toUtf16(std::string_view text, unsigned codePage) {
  if (text.empty()) return {};
  const UINT page = codePage == 0 ? kGbkCodePage : codePage;
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(page, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::u16string wide(static_cast<std::size_t>(needed), u'\0');
  MultiByteToWideChar(page, 0, text.data(), length, reinterpret_cast<wchar_t*>(wide.data()), needed);
  return wide;
}

std::string utf16ToGbk(std::u16string_view utf16) {
  if (utf16.empty()) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(utf16.data());
  const int length = static_cast<int>(utf16.size());
  const int needed = WideCharToMultiByte(kGbkCodePage, 0, wide, length, nullptr, 0, "?", nullptr);
  if (needed <= 0) return {};
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(kGbkCodePage, 0, wide, length, narrow.data(), needed, "?", nullptr);
  return narrow;
}

}  // namespace xh
