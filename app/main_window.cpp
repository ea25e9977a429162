// The main window's composition, step by step:
//   host ........... attach with the frame picture, no caption items
//   rows 2-4 ....... logo, navigation strip, latency text
//   tabs ........... four picture buttons on the strip, the fourth disabled
//   pages .......... latency icon, activity list, loading overlay, home panel with the banner,
//                    the hero strip and its pictures, status line, live canvas, news lists
//   skin ........... the translucent skin picture over everything, never taking input
//   title bar ...... close, minimise, menu, right-aligned to the window's width
//   menus .......... main, cache and skin menus
//   then ........... message hook, content threads, half a second of painting, trimming, show
// The pictures the image boxes start with are decoded on two threads while the steps run.
#include "app/main_window.h"

#include "app/cache.h"
#include "app/content_on_screen.h"
#include "app/diagnostics.h"
#include "app/navigation.h"
#include "app/reader_names.h"
#include "app/shell.h"
#include "app/size_text.h"
#include "app/skins_about.h"
#include "app/worker_thread.h"
#include "assets/picture_ids.h"
#include "ui/primitives/display_scale.h"
#include "ui/primitives/drawing.h"
#include "ui/primitives/engine.h"

namespace xh {

namespace {

inline constexpr wchar_t kMainClassName[] = L"XingheMainWindow";
// Edges {left, top, right, bottom} of the frame picture's centre.
inline constexpr RECT kFrameMargins{44, 69, 62, 92};
inline constexpr ColourWord kWhite = argb(rgb(255, 255, 255));
inline constexpr ColourWord kOutline = argb(rgb(0, 0, 0), 50);
inline constexpr ColourWord kPageBackground = argb(rgb(255, 255, 255), 10);
inline constexpr ColourWord kHomeBlue = argb(rgb(53, 137, 221), 50);
inline constexpr char kVersionText[] = "Beta1.1.0820";
inline constexpr DWORD kComposeWaitMs = 500;
inline constexpr UINT kTrimPeriodMs = 10000;

// x of the seven hero pictures after the caption picture.
inline constexpr int kHeroX[7] = {194, 272, 350, 427, 504, 582, 660};

// Where MainWindow::of finds the window's object.
inline constexpr wchar_t kMainWindowProperty[] = L"XingheMainWindow";

EventHandler run(std::function<void()> handler) {
  return [handler = std::move(handler)](Control*, int, WPARAM, LPARAM) { handler(); };
}

std::string picture(int id) { return std::string(resourceBytes(id)); }

ImageBoxOptions imageOptions(int drawMode, bool playing = false, ColourWord background = 0) {
  ImageBoxOptions o;
  o.drawMode = drawMode;
  o.playing = playing;
  o.backgroundColour = background;
  return o;
}

// The pictures the composition's image boxes show, decoded on two threads of their own while the
// window thread composes: the skin (the largest) on one, the rest on the other. Each is decoded
// once, and boxes that show the same picture share it.
class StartPictures {
 public:
  SharedImage logo, navStrip, loading, heroCaption, heroPlaceholder, skin;

  StartPictures() : small_([this] { decodeSmall(); }), large_([this] { decodeSkin(); }) {}
  // A thread that could not be made leaves its pictures to be decoded here.
  void waitSmall() {
    small_.join();
    if (!logo) decodeSmall();
  }
  void waitSkin() {
    large_.join();
    if (!skin) decodeSkin();
  }

 private:
  void decodeSmall() {
    logo = sharedPicture(resourceBytes(IDR_LOGO));
    navStrip = sharedPicture(resourceBytes(IDR_NAV_STRIP));
    loading = sharedPicture(resourceBytes(IDR_LOADING));
    heroCaption = sharedPicture(resourceBytes(IDR_HERO_CAPTION));
    heroPlaceholder = sharedPicture(resourceBytes(IDR_HERO_PLACEHOLDER));
  }
  void decodeSkin() { skin = sharedPicture(skin_picture(1)); }

