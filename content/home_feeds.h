#pragma once
// The small home-page sources: banner records, the week's free heroes, the update check's
// version comparison and message, and the statistics beacon's time stamp and header.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/endpoints.h"

namespace xh {

// --- Banner feed (plain text after decode_feed): caption丨picture address丨link -------------

// At most kMaxBanners; captions on one line and bounded, over-long addresses empty.
struct BannerEntry {
  std::string picture_address;
  std::string link_record;  // caption丨link, the two fields the program keeps
};
std::vector<BannerEntry> banner_entries(std::string_view plain);
// The caption and link of a link record.
std::string banner_caption(std::string_view link_record);
std::string banner_link(std::string_view link_record);

// --- Free heroes on the game-guide page ------------------------------------------------------

inline constexpr int FREE_HERO_COUNT = 7;
struct FreeHero {
  std::string name;
  std::string picture_address;  // host and path, no scheme
};
// Exactly FREE_HERO_COUNT heroes, or none when the page lists fewer names. Each hero is read as
// one record (its name and the picture before it), so a hero without a picture reads its own
// address as empty and leaves the others' in place. Names are on one line and bounded.
std::vector<FreeHero> parse_free_heroes(std::string_view page);
// The first marker of the free-hero list that the page does not contain (the list's own
// markers are looked for inside its section), or the empty text.
std::string missing_free_hero_marker(std::string_view page);

// --- Update check ---------------------------------------------------------------------------

inline constexpr char UPDATE_CAPTION[] = "更新提示";
inline constexpr char UPDATE_MESSAGE_PREFIX[] = "发现新版本是否更新?\r\n版本:";

// The leading decimal number of a text (sign, digits, one decimal point); 0 when none.
float leading_number(std::string_view text);

struct UpdateOffer {
  std::string message;  // the prefix followed by the whole feed text
  std::string address;  // the feed's last line; empty when it is not a web address
};
// An offer when the feed is not empty and its first line's number exceeds the program's.
std::optional<UpdateOffer> update_offer(std::string_view version_feed,
                                        std::string_view program_version = PROGRAM_VERSION);

// --- Statistics beacon ----------------------------------------------------------------------

// Milliseconds since 1970-01-01 00:00 UTC, in decimal digits.
std::string script_time_ms();
// The request header line the beacon sends: "Referer:" directly followed by the page address.
std::string beacon_header();

}  // namespace xh
