/*
 * Checks the rules that decide what may reach the shell or the viewer. may_open_link accepts only
 * http and https with something after the scheme. openable_address refuses quotes and characters
 * that do not belong in an address, and percent-encodes spaces and high bytes. viewer_parameter
 * wraps that same address in double quotes, and without_viewer_tag cuts the tag out of a link.
 * Each test walks a table of inputs and streams the failing input into its message.
 */
#include "app/link_check.h"

#include <gtest/gtest.h>

namespace xh {
namespace {

// The scheme is matched without regard to case, as the upper-case HTTPS row shows, but it must
// stand at the very start. A leading space, a single slash or a longer scheme name fails, and so
// do CR, LF, tab and DEL after the scheme. Bytes above 127 pass.
TEST(WebAddress, OnlyHttpAndHttpsWithSomethingAfterTheScheme) {
  const struct {
    const char* text;
    bool web;
  } cases[] = {
      {"http://127.0.0.1:18080/act/1.html", true},
      {"https://www.huya.com/1001", true},
      {"HTTPS://EXAMPLE.ORG/", true},
      {"http://", false},
      {"https://", false},
      {"", false},
      {"file:///C:/Windows/System32/calc.exe", false},
      {"C:\\Windows\\notepad.exe", false},
      {"calc.exe", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org/", false},
      {" http://example.org/", false},  // a leading space is not a web address
      {"httpx://example.org/", false},
      {"http:/example.org", false},
      {"http://example.org/\r\ncalc.exe", false},
      {"http://example.org/\tx", false},
      {"http://example.org/\x7F", false},
      {"http://example.org/活动", true},
  };
  for (const auto& c : cases) EXPECT_EQ(may_open_link(c.text), c.web) << c.text;
}

// What reaches the shell is one argument that no command line can split, on every path.
TEST(OpenableAddress, QuotesAndInvalidCharactersRefusedSpacesAndHighBytesEncoded) {
  // Accepted rows give the exact result. Escapes already in the text, such as %41, are kept as
  // they are and not encoded again. The reserved characters in the last row pass unchanged, while
  // the high bytes of the narrow string are written one %XX per byte.
  const struct {
    const char* text;
    const char* address;  // nullptr: refused
  } cases[] = {
      {"http://host/q\" --inject-flag \"x", nullptr},
      {"http://host/q\"", nullptr},
      {"http://host/<script>", nullptr},
      {"http://host/a\\b", nullptr},
      {"http://host/a^b", nullptr},
      {"http://host/a`b", nullptr},
      {"http://host/{a}", nullptr},
      {"http://host/a|b", nullptr},
      {"http://host/a\r\nb", nullptr},
      {"http://host/a b", "http://host/a%20b"},
      {"http://host/活", "http://host/%BB%EE"},
      {"http://host/p?q=1&r=%41#top", "http://host/p?q=1&r=%41#top"},
      {"https://host/a-b_c.d~e!$'()*+,;=:@[]", "https://host/a-b_c.d~e!$'()*+,;=:@[]"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> a = openable_address(c.text);
    if (c.address) {
      // ASSERT ends this row before *a is read from an empty optional.
      ASSERT_TRUE(a) << c.text;
      EXPECT_EQ(*a, c.address);
    } else {
      EXPECT_FALSE(a) << c.text;
    }
  }
}

// at_limit is exactly kMaxLinkLength bytes and passes; one byte more is refused. grows is two
// bytes short: adding 'b' makes it one short and it passes, but a space becomes %20, three bytes,
// which lands one over the limit. So the limit is applied to the encoded address.
TEST(OpenableAddress, LongerThanTheLimitIsRefusedAlsoOnceEncoded) {
  std::string at_limit = "http://host/";
  at_limit.resize(kMaxLinkLength, 'a');
  EXPECT_EQ(openable_address(at_limit), at_limit);
  EXPECT_FALSE(openable_address(at_limit + "a"));
  std::string grows = "http://host/";
  grows.resize(kMaxLinkLength - 2, 'a');
  EXPECT_TRUE(openable_address(grows + "b"));
  EXPECT_FALSE(openable_address(grows + " "));  // three bytes once encoded
  // viewer_parameter keeps the same limit on its input even though its result gains two quote
  // characters.
  EXPECT_TRUE(viewer_parameter(at_limit));
  EXPECT_FALSE(viewer_parameter(at_limit + "a"));
}

// A passed link comes back as the encoded address in double quotes, so it stays one argument.
// Every refused row here is either something openable_address refuses or no web address at all,
// the empty string included.
TEST(ViewerParameter, OneQuotedArgumentOrNothing) {
  const struct {
    const char* link;
    const char* parameter;  // nullptr: not passed at all
  } cases[] = {
      {"https://www.douyu.com/1002?ptag=gouzai", "\"https://www.douyu.com/1002?ptag=gouzai\""},
      {"http://live.huya.com/a b", "\"http://live.huya.com/a%20b\""},  // as the browser gets it
      {"http://x.example/\" --evil \"", nullptr},
      {"http://x.example/\"", nullptr},
      {"http://x.example/\nsecond", nullptr},
      {"http://x.example/\x01", nullptr},
      {"file:///C:/evil.exe", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> p = viewer_parameter(c.link);
    if (c.parameter) {
      ASSERT_TRUE(p) << c.link;
      EXPECT_EQ(*p, c.parameter);
    } else {
      EXPECT_FALSE(p) << c.link;
    }
  }
}

// The exact tag text is removed wherever it occurs, repeated or followed by more text, so the row
// ending in xyz keeps xyz. A tag with one letter short stays, and an empty link comes back empty.
TEST(WithoutViewerTag, EveryTagRemovedAndNothingElse) {
  const struct {
    const char* link;
    const char* browser;
  } cases[] = {
      {"https://www.huya.com/1001?ptag=gouzai", "https://www.huya.com/1001"},
      {"https://a.example/?ptag=gouzai?ptag=gouzai", "https://a.example/"},
      {"https://a.example/?ptag=gouzaixyz", "https://a.example/xyz"},
      {"https://a.example/?ptag=gouza", "https://a.example/?ptag=gouza"},
      {"https://a.example/x", "https://a.example/x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(without_viewer_tag(c.link), c.browser) << c.link;
}

}  // namespace
}  // namespace xh
