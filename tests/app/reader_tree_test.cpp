// The composed main window, its menus and its about dialog as a screen reader reads them in
// this process: the tabs, the news rows, the heroes, the cards and the activity rows with their
// names, roles and states; a tab's default action switching the page; menu items; focus
// announced as the keyboard moves.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleacc.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/navigation.h"
#include "support/accessible_walk.h"
#include "support/reader_pages.h"
#include "support/ui_driver.h"

namespace xh {
namespace {

using test::ReadNode;

class ReaderTreeTest : public ::testing::Test {
 protected:
  // Each test gets a freshly composed window and a UiDriver bound to it; the window is brought to
  // the foreground and pumped once before any test reads its tree or sends keys.
  void SetUp() override {
    w = std::make_unique<MainWindow>();
    compose_main_window(*w, create_main_window(), {"xh-test-reader-tree"});
    ASSERT_NE(w->window, nullptr);
    SetForegroundWindow(w->window);
    ui = std::make_unique<test::UiDriver>(w->window);
    ui->pump();
  }
  // Held by pointer so both are built in SetUp after composing; ui is declared after w, so it is
  // destroyed first.
  std::unique_ptr<MainWindow> w;
  std::unique_ptr<test::UiDriver> ui;
};

// Keeps the given order, so the lists it builds can be compared with an ordered expectation.
std::vector<std::string> namesOf(const std::vector<const ReadNode*>& nodes) {
  std::vector<std::string> out;
  for (const ReadNode* n : nodes) out.push_back(n->name);
  return out;
}

// Tests compare the result with nullptr to check that a page does not expose a list.
const ReadNode* listNamed(const ReadNode& root, const char* name) { return test::findNode(root, name, ROLE_SYSTEM_LIST); }

// Only direct children that are elements with the list-item role count, in tree order. A null list
// gives an empty vector, so a missing list fails the comparison instead of crashing.
std::vector<std::string> itemNames(const ReadNode* list) {
  std::vector<std::string> out;
  if (!list) return out;
  for (const ReadNode& c : list->children) {
    if (c.element && c.role == ROLE_SYSTEM_LISTITEM) out.push_back(c.name);
  }
  return out;
}

TEST_F(ReaderTreeTest, TheTabsArePageTabsWithTheShownPageSelectedAndTheFourthUnavailable) {
  const ReadNode root = test::readTree(w->window);
  const std::vector<const ReadNode*> tabs = test::nodesOfRole(root, ROLE_SYSTEM_PAGETAB);
  ASSERT_EQ(namesOf(tabs), (std::vector<std::string>{"首页", "游戏直播", "活动礼包", "更多数据"}))
      << test::describeTree(root);
  // Only the first tab (index 0) may be selected and only the fourth (index 3) unavailable.
  for (std::size_t k = 0; k < tabs.size(); ++k) {
    SCOPED_TRACE(tabs[k]->name);
    EXPECT_EQ((tabs[k]->state & STATE_SYSTEM_SELECTED) != 0, k == 0);
    EXPECT_EQ((tabs[k]->state & STATE_SYSTEM_UNAVAILABLE) != 0, k == 3);
  }
}

TEST_F(ReaderTreeTest, ATabsDefaultActionSwitchesThePageAsAClickDoes) {
  // Created before the action runs, so it records the state changes the page switch announces.
  test::EventListener events(EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_STATECHANGE);
  test::Found tab = test::findObject(w->window, "活动礼包", ROLE_SYSTEM_PAGETAB);
  ASSERT_NE(tab.object, nullptr);
  VARIANT self;
  VariantInit(&self);
  // A VT_I4 VARIANT holding tab.child names the tab within tab.object; the fourth tab below reuses
  // it by changing only lVal.
  self.vt = VT_I4;
  self.lVal = tab.child;
  BSTR action = nullptr;
  ASSERT_EQ(tab.object->get_accDefaultAction(self, &action), S_OK);
  EXPECT_EQ(narrow(action), "切换");
  // The action string belongs to the caller and is freed here.
  SysFreeString(action);
  ASSERT_EQ(tab.object->accDoDefaultAction(self), S_OK);
  // The switch is waited for with a 3000 ms limit, then pumped once more before the tab's state is
  // read back.
  ASSERT_TRUE(ui->pumpUntil([&] { return w->shown_page() == Page::kActivity; }, 3000));
  ui->pump();
  VARIANT state;
  VariantInit(&state);
  ASSERT_EQ(tab.object->get_accState(self, &state), S_OK);
  EXPECT_NE(state.lVal & STATE_SYSTEM_SELECTED, 0);
  // The test holds a reference through Found.object and releases it once it is done with that
  // object.
  tab.object->Release();
  // The tab that lost the selection and the one that gained it were announced.
  const std::vector<std::string> changed = events.names(EVENT_OBJECT_STATECHANGE);
  // Compared as sets, so the order of the two announcements and any repeats do not matter.
  EXPECT_EQ(std::set<std::string>(changed.begin(), changed.end()), (std::set<std::string>{"首页", "活动礼包"}));
  // The fourth tab has no action to run.
  test::Found fourth = test::findObject(w->window, "更多数据", ROLE_SYSTEM_PAGETAB);
  ASSERT_NE(fourth.object, nullptr);
  self.lVal = fourth.child;
  // FAILED accepts any failing HRESULT, not one particular code.
  EXPECT_TRUE(FAILED(fourth.object->accDoDefaultAction(self)));
  fourth.object->Release();
}

TEST_F(ReaderTreeTest, EachPageReadsItsOwnContentAndNothingOfThePagesHidden) {
  test::fillPagesWithSamples(*w);
  // Each case names a page, the list it must show with its items in order, and a list from another
  // page that must be absent while it is shown.
  const struct {
    Page page;
    const char* list;  // the page's list
    std::vector<std::string> items;
    const char* absent;  // a list of another page
  } cases[] = {
      {Page::kHome, "公告", {"停服维护公告, 12-10", "新赛季开启, 12-08"}, "游戏直播"},
      {Page::kLive, "游戏直播", {"小明, 巅峰赛冲分, 1.2万, 斗鱼", "阿花, 新手教学, 865, 虎牙"}, "公告"},
      {Page::kActivity, "活动礼包", {"公会争霸赛, 报名中", "每日签到, 领取钻石"}, "游戏直播"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const ReadNode root = test::readPage(*w, *ui, c.page);
    EXPECT_EQ(itemNames(listNamed(root, c.list)), c.items) << test::describeTree(root);
    EXPECT_EQ(listNamed(root, c.absent), nullptr);
    // Pictures without a name (the skin, the frame, the panels) are never read.
    for (const ReadNode* picture : test::nodesOfRole(root, ROLE_SYSTEM_GRAPHIC)) EXPECT_FALSE(picture->name.empty());
  }
  // The loop ended on the activity page, so home is read again to check its news list, hero and
  // card pictures, and buttons.
  const ReadNode home = test::readPage(*w, *ui, Page::kHome);
  EXPECT_EQ(itemNames(listNamed(home, "新闻")), (std::vector<std::string>{"新英雄上线, 12-09", "冬季活动预告, 12-07"}));
  std::vector<std::string> pictures = namesOf(test::nodesOfRole(home, ROLE_SYSTEM_GRAPHIC));
  // The seven hero pictures are named "英雄1" to "英雄7" and may appear in any order.
  for (int k = 1; k <= 7; ++k) {
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), "英雄" + std::to_string(k)), pictures.end()) << k;
  }
  EXPECT_NE(std::find(pictures.begin(), pictures.end(), "本周限免"), pictures.end());
  EXPECT_NE(std::find(pictures.begin(), pictures.end(), "冬季盛典"), pictures.end()) << "the banner by its caption";
  const std::vector<std::string> buttons = namesOf(test::nodesOfRole(home, ROLE_SYSTEM_PUSHBUTTON));
  // The pushbuttons must appear exactly in this order, with no others.
  EXPECT_EQ(buttons, (std::vector<std::string>{"关闭", "最小化", "菜单"}));
}

