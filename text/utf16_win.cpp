/*
 * Converts text with the Windows converter functions, in two calls each: the first asks for the
 * length, and the second converts into a buffer of exactly that size. Code page 0 becomes 936
 * before either call.
 */
#include <windows.h>

#include "text/utf16.h"

namespace xh {

// The equal size lets char16_t buffers be passed where the system functions take wchar_t pointers.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 is the wide text of Windows");

namespace {

// The converter refuses a replacement character, and a report of one, for these code pages
// (UTF-7, UTF-8, GB18030, the ISO-2022 and ISCII families, symbol).
bool takesReplacement(UINT page) {
  // For these pages fromUtf16 passes null for both the default character and the flag, so no
  // replacement ever sets `lossy` there.
  const bool refused = page == 65000 || page == kUtf8CodePage || page == 54936 || page == 42 ||
                       (page >= 50220 && page <= 50229) || (page >= 57002 && page <= 57011);
  return !refused;
}

}  // namespace

std::u16string toUtf16(std::string_view text, unsigned codePage) {
  if (text.empty()) return {};
  const UINT page = codePage == 0 ? kGbkCodePage : codePage;
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(page, 0, text.data(), length, nullptr, 0);
  // Zero or less means the conversion failed, and the result is then an empty string.
  if (needed <= 0) return {};
  std::u16string wide(static_cast<std::size_t>(needed), u'\0');
  MultiByteToWideChar(page, 0, text.data(), length, reinterpret_cast<wchar_t*>(wide.data()), needed);
  return wide;
}

std::string fromUtf16(std::u16string_view utf16, unsigned codePage, bool* lossy) {
  if (utf16.empty()) return {};
  const UINT page = codePage == 0 ? kGbkCodePage : codePage;
  const bool replaces = takesReplacement(page);
  const char* replacement = replaces ? "?" : nullptr;
  BOOL replaced = FALSE;
  BOOL* usedReplacement = replaces ? &replaced : nullptr;
  const auto* wide = reinterpret_cast<const wchar_t*>(utf16.data());
  const int length = static_cast<int>(utf16.size());
  const int needed = WideCharToMultiByte(page, 0, wide, length, nullptr, 0, replacement, usedReplacement);
  // A failed conversion of non-empty text is reported as lossy.
  if (needed <= 0) {
    if (lossy) *lossy = true;
    return {};
  }
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(page, 0, wide, length, narrow.data(), needed, replacement, usedReplacement);
  // `replaced` can only turn true when its address was passed, so refused pages never reach this.
  if (lossy && replaced) *lossy = true;
  return narrow;
}

}  // namespace xh
