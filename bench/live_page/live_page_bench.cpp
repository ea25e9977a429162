// The live page: where the time goes from the first click on the live tab to the last card on
// the screen, what drawing 100 cards costs against one copy of the whole window, and what the
// real program holds and spends with 100 cards shown. Figures are printed, never asserted.
//
//   In this process: the search's parts against the content server (pages fetched, pictures
//   fetched, cards drawn, grid presented), and 100 cards drawn against one window copy.
//   The real xinghe.exe: the live tab's click to the cards on the screen, private memory at
//   start and with the cards, processor time over 60 idle seconds on the live page.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/live_page.h"
#include "app/engine_start.h"
#include "content/endpoints.h"
#include "content/fetch/live_fetch.h"
#include "content/fetch/picture_fetch.h"
#include "harness.h"
#include "tests/support/program_session.h"
#include "tests/support/content_server_process.h"
#include "tests/support/ui_driver.h"
#include "ui/primitives/engine.h"
#include "ui/core/tile_grid.h"

using namespace xh;
using Clock = std::chrono::steady_clock;

namespace {

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

struct SearchTimes {
  Clock::time_point start, parsed, pictures, drawn, presented;
  int cards = 0;
};

constexpr UINT kCardsReady = WM_APP + 7;

// The search's parts in this process, with a grid laid out like the program's live page.
SearchTimes time_search(LiveFetch& search, test::TestWindow& window, TileGrid& grid, std::vector<TileItem>& keep) {
  SearchTimes t;
  const std::string family = fontFamilyName(engine().defaultFont.get());
  static std::vector<TileItem> cards;
  static SearchTimes* times = nullptr;
  times = &t;
  // As the program does: the cards' tiles drawn on the pool thread with the grid's drawer.
  const TileDrawer drawer = grid.tileDrawer();
  LiveSearchHooks hooks;
  hooks.pages_parsed = [] { times->parsed = Clock::now(); };
  hooks.pictures_done = [&search, family, hwnd = window.hwnd(), tiles = &drawer] {
    times->pictures = Clock::now();
    std::vector<std::string> pictures;
    for (int k = 1; k <= static_cast<int>(search.live_results().picture_urls.size()); ++k) {
      pictures.push_back(search.live_picture(k));
    }
    cards = draw_live_cards(search.live_results(), pictures, family, tiles);
    times->drawn = Clock::now();
    PostMessageW(hwnd, kCardsReady, 0, 0);
  };
  t.start = Clock::now();
  if (!search.start_live_fetch(hooks)) return t;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == kCardsReady) break;
    DispatchMessageW(&msg);
  }
  t.cards = static_cast<int>(cards.size());
  keep = cards;
  grid.items(std::move(cards));
  window.ui().pump(10);
  t.presented = Clock::now();
  return t;
}

double thread_cpu_ms() {
  FILETIME created, ended, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return -1;
  auto ms = [](FILETIME f) { return (static_cast<double>(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) / 10000.0; };
  return ms(kernel) + ms(user);
}

// Where the picture threads wait: the search's pictures fetched again as its four threads take
// them (thread t takes pictures t, t + 4, ...), each thread's time in its requests and its own
// processor time; then one picture after another on one thread.
void picture_fetch_figures(const LiveResults& results) {
  const std::vector<std::string>& urls = results.picture_urls;
  constexpr int kThreads = 4;
  struct PerThread {
    int fetches = 0;
    double wall_ms = 0, cpu_ms = 0, longest_ms = 0;
  } per[kThreads];
  const auto t0 = Clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const double cpu0 = thread_cpu_ms();
      for (std::size_t k = static_cast<std::size_t>(t); k < urls.size(); k += kThreads) {
        const auto a = Clock::now();
        fetch_picture(urls[k], kCardPicture);
        const double ms = ms_between(a, Clock::now());
        per[t].wall_ms += ms;
        per[t].longest_ms = std::max(per[t].longest_ms, ms);
        ++per[t].fetches;
      }
      per[t].cpu_ms = thread_cpu_ms() - cpu0;
    });
  }
  for (std::thread& t : threads) t.join();
  const double all = ms_between(t0, Clock::now());
  std::printf("pictures fetched again on %d threads: %8.1f ms for %zu pictures\n", kThreads, all, urls.size());
  for (int t = 0; t < kThreads; ++t) {
    std::printf("  thread %d: %d pictures, %8.1f ms in requests (longest %.1f ms), %5.0f ms thread CPU\n", t + 1,
                per[t].fetches, per[t].wall_ms, per[t].longest_ms, per[t].cpu_ms);
  }
  const auto s0 = Clock::now();
  const double cpu0 = thread_cpu_ms();
  for (const std::string& url : urls) fetch_picture(url, kCardPicture);
  std::printf("the same pictures on one thread:   %8.1f ms, %5.0f ms thread CPU\n", ms_between(s0, Clock::now()),
              thread_cpu_ms() - cpu0);
  std::fflush(stdout);
}