TEST_F(ReaderTreeTest, MenusReadTheirItemsWithCheckMarksSubmenusAndUnavailableLines) {
  const test::MenuTrees menus = test::readMainMenus(*w, *ui);
  // If the menus could not be read, the checks below would only report empty trees, so the test
  // stops here.
  ASSERT_TRUE(menus.read);
  EXPECT_EQ(menus.main.role, ROLE_SYSTEM_MENUPOPUP);
  const std::vector<const ReadNode*> items = test::nodesOfRole(menus.main, ROLE_SYSTEM_MENUITEM);
  ASSERT_EQ(namesOf(items), (std::vector<std::string>{"游戏延迟", "皮肤更换", "直播设置", "关于"}))
      << test::describeTree(menus.main);
  // Any separator read as a child would make the child count larger than the item count.
  EXPECT_EQ(menus.main.children.size(), items.size()) << "the separators are not read";
  // Matched to the menu items by index: every bit in has must be set and every bit in lacks clear;
  // the first item, for example, must both be unavailable and have a submenu, and the last must
  // have neither.
  const struct {
    int has, lacks;
  } states[] = {{STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_HASPOPUP, 0},
                {STATE_SYSTEM_HASPOPUP, STATE_SYSTEM_UNAVAILABLE},
                {STATE_SYSTEM_HASPOPUP, STATE_SYSTEM_UNAVAILABLE},
                {0, STATE_SYSTEM_HASPOPUP | STATE_SYSTEM_UNAVAILABLE}};
  for (std::size_t k = 0; k < items.size(); ++k) {
    SCOPED_TRACE(items[k]->name);
    EXPECT_EQ(items[k]->state & states[k].has, states[k].has);
    EXPECT_EQ(items[k]->state & states[k].lacks, 0);
  }
  const std::vector<const ReadNode*> skins = test::nodesOfRole(menus.skins, ROLE_SYSTEM_MENUITEM);
  // Stops before indexing skins if the count is not kSkinCount; then every skin is checked by name
  // in order, and only the first may be checked.
  ASSERT_EQ(skins.size(), static_cast<std::size_t>(kSkinCount)) << test::describeTree(menus.skins);
  for (int n = 0; n < kSkinCount; ++n) {
    EXPECT_EQ(skins[n]->name, kSkinNames[n]);
    EXPECT_EQ((skins[n]->state & STATE_SYSTEM_CHECKED) != 0, n == 0) << kSkinNames[n];
  }
}

