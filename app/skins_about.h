#pragma once
// Two commands of the main menu: the five window skins (a translucent picture over the whole
// window, exchanged with a cross-fade) and the about dialog, a small layered window over the
// main window that keeps the main window disabled while it is open.
#include <windows.h>

#include <memory>
#include <string_view>

#include "ui/controls/label_control.h"
#include "ui/core/button.h"
#include "ui/host/host_window.h"
#include "ui/core/image_box.h"

namespace xh {

class MainWindow;

inline constexpr int kSkinCount = 5;
inline constexpr char kSkinNames[kSkinCount][16] = {"至尊宝紫霞", "阿尔法小队", "热情桑巴", "沧海之曜", "玩偶对对碰"};

// Encoded picture of skin n (1..5); empty outside.
std::string_view skin_picture(int n);
// Moves the check mark to item n of the skin menu and cross-fades the skin picture to skin n.
void apply_skin(MainWindow& w, int n);

inline constexpr wchar_t kAboutClassName[] = L"DAVE";
inline constexpr int kAboutWidth = 600, kAboutHeight = 450;

// The about dialog's objects, made afresh at every opening. The host and its controls stay
// alive after the window is gone: the close runs inside their own event dispatch.
struct AboutDialog {
  HWND window = nullptr;
  HostWindow about_host;
  ImageBox about_picture;
  LabelControl about_drag_label;
  Button about_close_button;
};

// The main menu's about command and the dialog of its latest opening.
class AboutBox {
 public:
  explicit AboutBox(MainWindow& window) : w_(window) {}

  // The dialog of the latest opening (nullptr before the first).
  AboutDialog* about_dialog() const { return dialog_.get(); }
  // Opens the dialog over the main window and disables the main window; a dialog that cannot
  // be made leaves the main window as it was.
  void open_about_dialog();
  void close_about_dialog();

 private:
  void build_about_controls(AboutDialog& d);

  MainWindow& w_;
  std::unique_ptr<AboutDialog> dialog_;
};

}  // namespace xh
