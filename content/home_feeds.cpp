/*
 * Parses the home page's small sources from text that has already been fetched: banner records
 * from the deciphered feed, the free heroes from a section of the game-guide page found between
 * fixed markers, and the version feed's leading number compared with the program's. It also builds
 * the beacon's time stamp and Referer header. Each function works only on its arguments and the
 * clock.
 */
#include "content/home_feeds.h"

#include <charconv>
#include <chrono>

#include "content/activity_feed.h"
#include "content/limits.h"
#include "content/text/text.h"

namespace xh {

std::vector<BannerEntry> banner_entries(std::string_view plain) {
  std::vector<BannerEntry> entries;
  for (const std::string& record : feed_records(plain)) {
    // The check comes before any parsing, so records past kMaxBanners are dropped and the vector
    // never grows beyond the limit.
    if (entries.size() == kMaxBanners) break;
    // The picture address is taken between separators and the link after the last one. An address
    // or link longer than kMaxLinkLength becomes empty rather than being cut.
    std::string picture = text_between(record, FIELD_SEPARATOR, FIELD_SEPARATOR);
    std::string link = text_after_last(record, FIELD_SEPARATOR);
    // A caption is a tooltip on one line; an over-long address is no address.
    entries.push_back({picture.size() > kMaxLinkLength ? std::string() : std::move(picture),
                       one_line(cut_chars(text_before(record, FIELD_SEPARATOR), kMaxFieldChars)) + FIELD_SEPARATOR +
                           (link.size() > kMaxLinkLength ? std::string() : link)});
  }
  return entries;
}

// A link record holds only the caption and the link, so the caption is the text before the
// separator and the link the text after the last one.
std::string banner_caption(std::string_view link_record) { return text_before(link_record, FIELD_SEPARATOR); }
std::string banner_link(std::string_view link_record) { return text_after_last(link_record, FIELD_SEPARATOR); }

namespace {

constexpr char kHeroSectionLeft[] = "本周限免";
constexpr char kHeroSectionRight[] = "</dd>";
constexpr char kHeroNameLeft[] = "\"span_txt\">";
constexpr char kHeroNameRight[] = "</span>";
constexpr char kHeroPictureLeft[] = "<img src=\"//";
constexpr char kHeroPictureRight[] = "\" alt=";

}  // namespace

// The section markers are checked on the whole page first, then the name and picture markers only
// inside the section, so markers elsewhere on the page do not count.
std::string missing_free_hero_marker(std::string_view page) {
  std::string missing = first_missing_marker(page, {kHeroSectionLeft, kHeroSectionRight});
  if (!missing.empty()) return missing;
  return first_missing_marker(text_between(page, kHeroSectionLeft, kHeroSectionRight),
                              {kHeroNameLeft, kHeroNameRight, kHeroPictureLeft, kHeroPictureRight});
}

std::vector<FreeHero> parse_free_heroes(std::string_view page) {
  const std::string section = text_between(page, kHeroSectionLeft, kHeroSectionRight);
  const std::string_view all(section);
  // Each hero is one record: its name, and the picture that comes between the previous name
  // and this one. A hero without a picture therefore leaves the others' pictures in place.
  std::vector<FreeHero> heroes;
  // from moves past each name's closing marker. The picture window for hero n is therefore the
  // text between hero n−1's name and hero n's name; for the first hero it starts at the beginning
  // of the section.
  std::size_t from = 0;
  for (;;) {
    const std::size_t left = find_marker(all, kHeroNameLeft, from, false);
    if (left == std::string_view::npos) break;
    const std::size_t name_from = left + std::string_view(kHeroNameLeft).size();
    const std::size_t right = find_marker(all, kHeroNameRight, name_from, false);
    if (right == std::string_view::npos) break;
    FreeHero hero;
    // The name is trimmed, cut to kMaxFieldChars characters and put on one line.
    hero.name = one_line(cut_chars(trim(all.substr(name_from, right - name_from)), kMaxFieldChars));
    const std::string_view before_name = all.substr(from, left - from);
    std::string picture = text_between(before_name, kHeroPictureLeft, kHeroPictureRight);
    // An over-long picture address becomes empty instead of being cut, and the hero is still kept.
    hero.picture_address = picture.size() > kMaxLinkLength ? std::string() : trim(picture);
    heroes.push_back(std::move(hero));
    // The list stops at the seventh hero, and any later names are ignored.
    if (heroes.size() == FREE_HERO_COUNT) return heroes;
    from = right;
  }
  // Running out of names before seven gives no heroes at all, not a partial list.
  return {};
}

float leading_number(std::string_view text) {
  std::size_t end = 0;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  const std::size_t digits_from = end;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  bool any_digit = end > digits_from;
  // A decimal point counts only when a digit follows it. "3." reads as 3, and "2.10beta" as 2.1.
  if (end + 1 < text.size() && text[end] == '.' && text[end + 1] >= '0' && text[end + 1] <= '9') {
    ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    any_digit = true;
  }
  // Text with no digits, such as "v2" or "-", gives 0.
  if (!any_digit) return 0.0f;
  // from_chars takes no leading '+'.
  std::size_t from = text[0] == '+' ? 1 : 0;
  double value = 0;
  // The range ends where the scan stopped, so trailing text such as "beta" never reaches
  // from_chars.
  std::from_chars(text.data() + from, text.data() + end, value);
  return static_cast<float>(value);
}

std::optional<UpdateOffer> update_offer(std::string_view version_feed, std::string_view program_version) {
  if (version_feed.empty()) return std::nullopt;
  // Only a program number strictly below the first line's number makes an offer; 1.5 against 1.5
  // gives none.
  if (!(leading_number(program_version) < leading_number(line_at(version_feed, 1)))) return std::nullopt;
  UpdateOffer offer;
  // The message carries the whole feed text, every line of it, after the prefix.
  offer.message = std::string(UPDATE_MESSAGE_PREFIX) + std::string(version_feed);
  // Only a web address is handed to the shell: a feed must not make the program start a
  // local file or command.
  std::string last = line_at(version_feed, line_count(version_feed));
  if (is_web_address(last)) offer.address = std::move(last);
  return offer;
}

std::string script_time_ms() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // The count of milliseconds since the system clock's epoch, written as plain decimal digits.
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::string beacon_header() { return std::string("Referer:") + STATS_PAGE_ADDRESS; }

}  // namespace xh