  WorkerThread small_, large_;
};

void attachHost(MainWindow& w, StartPictures&) {
  HostOptions o;
  o.backgroundPicture = resourceBytes(IDR_MAIN_FRAME);
  o.styleFlags = 0;
  o.layered = -1;
  o.backgroundMode = 0;
  o.cornerStyle = 1;
  o.nineGridMargins = kFrameMargins;
  w.main_host.attach(w.window, o);
}

void createStripRows(MainWindow& w, StartPictures& p) {
  p.waitSmall();
  w.logo_picture.create(w.window, rectF(2, 5, 149, 32), resourceBytes(IDR_LOGO), p.logo, imageOptions(kDrawCentred));
  w.logo_picture.focusable(false);
  w.nav_panel.create(w.window, rectF(1, 41, 142, 471), resourceBytes(IDR_NAV_STRIP), p.navStrip,
                     imageOptions(kDrawStretched));

  LabelOptions latency;
  latency.textColour = argb(rgb(0, 255, 0));
  latency.alignment = 0;
  latency.textEffect = kEffectOutline;
  latency.effectColour = kOutline;
  w.latency_label.create(w.window, rectF(26, 521, 100, 20), "0ms", latency);
}

void createTabs(MainWindow& w, StartPictures&) {
  static constexpr const char* kTexts[kTabCount] = {"首页", "游戏直播", "活动礼包", "更多数据"};
  for (int k = 1; k <= kTabCount; ++k) {
    Button& tab = w.nav_tabs[k - 1];
    ButtonOptions o;
    o.textColour = kWhite;
    if (k == kTabHome) {
      o.textEffect = kEffectOutline;
      o.effectColour = kOutline;
    }
    tab.create(&w.nav_panel, 13, 83 + 44 * (k - 1), 124, 44, kTexts[k - 1], o);
    tab.iconGap(25);
    show_tab_pictures(tab, k, k == kTabHome);
  }
  w.nav_tabs[kTabMore - 1].disabled(true);
  w.nav_tabs[kTabHome - 1].bindEvent(kEventClick, run([&w] { show_home_page(w); }));
  w.nav_tabs[kTabLive - 1].bindEvent(kEventClick, run([&w] { show_live_page(w); }));
  w.nav_tabs[kTabLive - 1].bindEvent(kEventRightUp, run([&w] { refresh_live_page(w); }));
  w.nav_tabs[kTabActivity - 1].bindEvent(kEventClick, run([&w] { show_activity_page(w); }));
}

void createPages(MainWindow& w, StartPictures& p) {
  w.latency_icon.create(w.window, rectF(10, 521, 16, 16), resourceBytes(IDR_LATENCY_GREEN), imageOptions(kDrawCentred));

  CellListOptions activity;
  activity.rowHeight = 30;
  activity.rowSkinPicture = resourceBytes(IDR_ROW_SKIN);
  activity.buttonSkinPicture = resourceBytes(IDR_BUTTON_SKIN);
  w.activity_list.create(w.window, 143, 41, 598, 471, activity);
  w.activity_list.visible(false);

  ImageBoxOptions overlay = imageOptions(kDrawCentred, false, kPageBackground);
  overlay.visible = false;
  w.loading_overlay_handle = w.loading_overlay.create(w.window, rectF(143, 41, 598, 472), "", overlay);
  w.loading_overlay.picture(resourceBytes(IDR_LOADING), p.loading);
  w.home_panel_handle =
      w.home_panel.create(w.window, rectF(143, 41, 598, 472), "", imageOptions(kDrawCentred, false, kPageBackground));

  Control* home = &w.home_panel;
  w.banner_picture.create(home, rectF(143, 41, 598, 250), resourceBytes(IDR_LOADING), p.loading,
                          imageOptions(kDrawCentred, true, kHomeBlue));
  w.banner_picture.bindEvent(kEventDoubleClick, run([&w] { w.home.open_banner_link(); }));
  // Enter on the focused banner opens it as a double click does.
  w.banner_picture.bindEvent(kEventKeyDown, [&w](Control*, int, WPARAM key, LPARAM) {
    if (key == VK_RETURN) w.home.open_banner_link();
  });
  w.hero_strip.create(home, rectF(143, 436, 598, 76), "", imageOptions(kDrawStretched, false, kHomeBlue));
  w.hero_pictures[0].create(&w.hero_strip, rectF(156, 439, 28, 70), resourceBytes(IDR_HERO_CAPTION), p.heroCaption,
                            imageOptions(kDrawCentred, true));
  for (int i = 0; i < 7; ++i) {
    w.hero_pictures[i + 1].create(&w.hero_strip, rectF(kHeroX[i], 439, 70, 70), resourceBytes(IDR_HERO_PLACEHOLDER),
                                  p.heroPlaceholder, imageOptions(kDrawStretched, true));
  }

  LabelOptions status;
  status.textColour = kWhite;
  status.alignment = 2;
  status.textEffect = kEffectOutline;
  status.effectColour = kOutline;
  w.status_label.create(w.window, rectF(300, 515, 438, 30), kVersionText, status);
}

void createLiveCanvas(MainWindow& w, StartPictures&) {
  TileGrid& grid = w.live_canvas;
  create_live_grid(grid, w.window);
  grid.repaint();
  grid.visible(false);
  grid.itemHandler([&w](TileGrid&, int card) { w.live.show_live_card_details(card); });
  grid.bindEvent(kEventDoubleClick, run([&w] { w.live.open_live_link(); }));
}

void createNewsLists(MainWindow& w, StartPictures&) {
  ListOptions o;
  o.viewMode = kReportView;
  o.headerHidden = true;
  o.gridLines = kGridRows;
  o.singleSelect = true;
  o.checkBoxes = false;
  o.textColour = kWhite;
  o.hoverFill = o.selectedFill = argb(rgb(27, 39, 51), 50);
  o.backColour = kHomeBlue;
  o.fontFamily = "微软雅黑";
  o.fontSize = 12;
  o.border = 0;
  static constexpr int kListX[2] = {144, 443};
  for (int i = 0; i < 2; ++i) {
    ListControl& list = w.news_lists[i];
    // The columns before the list exists: it lays itself out and paints once, not once a column.
    list.insertColumn(std::nullopt, "类型", 41, kAlignCentre);
    list.insertColumn(std::nullopt, "名称", 200, kAlignNear);
    list.insertColumn(std::nullopt, "日期", 50, kAlignCentre);
    list.insertColumn(std::nullopt, "链接", 0, kAlignCentre);
    list.create(&w.home_panel, rectF(kListX[i], 292, 298, 143), o);
    list.bindEvent(kEventDoubleClick, run([&w, i] { w.home.open_news_link(i); }));
  }
}

// Over the pages and under the title buttons; disabled, so clicks reach what lies beneath.
void createSkin(MainWindow& w, StartPictures& p) {
  p.waitSkin();
  w.skin_background.create(w.window, rectF(1, 1, kMainWindowWidth, kMainWindowHeight), skin_picture(1), p.skin,
                           imageOptions(kDrawStretched));
  w.skin_background.focusable(false);
  w.skin_background.disabled(true);
}

// Right-aligned to the window's width as it is now, each from the previous one's place.
void createTitleButtons(MainWindow& w, StartPictures&) {
  const struct {
    Button& button;
    int picture;
    const char* tip;
    std::function<void()> handler;
  } buttons[] = {
      {w.close_button, IDR_TITLE_CLOSE, "关闭", [] { terminate_self(); }},
      {w.minimise_button, IDR_TITLE_MIN, "最小化", [&w] { minimise_main_window(w); }},
      {w.menu_button, IDR_TITLE_MENU, "菜单", [&w] { open_main_menu(w); }},
  };
  float x = static_cast<float>(w.main_host.size().cx - kCloseButtonFromRight);
  const Button* previous = nullptr;
  for (const auto& b : buttons) {
    if (previous) x = previous->left() - kTitleButtonStep;
    b.button.create(w.window, x, kTitleButtonTop, kTitleButtonWidth, kTitleButtonHeight, "");
    b.button.stateImages(picture(b.picture), picture(b.picture), picture(b.picture));
    b.button.tipText(b.tip);
    b.button.bindEvent(kEventClick, run(b.handler));
    previous = &b.button;
  }
}

void buildMenus(MainWindow& w, StartPictures&) {
  PopupMenu& mainMenu = w.main_menu;
  PopupMenu& cache = w.cache_menu;
  PopupMenu& skins = w.skin_menu;

  MenuItem latency;
  latency.kind = kMenuSubmenu;
  latency.submenu = &cache;
  latency.state = kMenuItemDisabled;
  mainMenu.addItem("游戏延迟", latency);
  mainMenu.addSeparator();
  mainMenu.addSubmenu("皮肤更换", skins);
  mainMenu.addSubmenu("直播设置", cache);
  mainMenu.addSeparator();
  mainMenu.addRoutine("关于", [&w] { w.about.open_about_dialog(); });

  MenuItem sizeLine;
  sizeLine.state = kMenuItemDisabled;
  cache.addItem(cache_size_text(), sizeLine);
  cache.addSeparator();
  cache.addRoutine("清理缓存", [&w] { clean_cache_command(w); });

  for (int n = 1; n <= kSkinCount; ++n)
    skins.addRoutine(kSkinNames[n - 1], [&w, n] { apply_skin(w, n); }, n == 1 ? kMenuItemChecked : kMenuItemNormal);

  for (PopupMenu* m : {&mainMenu, &cache, &skins}) {
    m->setBackgroundPainter([](HWND, GpGraphics* g, int width, int height) { paintWindowFrame(g, width, height); });
    m->setAccentColour(kMenuAccent);
  }
}

LRESULT endOnDestroy(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) terminate_self();
  if (MainWindow* w = MainWindow::of(window)) {
    if (auto answer = answer_window_keys(*w, message, wparam, lparam)) return *answer;
  }
  if (auto answer = answer_diagnostics(message, wparam)) return *answer;
  return -1;
}

}  // namespace

