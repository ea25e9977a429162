// The HTTP client against tools/content_server.py on 127.0.0.1: what the request carried on the
// wire, and what comes back for each kind of response.
#include "content/http/http_client.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "content/http/http_headers.h"
#include "content/text/text.h"
#include "support/content_server_process.h"

namespace xh {
namespace {

using test::ContentServer;

// Splits the received text on CRLF so each request-head line is one element; the echo tests read
// element 0 as the request line.
std::vector<std::string> lines_of(const std::string& text) { return split_text(text, "\r\n"); }

// Compares the first prefix.size() bytes case-sensitively; a line shorter than the prefix compares
// unequal and is not counted.
int count_lines_starting(const std::vector<std::string>& lines, std::string_view prefix) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.compare(0, prefix.size(), prefix) == 0;
  }));
}

// One ContentServer serves the whole suite: it is made before the first test and destroyed after
// the last, and each test stops at once if it never started.
class HttpClient : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<ContentServer>(); }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override { ASSERT_TRUE(server_->started()) << "tools/content_server.py did not start"; }

  // Prefixes the server's base address, so the tests name only the path.
  static std::string url(std::string_view path) { return server_->base() + std::string(path); }
  // The u8 literal's bytes are passed as plain chars and converted from UTF-8 to GBK.
  static std::string utf8_to_gbk(const char8_t* s) {
    return convert_charset(reinterpret_cast<const char*>(s), "UTF-8", "GBK");
  }

  // Static so the static suite set-up and tear-down can own it; the definition below the class is
  // what gives it storage.
  static std::unique_ptr<ContentServer> server_;
};
std::unique_ptr<ContentServer> HttpClient::server_;

// /http/echo returns the request head it received, so the fetched text is the head exactly as
// sent, request line first.
TEST_F(HttpClient, PlainGetSendsTheFourDefaultLinesInOrderOnce) {
  const std::string address = url("/http/echo");
  HttpRequestOptions options;
  const std::vector<std::string> head = lines_of(http_fetch_text(address, &options));
  ASSERT_FALSE(head.empty());
  EXPECT_EQ(head[0], "GET /http/echo HTTP/1.1");

  const std::string expected[] = {"Referer: " + address, "Accept: */*", "Accept-Language: zh-cn",
                                  "Content-Type: application/x-www-form-urlencoded"};
  // from moves past each match, so every expected line must come after the previous one; this
  // checks order without requiring the lines to be adjacent.
  auto from = head.begin();
  for (const std::string& line : expected) {
    SCOPED_TRACE(line);
    const auto at = std::find(from, head.end(), line);
    EXPECT_NE(at, head.end()) << "missing or out of order";
    // On a miss from stays put, so the remaining lines are still checked.
    if (at != head.end()) from = at + 1;
  }
  // Each default must appear once, and with no caller cookies no Cookie line may be sent.
  EXPECT_EQ(count_lines_starting(head, "Referer:"), 1);
  EXPECT_EQ(count_lines_starting(head, "Accept:"), 1);
  EXPECT_EQ(count_lines_starting(head, "Cookie:"), 0);
  EXPECT_EQ(std::count(head.begin(), head.end(), std::string("User-Agent: ") + DEFAULT_USER_AGENT), 1);
  // The options report the header text the client added.
  EXPECT_EQ(options.headers, expected[0] + "\r\n" + expected[1] + "\r\n" + expected[2] + "\r\n" +
                                 expected[3]);
}

// The caller's Referer has no space after the colon; it must be kept and no second Referer added.
TEST_F(HttpClient, CallerRefererIsSentUnchangedAndNotRepeated) {
  HttpRequestOptions options;
  options.headers = "Referer:http://www.xinghe-helper.example/";
  const std::vector<std::string> head = lines_of(http_fetch_text(url("/http/echo"), &options));
  EXPECT_EQ(options.headers.substr(0, options.headers.find("\r\n")), "Referer:http://www.xinghe-helper.example/");
  EXPECT_EQ(count_lines_starting(head, "Accept-Language: zh-cn"), 1);
  // WinINet re-spaces the lines it is given ("Name: value"), so the value is what is compared.
  ASSERT_EQ(count_lines_starting(head, "Referer:"), 1);
  // Safe to dereference because the ASSERT above proved exactly one Referer line exists.
  const auto referer = std::find_if(head.begin(), head.end(), [](const std::string& l) {
    return l.compare(0, 8, "Referer:") == 0;
  });
  EXPECT_EQ(header_value(*referer), "http://www.xinghe-helper.example/");
}

