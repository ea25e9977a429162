// The real xinghe.exe driven by keys alone, posted to its windows as the keyboard would send
// them: every page's content opened from the keys, the main menu (skin change, about dialog)
// from Alt and F10. What it opens lands in the recorder (tests/support/program_session.h);
// each step leaves a screenshot in build/win/screens ("keys-*").
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/program_session.h"

namespace xh {
namespace {

using namespace test;
using Session = ProgramSession;

std::string browser(const std::string& address) { return "browser.exe\t\"" + address + "\""; }

#define START_SESSION(s)                                                     \
  ASSERT_TRUE((s).serverStarted()) << "content server on the program's port"; \
  ASSERT_TRUE((s).start()) << "the program's window did not show";          \
  ASSERT_TRUE((s).composed()) << "the program's window carries no host"

constexpr int kKeyPauseMs = 250;
constexpr RECT kWholeWindow{0, 0, 742, 547};

void key(HWND window, WPARAM vk) {
  PostMessageW(window, WM_KEYDOWN, vk, 1);
  PostMessageW(window, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
  Sleep(kKeyPauseMs);
}

void keys(HWND window, std::initializer_list<WPARAM> list) {
  for (WPARAM vk : list) key(window, vk);
}

// A key Windows sends as a system key: F10, or Alt pressed and released alone.
void systemKey(HWND window, WPARAM vk) {
  const LPARAM altDown = vk == VK_MENU ? static_cast<LPARAM>(0x20000001) : 1;
  PostMessageW(window, WM_SYSKEYDOWN, vk, altDown);
  PostMessageW(window, WM_SYSKEYUP, vk, static_cast<LPARAM>(0xC0000001u));
  Sleep(kKeyPauseMs);
}

// The program's visible top-level windows with this title or class.
std::vector<HWND> program_windows(DWORD process, const wchar_t* className, const wchar_t* title) {
  std::vector<HWND> found;
  for (HWND w = FindWindowExW(nullptr, nullptr, className, title); w; w = FindWindowExW(nullptr, w, className, title)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == process && IsWindowVisible(w)) found.push_back(w);
  }
  return found;
}

std::vector<HWND> menu_windows(const Session& s) { return program_windows(s.process(), nullptr, L"Ri_RuduroVU_Menu"); }

void save_screen(const std::wstring& name) {
  const DibSurface shot = screenShot({0, 0, 1000, 720});
  if (!shot.pixels()) return;
  const DibSurface picture = opaqueCopy(shot.pixels(), 1000, 720);
  CreateDirectoryW((build_folder() + L"\\screens").c_str(), nullptr);
  savePng(picture.pixelBitmap(), build_folder() + L"\\screens\\keys-" + name + L".png");
}

// Enter, again and again, until the recorder hears of something: the content arrives a few
// seconds after the page is first shown.
bool enter_until_opened(Session& s, std::size_t before, int timeout_ms = 40000) {
  return eventually(
      [&] {
        key(s.window(), VK_RETURN);
        return s.opened().size() > before;
      },
      timeout_ms, 700);
}

struct ViewerCase {
  const char* name;
  bool with_viewer;
};

class ProgramKeys : public testing::TestWithParam<ViewerCase> {};

// Home: Tab over the three enabled tabs and the banner to the announcements, Enter opens the
// first. Live: Down on the tab strip shows the live page, Tab reaches the grid, Enter opens the
// first card. Activity: Down on the strip, Tab to the list, Enter opens the first activity,
// Down and Enter show the second one's notice box.
TEST_P(ProgramKeys, EveryPageOpensItsFirstItemFromTheKeys) {
  // Taken first, from a program of its own: only one may run at a time.
  const Capture& overlay = overlay_reference();
  ASSERT_FALSE(overlay.pixels.empty());
  Session s("none", "--showcase", GetParam().with_viewer);
  START_SESSION(s);
  const HWND w = s.window();
  const bool viewer = GetParam().with_viewer;

  key(w, VK_TAB);  // the home tab
  save_screen(L"strip");
  keys(w, {VK_TAB, VK_TAB, VK_TAB});  // the live and activity tabs, the banner
  save_screen(L"banner");
  key(w, VK_TAB);  // the announcements
  ASSERT_TRUE(enter_until_opened(s, 0, 20000));
  save_screen(L"home");
  Sleep(1500);  // openings still on their way from the Enters of the wait
  std::vector<std::string> opened = s.opened();
  for (const std::string& line : opened) EXPECT_EQ(line, browser(s.base() + "/web/notice/001.shtml"));
  // Tab on to the news list: its first row.
  key(w, VK_TAB);
  ASSERT_TRUE(enter_until_opened(s, opened.size(), 10000));
  Sleep(1500);
  EXPECT_EQ(s.opened().back(), browser(s.base() + "/web/news/001.shtml"));

  // Shift+Tab needs the key state of the program's thread: walk forwards round to the strip.
  // From the news list: hero strip, menu, minimise, close, then the first tab.
  key(w, VK_TAB);
  save_screen(L"heroes");
  key(w, VK_TAB);
  save_screen(L"title");
  keys(w, {VK_TAB, VK_TAB, VK_TAB});
  key(w, VK_DOWN);  // the live tab, as its click
  // The grid shows (and takes Tab) once the search is over and the overlay gone.
  ASSERT_TRUE(eventually([&] { return !(s.grab(kOverlayPicture) == overlay); }, 40000, 500));
  key(w, VK_TAB);  // the activity tab
  key(w, VK_TAB);  // the grid
  opened = s.opened();
  ASSERT_TRUE(enter_until_opened(s, opened.size()));
  save_screen(L"live");
  Sleep(2500);
  const std::string card = s.opened()[opened.size()];
  for (std::size_t i = opened.size(); i < s.opened().size(); ++i) EXPECT_EQ(s.opened()[i], card);
  if (viewer) {
    EXPECT_EQ(card.rfind("vidazi.exe\t\"http", 0), 0u) << card;
    EXPECT_NE(card.find("?ptag=gouzai\""), std::string::npos) << card;
  } else {
    EXPECT_EQ(card.rfind("browser.exe\t\"http", 0), 0u) << card;
    EXPECT_EQ(card.find("ptag"), std::string::npos) << card;
  }
  // The status line shows the current card as its click does; moving on shows the next.
  const Capture one = s.grab(kStatusLine);
  key(w, VK_RIGHT);
  Sleep(600);
  EXPECT_FALSE(s.grab(kStatusLine) == one) << "the second card's details";

  // From the grid: menu, minimise, close, the home tab, the live tab; Down to the activity tab.
  keys(w, {VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_DOWN});
  key(w, VK_TAB);  // the activity list (the other pages' content is hidden)
  opened = s.opened();
  ASSERT_TRUE(enter_until_opened(s, opened.size(), 20000));
  Sleep(2500);
  for (std::size_t i = opened.size(); i < s.opened().size(); ++i) {
    EXPECT_EQ(s.opened()[i], browser(s.base() + "/act/1.html"));
  }
  // Row 2 carries a notice: its box, nothing opened.
  opened = s.opened();
  key(w, VK_DOWN);
  save_screen(L"activity");
  key(w, VK_RETURN);
  HWND box = nullptr;
  ASSERT_TRUE(eventually([&] { return (box = program_dialog(s.process(), L"zu")) != nullptr; }, 5000));
  EXPECT_EQ(dialog_text(box).rfind(L"活动说明", 0), 0u);
  save_screen(L"notice");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(eventually([&] { return program_dialog(s.process(), L"zu") == nullptr; }, 5000));
  EXPECT_EQ(s.opened().size(), opened.size());
  EXPECT_TRUE(s.answering());
}

INSTANTIATE_TEST_SUITE_P(Viewer, ProgramKeys,
                         testing::Values(ViewerCase{"Browser", false}, ViewerCase{"SiblingViewer", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// F10 opens the main menu on its first enabled item; Right opens the skins on theirs; Down,
// Down, Enter choose the third skin. Alt opens it again; Up reaches "about", Enter opens the
// dialog; Escape closes it and the main window takes input again.
TEST(ProgramKeysMenu, SkinChangeAndAboutDialogFromTheKeys) {
  Session s("none", "--showcase", false);
  START_SESSION(s);
  const HWND w = s.window();
  Sleep(1500);
  const Capture before = s.grab(kWholeWindow);

  systemKey(w, VK_F10);
  ASSERT_TRUE(eventually([&] { return menu_windows(s).size() == 1; }, 5000)) << "F10 opens the main menu";
  const HWND root = menu_windows(s).front();
  Sleep(400);  // the open animation
  key(root, VK_RIGHT);
  ASSERT_TRUE(eventually([&] { return menu_windows(s).size() == 2; }, 5000)) << "Right opens the skins";
  HWND skins = nullptr;
  for (HWND m : menu_windows(s)) {
    if (m != root) skins = m;
  }
  Sleep(400);
  keys(skins, {VK_DOWN, VK_DOWN});
  save_screen(L"menu");
  key(skins, VK_RETURN);
  ASSERT_TRUE(eventually([&] { return menu_windows(s).empty(); }, 5000)) << "the command closes the cascade";
  Sleep(800);  // the cross-fade
  const Capture after = s.grab(kWholeWindow);
  EXPECT_FALSE(after == before) << "the skin changed";
  save_screen(L"skin");

  systemKey(w, VK_MENU);
  ASSERT_TRUE(eventually([&] { return menu_windows(s).size() == 1; }, 5000)) << "Alt opens the main menu";
  Sleep(400);
  key(menu_windows(s).front(), VK_UP);  // from the first enabled item up to the last: about
  key(menu_windows(s).front(), VK_RETURN);
  HWND about = nullptr;
  ASSERT_TRUE(eventually(
      [&] {
        const std::vector<HWND> found = program_windows(s.process(), L"DAVE", nullptr);
        about = found.empty() ? nullptr : found.front();
        return about != nullptr;
      },
      5000))
      << "the about dialog opened";
  Sleep(800);  // its open animation
  EXPECT_FALSE(IsWindowEnabled(w));
  save_screen(L"about");
  key(about, VK_ESCAPE);
  EXPECT_TRUE(eventually([&] { return program_windows(s.process(), L"DAVE", nullptr).empty(); }, 5000))
      << "Escape closes it";
  EXPECT_TRUE(IsWindowEnabled(w));
  // Escape closes the menu again.
  systemKey(w, VK_F10);
  ASSERT_TRUE(eventually([&] { return menu_windows(s).size() == 1; }, 5000));
  key(menu_windows(s).front(), VK_ESCAPE);
  EXPECT_TRUE(eventually([&] { return menu_windows(s).empty(); }, 5000)) << "Escape closes the menu";
  EXPECT_TRUE(s.answering());
}

}  // namespace
}  // namespace xh
