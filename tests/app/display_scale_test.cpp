// The main window at the display's factor: its client size, where each of its targets is hit,
// a move to a monitor of another factor, and text drawn sharp at a large factor.
//
// Under Wine the factor is the prefix's HKCU\Control Panel\Desktop\LogPixels, read by each
// process when it starts. The window suites run at whatever factor this process has; one test
// runs them again in a child process at each other factor, with LogPixels set for the child and
// put back afterwards. The value to put back is kept in the registry while a child runs, so a
// run that was killed is undone by the next one before anything else.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/live_page.h"
#include "app/main_window.h"
#include "app/navigation.h"
#include "support/menu_script.h"
#include "support/pictures.h"
#include "support/ui_driver.h"
#include "assets/picture_ids.h"
#include "ui/controls/cell_list.h"
#include "ui/controls/menu_item_control.h"
#include "ui/controls/list_model.h"
#include "ui/primitives/display_scale.h"
#include "ui/primitives/drawing.h"

namespace xh {
namespace {

using test::MenuScript;
using test::UiDriver;

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
constexpr wchar_t kSavedKey[] = L"Software\\Xinghe Tests";
constexpr wchar_t kSavedValue[] = L"LogPixelsBeforeScaleTests";
constexpr char kChildDpiVariable[] = "XH_TEST_DPI";

// --- LogPixels of the prefix -------------------------------------------------------------------

std::optional<DWORD> readDword(const wchar_t* key, const wchar_t* name) {
  DWORD value = 0, size = sizeof(value), type = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, &type, &value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

bool writeDword(const wchar_t* key, const wchar_t* name, DWORD value) {
  HKEY k = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const bool ok = RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) ==
                  ERROR_SUCCESS;
  RegCloseKey(k);
  return ok;
}

// A value kept by a run that never got to put it back is put back now.
void restoreKeptLogPixels() {
  if (const std::optional<DWORD> kept = readDword(kSavedKey, kSavedValue)) {
    writeDword(kDesktopKey, L"LogPixels", *kept);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kSavedKey, kSavedValue);
  }
}

// LogPixels at `dpi` while it lives; the value before is kept in the registry meanwhile.
class PrefixDpi {
 public:
  explicit PrefixDpi(int dpi) {
    restoreKeptLogPixels();
    const DWORD before = readDword(kDesktopKey, L"LogPixels").value_or(kBaseDpi);
    set_ = writeDword(kSavedKey, kSavedValue, before) && writeDword(kDesktopKey, L"LogPixels", static_cast<DWORD>(dpi));
  }
  ~PrefixDpi() { restoreKeptLogPixels(); }
  PrefixDpi(const PrefixDpi&) = delete;
  PrefixDpi& operator=(const PrefixDpi&) = delete;
  bool set() const { return set_; }

