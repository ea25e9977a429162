/*
 * Drives real popup menu windows over a test owner window. It checks their size and screen place,
 * submenu opening and closing, commands and routines, keyboard navigation, disabled items, painted
 * pixels and the owner's timers. Each test queues steps in a MenuScript and then opens the menu
 * with openAtCursor. The steps run while the menu is open, and the test checks afterwards that
 * every step was reached. The fixture's message hook collects each WM_COMMAND the owner receives,
 * so commands can be compared once the menu has closed.
 */
#include "ui/controls/popup_menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/menu_script.h"
#include "support/ui_driver.h"
#include "ui/controls/menu_item_control.h"
#include "ui/primitives/drawing.h"
#include "ui/primitives/engine.h"
#include "ui/host/host_window.h"

namespace xh {
namespace {

using test::MenuScript;
using test::TestWindow;

constexpr RgbValue kOwnerColour = rgb(40, 60, 120);

// The width a text takes in the font the items are drawn with.
int drawnTextWidth(const std::wstring& text) {
  // A 1x1 surface is enough because only the measured bounds are used. The 10000-wide layout box
  // and the no-wrap flag keep the text on one line, and the width is rounded up to whole pixels.
  BitmapPtr surface = createSurface(1, 1);
  GraphicsPtr g = graphicsFor(surface.get());
  TextFormat format;
  format.create(Gdiplus::StringFormatFlagsNoWrap);
  RectF bounds{};
  measureText(g.get(), text, engine().defaultFont.get(), rectF(0, 0, 10000, 100), format.nativeFormat(), &bounds);
  return static_cast<int>(std::ceil(bounds.width));
}

RECT windowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

WorkArea workArea() {
  RECT r{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  // RECT holds right and bottom edges, while WorkArea takes an origin plus width and height, so
  // the edges are turned into sizes here.
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

class MenuFixture : public ::testing::Test {
 protected:
  MenuFixture() {
    // Records the wparam of every WM_COMMAND reaching the owner, in order of arrival. The hook
    // gives back -1 for every message, WM_COMMAND included.
    owner.host().setMessageHook([this](HWND, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
      if (message == WM_COMMAND) commands.push_back(static_cast<int>(wparam));
      return -1;
    });
  }

  void openAtCursor(PopupMenu& menu, int x, int y) {
    // The cursor is moved first because the root menu opens at the cursor. The tests read their
    // script right after popupAt returns, so each script has to end with the menu closed.
    SetCursorPos(x, y);
    menu.popupAt(owner.hwnd());
  }

  // Where the menu opened at the cursor (x, y) was on the screen; it is closed again.
  RECT shownAt(PopupMenu& menu, int x, int y) {
    // Waits until the menu has a window, records its screen rectangle and posts WM_CLOSE so
    // popupAt returns. The rectangle stays all zero if the script never got that far.
    RECT shown{};
    MenuScript script;
    script.waitFor([&] { return menu.window() != nullptr; });
    script.then([&] {
      shown = windowRect(menu.window());
      PostMessageW(menu.window(), WM_CLOSE, 0, 0);
    });
    openAtCursor(menu, x, y);
    EXPECT_TRUE(script.finished()) << "steps done: " << script.stepsDone();
    return shown;
  }

  TestWindow owner{TestWindow::plainHost(kOwnerColour), {}};
  std::vector<int> commands;
};

// --- Size and place --------------------------------------------------------------------------

TEST_F(MenuFixture, SizedFromTheWidestTextWithRoomForTheSubmenuArrow) {
  PopupMenu sub;
  sub.addCommand("x", 1);
  PopupMenu menu;
  menu.addCommand("打开", 1);
  menu.addSubmenu("更换皮肤 and a longer text", sub);
  menu.addCommand("关于", 2);
  const int widest = drawnTextWidth(L"更换皮肤 and a longer text");
  const RECT shown = shownAt(menu, 100, 100);
  // The width is the widest text plus 50 padding plus 15 for the submenu arrow. The height is 22
  // per item plus 16.
  EXPECT_EQ(widest + 50 + 15, shown.right - shown.left);
  EXPECT_EQ(3 * 22 + 16, shown.bottom - shown.top);
}

TEST_F(MenuFixture, ThreeItemsAndASeparatorAre85High) {
  PopupMenu menu;
  menu.addCommand("a", 1);
  menu.addCommand("b", 2);
  menu.addSeparator();
  menu.addCommand("c", 3);
  // The minimum width of 30 is raised to 50 and replaces the text width, so the menu is exactly 50
  // wide. Its height is 3*22+3+16=85.
  menu.setMinWidth(30);
  const RECT shown = shownAt(menu, 100, 100);
  EXPECT_EQ(85, shown.bottom - shown.top);
  EXPECT_EQ(50, shown.right - shown.left);
}

TEST_F(MenuFixture, RootMenuNearTheEdgesOpensLeftOfAndAboveTheCursor) {
  const WorkArea work = workArea();
  PopupMenu menu;
  menu.addCommand("one", 1);
  menu.addCommand("two", 2);
  // measure gives the size the menu will be shown at, so the expected places follow from it on
  // whatever work area the machine has.
  const MenuSize size = menu.measure();
  struct Case {
    const char* name;
    int x, y;
    int expectX, expectY;
  };
  // Points 20 px left of the right edge and 10 px above the bottom leave too little room for the
  // menu. It therefore opens leftwards (x less the width) and upwards (y less the height, plus the
  // 5-px overlap).
  const int right = work.left + work.width - 20, bottom = work.top + work.height - 10;
  const Case cases[] = {
      {"room", 200, 200, 200, 200},
      {"right edge", right, 200, right - size.width, 200},
      {"bottom edge", 200, bottom, 200, bottom - size.height + 5},
  };
  for (const Case& c : cases) {
    const RECT shown = shownAt(menu, c.x, c.y);
    EXPECT_EQ(c.expectX, shown.left) << c.name;
    EXPECT_EQ(c.expectY, shown.top) << c.name;
  }
}

// --- Submenus, Escape, clicking outside ------------------------------------------------------

TEST_F(MenuFixture, SubmenuOpensAfterHoverAndEscapeClosesOnlyIt) {
  PopupMenu skins;
  skins.addCommand("至尊宝紫霞", 11, kMenuItemChecked);
  skins.addCommand("other", 12);
  PopupMenu menu;
  menu.addCommand("first", 1);
  menu.addSubmenu("skins", skins);
  DWORD hoveredAt = 0, openedAt = 0;
  bool rootAliveAfterEscape = false;
  HWND subWindow = nullptr;
  MenuScript script;
  script.waitFor([&] { return test::menuShown(menu.window()); });
  script.then([&] {
    // The time is taken when the pointer goes onto the submenu item, so the delay until the
    // submenu shows can be checked to be at least 450 ms.
    hoveredAt = GetTickCount();
    test::hoverMenuItem(menu.window(), 2);
  });
  script.waitFor([&] { return test::menuShown(skins.window()); });
  script.then([&] {
    openedAt = GetTickCount();
    subWindow = skins.window();
    // The item that opened the submenu keeps its highlight.
    test::hoverMenuItem(subWindow, 1);
    // Escape posted to the submenu must close only the submenu. The root is checked once the
    // submenu window is gone and is then closed with a second Escape.
    PostMessageW(subWindow, WM_KEYDOWN, VK_ESCAPE, 1);
  });
  script.waitFor([&] { return !IsWindow(subWindow); });
  script.then([&] {
    rootAliveAfterEscape = IsWindow(menu.window()) && IsWindowVisible(menu.window());
    PostMessageW(menu.window(), WM_KEYDOWN, VK_ESCAPE, 1);
  });
  openAtCursor(menu, 300, 300);
  ASSERT_TRUE(script.finished()) << "steps done: " << script.stepsDone();
  EXPECT_GE(openedAt - hoveredAt, 450u);
  EXPECT_TRUE(rootAliveAfterEscape);
  EXPECT_TRUE(commands.empty());
}

// The submenu is the active window once shown; painting its hovered item must not cost it the
// activation (under Wine a window that turns "managed" on activation is mapped anew and loses
// it, which closed the cascade before a real click could reach the item).
TEST_F(MenuFixture, CascadeStaysOpenWhileThePointerWorksInTheSubmenu) {
  PopupMenu skins;
  skins.addCommand("one", 11);
  skins.addCommand("two", 12);
  PopupMenu menu;
  menu.addCommand("first", 1);
  menu.addSubmenu("skins", skins);
  HWND rootWindow = nullptr, subWindow = nullptr;
  DWORD settleUntil = 0;
  bool bothOpen = false;
  MenuScript script;
  script.waitFor([&] { return test::menuShown(menu.window()); });
  script.then([&] {
    rootWindow = menu.window();
    test::hoverMenuItem(rootWindow, 2);
  });
  script.waitFor([&] { return test::menuShown(skins.window()); });
  script.then([&] {
    subWindow = skins.window();
    test::hoverMenuItem(subWindow, 1);
  });
  // Waits until the submenu holds the foreground. The check for a dead window keeps the script
  // from waiting forever if the cascade has already closed.
  script.waitFor([&] { return GetForegroundWindow() == subWindow || !IsWindow(subWindow); });
  script.then([&] {
    test::hoverMenuItem(subWindow, 2);
    // Gives the cascade 1.5 s to close on its own after the hover repaint, before both windows are
    // checked.
    settleUntil = GetTickCount() + 1500;
  });
  script.waitFor([&] { return GetTickCount() >= settleUntil || !IsWindow(rootWindow); });
  script.then([&] {
    bothOpen = IsWindow(rootWindow) && IsWindowVisible(rootWindow) && IsWindow(subWindow) &&
               IsWindowVisible(subWindow);
    // Clicking only when both menus are open means a closed cascade sends no command, so the
    // command check fails in that case as well.
    if (bothOpen) test::clickMenuItem(subWindow, 2);
  });
  openAtCursor(menu, 220, 220);
  ASSERT_TRUE(script.finished()) << "steps done: " << script.stepsDone();
  EXPECT_TRUE(bothOpen) << "the cascade closed while the pointer was in the submenu";
  EXPECT_EQ(std::vector<int>{12}, commands);
}

TEST_F(MenuFixture, ActivatingAWindowOutsideTheMenusClosesTheWholeCascade) {
  PopupMenu sub;
  sub.addCommand("inner", 5);
  PopupMenu menu;
  menu.addSubmenu("open", sub);
  HWND subWindow = nullptr, rootWindow = nullptr;
  MenuScript script;
  script.waitFor([&] { return test::menuShown(menu.window()); });
  script.then([&] {
    rootWindow = menu.window();
    test::clickMenuItem(rootWindow, 1);  // a click opens the submenu at once
  });
  script.waitFor([&] { return test::menuShown(sub.window()); });
  script.then([&] {
    subWindow = sub.window();
    // Making the owner the foreground window activates a window outside the menus. Both menu
    // windows must then be destroyed and no command sent.
    SetForegroundWindow(owner.hwnd());
  });
  openAtCursor(menu, 200, 200);
  EXPECT_TRUE(script.finished()) << "steps done: " << script.stepsDone();
  EXPECT_FALSE(IsWindow(subWindow));
  EXPECT_FALSE(IsWindow(rootWindow));
  EXPECT_TRUE(commands.empty());
}

// --- Commands --------------------------------------------------------------------------------

TEST_F(MenuFixture, CommandsSendWmCommandOrCallTheirRoutine) {
  int called = 0;
  PopupMenu sub;
  sub.addCommand("send", 42);
  PopupMenu menu;
  menu.addRoutine("call", [&] { ++called; });
  menu.addSubmenu("more", sub);
  HWND rootWindow = nullptr;
  // The same menu is opened twice. Round 0 clicks the routine item, and round 1 goes through the
  // submenu and clicks its command, so one routine call and one WM_COMMAND of 42 are expected in
  // all.
  for (int round = 0; round < 2; ++round) {
    MenuScript script;
    script.waitFor([&] { return test::menuShown(menu.window()); });
    if (round == 0) {
      script.then([&] { test::clickMenuItem(menu.window(), 1); });
    } else {
      script.then([&] {
        rootWindow = menu.window();
        test::clickMenuItem(rootWindow, 2);
      });
      script.waitFor([&] { return test::menuShown(sub.window()); });
      script.then([&] { test::clickMenuItem(sub.window(), 1); });
    }
    openAtCursor(menu, 200, 200);
    EXPECT_TRUE(script.finished()) << round << " steps done: " << script.stepsDone();
  }
  EXPECT_EQ(1, called);
  EXPECT_EQ(std::vector<int>{42}, commands);
  // rootWindow is set in round 1, so this shows that the root window is destroyed after a submenu
  // command runs.
  EXPECT_FALSE(IsWindow(rootWindow));
}

TEST_F(MenuFixture, MnemonicKeyRunsItsItem) {
  // textEditMenu returns a shared menu of five items. The key 'P' must run the item whose command
  // reaches the owner as 86.
  PopupMenu& edit = textEditMenu();
  ASSERT_EQ(5, edit.itemCount());
  MenuScript script;
  script.waitFor([&] { return test::menuShown(edit.window()); });
  script.then([&] { PostMessageW(edit.window(), WM_KEYDOWN, 'P', 1); });
  openAtCursor(edit, 200, 200);
  EXPECT_TRUE(script.finished()) << "steps done: " << script.stepsDone();
  EXPECT_EQ(std::vector<int>{86}, commands);
}

// The item the keys have highlighted in a menu window (1-based, separators counted), 0 none.
int highlightedItem(HWND menuWindow) {
  // The highlight is the item that holds keyboard focus in the menu's host. Items are walked from
  // 1 until test::menuItem gives null. The result is 0 when nothing has focus or the focus is not
  // one of the items.
  HostWindow* host = HostWindow::fromWindow(menuWindow);
  if (!host || host->input().keyboardFocus() == nullptr) return 0;
  for (int i = 1; MenuItemControl* item = test::menuItem(menuWindow, i); ++i) {
    if (item == host->input().keyboardFocus()) return i;
  }
  return 0;
}

void typeKeys(HWND window, std::initializer_list<WPARAM> keys) {
  // The lParam of 1 is a repeat count of one.
  for (WPARAM key : keys) PostMessageW(window, WM_KEYDOWN, key, 1);
}

TEST_F(MenuFixture, ArrowsMoveOverTheEnabledItemsAndEnterRunsTheHighlightedOne) {
  struct Case {
    const char* name;
    std::vector<WPARAM> keys;
    int highlighted;  // before Enter
    std::vector<std::string> ran;
  };
  // Items: 1 disabled, 2 separator, 3 "a", 4 "b", 5 separator, 6 "c".
  const Case cases[] = {
      {"down from nothing: the first enabled", {VK_DOWN}, 3, {"a"}},
      {"up from nothing: the last", {VK_UP}, 6, {"c"}},
      {"over the separator", {VK_DOWN, VK_DOWN, VK_DOWN}, 6, {"c"}},
      {"wrapping down", {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, 3, {"a"}},
      {"wrapping up past the disabled", {VK_DOWN, VK_UP}, 6, {"c"}},
      {"end then home", {VK_END, VK_HOME}, 3, {"a"}},
      {"end", {VK_END}, 6, {"c"}},
  };
  // Down from nothing skips the disabled item 1 and separator 2 and lands on 3. Down then Up wraps
  // from 3 past 2 and 1 to item 6, and four Downs go 3, 4, 6 and wrap to 3. A fresh menu per case
  // makes each start with nothing highlighted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> ran;
    PopupMenu menu;
    menu.addRoutine("off", [&] { ran.push_back("off"); }, kMenuItemDisabled);
    menu.addSeparator();
    menu.addRoutine("a", [&] { ran.push_back("a"); });
    menu.addRoutine("b", [&] { ran.push_back("b"); });
    menu.addSeparator();
    menu.addRoutine("c", [&] { ran.push_back("c"); });
    int highlighted = -1;
    MenuScript script;
    script.waitFor([&] { return test::menuShown(menu.window()); });
    script.then([&] {
      // The pointer rests outside the menu: only the keys choose.
      SetCursorPos(5, 5);
      for (WPARAM key : c.keys) typeKeys(menu.window(), {key});
    });
    // Waits until the posted keys have been handled before the highlight is read. Enter then runs
    // that item and closes the menu.
    script.waitIdle();
    script.then([&] {
      highlighted = highlightedItem(menu.window());
      typeKeys(menu.window(), {VK_RETURN});
    });
    openAtCursor(menu, 200, 200);
    EXPECT_TRUE(script.finished()) << "steps done: " << script.stepsDone();
    EXPECT_EQ(highlighted, c.highlighted);
    EXPECT_EQ(ran, c.ran);
  }
}

TEST_F(MenuFixture, RightOrEnterOpensASubmenuOnItsFirstItemAndLeftClosesOnlyIt) {
  PopupMenu sub;
  sub.addCommand("x", 42);
  sub.addCommand("y", 43);
  PopupMenu menu;
  menu.addCommand("first", 1);
  menu.addSubmenu("more", sub);
  HWND subWindow = nullptr;
  int subHighlighted = -1;
  int subShown = 0;
  sub.setOnPopup([&](HWND, bool) { ++subShown; });
  bool rootAliveAfterLeft = false;
  MenuScript script;
  script.waitFor([&] { return test::menuShown(menu.window()); });
  script.then([&] {
    SetCursorPos(5, 5);
    // Down twice reaches item 2, the submenu item, and Right opens it. The submenu must open with
    // its first item highlighted.
    typeKeys(menu.window(), {VK_DOWN, VK_DOWN, VK_RIGHT});
  });
  script.waitFor([&] { return test::menuShown(sub.window()); });
  script.then([&] {
    subWindow = sub.window();
    subHighlighted = highlightedItem(subWindow);
    typeKeys(subWindow, {VK_LEFT});
  });
  script.waitFor([&] { return !IsWindow(subWindow); });
  script.then([&] {
    rootAliveAfterLeft = IsWindow(menu.window()) && IsWindowVisible(menu.window());
    // The item that opened it keeps the highlight; Enter opens it again.
    typeKeys(menu.window(), {VK_RETURN});
  });
  // subShown counts the submenu's popups, so a count of 2 proves that Enter opened it again.
  script.waitFor([&] { return subShown == 2 && test::menuShown(sub.window()); });
  // Down moves from x to y, so Enter sends 43.
  script.then([&] { typeKeys(sub.window(), {VK_DOWN, VK_RETURN}); });
  openAtCursor(menu, 200, 200);
  ASSERT_TRUE(script.finished()) << "steps done: " << script.stepsDone();
  EXPECT_EQ(subHighlighted, 1);
  EXPECT_TRUE(rootAliveAfterLeft);
  EXPECT_EQ(commands, std::vector<int>{43});
}

TEST_F(MenuFixture, DisabledItemCanBeNeitherHoveredNorClicked) {
  int called = 0;
  PopupMenu menu;
  menu.addRoutine("off", [&] { ++called; }, kMenuItemDisabled);
  menu.addCommand("on", 7);
  int paintedWhileHovered = -1;
  MenuScript script;
  script.waitFor([&] { return test::menuShown(menu.window()); });
  script.then([&] { test::hoverMenuItem(menu.window(), 1); });
  script.waitIdle();
  script.then([&] {
    // paintedState reads how the disabled item was last drawn; hovering must leave it at
    // kItemNormal.
    paintedWhileHovered = test::menuItem(menu.window(), 1)->paintedState();
    test::clickMenuItem(menu.window(), 1);
  });
  script.waitIdle();
  // The click changes nothing, so the menu is closed with WM_CLOSE to let popupAt return.
  script.then([&] { PostMessageW(menu.window(), WM_CLOSE, 0, 0); });
  openAtCursor(menu, 200, 200);
  EXPECT_TRUE(script.finished()) << "steps done: " << script.stepsDone();
  EXPECT_EQ(kItemNormal, paintedWhileHovered);
  EXPECT_EQ(0, called);
  EXPECT_TRUE(commands.empty());
}

// --- Look ------------------------------------------------------------------------------------

TEST_F(MenuFixture, CheckedItemShowsTheCheckMarkAndHoverFillsWithTheAccent) {
  PopupMenu menu;
  menu.addCommand("checked", 1, kMenuItemChecked);
  menu.addCommand("plain", 2);
  const ColourWord accent = argb(rgb(28, 36, 57), 200);
  menu.setAccentColour(accent);
  int checkInk = 0;
  ColourWord hovered = 0;
  bool rootFlag = false;
  HWND popupSeen = nullptr;
  menu.setOnPopup([&](HWND popup, bool root) {
    popupSeen = popup;
    rootFlag = root;
  });
  MenuScript script;
  script.waitFor([&] { return test::menuShown(menu.window()); });
  script.then([&] {
    HostWindow* host = HostWindow::fromWindow(menu.window());
    const RectF first = test::menuItem(menu.window(), 1)->bounds();
    const RectF second = test::menuItem(menu.window(), 2)->bounds();
    const DibSurface& frame = host->compositor().frame();
    // The icon places of the two items, pixel by pixel: only the check mark differs.
    for (int dy = 1; dy < 21; ++dy) {
      for (int dx = 2; dx < 22; ++dx) {
        const auto y1 = static_cast<int>(first.y) + dy, y2 = static_cast<int>(second.y) + dy;
        const std::uint32_t a = frame.pixels()[y1 * frame.width() + static_cast<int>(first.x) + dx];
        const std::uint32_t b = frame.pixels()[y2 * frame.width() + static_cast<int>(second.x) + dx];
        int diff = 0;
        // Sums the absolute differences of the three low colour bytes. A pixel counts as
        // check-mark ink when they differ by more than 60, and more than 40 such pixels are
        // required.
        for (int shift : {0, 8, 16}) diff += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        checkInk += diff > 60 ? 1 : 0;
      }
    }
    test::hoverMenuItem(menu.window(), 2);
  });
  script.waitIdle();
  script.then([&] {
    const DibSurface& frame = HostWindow::fromWindow(menu.window())->compositor().frame();
    const RectF second = test::menuItem(menu.window(), 2)->bounds();
    // Samples the hovered item 11 px below its top and 20 px in from its right edge.
    hovered = frame.pixels()[static_cast<int>(second.y + 11) * frame.width() + static_cast<int>(second.right() - 20)];
    PostMessageW(menu.window(), WM_CLOSE, 0, 0);
  });
  openAtCursor(menu, 200, 200);
  EXPECT_TRUE(script.finished()) << "steps done: " << script.stepsDone();
  EXPECT_GT(checkInk, 40);
  // The popup callback is given the shown window and true, since this menu is opened as a root.
  EXPECT_TRUE(rootFlag);
  EXPECT_NE(nullptr, popupSeen);
  // The accent over the white panel: dark blue, far from white.
  EXPECT_LT((hovered & 0xFF) + ((hovered >> 8) & 0xFF) + ((hovered >> 16) & 0xFF), 3 * 140u)
      << test::describeColour(hovered);
}

// --- The owner keeps running -----------------------------------------------------------------

TEST_F(MenuFixture, OwnerKeepsRunningItsTimersWhileTheMenuIsOpen) {
  int ticks = 0;
  // A control on the owner that counts the timer events it receives. Its destructor calls destroy
  // before the test returns.
  struct Ticker : Control {
    int* ticks = nullptr;
    LRESULT handleEvent(int event, WPARAM, LPARAM) override {
      if (event == kEventTimer) ++*ticks;
      return kDefaultHandling;
    }
    ~Ticker() override { destroy(); }
  } ticker;
  ticker.ticks = &ticks;
  ticker.create(owner.hwnd(), rectF(5, 5, 10, 10), kKindPlain);
  // The timer id is the Ticker's address and the interval is 20 ms. The script closes the menu
  // only after five ticks, so they must arrive while popupAt is running.
  SetTimer(owner.hwnd(), reinterpret_cast<UINT_PTR>(&ticker), 20, nullptr);
  PopupMenu menu;
  menu.addCommand("wait", 1);
  MenuScript script;
  script.waitFor([&] { return ticks >= 5; });
  script.then([&] { PostMessageW(menu.window(), WM_CLOSE, 0, 0); });
  openAtCursor(menu, 200, 200);
  // The timer is killed once popupAt returns and before ticker goes out of scope.
  KillTimer(owner.hwnd(), reinterpret_cast<UINT_PTR>(&ticker));
  EXPECT_TRUE(script.finished()) << "steps done: " << script.stepsDone();
  EXPECT_GE(ticks, 5);
}

TEST_F(MenuFixture, ItemOperationsOutOfRangeAnswerNothing) {
  PopupMenu menu;
  menu.addCommand("a&b", 1);
  // Index 2 is past the single item, and 0 is below the 1-based range. These give an empty text,
  // state 0 and false from deleteItem, and the item stays in place.
  EXPECT_EQ("", menu.itemText(2));
  EXPECT_EQ(0, menu.itemState(0));
  EXPECT_EQ(0, menu.itemState(3, 4));
  EXPECT_FALSE(menu.deleteItem(2));
  EXPECT_EQ("a&b", menu.itemText(1));
  // With a second argument on a valid index, itemTextRaw and itemState give that argument back.
  // The stored text keeps its ampersand.
  EXPECT_EQ(L"x", menu.itemTextRaw(1, L"x"));
  EXPECT_EQ(4, menu.itemState(1, 4));
  EXPECT_EQ(&menu, menu.identity());
  menu.clearItems();
  EXPECT_EQ(0, menu.itemCount());
}

}  // namespace
}  // namespace xh
