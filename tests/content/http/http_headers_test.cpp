/*
 * Tests the string helpers behind the HTTP client without any network. They cover request-header
 * completion, user-agent lookup, request flags, redirect targets and status classes, and screening
 * addresses for control characters. They also cover reading cookies, Location and the UTF-8
 * declaration from response text, and merging and de-duplicating cookie lists. Each test feeds
 * literal strings and compares exact output, so the expected strings also fix the separators
 * ("\r\n" between header lines, "; " between cookies) and the order of items.
 */
#include "content/http/http_headers.h"

#include <gtest/gtest.h>

namespace xh {
namespace {

TEST(RequestHeaders, PlainGetGetsTheFourDefaultLinesInOrder) {
  // With no caller headers, the Referer is the address itself. No Cookie line is added because the
  // cookie text is empty, and the last line has no trailing CRLF.
  EXPECT_EQ(complete_request_headers("", "http://a.com/x", ""),
            "Referer: http://a.com/x\r\n"
            "Accept: */*\r\n"
            "Accept-Language: zh-cn\r\n"
            "Content-Type: application/x-www-form-urlencoded");
}

TEST(RequestHeaders, CallerLinesAreKeptAndOnlyMissingDefaultsAdded) {
  // A Referer without a space after the colon still counts as present.
  EXPECT_EQ(complete_request_headers("Referer:http://page/", "http://a.com/", ""),
            "Referer:http://page/\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
            "Content-Type: application/x-www-form-urlencoded");
  // Other caller lines come first and the Referer is appended after them.
  EXPECT_EQ(complete_request_headers("X-A: 1\r\nAccept: text/html", "u", "a=1; b=2"),
            "X-A: 1\r\nAccept: text/html\r\nReferer: u\r\nAccept-Language: zh-cn\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\nCookie: a=1; b=2");
  // The search is exact: a lower-case name does not count.
  EXPECT_NE(complete_request_headers("referer: x", "u", "").find("\r\nReferer: u"), std::string::npos);
}

TEST(RequestHeaders, AgentComesFromACallerLineInAnyCase) {
  EXPECT_EQ(user_agent_of(""), DEFAULT_USER_AGENT);
  // The name is matched in any letter case, and the value is trimmed of spaces on both sides; an
  // empty header text gives DEFAULT_USER_AGENT.
  EXPECT_EQ(user_agent_of("Accept: x\r\nuser-agent:  Probe/1.0  \r\nX: y"), "Probe/1.0");
  EXPECT_EQ(user_agent_of("User-Agent: Last"), "Last");
}

TEST(RequestHeaders, FlagsFollowSchemeCookiesAndRedirectSwitch) {
  // Both tested base flags are present in every case. An https scheme in any case adds
  // kFlagSecure, any other address adds kFlagIgnoreRedirectToHttps, and the two switches add
  // kFlagNoCookies and kFlagNoAutoRedirect.
  constexpr std::uint32_t base = kFlagReload | kFlagNeedFile;
  EXPECT_EQ(request_flags("http://a.com/", false, false), base | kFlagIgnoreRedirectToHttps);
  EXPECT_EQ(request_flags("HTTPS://a.com/", false, false), base | kFlagSecure);
  EXPECT_EQ(request_flags("a.com/", true, true),
            base | kFlagNoCookies | kFlagNoAutoRedirect | kFlagIgnoreRedirectToHttps);
  // Pins the numeric value of the base pair, so any change to either flag's value fails here.
  EXPECT_EQ(0x80000010u, base);
}

// Absolute locations are kept as given. "//" takes the source's scheme, and "/" keeps scheme, host
// and port. A bare name replaces the last path segment and drops the old query, so "x/y?q=1" plus
// "z?n=3" gives "x/z?n=3". A host with no path gets "/" first, and an empty location gives an
// empty target.
TEST(Redirects, TargetOfEachKindOfLocation) {
  const struct {
    const char* from;
    const char* location;
    const char* target;
  } cases[] = {
      {"http://a.example:8080/x/y?q=1", "http://b.example/z", "http://b.example/z"},
      {"http://a.example/x", "HTTPS://b.example/", "HTTPS://b.example/"},
      {"https://a.example/x", "//c.example/p", "https://c.example/p"},
      {"http://a.example:8080/x/y?q=1", "/top?r=2", "http://a.example:8080/top?r=2"},
      {"http://a.example:8080/x/y?q=1", "z?n=3", "http://a.example:8080/x/z?n=3"},
      {"http://a.example", "z", "http://a.example/z"},
      {"http://a.example/x", "  /t  ", "http://a.example/t"},
      {"http://a.example/x", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(redirect_target(c.from, c.location), c.target) << c.location;
  for (int status : {301, 302, 303, 307, 308}) EXPECT_TRUE(is_redirect_status(status)) << status;
  // 300 and 304 are excluded even though they are 3xx codes, and 0 counts as no status.
  for (int status : {200, 304, 300, 404, 0}) EXPECT_FALSE(is_redirect_status(status)) << status;
}

TEST(RequestHeaders, AddressesWithControlCharactersAreNotRequested) {
  // High bytes of a GBK character pass; CR, LF, NUL and tab make the address unrequestable.
  EXPECT_TRUE(is_requestable_url("http://a.com/x?y=\xD6\xD0"));
  EXPECT_FALSE(is_requestable_url("http://a.com/x\r\nX-Injected: 1"));
  // The explicit length 15 keeps the NUL and the "x" after it, which a plain char literal would
  // cut off.
  EXPECT_FALSE(is_requestable_url(std::string("http://a.com/\0x", 15)));
  EXPECT_FALSE(is_requestable_url("http://a.com/\tx"));
}

TEST(ResponseHeaders, HeaderValueIsTrimmedTextAfterFirstColon) {
  // The value starts after the first colon, so the colon before the port stays inside it.
  EXPECT_EQ(header_value("Location:  http://a.com:81/x  "), "http://a.com:81/x");
  EXPECT_EQ(header_value("X: \xA1\xA1v\xA1\xA1"), "v");  // full-width spaces
  EXPECT_EQ(header_value("no colon here"), "");
  EXPECT_EQ(header_value("Empty:"), "");
}

TEST(ResponseHeaders, CookiesAndLocationAreReadFromTheRawText) {
  const std::string raw =
      "HTTP/1.1 302 Found\r\n"
      "Set-Cookie: a=1; path=/\r\n"
      "set-cookie: ignored=1; path=/\r\n"  // the line test is case-sensitive
      "Location: http://first/\r\n"
      "Set-Cookie: b=2; Path=/; HttpOnly\r\n"
      "Location: http://second/\r\n"
      "Set-Cookie: bare=3\r\n"  // no attributes: the value runs to the end of the line
      "\r\n";
  // Each Set-Cookie line contributes its text up to the first ";", and the contributions are
  // joined with "; ". When Location repeats, the last one wins.
  const ResponseHeaderScan scan = scan_response_headers(raw);
  EXPECT_EQ(scan.returned_cookies, "a=1; b=2; bare=3");
  EXPECT_EQ(scan.location, "http://second/");
}

TEST(ResponseHeaders, WithoutLocationTheRawTextIsTheLocation) {
  const std::string raw = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n";
  const ResponseHeaderScan scan = scan_response_headers(raw);
  EXPECT_EQ(scan.location, raw);
  EXPECT_EQ(scan.returned_cookies, "");
}

TEST(ResponseHeaders, Utf8IsDeclaredInTheBodyStartOrTheHeaders) {
  // The pad lengths place "utf-8" just inside or just outside the stretch of body start that the
  // body test searches.
  const std::string pad497(497, 'x');
  const std::string pad498(498, 'x');
  struct Case {
    std::string body;
    std::string headers;
    bool utf8;
  };
  const Case cases[] = {
      {"<meta charset=\"utf-8\">", "", true},
      {pad498 + "utf-8", "", true},    // starts at byte 499
      {pad498 + "xutf-8", "", false},  // starts at byte 500
      {pad497 + "utf-8", "", true},
      {"<meta charset=\"UTF-8\">", "Content-Type: text/html", false},  // body test is exact
      {"<p>", "Content-Type: text/html; charset=UTF-8\r\n", true},      // header test is not
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 40) + " | " + c.headers);
    EXPECT_EQ(body_is_utf8(c.body, c.headers), c.utf8);
  }
}

// New items replace old ones by name and come first, then the untouched old items follow. For
// example, "a=1; c=3" with "a=9; c=deleted" gives "a=9": a is replaced and c is removed.
TEST(Cookies, MergeReplacesByNameDropsDeletedAndKeepsUntouched) {
  struct Case {
    const char* old_text;
    const char* new_text;
    const char* merged;
  };
  const Case cases[] = {
      {"a=1; c=3", "a=9; c=deleted", "a=9"},
      {"a=1; c=3", "a=9", "a=9; c=3"},
      {"", "x=1; y=2", "x=1; y=2"},
      {"x=1; y=2", "", "x=1; y=2"},
      {"s = 1 ;\xA1\xA1t=2", "", "s=1; t=2"},      // spaces of both kinds go
      {"a=1; a=1; b=2", "", "a=1; b=2"},           // repeated items are kept once
      {"flag; a=1", "flag", "flag; a=1"},          // an item without "=" is its own name
      {"a=1;;b=2", "", "a=1; b=2"},                // an empty item is not sent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.old_text) + " + " + c.new_text);
    std::string cookies = c.old_text;
    merge_cookies(cookies, c.new_text);
    EXPECT_EQ(cookies, c.merged);
  }
}

TEST(Cookies, DedupeKeepsFirstOccurrenceInOrder) {
  // The first occurrence of each item keeps its place, and later repeats are dropped.
  EXPECT_EQ(dedupe_items("b; a; b; c; a", "; "), "b; a; c");
  EXPECT_EQ(dedupe_items("", "; "), "");
}

}  // namespace
}  // namespace xh
