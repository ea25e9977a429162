#include "content/http/url_parts.h"

#include <gtest/gtest.h>

namespace xh {
namespace {

struct UrlCase {
  const char* url;
  const char* host;
  int port;
  const char* path;
};

TEST(UrlParts, HostPortAndPathOfEveryAddressShape) {
  const UrlCase cases[] = {
      {"a.com/x/y", "a.com", 80, "/x/y"},                       // no scheme: plain HTTP
      {"https://Secure.Example", "secure.example", 443, "/"},   // https without path
      {"http://host:8080/x?y=1", "host", 8080, "/x?y=1"},       // explicit port, query kept
      {"HTTP://WWW.Example.COM/Path/File.PNG", "www.example.com", 80, "/Path/File.PNG"},
      {"https://h.example:8443", "h.example", 8443, "/"},
      {"http://127.0.0.1:5000/api&xh_hd", "127.0.0.1", 5000, "/api&xh_hd"},
      {"http://a.com?q=1", "a.com", 80, "/?q=1"},
      // A scheme only counts at the start: a second address inside the query is not the host.
      {"a.com/go?u=http://b.com/", "a.com", 80, "/go?u=http://b.com/"},
      // The host is not searched for in the text: a host that also occurs in the scheme or
      // earlier in the path does not shift the path.
      {"http://ttp/x", "ttp", 80, "/x"},
      // A port that is not a usable number falls back to the scheme's port.
      {"http://a.com:99999/", "a.com", 80, "/"},
      {"https://a.com:x/", "a.com", 443, "/"},
      {"", "", 80, "/"},
  };
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(url_host(c.url), c.host);
    EXPECT_EQ(url_port(c.url), c.port);
    EXPECT_EQ(url_path(c.url), c.path);
  }
}

TEST(UrlParts, HostSwitchesKeepPortAndCutToDomain) {
  EXPECT_EQ(url_host("http://a.b.c.tv:8080/x", true), "a.b.c.tv:8080");
  EXPECT_EQ(url_host("http://a.b.c.tv:8080/x", false, true), "c.tv");
  EXPECT_EQ(url_host("http://a.b.c.tv:8080/x", true, true), "c.tv:8080");
  EXPECT_EQ(url_host("www.huya.com/123", false, true), "huya.com");
  EXPECT_EQ(url_host("http://localhost/", false, true), "localhost");
  EXPECT_EQ(url_host("https://Live.Bilibili.COM/", false, true), "bilibili.com");
}

TEST(UrlParts, HttpsIsRecognisedInAnyLetterCase) {
  EXPECT_TRUE(url_is_https("HTTPS://a.com/"));
  EXPECT_TRUE(url_is_https("https://a.com/"));
  EXPECT_FALSE(url_is_https("http://a.com/"));
  EXPECT_FALSE(url_is_https("a.com/https"));
}

}  // namespace
}  // namespace xh
