// Stands in for the browser (registered as the prefix's http and https handler) and for the
// sibling viewer (copied as vidazi.exe): appends "<its own file name>\t<its arguments>" to
// opened.log beside itself, so that a test sees exactly what the program asked to open.
#include <windows.h>

#include <string>

namespace {

std::wstring arguments_of(const wchar_t* command_line) {
  const wchar_t* p = command_line;
  if (*p == L'"') {
    ++p;
    while (*p && *p != L'"') ++p;
    if (*p) ++p;
  } else {
    while (*p && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

std::string utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self);
  const std::size_t slash = path.find_last_of(L"\\/");
  const std::wstring folder = path.substr(0, slash);
  const std::wstring name = path.substr(slash + 1);
  const std::string line = utf8(name) + "\t" + utf8(arguments_of(GetCommandLineW())) + "\n";
  // Several openings may race; the append is retried while another writer holds the file.
  for (int attempt = 0; attempt < 50; ++attempt) {
    HANDLE log = CreateFileW((folder + L"\\opened.log").c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
      CloseHandle(log);
      break;
    }
    Sleep(20);
  }
  return 0;
}
