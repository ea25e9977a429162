/*
 * Keeps one process-wide Endpoints, built with the shipped addresses on first use, and joins its
 * base addresses with fixed paths to form each fetch address. The testing setters overwrite or
 * restore that single instance, so addresses built afterwards use the new bases.
 */
#include "content/endpoints.h"

namespace xh {
namespace {

Endpoints& current() {
  static Endpoints instance;
  return instance;
}

// Every byte outside the unreserved set becomes %XX (upper-case digits).
std::string percent_encode(std::u8string_view utf8) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char8_t c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                       b == '-' || b == '_' || b == '.' || b == '~';
    if (plain) {
      out += static_cast<char>(b);
    } else {
      out += '%';
      // The high nibble gives the first digit: byte 0xE5 becomes "%E5" and a space becomes "%20".
      out += kDigits[b >> 4];
      out += kDigits[b & 0x0F];
    }
  }
  return out;
}

}  // namespace

const Endpoints& endpoints() { return current(); }
void set_endpoints_for_testing(const Endpoints& replacement) { current() = replacement; }
void reset_endpoints_for_testing() { current() = Endpoints{}; }

std::string activity_feed_address() { return endpoints().feed_host + ACTIVITY_FEED_PATH; }
std::string banner_feed_address() { return endpoints().feed_host + BANNER_FEED_PATH; }
std::string version_feed_address() { return endpoints().feed_host + VERSION_FEED_PATH; }
std::string official_home_address() { return endpoints().official_site + "/"; }

std::string search_page_address(int page) {
  // The game name is percent-encoded again on each call. The page is written in decimal, so page 2
  // ends the address with "&page=2&f=0".
  return endpoints().search_site + SEARCH_PATH + "?query=" + percent_encode(GAME_NAME_UTF8) +
         "&tag=0&page=" + std::to_string(page) + "&f=0";
}

std::string beacon_address(const std::string& time_ms) {
  // time_ms is appended after "rnd=" exactly as given.
  return endpoints().stats_host + STATS_PATH + STATS_SITE_NUMBER +
         "&r=&iw=1&showp=0x0&lg=undefined&cnzz_eid=none&p=" + STATS_PAGE_ADDRESS + "&rnd=" + time_ms;
}

}  // namespace xh
