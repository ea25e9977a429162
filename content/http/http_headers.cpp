/*
 * Builds the text of an HTTP request and reads back the raw response headers for the client. The
 * agent, the flag set and the completed header lines go out; scan_response_headers yields the
 * Location and Set-Cookie items that redirect_target and merge_cookies then consume. Every
 * function works only on its arguments and shares no state, so calls may come in any order. Cookie
 * merging puts new values ahead of old ones and then drops repeats through dedupe_items.
 */
#include "content/http/http_headers.h"

#include <algorithm>
#include <vector>

#include "content/http/url_parts.h"
#include "content/text/text.h"

namespace xh {
namespace {

// Two bytes, matched by without_spaces only as one whole character.
constexpr std::string_view kFullWidthSpace = "\xA1\xA1";

// The text without ASCII spaces and full-width spaces, walking whole GBK characters so that a
// trail byte is never taken for half a space.
std::string without_spaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = next_char(text, i);
    const std::string_view ch = text.substr(i, next - i);
    if (ch != " " && ch != kFullWidthSpace) out += ch;
    i = next;
  }
  return out;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The name is the text before the first '='; an item without '=' is wholly its own name, trimmed.
std::string cookie_name(std::string_view item) { return trim(item.substr(0, item.find('='))); }

}  // namespace

std::string user_agent_of(std::string_view headers) {
  constexpr std::string_view kName = "User-Agent:";
  const std::size_t at = find_marker(headers, kName, 0, false);
  // With no such line in the caller's text, the fixed default agent is sent.
  if (at == std::string_view::npos) return DEFAULT_USER_AGENT;
  const std::size_t start = at + kName.size();
  const std::size_t end = headers.find("\r\n", start);
  // The value runs to the line's CRLF, or to the end of the text when it is the last line.
  return trim(headers.substr(start, end == std::string_view::npos ? end : end - start));
}

std::uint32_t request_flags(std::string_view url, bool caller_cookies, bool no_redirect) {
  std::uint32_t flags = kFlagReload | kFlagNeedFile;
  if (caller_cookies) flags |= kFlagNoCookies;
  if (no_redirect) flags |= kFlagNoAutoRedirect;
  flags |= url_is_https(url) ? kFlagSecure : kFlagIgnoreRedirectToHttps;
  return flags;
}

std::string complete_request_headers(std::string headers, std::string_view url,
                                     std::string_view cookies) {
  // Plain substring search: a name found anywhere, even inside another line's value, counts as
  // present.
  const auto lacks = [&headers](std::string_view name) {
    return headers.find(name) == std::string::npos;
  };
  if (lacks("Referer:")) {
    // Referer opens the text when the caller gave none, so no leading CRLF appears there; every
    // later line is appended with a leading CRLF.
    headers += headers.empty() ? "Referer: " : "\r\nReferer: ";
    headers += url;
  }
  if (lacks("Accept:")) headers += "\r\nAccept: */*";
  if (lacks("Accept-Language:")) headers += "\r\nAccept-Language: zh-cn";
  if (lacks("Content-Type:")) headers += "\r\nContent-Type: application/x-www-form-urlencoded";
  if (!cookies.empty()) {
    headers += "\r\nCookie: ";
    headers += cookies;
  }
  return headers;
}