 private:
  bool set_ = false;
};

// The factor a child was started for; 0 in the process ctest starts.
int childDpi() {
  const char* value = std::getenv(kChildDpiVariable);
  return value ? std::atoi(value) : 0;
}

class PutLogPixelsBack : public ::testing::Environment {
 public:
  void SetUp() override {
    if (childDpi() == 0) restoreKeptLogPixels();
  }
};
::testing::Environment* const putBack = ::testing::AddGlobalTestEnvironment(new PutLogPixelsBack);

// --- The main window ---------------------------------------------------------------------------

std::unique_ptr<MainWindow> composed() {
  auto w = std::make_unique<MainWindow>();
  HWND window = create_main_window();
  compose_main_window(*w, window, {"xh-test-scaled-main-window"});
  return w;
}

SIZE clientSize(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

class ScaledMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(w->window, nullptr);
    SetWindowPos(w->window, nullptr, kMainWindowX, kMainWindowY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetForegroundWindow(w->window);
    ui.pump();
  }
  float scale() const { return w->main_host.scale(); }
  // The device point of a logical one of the main window.
  POINT device(float x, float y) const { return w->main_host.devicePoint(x, y); }
  POINT centreOf(const Control& c) const { return device(c.left() + c.width() / 2, c.top() + c.height() / 2); }
  // At a large factor the window is bigger than a test display: it is moved so that the point
  // (client, device pixels) is in the middle of the screen, where the cursor can be put.
  void bringIntoView(POINT p) {
    SetWindowPos(w->window, nullptr, GetSystemMetrics(SM_CXSCREEN) / 2 - p.x, GetSystemMetrics(SM_CYSCREEN) / 2 - p.y,
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Control* hoveredAt(POINT p) {
    bringIntoView(p);
    ui.moveTo(p.x, p.y);
    ui.pump();
    return w->main_host.input().hovered();
  }
  void clickMenuButton(MenuScript& script) {
    // Posted, not clicked through the driver: the script ticks until it is gone, so the queue
    // is never quiet while it lives.
    POINT p = centreOf(w->menu_button);
    bringIntoView(p);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    ClientToScreen(w->window, &p);
    SetCursorPos(p.x, p.y);
    PostMessageW(w->window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(w->window, WM_LBUTTONUP, 0, at);
    ui.pumpUntil([&] { return script.finished() || script.timedOut(); }, 15000);
    ui.pumpUntil([] { return test::menuWindows().empty(); }, 5000);
  }

  std::unique_ptr<MainWindow> owned = composed();
  MainWindow* w = owned.get();
  UiDriver ui{w->window};
};

TEST_F(ScaledMainWindow, OpensAtTheFactorOfItsMonitorWithItsClientScaled) {
  const int dpi = childDpi() ? childDpi() : kBaseDpi;
  EXPECT_EQ(w->main_host.dpi(), dpi) << "the prefix's LogPixels did not reach the window";
  const float s = scaleOfDpi(dpi);
  const SIZE client = clientSize(w->window);
  EXPECT_EQ(client.cx, std::lround(kMainWindowWidth * s));
  EXPECT_EQ(client.cy, std::lround(kMainWindowHeight * s));
  // The engine and the shell keep their logical numbers; the frame has the device pixels.
  EXPECT_EQ(w->main_host.size().cx, kMainWindowWidth);
  EXPECT_EQ(w->main_host.size().cy, kMainWindowHeight);
  EXPECT_EQ(w->main_host.compositor().frame().width(), client.cx);
  EXPECT_EQ(w->main_host.compositor().frame().height(), client.cy);
  EXPECT_EQ(w->close_button.bounds(), rectF(707, 5, 30, 27));
}

TEST_F(ScaledMainWindow, EveryTabAndTitleButtonIsHitAtItsScaledCentre) {
  const struct {
    const char* name;
    const Control& target;
    const Control& hit;
  } targets[] = {
      {"tab 1", w->nav_tabs[0], w->nav_tabs[0]},
      {"tab 2", w->nav_tabs[1], w->nav_tabs[1]},
      {"tab 3", w->nav_tabs[2], w->nav_tabs[2]},
      // Disabled: the mouse reaches the panel under it.
      {"tab 4", w->nav_tabs[3], w->nav_panel},
      {"menu button", w->menu_button, w->menu_button},
      {"minimise button", w->minimise_button, w->minimise_button},
      {"close button", w->close_button, w->close_button},
  };
  for (const auto& t : targets) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(hoveredAt(centreOf(t.target)), &t.hit);
  }
  // A click at a tab's scaled centre shows its page.
  const struct {
    int tab;
    Page page;
  } pages[] = {{2, Page::kLive}, {3, Page::kActivity}, {1, Page::kHome}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.tab);
    const POINT at = centreOf(w->nav_tabs[p.tab - 1]);
    bringIntoView(at);
    ui.click(at.x, at.y);
    ui.pump();
    EXPECT_EQ(w->shown_page(), p.page);
  }
}

TEST_F(ScaledMainWindow, ListRowsAndCardsAreHitAtTheirScaledCentres) {
  ListControl& list = w->news_lists[0];
  list.deleteAllRows();
  for (int i = 1; i <= 5; ++i) list.insertRow(std::nullopt, "row " + std::to_string(i));
  ui.pump();
  for (int row : {1, 3, 5}) {
    SCOPED_TRACE(row);
    const float y = list.top() + (static_cast<float>(row) - 0.5f) * static_cast<float>(list.rowHeight());
    const POINT at = device(list.left() + list.width() / 2, y);
    hoveredAt(at);
    EXPECT_TRUE(list.rowState(row) & kRowHover);
    for (int other = 1; other <= 5; ++other) {
      if (other != row) {
        EXPECT_FALSE(list.rowState(other) & kRowHover) << "row " << other;
      }
    }
  }

  w->show_page(Page::kLive);
  TileGrid& grid = w->live_canvas;
  grid.clearItems();
  for (int i = 1; i <= 9; ++i) grid.addItem(std::nullopt, L"card " + std::to_wstring(i), "", i);
  ui.pump();
  for (int index : {1, 2, grid.tilesPerRow() + 1, 9}) {
    SCOPED_TRACE(index);
    const TileCell cell = grid.cellOf(index);
    const RectF tile = grid.tileRect(cell.column, cell.row);
    hoveredAt(device(grid.left() + tile.x + tile.width / 2, grid.top() + tile.y + tile.height / 2));
    EXPECT_EQ(grid.hoveredItem(), index);
  }
}

TEST_F(ScaledMainWindow, MenuItemsAreHitAtTheirScaledCentres) {
  const float s = scale();
  RECT shown{};
  std::vector<int> hovered;
  MenuScript script;
  HWND menu = nullptr;
  script.waitFor([&] { return test::menuShown(w->main_menu.window()); });
  script.then([&] {
    menu = w->main_menu.window();
    GetWindowRect(menu, &shown);
  });
  const auto hover = [&](HWND* window, int index) {
    script.then([&, window, index] { test::hoverMenuItem(*window, index); });
    script.waitIdle();
    script.then([&, window, index] {
      HostWindow* host = HostWindow::fromWindow(*window);
      if (host && host->input().hovered() == test::menuItem(*window, index)) hovered.push_back(index);
    });
  };
  // An item that opens nothing, then the skins' item, whose submenu's items are hit too.
  HWND skins = nullptr;
  hover(&menu, 6);
  hover(&menu, 3);
  script.waitFor([&] { return test::menuShown(w->skin_menu.window()); });
  script.then([&] { skins = w->skin_menu.window(); });
  hover(&skins, 2);
  hover(&skins, 1);
  // The skin already shown: a click closes every menu and changes nothing.
  script.then([&] { test::clickMenuItem(skins, 1); });
  clickMenuButton(script);
  ASSERT_TRUE(script.finished()) << "steps done: " << script.stepsDone();
  EXPECT_EQ(hovered, (std::vector<int>{6, 3, 2, 1}));
  const MenuSize size = w->main_menu.measure();
  EXPECT_EQ(shown.right - shown.left, std::lround(size.width * s));
  EXPECT_EQ(shown.bottom - shown.top, std::lround(size.height * s));
}

// A move to a monitor of another factor: the suggested rectangle is taken, every surface gets
// the new device size and the targets are hit at their new places.
TEST_F(ScaledMainWindow, AMoveToAnotherFactorLaysTheWindowOutAgain) {
  const int start = w->main_host.dpi();
  for (int dpi : {192, 120, 168, 96, 144, start}) {
    SCOPED_TRACE(dpi);
    const float s = scaleOfDpi(dpi);
    RECT was{};
    GetWindowRect(w->window, &was);
    RECT suggested{was.left, was.top, was.left + static_cast<LONG>(std::lround(kMainWindowWidth * s)),
                   was.top + static_cast<LONG>(std::lround(kMainWindowHeight * s))};
    ui.send(WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    ui.pump();
    EXPECT_EQ(w->main_host.dpi(), dpi);
    const SIZE client = clientSize(w->window);
    EXPECT_EQ(client.cx, suggested.right - suggested.left);
    EXPECT_EQ(client.cy, suggested.bottom - suggested.top);
    EXPECT_EQ(w->main_host.size().cx, kMainWindowWidth);
    EXPECT_EQ(w->main_host.compositor().frame().width(), client.cx);
    for (const Control* c : {static_cast<const Control*>(&w->close_button), static_cast<const Control*>(&w->nav_tabs[2]),
                             static_cast<const Control*>(&w->banner_picture)}) {
      const RectF onDevice = w->main_host.toDevice(c->bounds());
      EXPECT_EQ(imageWidth(c->surface()), static_cast<int>(onDevice.width));
      EXPECT_EQ(imageHeight(c->surface()), static_cast<int>(onDevice.height));
    }
    EXPECT_EQ(hoveredAt(centreOf(w->nav_tabs[1])), &w->nav_tabs[1]);
    EXPECT_EQ(hoveredAt(centreOf(w->close_button)), &w->close_button);
  }
}

// --- Sharp text --------------------------------------------------------------------------------

// Black text on white, filling its control.
class TextSample : public Control {
 public:
  LRESULT handleEvent(int event, WPARAM wparam, LPARAM lparam) override {
    if (event != kEventPaint) return Control::handleEvent(event, wparam, lparam);
    PaintScope paint(this);
    if (!paint) return 0;
    const RectF whole = paint.surfaceRect();
    fillRect(paint.graphics(), {whole.x, whole.y, whole.width + 1, whole.height + 1}, argb(rgb(255, 255, 255), 255));
    if (!font_) font_ = createFont("微软雅黑", 12);
    drawText(paint.graphics(), whole, "星河助手 Xinghe Helper 0123", font_.get(), argb(0, 255));
    return 0;
  }

 private:
  FontPtr font_;
};

// Of the pixels text touches (darker than white), the share that are neither white nor black:
// what blurs an edge.
double intermediateShare(const std::vector<int>& grey) {
  int touched = 0, between = 0;
  for (int v : grey) {
    if (v > 247) continue;
    ++touched;
    if (v > 8) ++between;
  }
  return touched ? static_cast<double>(between) / touched : 1.0;
}

std::vector<int> greyOf(const DibSurface& frame, const RectF& box) {
  std::vector<int> grey;
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.bottom()); ++y) {
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.right()); ++x) {
      const std::uint32_t p = frame.pixels()[static_cast<std::size_t>(y) * frame.width() + x];
      grey.push_back(static_cast<int>(luminance(p) + 0.5f));
    }
  }
  return grey;
}

