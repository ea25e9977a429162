#include "content/fetch/home_fetch.h"

#include "content/endpoints.h"
#include "content/fetch/picture_fetch.h"
#include "content/home_feeds.h"
#include "content/http/http_client.h"

namespace xh {

std::vector<FreeHeroPicture> fetch_free_heroes() {
  std::vector<FreeHeroPicture> heroes;
  for (FreeHero& hero : parse_free_heroes(http_fetch_text(endpoints().guide_page))) {
    // The page gives addresses without a scheme, which the client takes as plain HTTP.
    std::string picture = fetch_picture(hero.picture_address, kHeroPicture);
    heroes.push_back({std::move(hero.name), std::move(picture)});
  }
  return heroes;
}

void send_beacon() {
  HttpRequestOptions options;
  options.headers = beacon_header();
  http_fetch_bytes(beacon_address(script_time_ms()), &options);
}

}  // namespace xh
