// What a screen reader reads of an engine window, read in this process as a reader reads it
// (AccessibleObjectFromWindow, AccessibleChildren, AccessibleObjectFromEvent) while real
// messages drive the window: the tree over the visible controls, roles, names, states and
// places, the default actions, lists' items, the events, and objects outliving their controls.
#include "ui/host/accessibility.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <oleacc.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/accessible_walk.h"
#include "support/ui_driver.h"
#include "ui/controls/cell_list.h"
#include "ui/controls/label_control.h"
#include "ui/controls/list_control.h"
#include "ui/core/button.h"
#include "ui/core/image_box.h"
#include "ui/core/tile_grid.h"
#include "ui/host/host_window.h"

namespace xh {
namespace {

using test::EventListener;
using test::Found;
using test::ReadNode;
using test::TestWindow;
using test::TestWindowOptions;

// Collects the names of a node's direct children in reading order, so a whole level of the tree
// can be checked with one comparison against an expected list.
std::vector<std::string> childNames(const ReadNode& node) {
  std::vector<std::string> out;
  for (const ReadNode& c : node.children) out.push_back(c.name);
  return out;
}

// Turns a control's client-area rectangle into the screen rectangle a reader reports as its
// location. The floats are truncated, and the width and height are added after the origin is
// shifted. For example, a client origin at screen (100, 200) and r = (20, 20, 80, 30) give {120,
// 220, 200, 250}.
RECT screenRect(HWND window, const RectF& r) {
  POINT a{static_cast<LONG>(r.x), static_cast<LONG>(r.y)};
  ClientToScreen(window, &a);
  return {a.x, a.y, a.x + static_cast<LONG>(r.width), a.y + static_cast<LONG>(r.height)};
}

// RECT is a plain C struct with no operator==, so locations are compared field by field.
bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A child id that names the object itself. VT_I4 holds no reference, so the variant never needs
// VariantClear.
VARIANT self() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = CHILDID_SELF;
  return v;
}

// A window as a program builds one: a nameless panel holding a button and a label, a named
// picture, a hidden and a disabled button, and a nameless skin over everything that never
// takes the mouse.
struct Scene {
  TestWindow w{TestWindowOptions{60, 60, 480, 360}};
  ImageBox panel, logo, skin;
  Button ok, hidden, unavailable;
  LabelControl hello;
  // Bumped by the click handlers below. The action test reads them before and after pumping to see
  // when a click actually runs.
  int clicks = 0, unavailableClicks = 0;
  Scene() {
    panel.create(w.hwnd(), rectF(10, 10, 300, 100), "");
    // The ampersand marks a mnemonic. The tree test expects the read name without it, as "确定(O)".
    ok.create(&panel, 20, 20, 80, 30, "确定(&O)");
    hello.create(&panel, rectF(110, 20, 120, 30), "你好");
    logo.create(w.hwnd(), rectF(320, 10, 50, 50), "");
    logo.accessibleName("标志");
    hidden.create(w.hwnd(), 20, 130, 80, 30, "隐藏");
    // A hidden control is expected to be absent from the tree altogether.
    hidden.visible(false);
    unavailable.create(w.hwnd(), 120, 130, 80, 30, "不可用");
    // A disabled control stays in the tree but carries the unavailable state.
    unavailable.disabled(true);
    // Created last and covering the whole client area. Because it is disabled and nameless,
    // neither the tree nor hit testing may stop at it.
    skin.create(w.hwnd(), rectF(0, 0, 480, 360), "");
    skin.disabled(true);
    ok.bindEvent(kEventClick, [this](Control*, int, WPARAM, LPARAM) { ++clicks; });
    unavailable.bindEvent(kEventClick, [this](Control*, int, WPARAM, LPARAM) { ++unavailableClicks; });
    // Lets every creation and state change be processed before any test reads the window.
    w.ui().pump();
  }
  HWND hwnd() { return w.hwnd(); }
};

// --- The tree --------------------------------------------------------------------------------

TEST(AccessibleTree, ReadsTheVisibleControlsInOrderWithNamelessPicturesLeftOutAndTheirChildrenIn) {
  Scene s;
  const ReadNode root = test::readTree(s.hwnd());
  EXPECT_EQ(root.role, ROLE_SYSTEM_CLIENT);
  // The nameless panel itself is left out, but its button and label appear at the top level, in
  // creation order. The hidden button and the skin are absent, while the disabled button is
  // present.
  EXPECT_EQ(childNames(root), (std::vector<std::string>{"确定(O)", "你好", "标志", "不可用"}))
      << test::describeTree(root);
  // Stops here if the count is wrong, so the loop below never indexes past the children.
  ASSERT_EQ(root.children.size(), 4u);
  const struct {
    int role;
    const Control* control;
    bool unavailable;
  } expected[] = {{ROLE_SYSTEM_PUSHBUTTON, &s.ok, false},
                  {ROLE_SYSTEM_STATICTEXT, &s.hello, false},
                  {ROLE_SYSTEM_GRAPHIC, &s.logo, false},
                  {ROLE_SYSTEM_PUSHBUTTON, &s.unavailable, true}};
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(root.children[k].name);
    const ReadNode& node = root.children[k];
    // These are controls with objects of their own. The list test treats nodes with `element` set
    // as items.
    EXPECT_FALSE(node.element);
    EXPECT_EQ(node.role, expected[k].role);
    EXPECT_EQ((node.state & STATE_SYSTEM_UNAVAILABLE) != 0, expected[k].unavailable);
    EXPECT_TRUE(sameRect(node.location, screenRect(s.hwnd(), expected[k].control->bounds())));
  }
  // A name the program sets wins over the class's own.
  s.ok.accessibleName("好");
  // ReadNode is returned by value, so the tree is read again to see the new name.
  EXPECT_EQ(test::readTree(s.hwnd()).children[0].name, "好");
}

