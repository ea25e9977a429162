// The live page.
//
//   Cards ............ draw_live_cards and the pieces of one card
//   Search ........... create_live_grid, start_live_search, the hand-over of the cards
//   Card actions ..... show_live_card_details, clear_status_line, open_live_link
#include "app/live_page.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>

#include "app/main_window.h"
#include "app/navigation.h"
#include "app/page_rules.h"
#include "app/shell.h"
#include "app/shell_open.h"
#include "app/ui_thread.h"
#include "assets/picture_ids.h"
#include "content/endpoints.h"
#include "content/fetch/live_fetch.h"
#include "content/live_card_text.h"
#include "content/text/mouse_input_win.h"
#include "ui/primitives/display_scale.h"
#include "ui/primitives/drawing.h"
#include "ui/primitives/engine.h"

namespace xh {
namespace {

// --- Cards -------------------------------------------------------------------------------------

constexpr float kStripTop = 54;
// These are logical card coordinates: the platform tag strip runs from x 85 to the card's right
// edge and is 16 high.
constexpr float kTagLeft = 85, kTagBottom = 16;
constexpr float kCardFontPixels = 12;

// Only an exact match on the platform's full name finds an icon. Any other name gives 0, for which
// icon() returns no image.
int platform_icon_id(std::string_view platform_name) {
  static constexpr struct {
    const char* name;
    int id;
  } kIcons[] = {
      {"虎牙直播", IDR_PLATFORM_HUYA},     {"斗鱼直播", IDR_PLATFORM_DOUYU},   {"哔哩哔哩直播", IDR_PLATFORM_BILIBILI},
      {"全民直播", IDR_PLATFORM_QUANMIN},  {"触手直播", IDR_PLATFORM_CHUSHOU}, {"龙珠直播", IDR_PLATFORM_LONGZHU},
      {"战旗直播", IDR_PLATFORM_ZHANQI},   {"熊猫直播", IDR_PLATFORM_XIONGMAO},
  };
  for (const auto& icon : kIcons) {
    if (platform_name == icon.name) return icon.id;
  }
  return 0;
}

// Returns list[k], or an empty string when the list is shorter, so result lists of different
// lengths are never indexed past their end. The static empty string keeps the returned reference
// valid.
const std::string& entry(const std::vector<std::string>& list, std::size_t k) {
  static const std::string none;
  return k < list.size() ? list[k] : none;
}

// A 24-bit bottom-up BMP of the surface: quick to write and to decode, and opaque like the card.
std::string encode_bmp(GpBitmap* bitmap, int width, int height) {
  Gdiplus::BitmapData data{};
  Gdiplus::GpRect all(0, 0, width, height);
  // Locking as 32bpp ARGB gives four bytes per pixel whatever the surface's own format. A failed
  // lock returns an empty string, and draw passes that on as the card's picture.
  if (Gdiplus::DllExports::GdipBitmapLockBits(bitmap, &all, Gdiplus::ImageLockModeRead,
                                              PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
    return {};
  }
  // Each BMP row is padded to a multiple of four bytes: a width of 130 gives 390 bytes, which
  // rounds up to 392.
  const int row_bytes = (width * 3 + 3) & ~3;
  const int pixel_bytes = row_bytes * height;
  // A 14-byte file header is followed by the 40-byte info header, so the pixels start at byte 54.
  constexpr int kHeaderBytes = 14 + 40;
  std::string out(static_cast<std::size_t>(kHeaderBytes + pixel_bytes), '\0');
  auto put32 = [&out](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 255);
  };
  out[0] = 'B';
  out[1] = 'M';
  // The file size goes at offset 2, the pixel offset at 10 and the info header size at 14. A
  // positive height at 22 marks the rows as bottom-up.
  put32(2, static_cast<std::uint32_t>(out.size()));
  put32(10, kHeaderBytes);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  // One plane goes at offset 26 and 24 bits per pixel at 28. The bytes in between stay zero, which
  // leaves the compression field at uncompressed.
  out[26] = 1;
  out[28] = 24;
  put32(34, static_cast<std::uint32_t>(pixel_bytes));
  // Source row y lands at destination row height-1-y because a bottom-up BMP stores the last row
  // first. Source rows are stepped by Stride, not by width*4.
  for (int y = 0; y < height; ++y) {
    const auto* src = static_cast<const unsigned char*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
    char* dst = out.data() + kHeaderBytes + static_cast<std::ptrdiff_t>(height - 1 - y) * row_bytes;
    for (int x = 0; x < width; ++x) {
      // In memory, 32bpp ARGB is blue, green, red, alpha. The first three bytes are copied in that
      // order, which is also the BMP's order, and alpha is dropped.
      dst[x * 3 + 0] = static_cast<char>(src[x * 4 + 0]);
      dst[x * 3 + 1] = static_cast<char>(src[x * 4 + 1]);
      dst[x * 3 + 2] = static_cast<char>(src[x * 4 + 2]);
    }
  }
  // Unlocking is reached only after a successful lock, since a failed lock returned before
  // anything was locked.
  Gdiplus::DllExports::GdipBitmapUnlockBits(bitmap, &data);
  return out;
}

// Drawing one card after another on one surface; every card starts from a cleared surface, so
// a card without a picture never shows the previous card's.
class CardPainter {
 public:
  // The device size comes from toDevicePixels and is clamped to at least one pixel each way.
  // width_ and height_ are declared before surface_, so they are set by the time the surface is
  // made from them.
  CardPainter(std::string_view font_family, float scale)
      : width_(std::max(1, toDevicePixels(kCardWidth, scale))),
        height_(std::max(1, toDevicePixels(kCardHeight, scale))),
        surface_(createSurface(width_, height_)),
        graphics_(graphicsFor(surface_.get())),
        font_(createFont(font_family, kCardFontPixels)),
        audience_icon_(pictureFromResource(IDR_AUDIENCE)) {
    // No wrapping: card texts stay on one line inside their rectangles.
    format_.create(Gdiplus::StringFormatFlagsNoWrap);
    // When the device size differs from 130 by 70, the world transform is scaled so that every
    // drawing call in draw can keep using logical coordinates. At a device width of 195, the x
    // factor is 1.5.
    if (graphics_ && (width_ != kCardWidth || height_ != kCardHeight)) {
      Gdiplus::DllExports::GdipScaleWorldTransform(graphics_.get(), static_cast<float>(width_) / kCardWidth,
                                                   static_cast<float>(height_) / kCardHeight,
                                                   Gdiplus::MatrixOrderPrepend);
    }
  }

