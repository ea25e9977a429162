// The real xinghe.exe against the content server's hostile-source modes: links that would split
// the browser's command line or break the shell, malformed result records, texts sized to
// break a message box. The shell must hand over one argument or nothing, stay able to open
// the next link, keep each card's own fields, and keep boxes on the screen.
//
//   Links ........ every source's quoted, long and over-long links; the next link still opens
//   Records ...... a bad field stays in its own card and hero
//   Texts ........ notice and update boxes cut to fit
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/program_session.h"

namespace xh {
namespace {

using namespace test;
using Session = ProgramSession;

std::string browser(const std::string& address) { return "browser.exe\t\"" + address + "\""; }

std::set<std::string> distinct(const Session& s) {
  const std::vector<std::string> lines = s.opened();
  return {lines.begin(), lines.end()};
}

// One argument: the recorder saw a single double-quoted word and nothing else.
bool one_argument(const std::string& line) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string::npos) return false;
  const std::string args = line.substr(tab + 1);
  return args.size() >= 2 && args.front() == '"' && args.back() == '"' &&
         std::count(args.begin(), args.end(), '"') == 2 && args.find(' ') == std::string::npos;
}

#define START_SESSION(s)                                                     \
  ASSERT_TRUE((s).serverStarted()) << "content server on the program's port"; \
  ASSERT_TRUE((s).start()) << "the program's window did not show";          \
  if (!(s).composed()) GTEST_SKIP() << "the main window is not composed in this build"

void click_and_open(Session& s, POINT p) {
  s.click(p);
  s.doubleClick(p);
}

// --- Links -----------------------------------------------------------------------------------------

TEST(ProgramHostileLinks, QuotedLongAndOverLongLinksOpenNothingAndTheNextLinkStillOpens) {
  Session s("hostile-links", "--showcase --update", false);
  START_SESSION(s);
  // The update's address carries a quote: Yes opens nothing.
  HWND box = nullptr;
  ASSERT_TRUE(eventually([&] { return (box = program_dialog(s.process(), L"更新提示")) != nullptr; }, 20000));
  PostMessageW(box, WM_COMMAND, IDYES, 0);
  // Announcement 1 is quoted; news 1 is ordinary.
  const std::string news = browser(s.base() + "/web/news/001.shtml");
  ASSERT_TRUE(eventually(
      [&] {
        s.doubleClick(kAnnouncementRow1);
        s.doubleClick(kNewsRow1);
        return distinct(s).count(news) == 1;
      },
      20000, 700));
  // Activities 1 (quoted), 4 (about 1,500 characters, past what the shell's own buffer takes
  // under Wine), 3 (over the limit), then 2, an ordinary one.
  s.click(kActivityTab);
  const std::string activity = browser(s.base() + "/act/4.html");
  ASSERT_TRUE(eventually(
      [&] {
        for (int row : {1, 4, 3, 2}) {
          s.doubleClick(activity_title(row));
          Sleep(400);  // past the double-click window, so the next row starts its own count
        }
        return distinct(s).count(activity) == 1;
      },
      30000, 300))
      << "an ordinary activity link after hostile ones did not open";
  EXPECT_TRUE(s.alive());
  // Cards 1 to 3 of every page are hostile, card 4 is not.
  s.click(kLiveTab);
  const std::size_t before = distinct(s).size();
  ASSERT_TRUE(eventually(
      [&] {
        for (int card : {1, 2, 3}) click_and_open(s, card_centre(card));
        click_and_open(s, card_centre(4));
        return distinct(s).size() > before;
      },
      40000, 500))
      << "an ordinary card after hostile ones did not open";
  // Banners 1 and 2 are hostile, banner 3 is not; they rotate every five seconds.
  s.click(kHomeTab);
  const std::string banner = browser(s.base() + "/act/banner_3.html");
  EXPECT_TRUE(eventually(
      [&] {
        s.doubleClick(kBanner);
        return distinct(s).count(banner) == 1;
      },
      30000, 800));
  Sleep(2000);  // openings still on their way
  const std::set<std::string> opened = distinct(s);
  for (const std::string& line : opened) {
    EXPECT_TRUE(one_argument(line)) << line;
    EXPECT_EQ(line.find("inject"), std::string::npos) << line;
    EXPECT_LT(line.size(), 1000u) << "a long link reached the browser";
  }
  EXPECT_EQ(opened.size(), 4u);  // news, activity, card 4, banner 3
  EXPECT_TRUE(s.alive());
  EXPECT_TRUE(s.answering());
}

// --- Records ---------------------------------------------------------------------------------------

