// Makes the caption items of a host window: icon, title label, caption buttons right to left.
#include "ui/controls/window_caption_items.h"

#include <memory>

#include "ui/controls/caption_button.h"
#include "ui/controls/label_control.h"
#include "ui/core/image_box.h"
#include "ui/host/host_window.h"
#include "ui/host/window_chrome.h"

namespace xh {

namespace {

// Distance in pixels from the window's right edge to where the first caption button ends.
constexpr float kCreationRightMargin = 12;
// Placement order, right to left: close lies at the right edge, then maximise, minimise and the
// extra buttons further left.
constexpr int kCaptionFlags[] = {kStyleClose,        kStyleMaximise,     kStyleMinimise,    kStyleExtraButton1,
                                 kStyleExtraButton2, kStyleExtraButton3, kStyleExtraButton4};

// Tries the window's small icon, then its second small icon, then the class's small and large
// icons; null when none is set.
HICON smallIconOf(HWND window) {
  auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL2, 0));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
  return icon;
}

CaptionItems makeCaptionItems(HWND window, int styleFlags) {
  CaptionItems items;
  HostWindow* host = HostWindow::fromWindow(window);
  RECT r{};
  GetWindowRect(window, &r);
  // The host's own size is used when the window has a host, otherwise the window rectangle's
  // width.
  const auto width = host ? static_cast<float>(host->size().cx) : static_cast<float>(r.right - r.left);
  if (styleFlags & kStyleCaptionIcon) {
    auto icon = std::make_unique<ImageBox>();
    if (icon->createFromIcon(window, rectF(11, 11, 16, 16), smallIconOf(window))) {
      icon->focusable(false);
      items.icon = icon.get();
      items.iconControl = icon.get();
      items.owned.push_back(std::move(icon));
    }
  }
  if (styleFlags & kStyleTitle) {
    auto label = std::make_unique<LabelControl>();
    LabelOptions o;
    o.textColour = argb(rgb(255, 255, 255), 250);
    // The title spans the whole width; setTitle captures the raw label pointer, which stays valid
    // as long as `owned` holds the label.
    if (label->create(window, {0, 9, width, 18}, "", o)) {
      label->labelTextBytes(windowTitleText(window));
      LabelControl* title = label.get();
      items.title = title;
      items.titleControl = title;
      items.setTitle = [title](const std::wstring& text) { title->labelTextBytes(text); };
      items.owned.push_back(std::move(label));
    }
  }
  float right = width - kCreationRightMargin;
  for (int flag : kCaptionFlags) {
    if (!(styleFlags & flag)) continue;
    // Close has its own width and every other button one caption step; a window 400 wide places
    // close ending at x 388.
    const float w = flag == kStyleClose ? kCloseButtonWidth : kCaptionButtonStep;
    auto button = std::make_unique<CaptionButton>();
    // A button that fails to create is skipped without using up space, so the next one takes its
    // place.
    if (!button->create(window, right - w, kCaptionButtonTop, w, kCaptionButtonHeight, flag)) continue;
    right -= w;
    items.buttons.push_back(button.get());
    items.buttonControls.push_back(button.get());
    items.owned.push_back(std::move(button));
  }
  return items;
}

}  // namespace

// After this call every host window makes its caption items through makeCaptionItems.
void installWindowCaptionItems() { setCaptionItemsMaker(makeCaptionItems); }

}  // namespace xh
