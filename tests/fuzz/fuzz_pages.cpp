// The official home page's news tabs, the guide's free heroes and the version feed.
#include "content/home_feeds.h"
#include "content/news.h"
#include "content/text/text.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace xh;
  const std::string_view page = fuzz::whole(data, size);
  // Both parsers yield rows as text. Each row is handed to news_entry by its 1-based line number,
  // from 1 to line_count.
  for (const std::string& rows : {parse_announcements(page, "http://127.0.0.1:1"), parse_news(page)}) {
    const int lines = line_count(rows);
    for (int n = 1; n <= lines; ++n) news_entry(line_at(rows, n));
  }
  const std::vector<FreeHero> heroes = parse_free_heroes(page);
  // Free heroes come all or nothing: a page gives either none or exactly FREE_HERO_COUNT of them.
  XH_FUZZ_CHECK(heroes.empty() || heroes.size() == static_cast<std::size_t>(FREE_HERO_COUNT));
  leading_number(page);
  // An offer may carry no address, but any address it does carry must pass is_web_address.
  if (const auto offer = update_offer(page)) XH_FUZZ_CHECK(offer->address.empty() || is_web_address(offer->address));
  return 0;
}