TEST_F(HttpClient, PortAndPathWithQueryReachTheServer) {
  // The percent-encoded query must reach the server byte for byte, neither decoded nor re-encoded.
  const std::string with_query = url("/http/echo?y=1&page=2&q=%E5%9B%A2");
  EXPECT_EQ(lines_of(http_fetch_text(with_query))[0], "GET /http/echo?y=1&page=2&q=%E5%9B%A2 HTTP/1.1");
  // Without a scheme the address is plain HTTP.
  const std::string no_scheme = "127.0.0.1:" + std::to_string(server_->port()) + "/http/echo?x=1";
  EXPECT_EQ(lines_of(http_fetch_text(no_scheme))[0], "GET /http/echo?x=1 HTTP/1.1");
}

TEST_F(HttpClient, PostCarriesTheTextBody) {
  HttpRequestOptions options;
  // Method 1 makes the request a POST, as the request line check below shows.
  options.method = 1;
  options.post_text = "name=%D0%C7&x=1";
  const std::string echoed = http_fetch_text(url("/http/echo"), &options);
  EXPECT_EQ(lines_of(echoed)[0], "POST /http/echo HTTP/1.1");
  // The body starts after the blank line that ends the head; the +4 skips the CRLFCRLF.
  EXPECT_EQ(echoed.substr(echoed.find("\r\n\r\n") + 4), "name=%D0%C7&x=1");
  EXPECT_EQ(options.post_bytes, "name=%D0%C7&x=1");
}

// Three cases: no caller cookies, caller cookies merged with the response's, and caller cookies
// sent on the request.
TEST_F(HttpClient, CookiesAreReadFromTheResponseAndMergedIntoTheCallers) {
  HttpRequestOptions plain;
  EXPECT_EQ(http_fetch_text(url("/http/cookies"), &plain), "cookies");
  // The response's Set-Cookie pairs, joined with "; ".
  EXPECT_EQ(plain.returned_cookies, "a=1; b=2");
  // The client fills cookies only when the caller set it.
  EXPECT_FALSE(plain.cookies.has_value());

  HttpRequestOptions managed;
  managed.cookies = "a=0; c=3";
  http_fetch_bytes(url("/http/cookies"), &managed);
  // The response's a=1 replaces the caller's a=0, b=2 is added, and the untouched c=3 follows.
  EXPECT_EQ(*managed.cookies, "a=1; b=2; c=3");

  HttpRequestOptions sent;
  sent.cookies = "a=0; c=3";
  const std::vector<std::string> head = lines_of(http_fetch_text(url("/http/echo"), &sent));
  // The caller's cookie text goes out unchanged on one Cookie line.
  EXPECT_EQ(std::count(head.begin(), head.end(), std::string("Cookie: a=0; c=3")), 1);
}

TEST_F(HttpClient, LocationIsReportedWhenRedirectsAreNotFollowed) {
  HttpRequestOptions stay;
  stay.no_redirect = true;
  EXPECT_EQ(http_fetch_text(url("/http/redirect"), &stay), "moved");
  // The raw Location value is reported as the server sent it, not resolved against the address.
  EXPECT_EQ(stay.location, "/http/gbk");
  EXPECT_NE(stay.response_headers.find("302"), std::string::npos);

  HttpRequestOptions none;
  http_fetch_text(url("/http/gbk"), &none);
  ASSERT_FALSE(none.response_headers.empty());
  // Without a Location header, location holds the whole raw response-header text.
  EXPECT_EQ(none.location, none.response_headers);
}

TEST_F(HttpClient, RedirectsAreFollowedByDefault) {
  EXPECT_EQ(http_fetch_text(url("/http/redirect")), "<p>国服排位</p>");
}

TEST_F(HttpClient, RedirectsAreFollowedUpToTheLimit) {
  // A chain of exactly kMaxRedirects hops still arrives. One hop more gives empty text, and the
  // headers of the last 302 are kept.
  EXPECT_EQ(http_fetch_text(url("/http/redirect-chain?n=" + std::to_string(kMaxRedirects))), "arrived");
  HttpRequestOptions options;
  EXPECT_EQ(http_fetch_text(url("/http/redirect-chain?n=" + std::to_string(kMaxRedirects + 1)), &options), "");
  EXPECT_NE(options.response_headers.find("302"), std::string::npos);
}

