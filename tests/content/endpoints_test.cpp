/*
 * Checks the feed, search and beacon addresses built from the default endpoint bases and from
 * bases set for testing, and that resetting restores the default feed host.
 */
#include "content/endpoints.h"

#include <gtest/gtest.h>

namespace xh {
namespace {

TEST(Endpoints, AddressesFollowTheBaseInUse) {
  EXPECT_EQ(activity_feed_address(), std::string(FEED_HOST) + "/api&xh_hd");
  EXPECT_EQ(official_home_address(), std::string(OFFICIAL_SITE) + "/");

  Endpoints local;
  local.feed_host = "http://127.0.0.1:8123";
  local.search_site = "http://127.0.0.1:8124";
  local.stats_host = "http://127.0.0.1:8125";
  set_endpoints_for_testing(local);
  EXPECT_EQ(banner_feed_address(), "http://127.0.0.1:8123/api&xh_lb");
  EXPECT_EQ(version_feed_address(), "http://127.0.0.1:8123/api&xh_gx");
  // The search query is sent percent-encoded, and the page number appears as given.
  EXPECT_EQ(search_page_address(3),
            "http://127.0.0.1:8124/search.whtml?query=%E5%9B%A2%E6%88%98%E6%89%8B%E6%B8%B8&tag=0&page=3&f=0");
  EXPECT_EQ(beacon_address("1700000000000"),
            std::string("http://127.0.0.1:8125/stat.htm?id=") + STATS_SITE_NUMBER +
                "&r=&iw=1&showp=0x0&lg=undefined&cnzz_eid=none&p=" + STATS_PAGE_ADDRESS + "&rnd=1700000000000");
  // Restores the defaults so later tests in the process see the default hosts.
  reset_endpoints_for_testing();
  EXPECT_EQ(endpoints().feed_host, FEED_HOST);
}

}  // namespace
}  // namespace xh