void in_process_figures() {
  test::ContentServer server("none", 0, "--showcase");
  if (!server.started()) {
    std::printf("content server did not start\n");
    return;
  }
  Endpoints e;
  e.feed_host = e.search_site = e.official_site = e.stats_host = server.base();
  set_endpoints_for_testing(e);

  test::TestWindowOptions options;
  options.width = 742;
  options.height = 547;
  test::TestWindow window(options);
  TileGrid grid;
  create_live_grid(grid, window.hwnd());
  window.ui().pump();

  std::vector<TileItem> cards;
  LiveFetch search;
  const SearchTimes t = time_search(search, window, grid, cards);
  std::printf("live search, %d cards (content server on 127.0.0.1, this process):\n", t.cards);
  std::printf("  pages fetched and parsed   %8.1f ms\n", ms_between(t.start, t.parsed));
  std::printf("  pictures fetched           %8.1f ms\n", ms_between(t.parsed, t.pictures));
  std::printf("  cards, tiles (pool thread) %8.1f ms\n", ms_between(t.pictures, t.drawn));
  std::printf("  grid filled and presented  %8.1f ms\n", ms_between(t.drawn, t.presented));
  std::printf("  total                      %8.1f ms\n", ms_between(t.start, t.presented));

  // 100 cards against one copy of the whole window between two memory surfaces.
  LiveResults results = search.live_results();
  picture_fetch_figures(results);
  std::vector<std::string> pictures;
  for (int k = 1; k <= static_cast<int>(results.picture_urls.size()); ++k) pictures.push_back(search.live_picture(k));
  const std::string family = fontFamilyName(engine().defaultFont.get());
  const bench::Figure draw = bench::measure(
      "draw 100 cards", [&] { draw_live_cards(results, pictures, family); }, 9, 1, 1);
  const bench::Figure decode = bench::measure(
      "decode 100 card pictures (part of drawing them)", [&] {
        for (const std::string& p : pictures) imageFromBytes(p);
      }, 9, 1, 1);
  const TileDrawer drawer = grid.tileDrawer();
  const bench::Figure drawTiles = bench::measure(
      "draw 100 cards and their tiles", [&] { draw_live_cards(results, pictures, family, &drawer); }, 9, 1, 1);
  HDC screen = GetDC(nullptr);
  HDC a = CreateCompatibleDC(screen), b = CreateCompatibleDC(screen);
  HBITMAP ba = CreateCompatibleBitmap(screen, 742, 547), bb = CreateCompatibleBitmap(screen, 742, 547);
  SelectObject(a, ba);
  SelectObject(b, bb);
  const bench::Figure copy = bench::measure(
      "one full-window copy (742 x 547 BitBlt)", [&] { BitBlt(a, 0, 0, 742, 547, b, 0, 0, SRCCOPY); GdiFlush(); },
      51, 20);
  bench::printRatio(decode, copy);
  bench::printRatio(draw, copy);
  bench::printRatio(drawTiles, copy);
  DeleteDC(a);
  DeleteDC(b);
  DeleteObject(ba);
  DeleteObject(bb);
  ReleaseDC(nullptr, screen);
  reset_endpoints_for_testing();
}

// Wine answers another process's memory counters with zeros, so the figure comes from the
// Linux side: the resident private (anonymous) memory of the process whose command line names
// the program's copy.
std::string read_file(const std::string& windows_path) {
  std::string text;
  HANDLE f = CreateFileA(windows_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return text;
  char buffer[8192];
  DWORD read = 0;
  while (ReadFile(f, buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read);
  CloseHandle(f);
  return text;
}

std::string linux_status_of(const std::string& command_part) {
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA("Z:\\proc\\*", &entry);
  if (find == INVALID_HANDLE_VALUE) return {};
  std::string status;
  do {
    const std::string name = entry.cFileName;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string command = read_file("Z:\\proc\\" + name + "\\cmdline");
    if (command.find(command_part) == std::string::npos) continue;
    status = read_file("Z:\\proc\\" + name + "\\status");
    break;
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  return status;
}

double private_mb(const std::string& command_part) {
  const std::string status = linux_status_of(command_part);
  const std::size_t at = status.find("RssAnon:");
  if (at == std::string::npos) return 0;
  return std::atof(status.c_str() + at + 8) / 1024.0;
}

double cpu_ms(HANDLE process) {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(process, &created, &ended, &kernel, &user);
  auto ms = [](FILETIME f) { return (static_cast<double>(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) / 10000.0; };
  return ms(kernel) + ms(user);
}

void program_figures() {
  test::ProgramSession s("none", "--showcase", false);
  if (!s.serverStarted() || !s.start()) {
    std::printf("the program could not be started against the content server\n");
    return;
  }
  Sleep(4000);  // the start-up threads have filled the home page
  const std::string copy = narrow(s.folder().substr(s.folder().find_last_of(L'\\') + 1));
  const double at_start = private_mb(copy);
  const RECT first_row{144, 42, 741, 160};
  s.click(test::kLiveTab);
  const auto clicked = Clock::now();
  Sleep(100);
  const test::Capture waiting = s.grab(first_row);
  test::eventually([&] { return !(s.grab(first_row) == waiting); }, 60000, 20);
  const auto shown = Clock::now();
  std::printf("real program: live tab clicked to cards on the screen   %8.1f ms\n", ms_between(clicked, shown));
  Sleep(3000);
  const double with_cards = private_mb(copy);
  std::printf("real program: private resident memory at start %.1f MB, with 100 cards %.1f MB (ratio %.2f)\n",
              at_start, with_cards, at_start > 0 ? with_cards / at_start : 0.0);
  const double cpu_before = cpu_ms(s.processHandle());
  const auto idle_start = Clock::now();
  Sleep(60000);
  const double wall = ms_between(idle_start, Clock::now());
  const double cpu = cpu_ms(s.processHandle()) - cpu_before;
  std::printf("real program: idle on the live page for %.0f s: %.1f ms processor time (%.3f%% of one core)\n",
              wall / 1000.0, cpu, 100.0 * cpu / wall);
}

}  // namespace

int main() {
  CoInitialize(nullptr);
  startProgramEngine();
  in_process_figures();
  program_figures();
  return 0;
}