TEST_F(HttpClient, RedirectToItselfEndsAfterTheLimit) {
  // Counts the loop path's GETs in the server's request log; the trailing space keeps longer paths
  // with the same start from matching.
  auto loop_requests = [] {
    const std::string all = server_->control("/__requests?format=text");
    std::size_t count = 0;
    for (std::size_t at = all.find("GET /http/redirect-loop "); at != std::string::npos;
         at = all.find("GET /http/redirect-loop ", at + 1)) {
      ++count;
    }
    return count;
  };
  // The log spans the whole suite, so only the difference from before the call is checked.
  const std::size_t before = loop_requests();
  EXPECT_EQ(http_fetch_text(url("/http/redirect-loop")), "");
  // The first request plus kMaxRedirects follow-ups; a limit of 5 would mean six requests.
  EXPECT_EQ(loop_requests() - before, static_cast<std::size_t>(kMaxRedirects) + 1);
}

// Limits small enough for a test; the client's own are the same mechanism, longer.
HttpLimits quick_limits() {
  // Every time-out is 2000 ms and the whole read is bounded at 6000 ms, far below the server's
  // 30000 ms hold.
  HttpLimits limits;
  limits.connect_timeout_ms = 2000;
  limits.send_timeout_ms = 2000;
  limits.receive_timeout_ms = 2000;
  limits.read_deadline_ms = 6000;
  return limits;
}

TEST_F(HttpClient, SilentOrHeldConnectionsEndAtTheTimeOuts) {
  // WinINet drops the few bytes of a read that times out, so a held body gives nothing or them.
  for (const char* path : {"/http/silent?ms=30000", "/http/held-open?ms=30000"}) {
    SCOPED_TRACE(path);
    HttpRequestOptions options;
    options.limits = quick_limits();
    const auto start = std::chrono::steady_clock::now();
    const std::string body = http_fetch_bytes(url(path), &options);
    EXPECT_TRUE(body.empty() || body == "begins") << body;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Under 15000 ms, half the server's hold, shows the client gave up on its own limits.
    EXPECT_LT(took.count(), 15000) << "the call waited for the server instead of its time-outs";
  }
}

// In turn: a caller limit below the body size, the default limit against a larger body, and a body
// under both limits that comes back whole.
TEST_F(HttpClient, BodyIsCutAtTheByteLimit) {
  HttpRequestOptions options;
  options.limits.max_body_bytes = 100000;
  EXPECT_EQ(http_fetch_bytes(url("/http/big?bytes=3000000"), &options).size(), 100000u);
  EXPECT_EQ(http_fetch_bytes(url("/http/big?bytes=" + std::to_string(kMaxBodyBytes + 1000000))).size(), kMaxBodyBytes);
  EXPECT_EQ(http_fetch_bytes(url("/http/big?bytes=5000")).size(), 5000u);
}

// Bounds the named constants: connect at least one second, receive and read deadline at most a
// minute, body limit between 1 MiB and 16 MiB.
TEST_F(HttpClient, LimitsAreNamedAndWithinReason) {
  EXPECT_GE(kConnectTimeoutMs, 1000);
  EXPECT_LE(kReceiveTimeoutMs, 60000);
  EXPECT_LE(kReadDeadlineMs, 60000);
  EXPECT_GE(kMaxBodyBytes, 1u << 20);
  EXPECT_LE(kMaxBodyBytes, 16u << 20);
}