TEST(AccessibleTree, OnlyTheClientIsAnsweredByTheEngine) {
  Scene s;
  // Other objects of the window are the system's own: the engine leaves them to it.
  const LONG others[] = {OBJID_WINDOW, OBJID_VSCROLL, OBJID_CARET, 1};
  // Returning 0 from WM_GETOBJECT leaves the request to the system's default handling.
  for (LONG id : others) EXPECT_EQ(SendMessageW(s.hwnd(), WM_GETOBJECT, 0, static_cast<LPARAM>(id)), 0) << id;
  const LRESULT answer = SendMessageW(s.hwnd(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
  // A positive result is a reference to a marshalled object, to be redeemed with
  // ObjectFromLresult.
  EXPECT_GT(answer, 0);
  IAccessible* taken = nullptr;
  // The object is taken out of the result so that its reference is released rather than left
  // behind.
  EXPECT_EQ(ObjectFromLresult(answer, kAccessibleInterface, 0, reinterpret_cast<void**>(&taken)), S_OK);
  if (taken) taken->Release();
  // The client's parent is the window's standard object.
  IAccessible* client = test::clientObject(s.hwnd());
  ASSERT_NE(client, nullptr);
  IDispatch* parent = nullptr;
  EXPECT_EQ(client->get_accParent(&parent), S_OK);
  EXPECT_NE(parent, nullptr);
  if (parent) parent->Release();
  client->Release();
}

TEST(AccessibleTree, StatesFollowFocusHoverAndWhatTheProgramMarks) {
  Scene s;
  // Reads a fresh tree on each call, so every check sees the state at that moment.
  auto stateOf = [&](const char* name) {
    const ReadNode root = test::readTree(s.hwnd());
    const ReadNode* node = test::findNode(root, name);
    return node ? node->state : -1;
  };
  // Before any input, nothing is focused or hovered, yet the button can already take the focus.
  EXPECT_EQ(stateOf("确定(O)") & (STATE_SYSTEM_FOCUSED | STATE_SYSTEM_HOTTRACKED), 0);
  EXPECT_NE(stateOf("确定(O)") & STATE_SYSTEM_FOCUSABLE, 0);
  // The click at (60, 35) lands on the button. It gives the button both the focus and the hover.
  s.w.ui().click(60, 35);
  EXPECT_NE(stateOf("确定(O)") & STATE_SYSTEM_FOCUSED, 0);
  EXPECT_NE(stateOf("确定(O)") & STATE_SYSTEM_HOTTRACKED, 0);
  // Moving onto the label moves the hover but not the focus.
  s.w.ui().moveTo(150, 35);
  EXPECT_EQ(stateOf("确定(O)") & STATE_SYSTEM_HOTTRACKED, 0);
  EXPECT_NE(stateOf("你好") & STATE_SYSTEM_HOTTRACKED, 0);
  // A state the program marks is added to the states the control computes itself.
  s.ok.accessibleExtraState(kAccessibleSelected);
  EXPECT_NE(stateOf("确定(O)") & STATE_SYSTEM_SELECTED, 0);

  // The client's focus is the focused control's own object.
  IAccessible* client = test::clientObject(s.hwnd());
  ASSERT_NE(client, nullptr);
  VARIANT focus;
  VariantInit(&focus);
  ASSERT_EQ(client->get_accFocus(&focus), S_OK);
  // The focus comes back as a separate object, not as a child id of the client.
  ASSERT_EQ(focus.vt, VT_DISPATCH);
  IAccessible* focused = nullptr;
  focus.pdispVal->QueryInterface(kAccessibleInterface, reinterpret_cast<void**>(&focused));
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(test::readTree(focused).name, "确定(O)");
  // An object kept while its control is hidden reads invisible.
  s.ok.visible(false);
  EXPECT_NE(test::readTree(focused).state & STATE_SYSTEM_INVISIBLE, 0);
  focused->Release();
  VariantClear(&focus);
  client->Release();
}

TEST(AccessibleTree, HitTestFindsTheControlUnderThePointThroughPanelsAndTheSkin) {
  Scene s;
  IAccessible* client = test::clientObject(s.hwnd());
  ASSERT_NE(client, nullptr);
  const struct {
    POINT at;  // client pixels
    const char* name;  // nullptr: the client itself
  } cases[] = {{{60, 35}, "确定(O)"}, {{150, 35}, "你好"}, {{160, 145}, "不可用"}, {{400, 300}, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "client");
    POINT p = c.at;
    ClientToScreen(s.hwnd(), &p);
    VARIANT hit;
    VariantInit(&hit);
    ASSERT_EQ(client->accHitTest(p.x, p.y, &hit), S_OK);
    if (!c.name) {
      EXPECT_EQ(hit.vt, VT_I4);
      // A hit on the client itself is returned as CHILDID_SELF, and no interface comes with it.
      EXPECT_EQ(hit.lVal, CHILDID_SELF);
      continue;
    }
    ASSERT_EQ(hit.vt, VT_DISPATCH);
    IAccessible* object = nullptr;
    hit.pdispVal->QueryInterface(kAccessibleInterface, reinterpret_cast<void**>(&object));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(test::readTree(object).name, c.name);
    object->Release();
    // Releases the dispatch pointer carried by the variant. The VT_I4 branch above holds no
    // reference to clear.
    VariantClear(&hit);
  }
  client->Release();
}

// --- Default actions -------------------------------------------------------------------------

TEST(AccessibleAction, TheDefaultActionClicksAnAvailableButtonOnlyAfterTheReaderIsAnswered) {
  Scene s;
  const struct {
    const char* name;
    const char* action;  // nullptr: none
    bool done;
    // A pointer to member picks which of the scene's counters each case checks.
    int Scene::*clicks;
  } cases[] = {{"确定(O)", "按下", true, &Scene::clicks}, {"不可用", nullptr, false, &Scene::unavailableClicks}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Found found = test::findObject(s.hwnd(), c.name);
    ASSERT_NE(found.object, nullptr);
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = found.child;
    BSTR action = nullptr;
    const HRESULT named = found.object->get_accDefaultAction(child, &action);
    if (c.action) {
      ASSERT_EQ(named, S_OK);
      EXPECT_EQ(narrow(action), c.action);
    } else {
      // A disabled button offers no default action name.
      EXPECT_NE(named, S_OK);
    }
    // Freeing a null BSTR is a no-op, so this is correct when no name was returned.
    SysFreeString(action);
    const HRESULT done = found.object->accDoDefaultAction(child);
    EXPECT_EQ(SUCCEEDED(done), c.done);
    // The action only queues the click. The handler runs once the message loop is pumped, after
    // the reader's call has returned.
    EXPECT_EQ(s.*(c.clicks), 0) << "the click waits for the message loop";
    s.w.ui().pump();
    EXPECT_EQ(s.*(c.clicks), c.done ? 1 : 0);
    found.object->Release();
  }
}

// --- Lifetime --------------------------------------------------------------------------------

TEST(AccessibleLifetime, ObjectsOfGoneControlsAndWindowsAnswerNotConnected) {
  // Held by pointer so the scene can be destroyed while its objects are still held.
  auto s = std::make_unique<Scene>();
  Found ok = test::findObject(s->hwnd(), "确定(O)");
  Found label = test::findObject(s->hwnd(), "你好");
  IAccessible* client = test::clientObject(s->hwnd());
  ASSERT_TRUE(ok.object && label.object && client);
  s->ok.destroy();
  BSTR name = nullptr;
  // Only the destroyed control's object disconnects; the label's object keeps answering.
  EXPECT_EQ(ok.object->get_accName(self(), &name), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(label.object->get_accName(self(), &name), S_OK);
  SysFreeString(name);
  name = nullptr;
  // A new control at the old one's address is not the old object's.
  s->ok.create(&s->panel, 20, 20, 80, 30, "又一个");
  EXPECT_EQ(ok.object->get_accName(self(), &name), CO_E_OBJNOTCONNECTED);
  // Destroying the window disconnects every remaining object, the client included.
  DestroyWindow(s->hwnd());
  long count = 0;
  EXPECT_EQ(client->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(label.object->accDoDefaultAction(self()), CO_E_OBJNOTCONNECTED);
  s.reset();
  // Released after their host is gone as well.
  ok.object->Release();
  label.object->Release();
  client->Release();
}

// --- Lists -----------------------------------------------------------------------------------

// The three list-like controls side by side: a news-like list (its link column takes no room),
// a cell list of two texts and a picture a row, and a tile grid too small to show its last
// tile.
struct Lists {
  TestWindow w{TestWindowOptions{60, 60, 620, 400}};
  ListControl list;
  CellList cells;
  TileGrid grid;
  Lists() {
    ListOptions o;
    o.headerHidden = true;
    list.create(w.hwnd(), rectF(10, 10, 190, 200), o);
    list.insertColumn(std::nullopt, "类型", 50);
    list.insertColumn(std::nullopt, "名称", 100);
    // A zero-width column. Its link texts are expected to be missing from the item names.
    list.insertColumn(std::nullopt, "链接", 0);
    const char* rows[][3] = {{"公告", "停服维护", "http://a"}, {"新闻", "新英雄", "http://b"}, {"公告", "版本更新", "http://c"}};
    // Rows and columns are counted from 1 here.
    for (int r = 1; r <= 3; ++r) {
      list.insertRow(r, "");
      for (int c = 1; c <= 3; ++c) list.cellText(r, c, rows[r - 1][c - 1]);
    }
    CellListOptions co;
    co.rowHeight = 30;
    cells.create(w.hwnd(), 210, 10, 190, 200, co);
    // The third row's second text is empty, and its item name is expected to be just "充值", with no
    // trailing separator.
    const wchar_t* texts[][2] = {{L"签到", L"每日"}, {L"登录", L"七天"}, {L"充值", L""}};
    for (auto& t : texts) {
      const int row = cells.addRow(0);
      // A nameless image cell, which adds nothing to the row's name.
      cells.addImageCell(row, "", 2, 2, 20, 20);
      cells.addTextCell(row, t[0], argb(0), 30, 2, 80, 20);
      cells.addTextCell(row, t[1], argb(0), 110, 2, 60, 20);
    }
    TileGridOptions go;
    go.tileWidth = 80;
    go.tileHeight = 60;
    // With 80×60 tiles in a 200×100 view, not all five tiles fit. The tests expect the fifth one
    // to be offscreen.
    grid.create(w.hwnd(), 410, 10, 200, 100, go);
    grid.items({{"", L"甲", 0}, {"", L"乙", 0}, {"", L"丙", 0}, {"", L"丁", 0}, {"", L"戊", 0}});
    w.ui().pump();
  }
};

TEST(AccessibleLists, ItemsAreElementsNamedByTheirTextsWithPlacesAndStates) {
  Lists s;
  const ReadNode root = test::readTree(s.w.hwnd());
  const struct {
    const char* what;
    const Control* control;
    std::vector<std::string> names;
  } cases[] = {
      {"list", &s.list, {"公告, 停服维护", "新闻, 新英雄", "公告, 版本更新"}},
      {"cells", &s.cells, {"签到, 每日", "登录, 七天", "充值"}},
      {"grid", &s.grid, {"甲", "乙", "丙", "丁", "戊"}},
  };
  // The three lists are the only top-level children, in creation order.
  ASSERT_EQ(root.children.size(), 3u) << test::describeTree(root);
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(cases[k].what);
    const ReadNode& list = root.children[k];
    EXPECT_EQ(list.role, ROLE_SYSTEM_LIST);
    std::vector<std::string> items;
    for (const ReadNode& c : list.children) {
      // Only element children count as items.
      if (!c.element) continue;
      items.push_back(c.name);
      EXPECT_EQ(c.role, ROLE_SYSTEM_LISTITEM);
    }
    EXPECT_EQ(items, cases[k].names);
    const RECT& first = list.children[0].location;
    const RECT& second = list.children[1].location;
    EXPECT_GE(first.left, list.location.left);
    EXPECT_GE(first.top, list.location.top);
    // Each item has a place of its own inside the list, either below or to the right of the one
    // before it.
    EXPECT_TRUE(first.top < second.top || first.left < second.left) << "items have places of their own";
  }
  // Tiles out of the grid's view are offscreen and have no place.
  const ReadNode& grid = root.children[2];
  EXPECT_EQ(grid.children[0].state & STATE_SYSTEM_OFFSCREEN, 0);
  EXPECT_NE(grid.children[4].state & STATE_SYSTEM_OFFSCREEN, 0);
  // A name the program gives items wins.
  s.grid.accessibleItemNamer([](int index) { return "卡片" + std::to_string(index); });
  EXPECT_EQ(test::findNode(test::readTree(s.w.hwnd()), "卡片2", ROLE_SYSTEM_LISTITEM) != nullptr, true);
}

TEST(AccessibleLists, AClickSelectsARowAndIsAnnouncedWithTheRowsName) {
  Lists s;
  // The listener covers the range from focus to selection, which are adjacent event ids.
  EventListener events(EVENT_OBJECT_FOCUS, EVENT_OBJECT_SELECTION);
  const struct {
    const char* what;
    Control* control;
    int y;  // the second row's middle
    const char* name;
  } cases[] = {{"list", &s.list, 0, "新闻, 新英雄"}, {"cells", &s.cells, 55, "登录, 七天"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    const int y = c.y ? c.y : static_cast<int>(s.list.rowBounds(2).y + s.list.rowBounds(2).height / 2);
    s.w.ui().moveTo(static_cast<int>(c.control->left() + 60), y);
    s.w.ui().click(static_cast<int>(c.control->left() + 60), y);
    s.w.ui().pump();
    const ReadNode root = test::readTree(s.w.hwnd());
    const ReadNode* row = test::findNode(root, c.name, ROLE_SYSTEM_LISTITEM);
    ASSERT_NE(row, nullptr) << test::describeTree(root);
    EXPECT_NE(row->state & STATE_SYSTEM_SELECTED, 0);
    // A click announces exactly one selection, named by the selected row.
    EXPECT_EQ(events.names(EVENT_OBJECT_SELECTION), std::vector<std::string>{c.name});
    // The list has the focus by the click, so the focus is on the row.
    const std::vector<std::string> focus = events.names(EVENT_OBJECT_FOCUS);
    ASSERT_FALSE(focus.empty());
    // Earlier focus events may come from the list itself, so only the last one is checked.
    EXPECT_EQ(focus.back(), c.name);
  }
}

TEST(AccessibleLists, TheDefaultActionOfAnItemClicksIt) {
  Lists s;
  int shown = 0;
  // Indexes count from 1, so "乙", the second tile, is expected to pass 2.
  s.grid.itemHandler([&](TileGrid&, int index) { shown = index; });
  const struct {
    const char* name;
    std::function<bool()> done;
  } cases[] = {{"乙", [&] { return shown == 2; }},
               {"充值", [&] { return s.cells.selectedRowIndex() == 3; }},
               {"公告, 版本更新", [&] { return s.list.isSelected(3); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Found found = test::findObject(s.w.hwnd(), c.name, ROLE_SYSTEM_LISTITEM);
    ASSERT_NE(found.object, nullptr);
    // The item is reached as a child id of its list's object, not as an object of its own.
    ASSERT_GT(found.child, 0);
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = found.child;
    BSTR action = nullptr;
    ASSERT_EQ(found.object->get_accDefaultAction(child, &action), S_OK);
    EXPECT_EQ(narrow(action), "单击");
    SysFreeString(action);
    EXPECT_EQ(found.object->accDoDefaultAction(child), S_OK);
    // The click arrives through the message loop, so the loop is pumped until the case's check
    // holds.
    EXPECT_TRUE(s.w.ui().pumpUntil(c.done, 2000));
    found.object->Release();
  }
}

// --- Events ----------------------------------------------------------------------------------

TEST(AccessibleEvents, TabbingAnnouncesEachFocusInOrderWithItsName) {
  TestWindow w;
  Button one, two, three;
  one.create(w.hwnd(), 10, 10, 60, 30, "一");
  two.create(w.hwnd(), 80, 10, 60, 30, "二");
  three.create(w.hwnd(), 150, 10, 60, 30, "三");
  w.ui().pump();
  EventListener events(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS);
  std::vector<std::string> walked;
  // Four tabs over three buttons wrap around once.
  for (int k = 0; k < 4; ++k) {
    w.ui().keyDown(VK_TAB);
    // Records the control that actually holds the focus after each key, which is what should be
    // announced.
    walked.push_back(w.host().input().focused()->accessibleName());
  }
  // Pumps before comparing, so announcements delivered through the message loop are heard.
  w.ui().pump();
  EXPECT_EQ(events.names(EVENT_OBJECT_FOCUS), walked);
  // Round the three and on again.
  EXPECT_EQ(std::set<std::string>(walked.begin(), walked.end()), (std::set<std::string>{"一", "二", "三"}));
  EXPECT_EQ(walked[3], walked[0]);
  for (const auto& e : events.heard()) {
    EXPECT_EQ(e.window, w.hwnd());
    EXPECT_EQ(e.object, OBJID_CLIENT);
    // Every focus event names the window's client object and carries the role of the focused
    // button.
    EXPECT_EQ(e.role, ROLE_SYSTEM_PUSHBUTTON);
  }
}

TEST(AccessibleEvents, NameChangesAndItemFocusAreAnnouncedWithTheNewNames) {
  Lists s;
  LabelControl label;
  label.create(s.w.hwnd(), rectF(10, 300, 200, 30), "旧");
  Button button;
  button.create(s.w.hwnd(), 220, 300, 80, 30, "按钮");
  s.w.ui().pump();
  EventListener events(EVENT_OBJECT_FOCUS, EVENT_OBJECT_NAMECHANGE);
  label.labelText("新");
  button.text("改了");
  // Setting the same text again must raise no name-change event.
  label.labelText("新");  // no change, no event
  // Index 3 names the third tile, "丙", in line with the handler's count from 1.
  notifyItemFocus(s.grid, 3);
  s.w.ui().pump();
  // Only the two real changes are announced, in the order they were made, each with its new name.
  EXPECT_EQ(events.names(EVENT_OBJECT_NAMECHANGE), (std::vector<std::string>{"新", "改了"}));
  EXPECT_EQ(events.names(EVENT_OBJECT_FOCUS), std::vector<std::string>{"丙"});
}

}  // namespace
}  // namespace xh