MainWindow::MainWindow() : alive_(std::make_shared<const int>(0)) {}

MainWindow::~MainWindow() {
  // Work the threads post from here on is dropped; the pages wait for their threads as they end.
  alive_.reset();
  if (window && IsWindow(window)) {
    // Destroying the program's window ends the program; this object's end only ends the window.
    main_host.setMessageHook(nullptr);
    RemovePropW(window, kMainWindowProperty);
    DestroyWindow(window);
  }
  if (instance_event_) CloseHandle(instance_event_);
}

MainWindow* MainWindow::of(HWND window) {
  return window ? static_cast<MainWindow*>(GetPropW(window, kMainWindowProperty)) : nullptr;
}

void MainWindow::show_page(Page page) {
  Control* const shown = page == Page::kHome ? static_cast<Control*>(&home_panel)
                         : page == Page::kLive ? static_cast<Control*>(&live_canvas)
                                               : static_cast<Control*>(&activity_list);
  for (Control* c : {static_cast<Control*>(&activity_list), static_cast<Control*>(&loading_overlay),
                     static_cast<Control*>(&home_panel), static_cast<Control*>(&live_canvas)}) {
    if (c != shown) c->visible(false);
  }
  shown->visible(true);
  shown_page_ = page;
}

HWND create_main_window() {
  HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = module;
  wc.hIcon = LoadIconW(module, MAKEINTRESOURCEW(kModuleIconId));
  wc.hIconSm = wc.hIcon;
  wc.hCursor = engine().defaultCursor;
  wc.lpszClassName = kMainClassName;
  RegisterClassExW(&wc);
  // The logical size at the factor of the monitor the window opens on.
  const float scale = scaleOfDpi(dpiAtPoint({kMainWindowX, kMainWindowY}));
  return CreateWindowExW(0, kMainClassName, widen(kMainWindowTitle).c_str(),
                         WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, kMainWindowX, kMainWindowY,
                         toDevicePixels(kMainWindowWidth, scale), toDevicePixels(kMainWindowHeight, scale), nullptr,
                         nullptr, module, nullptr);
}

