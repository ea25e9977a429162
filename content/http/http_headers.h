#pragma once
// The parts of an HTTP exchange that are plain text work: the agent, the request flags, the
// request header text, and what is read back from the raw response headers. Kept apart from
// the WinINet calls so that they can be tested natively.
//
//   Request .... DEFAULT_USER_AGENT, user_agent_of, request_flags, complete_request_headers,
//                is_requestable_url
//   Response ... header_value, scan_response_headers, body_is_utf8
//   Redirects .. kMaxRedirects, is_redirect_status, redirect_target
//   Cookies .... merge_cookies, dedupe_items
#include <cstdint>
#include <string>
#include <string_view>

namespace xh {

inline constexpr char DEFAULT_USER_AGENT[] =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; Q7MRB; .NET CLR 2.0.50727; .NET CLR "
    "3.0.04506.648; .NET CLR 3.5.21022)";

// WinINet's request flag values, named here so that the choice can be made without windows.h.
inline constexpr std::uint32_t kFlagReload = 0x80000000u;
inline constexpr std::uint32_t kFlagNeedFile = 0x10u;
inline constexpr std::uint32_t kFlagNoCookies = 0x80000u;
inline constexpr std::uint32_t kFlagNoAutoRedirect = 0x200000u;
inline constexpr std::uint32_t kFlagSecure = 0x800000u;
inline constexpr std::uint32_t kFlagIgnoreRedirectToHttps = 0x4000u;

// The value of a "User-Agent:" line of the caller's header text (name found in any letter
// case), or DEFAULT_USER_AGENT when there is none.
std::string user_agent_of(std::string_view headers);

// Always reload and keep a file; bypass the cookie store when the caller manages cookies;
// secure for https, else refuse to be redirected to https.
std::uint32_t request_flags(std::string_view url, bool caller_cookies, bool no_redirect);

// Appends, in this order and each only when the caller's text lacks it (exact search):
// Referer (the address itself), Accept, Accept-Language, Content-Type; then the cookie text
// when it is not empty. Lines are separated by CRLF, with none after the last.
std::string complete_request_headers(std::string headers, std::string_view url,
                                     std::string_view cookies);

// An address that carries a control character could smuggle lines into the request header
// text (it is sent as the Referer), so such an address is not requested at all.
bool is_requestable_url(std::string_view url);

// The text after the first ":" of a header line, trimmed; empty when there is no ":".
std::string header_value(std::string_view line);

struct ResponseHeaderScan {
  std::string location;          // the last Location value, else the whole raw header text
  std::string returned_cookies;  // name=value of every Set-Cookie line, joined by "; "
};
ResponseHeaderScan scan_response_headers(std::string_view raw_headers);

// UTF-8 when the body names "utf-8" (exact bytes) starting within its first 499 bytes, or the
// response headers name it in any letter case.
bool body_is_utf8(std::string_view body, std::string_view raw_headers);

// A source may answer with a redirect to itself or an endless chain: a request follows at most
// this many (browsers stop at about twenty; no source of the program uses more than one).
inline constexpr int kMaxRedirects = 5;

// 301, 302, 303, 307 and 308: the statuses that send the request on to their Location.
bool is_redirect_status(int status);

// The address a Location value leads to from the address that answered with it: an http(s)
// address as it stands, "//host/..." with the answering scheme, "/path" on the answering host
// and port, anything else beside the answering path. Empty for an empty value.
std::string redirect_target(std::string_view from_url, std::string_view location);

// Merges the cookies a response set into the caller's cookie text: spaces are dropped, new
// values replace old ones of the same name, untouched old ones follow the new ones, items
// whose value is "deleted" go, and repeated items are kept once.
void merge_cookies(std::string& cookies, std::string_view new_cookies);

// The items of text split at separator, each distinct item kept once at its first place.
std::string dedupe_items(std::string_view text, std::string_view separator);

}  // namespace xh