  // The card's pixels per logical pixel.
  float scale() const { return static_cast<float>(width_) / kCardWidth; }

  std::string draw(std::string_view picture, const std::string& audience, const std::string& anchor,
                   const std::string& platform) {
    GpGraphics* g = graphics_.get();
    const RectF whole = rectF(0, 0, kCardWidth, kCardHeight);
    OwnedImage image = imageFromBytes(picture);
    // Either branch covers the whole card, and that is what wipes the previous card's pixels off
    // the shared surface.
    if (image) {
      drawImage(g, image.get(), whole);
    } else {
      fillGradient(g, whole, argb(rgb(72, 80, 96), 255), argb(rgb(44, 50, 62), 255));
    }
    // These are the black strips: the bottom band from y 54 behind audience and anchor, and the
    // top-right tag from x 85 behind the platform tag and icon.
    fillRect(g, rectF(0, kStripTop, kCardWidth, kCardHeight - kStripTop), argb(rgb(0, 0, 0), 255));
    fillRect(g, rectF(kTagLeft, 0, kCardWidth - kTagLeft, kTagBottom), argb(rgb(0, 0, 0), 255));
    drawImage(g, audience_icon_.get(), rectF(2, 56, 12, 12));
    const ColourWord white = argb(rgb(255, 255, 255), 255);
    writeText(audience, rectF(16, 56, 44, 14), white);
    writeText(card_anchor_name(anchor), rectF(60, 56, 70, 14), white);
    // An empty short name skips both the tag text and the icon.
    const std::string tag = platform_short_name(platform);
    if (!tag.empty()) {
      writeText(tag, rectF(88, 1, 28, 15), white);
      drawImage(g, icon(platform_icon_id(platform)), rectF(114, 0, 16, 16));
    }
    // The bitmap is encoded at device size; draw_live_cards stores scale() with it.
    return encode_bmp(surface_.get(), width_, height_);
  }

 private:
  void writeText(std::string_view text, const RectF& rect, ColourWord colour) {
    // Empty texts skip the draw call.
    if (text.empty()) return;
    drawText(graphics_.get(), rect, text, font_.get(), colour, format_.nativeFormat());
  }

  GpImage* icon(int id) {
    if (id == 0) return nullptr;
    // operator[] makes an empty slot on first use, and the slot is then filled from the resource.
    // A load that gives nothing leaves the slot empty, so it is tried again on the next call.
    OwnedImage& slot = icons_[id];
    if (!slot) slot = pictureFromResource(id);
    return slot.get();
  }