void compose_main_window(MainWindow& w, HWND window, const CompositionSettings& settings) {
  w.keep_instance_event(claim_single_instance(settings.instanceName));
  w.window = window;
  SetPropW(window, kMainWindowProperty, &w);
  // Composing takes a few hundred milliseconds: between its steps the thread answers what other
  // threads send the window, as its message loop will.
  const auto told = [&](const char* step) {
    if (settings.stepDone) settings.stepDone(step);
  };
  StartPictures pictures;
  static constexpr struct {
    const char* name;
    void (*run)(MainWindow&, StartPictures&);
  } kSteps[] = {{"host", attachHost},          {"strip rows", createStripRows}, {"tabs", createTabs},
                {"pages", createPages},        {"live canvas", createLiveCanvas},
                {"news lists", createNewsLists}, {"skin", createSkin},         {"title buttons", createTitleButtons},
                {"menus", buildMenus}};
  for (const auto& step : kSteps) {
    step.run(w, pictures);
    told(step.name);
    MSG sent;
    PeekMessageW(&sent, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  name_main_window_for_readers(w);
  mark_selected_tab_for_readers(w, kTabHome);
  w.main_host.setMessageHook(endOnDestroy);
  set_tab_order(w);
  bind_tab_keys(w);
  start_content_threads(w);
  told("content threads");
  // The threads get going and the controls paint before the window shows.
  wait_pumping(kComposeWaitMs);
  start_memory_trimming(window, kTrimPeriodMs);
  told("wait");
  ShowWindow(window, SW_SHOWNORMAL);
}

void refresh_cache_line(MainWindow& w) { w.cache_menu.itemText(1, cache_size_text()); }

void clean_cache_command(MainWindow& w) {
  clean_cache(w.window, [&w](const std::string& size) { w.cache_menu.itemText(1, size); });
}

}  // namespace xh