bool is_requestable_url(std::string_view url) {
  for (char c : url) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

std::string header_value(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return {};
  return trim(line.substr(colon + 1));
}

ResponseHeaderScan scan_response_headers(std::string_view raw_headers) {
  ResponseHeaderScan scan;
  for (const std::string& line : split_text(raw_headers, "\r\n")) {
    // Each Location line overwrites the previous one, so the last one wins; the name may appear
    // anywhere in the line.
    if (line.find("Location:") != std::string::npos) scan.location = header_value(line);
    // Only lines mentioning Set-Cookie go on; the stricter "Set-Cookie:" search below then locates
    // the value.
    if (line.find("Set-Cookie") == std::string::npos) continue;
    // The name=value part runs to the first ";" or, for a cookie without attributes, to the
    // end of the line.
    constexpr std::string_view kName = "Set-Cookie:";
    const std::size_t at = find_marker(line, kName, 0, false);
    if (at == std::string::npos) continue;
    const std::size_t start = at + kName.size();
    const std::size_t end = find_marker(line, ";", start, false);
    const std::string item =
        trim(std::string_view(line).substr(start, end == std::string::npos ? end : end - start));
    // An empty name=value part adds nothing, so no empty item enters the joined text.
    if (item.empty()) continue;
    scan.returned_cookies += item;
    scan.returned_cookies += "; ";
  }
  // Drops the trailing "; " left after the last item.
  if (!scan.returned_cookies.empty()) scan.returned_cookies.resize(scan.returned_cookies.size() - 2);
  // Without a Location, the caller's location receives the whole raw header text instead.
  if (scan.location.empty()) scan.location = raw_headers;
  return scan;
}

bool body_is_utf8(std::string_view body, std::string_view raw_headers) {
  constexpr std::string_view kUtf8 = "utf-8";
  constexpr std::size_t kLastStart = 498;  // 0-based: the declaration must start in bytes 1..499
  // The body is cut to 503 bytes (498 + 5), so a declaration starting at index 498 still fits; one
  // starting at index 499 falls past the cut, and only the headers can decide.
  if (body.substr(0, kLastStart + kUtf8.size()).find(kUtf8) != std::string_view::npos) return true;
  return find_marker(raw_headers, kUtf8, 0, false) != std::string_view::npos;
}

void merge_cookies(std::string& cookies, std::string_view new_cookies) {
  // Both texts lose their spaces first, so " a=1" and "a=1" compare equal.
  const std::string old_text = without_spaces(cookies);
  std::vector<std::string> result = split_text(without_spaces(new_cookies), ";");
  // An old item is appended only when no new item has its name, so a new value replaces the old
  // one.
  for (const std::string& item : split_text(old_text, ";")) {
    const std::string name = cookie_name(item);
    bool known = false;
    for (const std::string& kept : result) known = known || cookie_name(kept) == name;
    if (!known) result.push_back(item);
  }
  std::string joined;
  for (const std::string& item : result) {
    // Empty items and items ending in "=deleted" are dropped here.
    if (item.empty() || ends_with(item, "=deleted")) continue;
    joined += item;
    joined += "; ";
  }
  if (!joined.empty()) joined.resize(joined.size() - 2);
  // Repeats among the new cookies themselves are collapsed last, keeping the first.
  cookies = dedupe_items(joined, "; ");
}

std::string dedupe_items(std::string_view text, std::string_view separator) {
  std::vector<std::string> kept;
  for (std::string& item : split_text(text, separator)) {
    bool seen = false;
    // Items compare as whole strings, so "a=1" and "a=2" are both kept.
    for (const std::string& k : kept) seen = seen || k == item;
    if (!seen) kept.push_back(std::move(item));
  }
  std::string out;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += separator;
    out += kept[i];
  }
  return out;
}

bool is_redirect_status(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string redirect_target(std::string_view from_url, std::string_view location) {
  const std::string target = trim(location);
  if (target.empty()) return {};
  auto starts_nocase = [&](std::string_view prefix) {
    if (target.size() < prefix.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k) {
      char c = target[k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[k]) return false;
    }
    return true;
  };
  // An absolute http or https target is used as it stands; the scheme is matched in any letter
  // case.
  if (starts_nocase("http://") || starts_nocase("https://")) return target;
  const std::string scheme = url_is_https(from_url) ? "https:" : "http:";
  if (target.compare(0, 2, "//") == 0) return scheme + target;
  // The host keeps its port, so a root-relative target stays on the answering port.
  const std::string origin = scheme + "//" + url_host(from_url, true);
  if (target[0] == '/') return origin + target;
  std::string path = url_path(from_url);
  // Query and fragment are cut first, so a '/' inside the query is not taken for a directory.
  path.resize(std::min(path.find_first_of("?#"), path.size()));
  // Keeps the path up to its last '/'. url_path always starts with '/', so rfind finds one:
  // "/a/b.html" with "c.html" gives "/a/c.html".
  path.resize(path.rfind('/') + 1);
  return origin + path + target;
}

}  // namespace xh