  int width_, height_;  // device pixels
  BitmapPtr surface_;
  GraphicsPtr graphics_;
  FontPtr font_;
  OwnedImage audience_icon_;
  std::map<int, OwnedImage> icons_;
  TextFormat format_;
};

}  // namespace

std::vector<TileItem> draw_live_cards(const LiveResults& results, const std::vector<std::string>& pictures,
                                      std::string_view font_family, const TileDrawer* tiles, float scale) {
  // One painter serves every card, so the surface, font and icons are made once per call.
  CardPainter painter(font_family, scale);
  std::vector<TileItem> cards;
  // The card count is the picture URL count. Titles, pictures, audiences, anchors and links that
  // run shorter give empty texts through entry.
  cards.reserve(results.picture_urls.size());
  for (std::size_t k = 0; k < results.picture_urls.size(); ++k) {
    TileItem card;
    card.text = widen(card_caption(entry(results.titles, k)));
    card.picture = painter.draw(entry(pictures, k), entry(results.audiences, k), entry(results.anchors, k),
                                platform_of(entry(results.links, k)));
    card.pictureScale = painter.scale();
    // With a drawer, the tile is drawn here on the calling thread as well.
    if (tiles) tiles->draw(card);
    cards.push_back(std::move(card));
  }
  return cards;
}

// --- Search --------------------------------------------------------------------------------------

void create_live_grid(TileGrid& grid, HWND window) {
  TileGridOptions o;
  o.tileWidth = 138;
  o.tileHeight = 96;
  o.tileLayout = 2;
  o.gap = 8;
  o.backgroundColour = argb(rgb(255, 255, 255), 10);
  o.textColour = argb(rgb(255, 255, 255), 255);
  grid.create(window, 144, 42, 597, 470, o);
  grid.itemOffsetX(1);
  grid.textEffect(kEffectOutline);
  grid.effectColour(argb(rgb(0, 0, 0), 150));
  grid.itemGap(4);
}

namespace {

// Everything one finished search hands to the UI thread in a single post.
struct FinishedSearch {
  std::vector<TileItem> cards;
  LiveResults results;
  int result_count = 0;
};

// Runs on the pool thread that finished last.
std::shared_ptr<FinishedSearch> draw_search(LiveFetch& search, const std::string& font_family,
                                            const TileDrawer& tiles, float scale) {
  // The result is shared so that the posted lambda can move the cards and results out of it on the
  // UI thread.
  auto done = std::make_shared<FinishedSearch>();
  try {
    done->results = search.live_results();
    done->result_count = search.live_result_count();
    std::vector<std::string> pictures(done->results.picture_urls.size());
    // Pictures are fetched 1-based: pictures[0] comes from live_picture(1).
    for (std::size_t k = 0; k < pictures.size(); ++k) pictures[k] = search.live_picture(static_cast<int>(k) + 1);
    done->cards = draw_live_cards(done->results, pictures, font_family, &tiles, scale);
  } catch (const std::bad_alloc&) {
    // Out of memory for the cards: the search ends without them rather than never.
    *done = FinishedSearch{};
  }
  // This is called whether or not drawing succeeded, after the results were already copied into
  // done.
  search.empty_drawn_live_results();
  return done;
}

}  // namespace

// Polls until each started search has posted its hand-over and decremented the counter, since its
// pool thread uses search_ and this page until then.
LivePage::~LivePage() {
  while (*searches_running_ > 0) Sleep(5);
}

// The texts the details need are stored before the cards, and the state goes back to idle. The
// remaining steps run only while the live page is shown.
void LivePage::hand_over_cards(std::vector<TileItem> cards, LiveResults results, int result_count) {
  MainWindow& w = w_;
  result_count_ = result_count;
  links_ = std::move(results.links);
  sources_ = std::move(results.sources);
  anchors_ = std::move(results.anchors);
  audiences_ = std::move(results.audiences);
  w.live_canvas.items(std::move(cards));
  state_ = 0;
  if (w.shown_page() != Page::kLive) return;
  show_page_loading_state(w);
  const int x = static_cast<int>(w.live_canvas.width()) + 138;
  const int y = static_cast<int>(w.live_canvas.top()) + 20;
  // These inputs are posted, not sent, so the wheel pair and the click reach the window after this
  // hand-over returns.
  post_mouse_input(w.window, x, y, kWheelDown);
  post_mouse_input(w.window, x, y, kWheelUp);
  // A focus the keys put somewhere stays there: the click would take it from under them.
  if (w.main_host.input().keyboardFocus()) return;
  // The click lands on the canvas's top-left corner.
  post_mouse_input(w.window, static_cast<int>(w.live_canvas.left()), static_cast<int>(w.live_canvas.top()),
                   kMouseLeft, kMouseClick);
}

void LivePage::start_live_search() {
  // A second call is ignored until started_ is cleared through refresh or by a failed start below.
  if (started_) return;
  started_ = true;
  state_ = 2;
  // The family is read from the engine's default font on the first start and then kept.
  if (font_family_.empty()) font_family_ = fontFamilyName(engine().defaultFont.get());
  const UiPoster poster = w_.poster();
  LiveSearchHooks hooks;
  // This hook clears the old cards on the UI thread once the pages are parsed.
  hooks.pages_parsed = [this, poster] { poster.post([this] { w_.live_canvas.clearItems(); }); };
  // The drawer is copied here on the UI thread and shared with the pool thread through a shared
  // pointer.
  auto tiles = std::make_shared<const TileDrawer>(w_.live_canvas.tileDrawer());
  // The hook captures copies of the family and scale and a share of the counter, so the pool
  // thread does not read these members of the page.
  hooks.pictures_done = [this, poster, family = font_family_, tiles, scale = w_.main_host.scale(),
                         running = searches_running_] {
    std::shared_ptr<FinishedSearch> done = draw_search(search_, family, *tiles, scale);
    poster.post([this, done] { hand_over_cards(std::move(done->cards), std::move(done->results), done->result_count); });
    // The counter drops only after the post, so the destructor's wait also covers the posting
    // itself.
    --*running;
  };
  // The count goes up before the start, so a pool that finishes at once can never take the counter
  // below zero.
  ++*searches_running_;
  if (!search_.start_live_fetch(std::move(hooks))) {
    // A pool of the previous search is still winding down: nothing started, try again later.
    --*searches_running_;
    // The state and the flag are put back so that a later call can start again.
    state_ = 0;
    started_ = false;
  }
}

// --- Card actions --------------------------------------------------------------------------------

namespace {

// The timer runs once: it stops itself first, then slides the status line to empty if the window
// still has its MainWindow.
void clear_status_line(HWND window, UINT, UINT_PTR, DWORD) {
  stop_named_timer(window, kStatusTimerName);
  if (MainWindow* w = MainWindow::of(window)) w->status_label.labelText("", TextTransition{kSlideUp});
}

std::string fitted(const std::vector<std::string>& list, int count, int card) {
  // Lists cut or padded to the result count, so a card always finds its three texts.
  if (card > count) return {};
  // Cards past the count get empty text, and entry covers lists shorter than the count. Card 0
  // wraps to a huge index, which entry also turns into an empty string.
  return entry(list, static_cast<std::size_t>(card - 1));
}

}  // namespace

void LivePage::show_live_card_details(int card) {
  MainWindow& w = w_;
  // Details are shown only when the link list matches the result count, so that a card number in
  // range always indexes links_.
  if (result_count_ != static_cast<int>(links_.size())) return;
  if (card < 1 || card > result_count_) return;
  // This is the link that open_live_link opens later.
  hovered_link_ = links_[static_cast<std::size_t>(card - 1)];
  w.status_label.labelText(live_card_status(fitted(anchors_, result_count_, card),
                                            fitted(audiences_, result_count_, card),
                                            fitted(sources_, result_count_, card)),
                           TextTransition{kSlideUp});
  // Stopping before starting restarts the 3-second clearing from this card.
  stop_named_timer(w.window, kStatusTimerName);
  start_named_timer(w.window, kStatusTimerName, kStatusShownMs, clear_status_line);
}

std::string LivePage::card_name_for_readers(int card) const {
  std::string name;
  const std::string parts[] = {fitted(anchors_, result_count_, card), w_.live_canvas.itemText(card),
                               fitted(audiences_, result_count_, card), fitted(sources_, result_count_, card)};
  // Empty parts are skipped, so commas never double: with an empty title and source, the name is
  // just anchor, audience.
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!name.empty()) name += ", ";
    name += part;
  }
  return name;
}

void LivePage::open_live_link() {
  const std::string& link = hovered_link_;
  // Nothing happens before any card's details have been shown.
  if (link.empty()) return;
  open_live_channel(link);
}

}  // namespace xh