TEST_F(HttpClient, BodyCharsetDecidesTheTextConversion) {
  const std::string gbk = "国服排位";  // a GBK literal
  struct Case {
    const char* path;
    std::string text;
  };
  // Each path pairs a response with the text expected back, which is GBK whatever the source
  // charset except in the upper-case case.
  const Case cases[] = {
      {"/http/gbk", "<p>" + gbk + "</p>"},  // GBK stays as it is
      {"/http/utf8", "<html><head><meta charset=\"utf-8\"></head><body>" + gbk + "</body></html>"},
      {"/http/utf8-bom", "<meta charset=\"utf-8\">国服"},  // the byte-order mark goes
      {"/http/utf8-header", gbk},                           // declared only in the headers
      {"/http/big-headers", gbk},  // declared in headers longer than 5000 bytes
      // Declared in upper case only: the body is taken as GBK and comes back unconverted.
      {"/http/utf8-upper", "<meta charset=\"UTF-8\">" +
                               std::string(reinterpret_cast<const char*>(u8"国服排位"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(http_fetch_text(url(c.path)), c.text);
  }
  // The bytes entry never converts.
  EXPECT_EQ(http_fetch_bytes(url("/http/utf8-header")), reinterpret_cast<const char*>(u8"国服排位"));
}

TEST_F(HttpClient, ErrorPageIsReturnedLikeAnyBody) {
  HttpRequestOptions options;
  // A 404 body is returned as text; only response_headers shows the status.
  EXPECT_EQ(http_fetch_text(url("/http/missing"), &options), "no such page");
  EXPECT_NE(options.response_headers.find("404"), std::string::npos);
}

TEST_F(HttpClient, TextEndsAtTheFirstZeroByteButBytesKeepIt) {
  EXPECT_EQ(http_fetch_text(url("/http/zero")), "before");
  // The explicit length 12 keeps the NUL that a plain literal would end at.
  EXPECT_EQ(http_fetch_bytes(url("/http/zero")), std::string("before\0after", 12));
}

TEST_F(HttpClient, BodyCutMidwayGivesWhatArrived) {
  std::string expected;
  // Byte i is (i*7)%251+1, so values run from 1 to 251 and none is zero; for example i=36 gives
  // 252%251+1 = 2.
  for (int i = 0; i < 1000; ++i) expected += static_cast<char>((i * 7) % 251 + 1);
  EXPECT_EQ(http_fetch_bytes(url("/http/cut")), expected);
}

TEST_F(HttpClient, AddressWithLineBreakIsNotRequested) {
  // A snapshot of the request log, compared after the call to show nothing reached the server.
  const std::string before = server_->control("/__requests?format=text");
  HttpRequestOptions options;
  EXPECT_EQ(http_fetch_text(url("/http/echo\r\nX-Injected: 1"), &options), "");
  // headers stays empty because the client stops before completing any request headers.
  EXPECT_EQ(options.headers, "");
  EXPECT_EQ(server_->control("/__requests?format=text"), before);
}

TEST_F(HttpClient, CallsOnManyThreadsShareNothing) {
  const std::string paths[] = {"/http/gbk", "/http/utf8-header", "/http/zero", "/http/missing"};
  const std::string expected[] = {"<p>国服排位</p>", "国服排位", "before", "no such page"};
  std::vector<std::string> got(16);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < got.size(); ++i) {
    // Each thread writes only its own slot of got and captures i by value, so the vector needs no
    // lock.
    threads.emplace_back([&, i] { got[i] = http_fetch_text(url(paths[i % 4])); });
  }
  // Every thread is joined before got is read.
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i % 4]) << i;
}

TEST(HttpClientDown, RefusedConnectionGivesEmpty) {
  ContentServer down("down");
  ASSERT_TRUE(down.started());
  const std::string address = down.base() + "/http/gbk";
  // Both the text and the bytes entry give empty results when the connection fails.
  EXPECT_EQ(http_fetch_text(address), "");
  EXPECT_EQ(http_fetch_bytes(address), "");
}

TEST(ConvertCharset, ConvertsBetweenNamedCharsets) {
  const std::string gbk = "星河";
  const std::string utf8 = reinterpret_cast<const char*>(u8"星河");
  // Without charset arguments the conversion is UTF-8 to GBK.
  EXPECT_EQ(convert_charset(utf8), gbk);  // UTF-8 to GBK by default
  EXPECT_EQ(convert_charset(gbk, "GBK", "UTF-8", 3), utf8);
  EXPECT_EQ(convert_charset(gbk, "gbk", "utf-8"), "\xEF\xBB\xBF" + utf8);  // the mark it writes
  EXPECT_EQ(convert_charset(gbk, "GBK", "unicode", 2), std::string("\x1F\x66\xB3\x6C", 4));
  // An unknown target charset and empty input both give empty text.
  EXPECT_EQ(convert_charset(gbk, "GBK", "no-such-charset"), "");
  EXPECT_EQ(convert_charset(""), "");
}

}  // namespace
}  // namespace xh