// The 96-DPI pixels stretched twice as wide and tall, as a window stretched by the system shows.
std::vector<int> stretchedTwice(const std::vector<int>& grey, int width, int height) {
  std::vector<int> out;
  for (int y = 0; y < height * 2; ++y) {
    for (int x = 0; x < width * 2; ++x) {
      const float sx = std::max(0.0f, (x + 0.5f) / 2 - 0.5f), sy = std::max(0.0f, (y + 0.5f) / 2 - 0.5f);
      const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
      const int x1 = std::min(width - 1, x0 + 1), y1 = std::min(height - 1, y0 + 1);
      const float fx = sx - x0, fy = sy - y0;
      const auto at = [&](int cx, int cy) { return static_cast<float>(grey[static_cast<std::size_t>(cy) * width + cx]); };
      const float top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx, bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
      out.push_back(static_cast<int>(top * (1 - fy) + bottom * fy + 0.5f));
    }
  }
  return out;
}

TEST(DisplayScaleText, TextIsAsSharpAtTwiceTheFactorAsAtOne) {
  test::TestWindow window({.x = 40, .y = 40, .width = 300, .height = 80, .background = rgb(255, 255, 255)});
  HostWindow& host = window.host();
  const int start = host.dpi();
  TextSample sample;
  sample.create(window.hwnd(), rectF(10, 10, 260, 30), kKindPlain);
  const auto share = [&](int dpi, std::vector<int>* pixels = nullptr) {
    RECT r{};
    GetWindowRect(window.hwnd(), &r);
    const float s = scaleOfDpi(dpi);
    RECT suggested{r.left, r.top, r.left + static_cast<LONG>(std::lround(300 * s)), r.top + static_cast<LONG>(std::lround(80 * s))};
    window.ui().send(WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    window.ui().pump();
    const std::vector<int> grey = greyOf(host.compositor().frame(), host.toDevice(sample.bounds()));
    if (pixels) *pixels = grey;
    return intermediateShare(grey);
  };
  std::vector<int> at96;
  const double one = share(96, &at96);
  const double two = share(192);
  const double stretched = intermediateShare(stretchedTwice(at96, 260, 30));
  EXPECT_LE(two, one) << "at 192 DPI " << two << ", at 96 DPI " << one;
  EXPECT_LT(two, stretched) << "no sharper than a stretched picture (" << stretched << ")";
  share(start);
}

// --- Sharp cards -------------------------------------------------------------------------------

// Of the pixels light text touches on a dark ground, the share that are in between.
double intermediateShareOnDark(std::vector<int> grey) {
  for (int& v : grey) v = 255 - v;
  return intermediateShare(grey);
}

// Of the horizontally neighbouring pixels, the share that differ by more than half the range:
// a picture of one-pixel columns keeps nearly all of them, one stretched from half its size
// keeps at most every other.
double sharpStepShare(const std::vector<int>& grey, int width) {
  int pairs = 0, steps = 0;
  for (std::size_t i = 0; i + 1 < grey.size(); ++i) {
    if (static_cast<int>((i + 1) % static_cast<std::size_t>(width)) == 0) continue;
    ++pairs;
    if (std::abs(grey[i] - grey[i + 1]) > 128) ++steps;
  }
  return pairs ? static_cast<double>(steps) / pairs : 0.0;
}

// The window told it moved to a monitor of `dpi`, with the rectangle of its logical size there;
// the factor.
float moveToDpi(test::TestWindow& window, int dpi, int width, int height) {
  RECT r{};
  GetWindowRect(window.hwnd(), &r);
  const float s = scaleOfDpi(dpi);
  RECT suggested{r.left, r.top, r.left + static_cast<LONG>(std::lround(width * s)),
                 r.top + static_cast<LONG>(std::lround(height * s))};
  window.ui().send(WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  return s;
}

// A live card on the live grid at 150 % and 200 %: drawn at device size and shown pixel for
// pixel, its texts as sharp as at 100 % and its picture's finest detail kept.
TEST(DisplayScaleCards, CardsAreDrawnAtTheDeviceSizeAndShownPixelForPixel) {
  test::TestWindow window({.x = 20, .y = 20, .width = 760, .height = 530, .background = rgb(40, 40, 40)});
  HostWindow& host = window.host();
  const int start = host.dpi();
  TileGrid grid;
  create_live_grid(grid, window.hwnd());
  LiveResults results;
  results.picture_urls = {"http://127.0.0.1/p.png"};
  results.titles = {""};
  results.links = {"https://www.huya.com/1"};
  results.sources = {"虎牙直播"};
  results.anchors = {"主播星河"};
  results.audiences = {"12.3万"};
  const auto shown = [&](int dpi) {
    const float s = moveToDpi(window, dpi, 760, 530);
    // A picture of the card's device size in columns of one pixel, alternately black and white.
    const std::string columns = test::encodedBmp(std::lround(kCardWidth * s), std::lround(kCardHeight * s), [](int x, int) {
      return x % 2 ? rgb(255, 255, 255) : rgb(0, 0, 0);
    });
    std::vector<TileItem> cards = draw_live_cards(results, {columns}, "", nullptr, host.scale());
    EXPECT_EQ(imageWidth(imageFromBytes(cards.at(0).picture).get()), std::lround(kCardWidth * s));
    cards[0].text.clear();
    grid.items(std::move(cards));
    window.ui().pump();
    // Without a caption the card sits 4 pixels in from the tile's left and 10 below its top
    // (centred above the empty caption's gap).
    const RectF tile = grid.tileRect(1, 1);
    return RectF{grid.left() + tile.x + 5, grid.top() + tile.y + 11, kCardWidth, kCardHeight};
  };
  const auto textShare = [&](const RectF& card, std::vector<int>* pixels = nullptr) {
    // The audience and the anchor on the dark strip.
    const RectF strip = host.toDevice({card.x + 16, card.y + 56, 114, 14});
    const std::vector<int> grey = greyOf(host.compositor().frame(), strip);
    if (pixels) *pixels = grey;
    return intermediateShareOnDark(grey);
  };
  std::vector<int> at96;
  const double one = textShare(shown(96), &at96);
  const double stretched = intermediateShareOnDark(stretchedTwice(at96, 114, 14));
  for (int dpi : {144, 192}) {
    SCOPED_TRACE(dpi);
    const RectF card = shown(dpi);
    const double share = textShare(card);
    EXPECT_LE(share, one) << "at " << dpi << " DPI " << share << ", at 96 DPI " << one;
    if (dpi == 192) {
      EXPECT_LT(share, stretched) << "no sharper than a stretched card (" << stretched << ")";
    }
    const RectF picture = host.toDevice({card.x + 4, card.y + 20, 76, 30});
    EXPECT_GT(sharpStepShare(greyOf(host.compositor().frame(), picture), static_cast<int>(picture.width)), 0.9)
        << "the picture's columns were blurred or stretched";
  }
  window.ui().send(WM_DPICHANGED, MAKEWPARAM(start, start), 0);
}

// The activity page's rows at 125, 150 and 175 %, where every other row starts between two device
// pixels: each row still shows its skin pixel for pixel, on whole device pixels, so the rows look
// alike down to their edges (resampled, a row's edge line came out lighter or darker than its
// neighbour's).
TEST(DisplayScaleRows, EveryRowShowsItsSkinPixelForPixel) {
  test::TestWindow window({.x = 20, .y = 20, .width = 480, .height = 480, .background = rgb(40, 40, 40)});
  HostWindow& host = window.host();
  const int start = host.dpi();
  CellList list;
  CellListOptions o;
  o.rowHeight = 55;
  o.rowSkinPicture = resourceBytes(IDR_ROW_SKIN);
  o.buttonSkinPicture = resourceBytes(IDR_BUTTON_SKIN);
  ASSERT_TRUE(list.create(window.hwnd(), 20, 20, 400, 440, o));
  list.setRowBackgroundPainter([](CellList&, int, int, GpGraphics*) { return -1; });
  for (int i = 0; i < 6; ++i) list.addRow(0);
  list.repaint();
  SetCursorPos(0, 0);  // no row under the mouse: every row shows its normal skin
  window.ui().leave();
  for (int dpi : {120, 144, 168}) {
    SCOPED_TRACE(dpi);
    const float s = moveToDpi(window, dpi, 480, 480);
    window.ui().pump();
    // One column of device pixels down the middle of the list, cut at each row's device top.
    const float x = std::round(220 * s);
    const auto top = [&](int row) { return static_cast<int>(std::round(20 * s) + std::round(55.0f * (row - 1) * s)); };
    std::vector<std::vector<int>> rows;
    for (int row = 1; row <= 5; ++row) {
      rows.push_back(greyOf(host.compositor().frame(), {x, static_cast<float>(top(row)), 1,
                                                         static_cast<float>(top(row + 1) - top(row))}));
    }
    for (std::size_t k = 1; k < rows.size(); ++k) {
      SCOPED_TRACE(k + 1);
      const std::size_t shortest = std::min(rows[0].size(), rows[k].size());
      ASSERT_GT(shortest, 40u);
      // The top of the skin, then its bottom edge, pixel for pixel like the first row's.
      for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(rows[k][i], rows[0][i]) << "pixel " << i << " from the top";
      for (std::size_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(rows[k][rows[k].size() - i], rows[0][rows[0].size() - i]) << "pixel " << i << " from the bottom";
      }
    }
  }
  window.ui().send(WM_DPICHANGED, MAKEWPARAM(start, start), 0);
}

// --- Neighbours --------------------------------------------------------------------------------

// An opaque fill of one colour over its whole surface.
class Swatch : public Control {
 public:
  explicit Swatch(ColourWord colour) : colour_(colour) {}
  LRESULT handleEvent(int event, WPARAM wparam, LPARAM lparam) override {
    if (event != kEventPaint) return Control::handleEvent(event, wparam, lparam);
    PaintScope paint(this);
    if (!paint) return 0;
    const RectF whole = paint.surfaceRect();
    fillRect(paint.graphics(), {whole.x, whole.y, whole.width + 1, whole.height + 1}, colour_);
    return 0;
  }

 private:
  ColourWord colour_;
};

// Controls that meet in logical pixels meet in device pixels at every factor: no column or row
// of the background shows between them and none is covered twice.
TEST(DisplayScaleGeometry, NeighboursStillMeetAtEveryFactor) {
  test::TestWindow window({.x = 40, .y = 40, .width = 200, .height = 120, .background = rgb(0, 0, 0)});
  HostWindow& host = window.host();
  const int start = host.dpi();
  const ColourWord colours[4] = {argb(rgb(255, 0, 0), 255), argb(rgb(0, 255, 0), 255), argb(rgb(0, 0, 255), 255),
                                 argb(rgb(255, 255, 0), 255)};
  // Odd places and sizes, so that most edges fall inside a device pixel at 125 % and 175 %.
  const RectF places[4] = {{11, 9, 33, 17}, {44, 9, 37, 17}, {11, 26, 33, 19}, {44, 26, 37, 19}};
  std::vector<std::unique_ptr<Swatch>> swatches;
  for (int i = 0; i < 4; ++i) {
    swatches.push_back(std::make_unique<Swatch>(colours[i]));
    swatches.back()->create(window.hwnd(), places[i], kKindPlain);
  }
  for (int dpi : {120, 144, 168, 192, 96}) {
    SCOPED_TRACE(dpi);
    RECT r{};
    GetWindowRect(window.hwnd(), &r);
    const float s = scaleOfDpi(dpi);
    RECT suggested{r.left, r.top, r.left + static_cast<LONG>(std::lround(200 * s)), r.top + static_cast<LONG>(std::lround(120 * s))};
    window.ui().send(WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    window.ui().pump();
    RectF device[4];
    for (int i = 0; i < 4; ++i) {
      device[i] = host.toDevice(places[i]);
      EXPECT_EQ(imageWidth(swatches[i]->surface()), static_cast<int>(device[i].width)) << i;
      EXPECT_EQ(imageHeight(swatches[i]->surface()), static_cast<int>(device[i].height)) << i;
    }
    EXPECT_EQ(device[0].right(), device[1].x);
    EXPECT_EQ(device[0].bottom(), device[2].y);
    EXPECT_EQ(device[1].bottom(), device[3].y);
    // Every pixel of the block is one swatch's colour, each where its own device rectangle is.
    const DibSurface& frame = host.compositor().frame();
    const RectF block = unionRects(device[0], device[3]);
    int wrong = 0;
    for (int y = static_cast<int>(block.y); y < static_cast<int>(block.bottom()); ++y) {
      for (int x = static_cast<int>(block.x); x < static_cast<int>(block.right()); ++x) {
        int owner = 0;
        while (owner < 4 && !pointInRect(device[owner], x + 0.5f, y + 0.5f)) ++owner;
        const std::uint32_t p = frame.pixels()[static_cast<std::size_t>(y) * frame.width() + x];
        if (owner == 4 || !test::sameColour(p | 0xFF000000u, colours[owner] | 0xFF000000u)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  window.ui().send(WM_DPICHANGED, MAKEWPARAM(start, start), 0);
}

// A parent moved by parts of a logical pixel at 125 %: its child, moved with it, comes to cover
// other device pixels and gets a surface of their size, as if it had been moved itself.
TEST(DisplayScaleGeometry, AChildMovedWithItsParentGetsTheDeviceSizeOfItsNewPlace) {
  test::TestWindow window({.x = 40, .y = 40, .width = 200, .height = 120, .background = rgb(0, 0, 0)});
  HostWindow& host = window.host();
  const int start = host.dpi();
  RECT r{};
  GetWindowRect(window.hwnd(), &r);
  RECT suggested{r.left, r.top, r.left + 250, r.top + 150};
  window.ui().send(WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
  window.ui().pump();
  Swatch parent(argb(rgb(255, 0, 0), 255)), child(argb(rgb(0, 255, 0), 255));
  parent.create(window.hwnd(), rectF(10, 10, 60, 40), kKindPlain);
  child.create(&parent, rectF(20, 20, 13, 11), kKindPlain);
  const SIZE first{imageWidth(child.surface()), imageHeight(child.surface())};
  bool changed = false;
  for (int step = 1; step <= 8; ++step) {
    const float shift = 0.2f * static_cast<float>(step);
    SCOPED_TRACE(shift);
    parent.move(10 + shift, 10 + shift, std::nullopt, std::nullopt, true);
    window.ui().pump();
    const RectF device = host.toDevice(child.bounds());
    EXPECT_EQ(imageWidth(child.surface()), static_cast<int>(device.width));
    EXPECT_EQ(imageHeight(child.surface()), static_cast<int>(device.height));
    changed |= imageWidth(child.surface()) != first.cx || imageHeight(child.surface()) != first.cy;
  }
  EXPECT_TRUE(changed) << "no move changed the child's device size: the case shows nothing";
  window.ui().send(WM_DPICHANGED, MAKEWPARAM(start, start), 0);
}

// --- Every factor ------------------------------------------------------------------------------

std::wstring ownPath() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

// The window suites in a child process started with the prefix at `dpi`; its exit code.
DWORD runChildAt(int dpi) {
  std::wstring command = L"\"" + ownPath() + L"\" --gtest_filter=ScaledMainWindow.*:DisplayScaleText.*";
  SetEnvironmentVariableA(kChildDpiVariable, std::to_string(dpi).c_str());
  STARTUPINFOW si{sizeof(si)};
  PROCESS_INFORMATION pi{};
  const BOOL started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableA(kChildDpiVariable, nullptr);
  if (!started) return static_cast<DWORD>(-1);
  DWORD code = static_cast<DWORD>(-2);
  if (WaitForSingleObject(pi.hProcess, 600000) == WAIT_OBJECT_0) {
    GetExitCodeProcess(pi.hProcess, &code);
  } else {
    TerminateProcess(pi.hProcess, 3);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

TEST(DisplayScales, TheWindowSuitesPassAtEveryOtherFactor) {
  if (childDpi() != 0) GTEST_SKIP() << "a child runs the window suites only";
  for (int dpi : {120, 144, 168, 192}) {
    SCOPED_TRACE(dpi);
    const PrefixDpi prefix(dpi);
    ASSERT_TRUE(prefix.set());
    EXPECT_EQ(runChildAt(dpi), 0u);
  }
  EXPECT_FALSE(readDword(kSavedKey, kSavedValue).has_value());
}

}  // namespace
}  // namespace xh
