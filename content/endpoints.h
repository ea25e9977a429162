#pragma once
// Every outside address and fixed value the content sources use, in one place.
//
// The shipped program uses `default_endpoints()` and reads no configuration. Tests and the
// demo point the sources at a local server with `set_endpoints_for_testing`, before any
// content thread starts. Fixed paths and markers stay constants: a local server serves the
// same paths below its own base address.
//
// Addresses of outside sites are neutral placeholders (.example); the streaming platforms'
// domains are the real ones because search results link to them.
//
// Build settings (CMake cache variables of the same names, see cmake/build_settings.cmake):
//   XH_CONTENT_ORIGIN  one origin ("http://127.0.0.1:18080") for every source below, so a build
//                      can read everything from the bundled content server; unset = the
//                      shipped addresses
//   XH_GAME_SERVER     the address the latency test pings; unset = the shipped one
//   XH_FEED_KEY        the feed cipher's key; its default is the shipped key
#include <string>

#include "content/version.h"
// The build writes the address settings above into a header; a build without them (the fuzz
// targets) has the shipped addresses.
#if __has_include("xh_build_settings.h")
#include "xh_build_settings.h"
#endif

namespace xh {

// --- Feed host: enciphered activity and banner feeds, plain version feed --------------------

#ifdef XH_CONTENT_ORIGIN
inline constexpr char FEED_HOST[] = XH_CONTENT_ORIGIN;
#else
inline constexpr char FEED_HOST[] = "http://feed.xinghe-helper.example";
#endif
inline constexpr char ACTIVITY_FEED_PATH[] = "/api&xh_hd";
inline constexpr char BANNER_FEED_PATH[] = "/api&xh_lb";
inline constexpr char VERSION_FEED_PATH[] = "/api&xh_gx";

// Feed cipher: the tag is TAG_LENGTH digits of the upper-case MD5 of FEED_KEY, starting at
// FEED_TAG_POSITION (1-based); every body byte is xor-ed with FEED_XOR_MASK.
#ifndef XH_FEED_KEY
#define XH_FEED_KEY "xh"
#endif
inline constexpr char FEED_KEY[] = XH_FEED_KEY;
inline constexpr int FEED_TAG_POSITION = 7;
inline constexpr int FEED_TAG_LENGTH = 9;
inline constexpr unsigned char FEED_XOR_MASK = 0x5C;

inline constexpr char PROGRAM_VERSION[] = XH_PROGRAM_VERSION;

// --- Live-stream search site ----------------------------------------------------------------

#ifdef XH_CONTENT_ORIGIN
inline constexpr char SEARCH_SITE[] = XH_CONTENT_ORIGIN;
#else
inline constexpr char SEARCH_SITE[] = "http://live-search.example";
#endif
// Full address: SEARCH_SITE + SEARCH_PATH + "?query=" + percent-encoded UTF-8 game name
// + "&tag=0&page=" + page + "&f=0".
inline constexpr char SEARCH_PATH[] = "/search.whtml";
// The game's name as it is typed into the search; UTF-8 because it is percent-encoded as such.
inline constexpr char8_t GAME_NAME_UTF8[] = u8"团战手游";

// --- Official site: the home page carries the announcement and news tabs --------------------

#ifdef XH_CONTENT_ORIGIN
inline constexpr char OFFICIAL_SITE[] = XH_CONTENT_ORIGIN;
#else
inline constexpr char OFFICIAL_SITE[] = "http://www.game-official.example";  // no trailing "/"
#endif

// --- Game-guide page with the week's free heroes --------------------------------------------

#ifdef XH_CONTENT_ORIGIN
inline constexpr char GUIDE_PAGE[] = XH_CONTENT_ORIGIN "/heroes/free.shtml";
#else
inline constexpr char GUIDE_PAGE[] = "http://www.game-guide.example/heroes/free.shtml";
#endif

// --- Statistics service ---------------------------------------------------------------------

#ifdef XH_CONTENT_ORIGIN
inline constexpr char STATS_HOST[] = XH_CONTENT_ORIGIN;
#else
inline constexpr char STATS_HOST[] = "http://stats.example";
#endif
inline constexpr char STATS_PATH[] = "/stat.htm?id=";
inline constexpr char STATS_SITE_NUMBER[] = "1270000001";
// The page the program reports itself as; also sent as the Referer.
inline constexpr char STATS_PAGE_ADDRESS[] = "http://www.xinghe-helper.example/";

// --- Game server pinged by the latency test (a documentation address) -----------------------

#ifdef XH_GAME_SERVER
inline constexpr char GAME_SERVER_IPV4[] = XH_GAME_SERVER;
#else
inline constexpr char GAME_SERVER_IPV4[] = "192.0.2.45";
#endif

// --- Streaming platforms: domain (last two labels) to name and short name -------------------

struct Platform {
  const char* domain;
  const char* name;
  const char* short_name;
};
inline constexpr Platform PLATFORMS[] = {
    {"huya.com", "虎牙直播", "虎牙"},     {"bilibili.com", "哔哩哔哩直播", "哔哩"},
    {"douyu.com", "斗鱼直播", "斗鱼"},    {"quanmin.tv", "全民直播", "全民"},
    {"chushou.tv", "触手直播", "触手"},   {"longzhu.com", "龙珠直播", "龙珠"},
    {"zhanqi.tv", "战旗直播", "战旗"},    {"panda.tv", "熊猫直播", "熊猫"},
};

// --- Run-time base addresses ----------------------------------------------------------------

// Base addresses are scheme + host (+ port), no trailing "/"; guide_page is a full address.
struct Endpoints {
  std::string feed_host = FEED_HOST;
  std::string search_site = SEARCH_SITE;
  std::string official_site = OFFICIAL_SITE;
  std::string guide_page = GUIDE_PAGE;
  std::string stats_host = STATS_HOST;
  std::string game_server = GAME_SERVER_IPV4;
};

// The addresses in use. Read by the fetchers on their own threads; only
// set_endpoints_for_testing writes them, and only before those threads start.
const Endpoints& endpoints();
void set_endpoints_for_testing(const Endpoints& replacement);
// Back to the built-in addresses.
void reset_endpoints_for_testing();

// --- Addresses built from the above ---------------------------------------------------------

std::string activity_feed_address();   // feed host + ACTIVITY_FEED_PATH
std::string banner_feed_address();     // feed host + BANNER_FEED_PATH
std::string version_feed_address();    // feed host + VERSION_FEED_PATH
std::string official_home_address();   // official site + "/"
std::string search_page_address(int page);
std::string beacon_address(const std::string& time_ms);

}  // namespace xh