TEST_F(ReaderTreeTest, TheAboutDialogReadsItsPictureAndCloseButtonOnly) {
  const ReadNode about = test::readAboutDialog(*w, *ui);
  EXPECT_EQ(about.name, "关于");
  // Exactly two children: anything else in the dialog being read would fail here before the roles
  // are checked.
  ASSERT_EQ(about.children.size(), 2u) << test::describeTree(about);
  EXPECT_EQ(about.children[0].role, ROLE_SYSTEM_GRAPHIC);
  EXPECT_EQ(about.children[0].name, "星河助手 Beta1.1.0820");
  EXPECT_EQ(about.children[1].role, ROLE_SYSTEM_PUSHBUTTON);
  EXPECT_EQ(about.children[1].name, "关闭");
}

TEST_F(ReaderTreeTest, FocusIsAnnouncedAsTheKeyboardMovesAndAsAClickMovesIt) {
  test::EventListener events(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS);
  std::vector<std::string> walked;
  // After each Tab key the name of the focused control is recorded; a key that leaves nothing
  // focused adds no name, so the focus events must match this walk exactly.
  for (int k = 0; k < 12; ++k) {
    ui->keyDown(VK_TAB);
    Control* focused = w->main_host.input().focused();
    if (focused) walked.push_back(focused->accessibleName());
  }
  ui->pump();
  EXPECT_EQ(events.names(EVENT_OBJECT_FOCUS), walked);
  // Cleared so that only the events caused by the click are checked next.
  events.clear();
  // A click on a tab moves the focus to it.
  const RectF tab = w->nav_tabs[kTabActivity - 1].bounds();
  ui->click(static_cast<int>(tab.x + tab.width / 2), static_cast<int>(tab.y + tab.height / 2));
  ui->pump();
  const std::vector<std::string> clicked = events.names(EVENT_OBJECT_FOCUS);
  ASSERT_FALSE(clicked.empty());
  // Only the first focus event after the click is checked; any that follow it are ignored.
  EXPECT_EQ(clicked.front(), "活动礼包");
}

}  // namespace
}  // namespace xh
