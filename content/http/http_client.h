#pragma once
// The one blocking HTTP client of the program, on WinINet. Each call opens its own session,
// connection and request, reads the response, closes them and returns; calls share nothing, so
// any thread may call at any time. There is no retry and no status check: an error page comes
// back like any other body. Failure gives an empty result.
//
// Sources are not under the program's control, so every call is bounded (HttpLimits): it
// follows at most kMaxRedirects redirects, gives up on a silent server after its time-outs, and
// stops reading at a byte limit and at a deadline, returning what arrived by then.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace xh {

// No page, feed or picture of the program's sources comes near this; a body that does is cut
// here (the client stops reading) rather than growing the program without end.
inline constexpr std::size_t kMaxBodyBytes = 4 * 1024 * 1024;
// A server that does not accept, take the request or send anything for this long is given up.
inline constexpr int kConnectTimeoutMs = 10000;
inline constexpr int kSendTimeoutMs = 10000;
inline constexpr int kReceiveTimeoutMs = 10000;
// A body that trickles in never runs into the receive time-out: the whole read ends here.
inline constexpr int kReadDeadlineMs = 30000;

struct HttpLimits {
  std::size_t max_body_bytes = kMaxBodyBytes;
  int connect_timeout_ms = kConnectTimeoutMs;
  int send_timeout_ms = kSendTimeoutMs;
  int receive_timeout_ms = kReceiveTimeoutMs;
  int read_deadline_ms = kReadDeadlineMs;
};

// Every field is optional. The outputs are written only when a request could be opened.
struct HttpRequestOptions {
  int method = 0;          // 0 GET; any other value sends a body, with the verb POST for 1
  std::string post_text;   // the body when post_bytes is empty
  std::string post_bytes;  // the body; receives post_text's bytes when it was empty
  // Supplied: the cookie store is bypassed, a non-empty text is sent as the Cookie line, and
  // the cookies the response sets are merged into it.
  std::optional<std::string> cookies;
  std::string returned_cookies;  // out: name=value items this response set, joined by "; "
  // In: extra request header lines separated by CRLF. Out: the complete header text sent.
  std::string headers;
  std::string location;  // out: the Location value, or the raw response headers without one
  bool no_redirect = false;
  std::optional<std::string> proxy;  // host:port of an HTTP proxy
  std::string response_headers;      // out: raw response header lines separated by CRLF
  HttpLimits limits;                 // a caller may pass smaller ones
};

// The body exactly as received, or what arrived before the transfer broke or a limit was met.
std::string http_fetch_bytes(std::string_view url, HttpRequestOptions* options = nullptr);
// The body as GBK text, converted from UTF-8 when the body or the headers declare it, ending
// at its first zero byte.
std::string http_fetch_text(std::string_view url, HttpRequestOptions* options = nullptr);

// Converts bytes between two character sets named as browsers name them ("UTF-8", "GBK",
// "unicode", ...); an empty from means UTF-8, an empty to means GBK. Like the stream object
// this replaces, a byte-order mark is skipped when reading and written for the Unicode
// targets; skip drops that many bytes from the front of the result. An unknown name gives
// empty bytes; bytes that do not decode become replacement characters.
std::string convert_charset(std::string_view bytes, std::string_view from = {},
                            std::string_view to = {}, int skip = 0);

}  // namespace xh
