// What a screen reader reads of the program, printed: the main window's tree on each page
// (with sample content), the main menu, its skin submenu and the about dialog, one indented
// line a node. With XH_READER_TREES set to a folder (e.g. 'Z:\tmp\trees') each tree is also
// written there as a UTF-8 file. Run by hand: scripts/wine-run build/win/xh_reader_tree_demo.exe
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "support/accessible_walk.h"
#include "support/reader_pages.h"
#include "support/ui_driver.h"
#include "text/utf16.h"

namespace xh {
namespace {

void print(const char* what, const test::ReadNode& tree) {
  const std::u16string wide = toUtf16(test::describeTree(tree));
  const std::string utf8 = fromUtf16(wide, kUtf8CodePage);
  std::printf("== %s ==\n%s\n", what, utf8.c_str());
  const char* folder = std::getenv("XH_READER_TREES");
  if (!folder) return;
  const std::string path = std::string(folder) + "\\" + what + ".txt";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(utf8.data(), 1, utf8.size(), f);
    std::fclose(f);
  }
}

TEST(ReaderTrees, EveryPageTheMenusAndTheAboutDialog) {
  MainWindow w;
  compose_main_window(w, create_main_window(), {"xh-demo-reader-tree"});
  test::UiDriver ui(w.window);
  ui.pumpFor(300);
  test::fillPagesWithSamples(w);
  print("home", test::readPage(w, ui, Page::kHome));
  print("live", test::readPage(w, ui, Page::kLive));
  print("activity", test::readPage(w, ui, Page::kActivity));
  test::readPage(w, ui, Page::kHome);
  const test::MenuTrees menus = test::readMainMenus(w, ui);
  print("main_menu", menus.main);
  print("skin_menu", menus.skins);
  print("about", test::readAboutDialog(w, ui));
}

}  // namespace
}  // namespace xh
