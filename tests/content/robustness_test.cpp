// Bad input never crashes, hangs or grows without bound: the text helpers, the page parsers
// and the feed decoder run over mutated sample pages, random bytes and 5 MB pages. The
// randomness is seeded and the rounds are counted, so every run sees the same inputs.
#include <gtest/gtest.h>

#include <algorithm>

#include <random>

#include "content/activity_feed.h"
#include "content/endpoints.h"
#include "content/feed_cipher.h"
#include "content/home_feeds.h"
#include "content/live_card_text.h"
#include "content/limits.h"
#include "content/live_search.h"
#include "content/news.h"
#include "content/text/text.h"
#include "support/content_fixtures.h"

namespace xh {
namespace {

constexpr std::uint32_t kSeed = 20261212;
constexpr int kMutationsPerSample = 150;
constexpr int kRandomTexts = 300;

// Pieces that matter to the parsers: markers, separators, line breaks, lone lead bytes.
const std::vector<std::string>& tokens() {
  static const std::vector<std::string> list = {
      "丨", "\r\n", "\n", "\r", "#引号", "\"", "title=", "</a>", "\">", "<span><em></em>", "</span>",
      "<i class=\"zbm\">", "</i>", "newsList3", "newsList4", "fr news-time\">", "</em>", "');\">",
      "本周限免", "</dd>", "\"span_txt\">", "<img src=\"//", "\" alt=", "\x81", "\xA1\xA1", "　", "  ",
      "\t\t\t\t\t\t\t\t\t\t", "0", "F", "g"};
  return list;
}

std::size_t pick(std::mt19937& random, std::size_t bound) {
  return bound == 0 ? 0 : static_cast<std::size_t>(random() % bound);
}

std::string mutate(std::string text, std::mt19937& random) {
  const int steps = 1 + static_cast<int>(pick(random, 4));
  for (int s = 0; s < steps; ++s) {
    const std::size_t at = pick(random, text.size() + 1);
    switch (pick(random, 5)) {
      case 0:  // overwrite a byte
        if (at < text.size()) text[at] = static_cast<char>(random());
        break;
      case 1:  // insert a token
        text.insert(at, tokens()[pick(random, tokens().size())]);
        break;
      case 2:  // delete a stretch
        text.erase(at, pick(random, 64));
        break;
      case 3:  // repeat a stretch
        if (at < text.size()) text.insert(at, text.substr(at, pick(random, 256)));
        break;
      default:  // cut the end off, possibly inside a double-byte character
        text.resize(at);
        break;
    }
  }
  return text;
}

std::string random_text(std::mt19937& random) {
  std::string text;
  const std::size_t pieces = pick(random, 200);
  for (std::size_t i = 0; i < pieces; ++i) {
    if (random() % 3 == 0) {
      text += tokens()[pick(random, tokens().size())];
    } else {
      text += static_cast<char>(random());
    }
  }
  return text;
}

std::size_t total_size(const std::vector<std::string>& items) {
  std::size_t total = 0;
  for (const std::string& item : items) total += item.size();
  return total;
}

// Runs everything over one text and checks that no result outgrows it.
void exercise(const std::string& text) {
  const std::size_t n = text.size();
  SCOPED_TRACE(testing::Message() << "input of " << n << " bytes");

  const std::pair<const char*, const char*> markers[] = {
      {"丨", "丨"}, {"<", ">"}, {"title=", "</a>"}, {"", "\r\n"}, {"#引号", "#引号"}, {"\x81", "\x81"}};
  for (const auto& [left, right] : markers) {
    EXPECT_LE(total_size(all_between(text, left, right)), n);
    AllBetweenOptions exact;
    exact.case_sensitive = true;
    exact.start = static_cast<int>(n / 2);
    EXPECT_LE(total_size(all_between(text, left, right, exact)), n);
    EXPECT_LE(text_between(text, left, right, 3).size(), n);
    EXPECT_LE(text_before(text, right, 2, true).size(), n);
    EXPECT_LE(text_after_last(text, left).size(), n);
  }

  const std::vector<std::string> lines = split_text(text, CRLF);
  const int count = line_count(text);
  ASSERT_EQ(static_cast<std::size_t>(count), lines.size());
  if (count > 0) {
    EXPECT_EQ(line_at(text, 1), lines.front());
    EXPECT_EQ(line_at(text, count), lines.back());
  }
  EXPECT_EQ(line_at(text, count + 1), "");
  EXPECT_LE(total_size(split_text(text, FIELD_SEPARATOR)), n);
  EXPECT_LE(first_chars(text, 11).size(), n);
  EXPECT_LE(remove_blank_lines(text).size(), n);
  EXPECT_LE(trim(text).size(), n);

  const LiveResults live = parse_live_results(text);
  EXPECT_LE(total_size(live.picture_urls) + total_size(live.links), n);
  for (const std::string& title : live.titles) EXPECT_LE(card_caption(title).size(), 22u);
  for (const std::string& anchor : live.anchors) EXPECT_LE(card_anchor_name(anchor).size(), 12u);
  for (const std::string& link : live.links) platform_of(link);

  EXPECT_LE(line_count(parse_announcements(text, "http://s.example")), count + 1 + static_cast<int>(n));
  parse_news(text, "http://s.example");
  EXPECT_LE(parse_free_heroes(text).size(), static_cast<std::size_t>(FREE_HERO_COUNT));

  const std::string plain = decode_feed(text, FEED_KEY);
  EXPECT_LE(plain.size(), n / 2 + 1);
  activity_rows_of(text);
  banner_entries(text);
  update_offer(text);
  leading_number(text);
}

std::vector<std::string> samples() {
  return {fixtures::live_page_html(1, 4),
          fixtures::official_page_html(fixtures::sample_news("新闻", 3), fixtures::sample_news("公告", 3)),
          fixtures::guide_page_html(fixtures::sample_heroes(8)),
          encode_feed(fixtures::activity_feed_plain(3), FEED_KEY),
          fixtures::activity_feed_plain(3),
          "1.2\r\n说明\r\nhttp://x.example/d"};
}

TEST(Robustness, MutatedSamplePages) {
  std::mt19937 random(kSeed);
  for (const std::string& sample : samples()) {
    exercise(sample);
    for (int round = 0; round < kMutationsPerSample; ++round) {
      exercise(mutate(sample, random));
      if (HasFatalFailure()) return;
    }
  }
}

TEST(Robustness, RandomBytes) {
  std::mt19937 random(kSeed + 1);
  for (int round = 0; round < kRandomTexts; ++round) {
    exercise(random_text(random));
    if (HasFatalFailure()) return;
  }
}

TEST(Robustness, MutatedFeedsDecodeOrAreRejected) {
  std::mt19937 random(kSeed + 2);
  const std::string tag = feed_tag(FEED_KEY);
  const std::string body = encode_feed(fixtures::activity_feed_plain(2), FEED_KEY);
  for (int round = 0; round < kMutationsPerSample; ++round) {
    std::string mutated = mutate(body.substr(0, body.size() - tag.size()), random);
    const std::string plain = decode_feed(mutated + tag, FEED_KEY);
    if (is_strict_hex(mutated)) {
      EXPECT_EQ(plain.size(), mutated.size() / 2);
    }
    EXPECT_LE(plain.size(), mutated.size() / 2 + 1);
  }
}

constexpr std::size_t kFiveMegabytes = 5u << 20;

std::string repeat_to(const std::string& unit, std::size_t size) {
  std::string text;
  text.reserve(size + unit.size());
  while (text.size() < size) text += unit;
  return text;
}

TEST(Robustness, FiveMegabyteResultPage) {
  const std::string one = fixtures::live_result_html(fixtures::sample_live_result(1, 1));
  const std::string page = repeat_to(one, kFiveMegabytes);
  // A page is read up to its bound of results, however many it lists.
  const std::size_t results = std::min(page.size() / one.size(), kMaxResultsPerPage);
  const LiveResults r = parse_live_results(page);
  EXPECT_EQ(r.picture_urls.size(), results);
  EXPECT_EQ(r.titles.size(), results);
  EXPECT_EQ(r.audiences.size(), results);
}

// Texts that would make a careless search or pattern pass quadratic. Each runs through what
// a page or feed of that size meets in the program.
TEST(Robustness, FiveMegabytePathologicalTexts) {
  const std::string texts[] = {
      repeat_to("\n \t", kFiveMegabytes),     // one long white-space run without CR
      repeat_to("\n\r", kFiveMegabytes),      // a blank-line match at every line feed
      repeat_to("\x81", kFiveMegabytes + 1),  // lead bytes only, odd count
      repeat_to("title=", kFiveMegabytes),    // left markers and never a right one
      repeat_to("丨", kFiveMegabytes),
  };
  for (const std::string& text : texts) {
    const std::size_t n = text.size();
    EXPECT_LE(remove_blank_lines(text).size(), n);
    EXPECT_LE(first_chars(text, 11).size(), n);
    EXPECT_LE(trim(text).size(), n);
    EXPECT_LE(text_after_last(text, "title=").size(), n);
    EXPECT_LE(static_cast<std::size_t>(line_count(text)), n);
    const LiveResults live = parse_live_results(text);
    EXPECT_LE(total_size(live.titles), n);
    EXPECT_LE(parse_announcements(text, "http://s.example").size(), n);
    EXPECT_TRUE(parse_free_heroes(text).empty());
  }
}

TEST(Robustness, FiveMegabyteFeed) {
  const std::string plain = repeat_to(fixtures::activity_feed_plain(1), kFiveMegabytes / 2);
  const std::string feed = encode_feed(plain, FEED_KEY);
  EXPECT_EQ(decode_feed(feed, FEED_KEY), plain);
  EXPECT_EQ(decode_feed(repeat_to("A", kFiveMegabytes) + feed_tag(FEED_KEY), FEED_KEY).size(),
            kFiveMegabytes / 2);
}

}  // namespace
}  // namespace xh
