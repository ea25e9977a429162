#include "app/skins_about.h"

#include "app/main_window.h"
#include "app/reader_names.h"
#include "app/shell.h"
#include "assets/picture_ids.h"
#include "ui/primitives/drawing.h"
#include "ui/primitives/engine.h"
#include "ui/primitives/top_window.h"

namespace xh {

namespace {

constexpr int kSkinIds[kSkinCount] = {IDR_SKIN_1, IDR_SKIN_2, IDR_SKIN_3, IDR_SKIN_4, IDR_SKIN_5};
constexpr int kSkinFadeFrames = 5, kSkinFadeInterval = 60;
constexpr DWORD kSkinFadeWaitMs = 300;  // the length of the cross-fade
// The popup menu ignores items past its last one; one more than the skins is cleared too.
constexpr int kSkinItemsCleared = kSkinCount + 1;

constexpr int kAboutOpenStyle = 7;  // grows from the centre while fading in
constexpr int kAboutCloseStyle = 7;
// Edges {left, top, right, bottom} of the frame picture's centre.
constexpr RECT kAboutFrameMargins{51, 59, 178, 187};

// The dialog's class: the engine's class under the name "DAVE". Registering it again fails
// harmlessly.
void register_about_class() {
  HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoExW(module, kEngineClassName, &wc)) return;
  wc.lpszClassName = kAboutClassName;
  RegisterClassExW(&wc);
}

}  // namespace

std::string_view skin_picture(int n) {
  if (n < 1 || n > kSkinCount) return {};
  return resourceBytes(kSkinIds[n - 1]);
}

void apply_skin(MainWindow& w, int n) {
  for (int item = 1; item <= kSkinItemsCleared; ++item)
    w.skin_menu.itemState(item, item == n ? kMenuItemChecked : kMenuItemNormal);
  w.skin_background.disabled(false);
  w.skin_background.picture(skin_picture(n), kCrossFade, kSkinFadeFrames, kSkinFadeInterval);
  wait_pumping(kSkinFadeWaitMs);
  w.skin_background.disabled(true);
}

void AboutBox::build_about_controls(AboutDialog& d) {
  ImageBoxOptions picture;
  picture.playing = true;
  picture.backgroundColour = argb(rgb(0, 0, 0), 220);
  picture.drawMode = kDrawCentred;
  d.about_picture.create(d.window, rectF(43, 43, 503, 353), resourceBytes(IDR_ABOUT), picture);
  // The close button is the dialog's one stop for Tab.
  d.about_picture.focusable(false);

  d.about_drag_label.create(d.window, rectF(43, 43, 503, 353), "");
  d.about_drag_label.cursor(32649);  // IDC_HAND
  d.about_drag_label.bindEvent(kEventDoubleClick, [this](Control*, int, WPARAM, LPARAM) { close_about_dialog(); });

  Button& close = d.about_close_button;
  close.create(d.window, 534, 31, 25, 25, "");
  close.stateImages(std::string(resourceBytes(IDR_ABOUT_CLOSE)), std::string(resourceBytes(IDR_ABOUT_CLOSE_HOVER)),
                    std::string(resourceBytes(IDR_ABOUT_CLOSE)));
  close.tipText("关闭");
  close.bindEvent(kEventClick, [this](Control*, int, WPARAM, LPARAM) { close_about_dialog(); });
  name_about_dialog_for_readers(d);
}

void AboutBox::open_about_dialog() {
  std::unique_ptr<AboutDialog>& slot = dialog_;
  // The previous dialog's window is gone by now (closing destroys it); its objects go here.
  if (slot && IsWindow(slot->window)) DestroyWindow(slot->window);
  slot = std::make_unique<AboutDialog>();
  AboutDialog& d = *slot;

  register_about_class();
  TopWindowOptions options;
  options.width = kAboutWidth;
  options.height = kAboutHeight;
  options.className = kAboutClassName;
  d.window = createTopWindow(w_.window, "", options);
  if (!d.window) return;

  HostOptions host;
  host.backgroundPicture = resourceBytes(IDR_ABOUT_FRAME);
  host.styleFlags = 0;
  host.layered = 255;
  host.cornerStyle = 1;
  host.dragAnywhere = false;
  host.nineGridMargins = kAboutFrameMargins;
  if (!d.about_host.attach(d.window, host)) {
    DestroyWindow(d.window);
    return;
  }
  build_about_controls(d);
  // Escape closes the dialog as its close button does.
  d.about_host.setMessageHook([this](HWND, UINT message, WPARAM wparam, LPARAM) -> LRESULT {
    if (message != WM_KEYDOWN || wparam != VK_ESCAPE) return -1;
    close_about_dialog();
    return 0;
  });
  d.about_host.chrome().show(kAboutOpenStyle);
  d.about_host.chrome().closeAnimation(kAboutCloseStyle);
  // Behaves as a modal dialog: the main window takes no input while it is open, and the keys go
  // to the dialog.
  EnableWindow(w_.window, FALSE);
  SetForegroundWindow(d.window);
  SetFocus(d.window);
}

void AboutBox::close_about_dialog() {
  EnableWindow(w_.window, TRUE);
  AboutDialog* d = about_dialog();
  if (d && IsWindow(d->window)) SendMessageW(d->window, WM_CLOSE, 0, 0);
}

}  // namespace xh