// Mean difference of the colour channels of two captures of one size, 0 to 255.
double mean_difference(const Capture& a, const Capture& b) {
  if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 255.0;
  double sum = 0;
  for (std::size_t k = 0; k < a.pixels.size(); ++k) {
    for (int shift : {0, 8, 16}) {
      const int pa = static_cast<int>((a.pixels[k] >> shift) & 255), pb = static_cast<int>((b.pixels[k] >> shift) & 255);
      sum += std::abs(pa - pb);
    }
  }
  return sum / (3.0 * static_cast<double>(a.pixels.size()));
}

TEST(ProgramHostileRecords, ResultsAfterBadOnesKeepTheirOwnLinkAndHeroesTheirPictures) {
  Session s("bad-results", "--showcase", false);
  START_SESSION(s);
  s.click(kLiveTab);
  // Results 2 to 5 of every page each lack one field; result 6 is whole.
  ASSERT_TRUE(eventually(
      [&] {
        click_and_open(s, card_centre(6));
        return !s.opened().empty();
      },
      40000, 500))
      << "card 6 opened nothing";
  EXPECT_EQ(s.opened().front(), browser(s.base() + "/live/channel/6"));
  // Result 3 has no link: its card opens nothing (and the last clicked link is not reused).
  Sleep(2500);
  const std::size_t before = s.opened().size();
  click_and_open(s, card_centre(3));
  click_and_open(s, card_centre(5));
  ASSERT_TRUE(eventually([&] { return s.opened().size() > before; }, 10000));
  Sleep(1500);
  for (std::size_t k = before; k < s.opened().size(); ++k) {
    EXPECT_EQ(s.opened()[k], browser(s.base() + "/live/channel/5"));
  }
  // Hero 2 has no picture and hero 4's does not decode: both show the placeholder, and hero 3
  // shows its own picture, not its neighbour's.
  s.click(kHomeTab);
  Sleep(1500);
  // The middle of each box. The placeholder lets a little of the skin through, which differs
  // from box to box: two placeholders are alike, not equal; a picture is far from either.
  const RECT hero2{292, 459, 322, 489}, hero3{370, 459, 400, 489}, hero4{447, 459, 477, 489};
  const Capture two = s.grab(hero2), three = s.grab(hero3), four = s.grab(hero4);
  save_capture(s.grab({0, 0, 742, 547}), L"hostile_bad_results_home");
  EXPECT_LT(mean_difference(two, four), 8.0) << "hero 2 and hero 4 should both show the placeholder";
  EXPECT_GT(mean_difference(two, three), 20.0) << "hero 3 should show its own picture";
  EXPECT_TRUE(s.answering());
}

// --- Texts -----------------------------------------------------------------------------------------

bool fits_on_screen(HWND box) {
  RECT r{};
  GetWindowRect(box, &r);
  return r.bottom - r.top < GetSystemMetrics(SM_CYSCREEN) && r.right - r.left < GetSystemMetrics(SM_CXSCREEN);
}

TEST(ProgramHostileTexts, NoticeAndUpdateBoxesAreCutToFitTheScreen) {
  Session s("long-texts", "--showcase --update", false);
  START_SESSION(s);
  HWND box = nullptr;
  ASSERT_TRUE(eventually([&] { return (box = program_dialog(s.process(), L"更新提示")) != nullptr; }, 30000));
  EXPECT_TRUE(fits_on_screen(box));
  const std::wstring update = dialog_text(box);
  EXPECT_EQ(update.rfind(L"发现新版本是否更新?", 0), 0u);
  EXPECT_EQ(update.back(), L'…');
  PostMessageW(box, WM_COMMAND, IDNO, 0);
  s.click(kActivityTab);
  ASSERT_TRUE(eventually(
      [&] {
        s.doubleClick(activity_title(2));
        return (box = program_dialog(s.process(), L"zu")) != nullptr;
      },
      20000, 700));
  EXPECT_TRUE(fits_on_screen(box));
  const std::wstring notice = dialog_text(box);
  EXPECT_EQ(notice.rfind(L"活动说明：", 0), 0u);
  EXPECT_EQ(notice.back(), L'…');
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  Sleep(800);
  save_capture(s.grab({0, 0, 742, 547}), L"hostile_long_texts_activity");
  // Result 1's title has line breaks: its card caption stays on one line (a screenshot to look at).
  // The search is held back until the overlay has been seen, however fast the server answers.
  ASSERT_TRUE(s.server().hold_answers("long-texts", 3000));
  s.click(kLiveTab);
  Sleep(1000);
  const Capture loading = s.grab(kOverlayPicture);
  ASSERT_TRUE(s.server().hold_answers("long-texts", 0));
  EXPECT_TRUE(eventually([&] { return !(s.grab(kOverlayPicture) == loading); }, 60000, 500));
  Sleep(1500);
  save_capture(s.grab({0, 0, 742, 547}), L"hostile_long_texts_live");
  EXPECT_TRUE(s.alive());
  EXPECT_TRUE(s.answering());
}

}  // namespace
}  // namespace xh
