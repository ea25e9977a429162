// The live search's six extractions over five result pages and over ten times as much input:
// the ratio shows whether the cutting grows linearly (near 10) or worse. Then the feed
// decoder over a 1 MB feed, against the floor of one pass over its bytes.
#include <cstdio>
#include <string>

#include "content/endpoints.h"
#include "content/feed_cipher.h"
#include "content/live_search.h"
#include "harness.h"
#include "tests/support/content_fixtures.h"

using namespace xh;

namespace {

std::string result_pages(int first, int count) {
  std::string html;
  for (int page = first; page < first + count; ++page) html += fixtures::live_page_html(page, 20);
  return html;
}

volatile std::size_t sink;

}  // namespace

int main() {
  const std::string five = result_pages(1, 5);
  std::string fifty;
  for (int copy = 0; copy < 10; ++copy) fifty += result_pages(1 + copy * 5, 5);
  std::printf("five pages: %zu bytes, %zu results; fifty pages: %zu bytes\n", five.size(),
              parse_live_results(five).titles.size(), fifty.size());

  auto small = bench::measure("six extractions, 5 result pages", [&] {
    sink = parse_live_results(five).titles.size();
  }, 31, 5);
  bench::print(small);
  auto large = bench::measure("six extractions, 50 result pages (10x input)", [&] {
    sink = parse_live_results(fifty).titles.size();
  }, 15, 1);
  bench::printRatio(large, small);

  // A plain feed of about 512 KB enciphers to about 1 MB of hex digits.
  std::string plain;
  while (plain.size() < (512u << 10)) plain += fixtures::activity_feed_plain(8);
  const std::string feed = encode_feed(plain, FEED_KEY);
  std::printf("feed: %zu bytes served, %zu bytes plain\n", feed.size(), plain.size());

  auto floor = bench::measure("one pass summing 1 MB (floor)", [&] {
    std::size_t sum = 0;
    for (unsigned char c : feed) sum += c;
    sink = sum;
  }, 31, 5);
  bench::print(floor);
  auto decode = bench::measure("decode_feed, 1 MB feed", [&] {
    sink = decode_feed(feed, FEED_KEY).size();
  }, 31, 2);
  bench::printRatio(decode, floor);
  return 0;
}
