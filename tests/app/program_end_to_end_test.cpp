// The real xinghe.exe, started against tools/content_server.py on the origin it was built with
// (tests/support/program_session.h), driven from outside with posted mouse input.
//
//   Home page ....... news rows, banner, no update offer
//   Live page ....... card to browser or viewer, a local-program link, status line
//   Activity page ... link, notice box
//   Update .......... the offer and Yes
//   Loading ......... the overlay follows the page on screen during both loads
//   Faults .......... every server fault mode: alive, answering, no overlay left
//   Start and end ... the manifest's rights, the close button
//   Look ............ screenshots for a person
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/program_session.h"

namespace xh {
namespace {

using namespace test;
using Session = ProgramSession;

std::string browser(const std::string& address) { return "browser.exe\t\"" + address + "\""; }

// Clicks card n and double-clicks it until the recorder hears of it: the cards arrive a few
// seconds after the live tab is first shown.
bool open_card_when_ready(Session& s, int n, std::size_t before) {
  return eventually(
      [&] {
        s.click(card_centre(n));
        s.doubleClick(card_centre(n));
        return s.opened().size() > before;
      },
      40000, 500);
}

#define START_SESSION(s)                                                     \
  ASSERT_TRUE((s).serverStarted()) << "content server on the program's port"; \
  ASSERT_TRUE((s).start()) << "the program's window did not show";          \
  ASSERT_TRUE((s).composed()) << "the program's window carries no host"

// Where the first activity row and the first card lie.
constexpr RECT kActivityRow1{147, 45, 440, 92};
inline RECT card1_area() {
  const POINT c = card_centre(1);
  return {c.x - 60, c.y - 30, c.x + 60, c.y + 30};
}
constexpr RECT kWholeWindow{0, 0, 742, 547};

// The overlay's picture, and where the first row and the first card would be, as the overlay
// covers a page; a page shows its content where these differ.
struct WaitingLook {
  Capture picture, activity_row, card;
};
WaitingLook grab_waiting_look(const Session& s) {
  return {s.grab(kOverlayPicture), s.grab(kActivityRow1), s.grab(card1_area())};
}

// --- Home page -----------------------------------------------------------------------------------

TEST(ProgramHomePage, NewsRowsAndTheRotatedBannerOpenTheirAddresses) {
  Session s("none", "--showcase", false);
  START_SESSION(s);
  // Repeated double clicks may each open their address, and late: count distinct addresses.
  auto distinct = [&] {
    std::vector<std::string> seen;
    for (const auto& line : s.opened()) {
      if (std::find(seen.begin(), seen.end(), line) == seen.end()) seen.push_back(line);
    }
    return seen;
  };
  // The banner shows the loading picture until the first rotation: a double click opens nothing.
  s.doubleClick(kBanner);
  ASSERT_TRUE(eventually(
      [&] {
        s.doubleClick(kAnnouncementRow1);
        return !distinct().empty();
      },
      15000, 500));
  s.doubleClick(kNewsRow1);
  ASSERT_TRUE(eventually([&] { return distinct().size() >= 2; }, 10000));
  // The first rotation comes five seconds after the banners arrive.
  ASSERT_TRUE(eventually(
      [&] {
        s.doubleClick(kBanner);
        return distinct().size() >= 3;
      },
      20000, 1000));
  EXPECT_EQ(distinct(), (std::vector<std::string>{browser(s.base() + "/web/notice/001.shtml"),
                                                  browser(s.base() + "/web/news/001.shtml"),
                                                  browser(s.base() + "/act/banner_1.html")}));
  EXPECT_FALSE(program_dialog(s.process(), L"更新提示")) << "no update is offered for the current version";
  EXPECT_TRUE(s.answering());
}

// --- Live page -----------------------------------------------------------------------------------

struct ViewerCase {
  const char* name;
  bool with_viewer;
};

class ProgramLivePage : public testing::TestWithParam<ViewerCase> {};

TEST_P(ProgramLivePage, CardOpensItsLinkAndALocalProgramLinkOpensNothing) {
  Session s("none", "--showcase", GetParam().with_viewer);
  START_SESSION(s);
  s.click(kLiveTab);
  ASSERT_TRUE(open_card_when_ready(s, 1, 0));
  // Double clicks made while the first opening was on its way may have opened the card again.
  Sleep(2500);
  const std::vector<std::string> opened = s.opened();
  for (const std::string& again : opened) EXPECT_EQ(again, opened.front());
  const std::string& line = opened.front();
  if (GetParam().with_viewer) {
    // The viewer gets the link unchanged, tag included, as one quoted argument.
    EXPECT_EQ(line.rfind("vidazi.exe\t\"http", 0), 0u) << line;
    EXPECT_NE(line.find("?ptag=gouzai\""), std::string::npos) << line;
  } else {
    EXPECT_EQ(line.rfind("browser.exe\t\"http", 0), 0u) << line;
    EXPECT_EQ(line.find("ptag"), std::string::npos) << line;
  }
  // The tenth result of every page links to a local program: neither viewer nor browser starts.
  s.click(card_centre(10));
  s.doubleClick(card_centre(10));
  Sleep(2500);
  EXPECT_EQ(s.opened().size(), opened.size());
  EXPECT_TRUE(s.answering());
}

INSTANTIATE_TEST_SUITE_P(Viewer, ProgramLivePage,
                         testing::Values(ViewerCase{"Browser", false}, ViewerCase{"SiblingViewer", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramLiveStatusLine, CardDetailsShowAndClearAfterThreeSeconds) {
  Session s("none", "--showcase", false);
  START_SESSION(s);
  s.click(kLiveTab);
  ASSERT_TRUE(open_card_when_ready(s, 1, 0));
  // Wait for the details of those clicks to go, then click one card once.
  Sleep(3800);
  const Capture quiet = s.grab(kStatusLine);
  s.click(card_centre(2));
  Sleep(900);
  const Capture shown = s.grab(kStatusLine);
  EXPECT_FALSE(shown == quiet) << "the card's details are shown";
  Sleep(1000);
  EXPECT_TRUE(s.grab(kStatusLine) == shown) << "and stay for three seconds";
  Sleep(2300);
  EXPECT_TRUE(s.grab(kStatusLine) == quiet) << "then the status line is empty again";
}

// --- Activity page -------------------------------------------------------------------------------

TEST(ProgramActivityPage, LinkRowOpensItAndNoticeRowShowsItsText) {
  Session s("none", "--showcase", false);
  START_SESSION(s);
  s.click(kActivityTab);
  ASSERT_TRUE(eventually(
      [&] {
        s.doubleClick(activity_title(1));
        return !s.opened().empty();
      },
      20000, 700));
  EXPECT_EQ(s.opened().front(), browser(s.base() + "/act/1.html"));
  Sleep(2500);  // openings still on their way from the double clicks of the wait
  for (const std::string& line : s.opened()) EXPECT_EQ(line, browser(s.base() + "/act/1.html"));
  // Row 2 carries a notice: it is shown in a box captioned "zu", nothing is opened.
  const std::size_t before = s.opened().size();
  s.doubleClick(activity_title(2));
  HWND box = nullptr;
  ASSERT_TRUE(eventually([&] { return (box = program_dialog(s.process(), L"zu")) != nullptr; }, 5000));
  EXPECT_EQ(dialog_text(box).rfind(L"活动说明", 0), 0u);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(eventually([&] { return program_dialog(s.process(), L"zu") == nullptr; }, 5000));
  EXPECT_EQ(s.opened().size(), before);
  EXPECT_TRUE(s.answering());
}

// --- Update ----------------------------------------------------------------------------------------

TEST(ProgramUpdate, OfferAnsweredYesOpensTheDownloadAddress) {
  Session s("none", "--showcase --update", false);
  START_SESSION(s);
  HWND box = nullptr;
  ASSERT_TRUE(eventually([&] { return (box = program_dialog(s.process(), L"更新提示")) != nullptr; }, 20000));
  EXPECT_EQ(dialog_text(box).rfind(L"发现新版本是否更新?", 0), 0u) << narrow(dialog_text(box));
  EXPECT_NE(dialog_text(box).find(L"1.2.0901"), std::wstring::npos);
  PostMessageW(box, WM_COMMAND, IDYES, 0);
  ASSERT_TRUE(s.waitOpened(1));
  EXPECT_EQ(s.opened(), std::vector<std::string>{browser(s.base() + "/download/xinghe-1.2.0901.zip")});
}

// --- Loading ------------------------------------------------------------------------------------

// What a page shows: the overlay, its own content, or (a fault) both or neither.
struct PageLook {
  bool overlay, content;
};

TEST(ProgramLoadingOverlay, EachPageShowsItsOwnStateDuringBothLoads) {
  // Every answer takes two seconds: the activity rows come after one, the item pictures after
  // them one by one; the live search's five pages and hundred pictures take far longer.
  Session s("slow", "--showcase --delay-ms 2000", false);
  START_SESSION(s);
  const Capture home = s.grab(kOverlayPicture);
  s.click(kActivityTab);
  Sleep(400);
  // The feed is on its way: what the overlay looks like.
  const WaitingLook waiting = grab_waiting_look(s);
  ASSERT_FALSE(waiting.picture == home) << "the overlay shows";
  int shot = 0;
  auto look = [&](const RECT& area, const Capture& waiting_area) {
    save_capture(s.grab(kWholeWindow), L"loading_" + std::to_wstring(++shot));
    return PageLook{s.grab(kOverlayPicture) == waiting.picture, !(s.grab(area) == waiting_area)};
  };
  const RECT card_area = card1_area();
  auto expect_waiting = [&](const char* what) {
    const PageLook l = look(card_area, waiting.card);
    EXPECT_TRUE(l.overlay && !l.content) << what << " (shot " << shot << ")";
  };
  auto expect_filled = [&](const RECT& area, const Capture& waiting_area, const char* what, int timeout_ms) {
    PageLook l{};
    eventually([&] { return l = look(area, waiting_area), !l.overlay && l.content; }, timeout_ms, 500);
    EXPECT_TRUE(!l.overlay && l.content) << what << " (shot " << shot << ")";
  };

  s.click(kLiveTab);
  Sleep(300);
  expect_waiting("the live page waits for its search");
  Sleep(4500);  // the activity rows arrive meanwhile
  expect_waiting("rows of the other page leave the live page waiting");
  s.click(kActivityTab);
  expect_filled(kActivityRow1, waiting.activity_row, "the activity rows show while their pictures download", 15000);
  s.click(kLiveTab);
  Sleep(300);
  expect_waiting("back on the live page during its search");
  ASSERT_TRUE(s.server().set_fault("none"));
  expect_filled(card_area, waiting.card, "the cards show once the search is done", 60000);
  s.click(kActivityTab);
  Sleep(300);
  expect_filled(kActivityRow1, waiting.activity_row, "the activity rows show again", 5000);
  s.click(kLiveTab);
  Sleep(300);
  expect_filled(card_area, waiting.card, "the cards show again", 5000);
  EXPECT_TRUE(s.answering());
}

// --- Faults ------------------------------------------------------------------------------------------

// The overlay as it looks while the activity feed is held back by a slow server.
const WaitingLook& overlay_reference() {
  static const WaitingLook reference = [] {
    Session s("slow", "--showcase --delay-ms 4000", false);
    if (!s.serverStarted() || !s.start() || !s.composed()) return WaitingLook{};
    s.click(kActivityTab);
    Sleep(1500);
    return grab_waiting_look(s);
  }();
  return reference;
}

// The home page below the banner (news lists and hero strip) as composed, before anything
// arrives: the server is down for the whole run.
const Capture& composed_home_reference() {
  static const Capture reference = [] {
    Session s("down", "--showcase", false);
    if (!s.serverStarted() || !s.start() || !s.composed()) return Capture{};
    Sleep(3000);
    return s.grab(kHomeBelowBanner);
  }();
  return reference;
}

class ProgramFaults : public testing::TestWithParam<const char*> {};

TEST_P(ProgramFaults, StaysAliveAnswersAndLeavesNoOverlay) {
  const Capture& overlay = overlay_reference().picture;
  // Where every answer is empty or unreadable nothing may land on the home page: the news lists
  // stay empty and the heroes keep their placeholders. (The reference runs a program of its own
  // first: only one may run at a time.)
  const std::string mode = GetParam();
  const bool nothing_arrives = mode == "empty" || mode == "garbage";
  const Capture& composed = nothing_arrives ? composed_home_reference() : overlay;
  Session s(GetParam(), "--showcase --delay-ms 300", false);
  START_SESSION(s);
  ASSERT_FALSE(overlay.pixels.empty()) << "the overlay could not be captured";
  for (POINT tab : {kLiveTab, kActivityTab}) {
    s.click(tab);
    EXPECT_TRUE(eventually([&] { return !(s.grab(kOverlayPicture) == overlay); }, 60000, 500))
        << "the loading overlay stays on the page of tab y=" << tab.y;
    EXPECT_TRUE(s.alive());
    EXPECT_TRUE(s.answering());
  }
  s.click(kHomeTab);
  Sleep(500);
  EXPECT_TRUE(s.alive());
  EXPECT_TRUE(s.answering());
  if (nothing_arrives) {
    ASSERT_FALSE(composed.pixels.empty()) << "the composed home page could not be captured";
    EXPECT_TRUE(s.grab(kHomeBelowBanner) == composed) << "the home page left its composed state";
  }
}

INSTANTIATE_TEST_SUITE_P(Mode, ProgramFaults,
                         testing::Values("down", "empty", "garbage", "wrong-tag", "truncated", "slow",
                                         "broken-pictures"),
                         [](const auto& info) {
                           std::string name = info.param;
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

// Sources that never finish on their own: a redirect to itself, a held connection, silence.
// The client's redirect limit and time-outs end every load, and each page shows what it has.
INSTANTIATE_TEST_SUITE_P(EndlessLoad, ProgramFaults, testing::Values("redirect-loop", "held-open", "silent"),
                         [](const auto& info) {
                           std::string name = info.param;
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

// --- Start and end -------------------------------------------------------------------------------

TEST(ProgramStart, TheManifestAsksForTheUsersOwnRights) {
  HMODULE program = LoadLibraryExW(windows_path(XH_PROGRAM_PATH).c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(program, nullptr);
  HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr);
  const char* text = static_cast<const char*>(LockResource(LoadResource(program, found)));
  const std::string manifest(text, SizeofResource(program, found));
  FreeLibrary(program);
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
  EXPECT_EQ(manifest.find("requireAdministrator"), std::string::npos);
}

TEST(ProgramEnd, TheCloseButtonEndsTheProcess) {
  Session s("none", "--showcase", false);
  START_SESSION(s);
  s.click({720, 18});
  ASSERT_EQ(WaitForSingleObject(s.processHandle(), 10000), WAIT_OBJECT_0) << "the process still runs";
  DWORD code = 1;
  GetExitCodeProcess(s.processHandle(), &code);
  EXPECT_EQ(code, 0u);
}

// --- Look --------------------------------------------------------------------------------------------

TEST(ProgramLook, ScreenshotsOfEveryPage) {
  // The references run programs of their own first: only one may run at a time.
  const Capture& home_before = composed_home_reference();
  const WaitingLook& overlay = overlay_reference();
  ASSERT_FALSE(home_before.pixels.empty() || overlay.picture.pixels.empty());
  Session s("none", "--showcase", false);
  START_SESSION(s);
  Sleep(7000);  // news, heroes and the first banner
  s.click({300, 470});  // over a hero: its name as a tooltip
  Sleep(1500);
  save_capture(s.grab(kWholeWindow), L"home");
  EXPECT_FALSE(s.grab(kHomeBelowBanner) == home_before) << "the news arrived";
  s.click(kLiveTab);
  ASSERT_TRUE(open_card_when_ready(s, 1, 0));
  Sleep(3500);
  s.click(card_centre(6));
  test::UiDriver(s.window()).moveTo(card_centre(6).x, card_centre(6).y);
  Sleep(800);
  save_capture(s.grab(kWholeWindow), L"live");
  EXPECT_FALSE(s.grab(card1_area()) == overlay.card) << "cards show";
  s.click(kActivityTab);
  Sleep(4000);
  s.click(activity_title(3));
  Sleep(800);
  save_capture(s.grab(kWholeWindow), L"activity");
  EXPECT_FALSE(s.grab(kActivityRow1) == overlay.activity_row) << "rows show";
  EXPECT_FALSE(s.grab(kOverlayPicture) == overlay.picture) << "no overlay is left";
  EXPECT_TRUE(s.answering());
}

}  // namespace
}  // namespace xh
