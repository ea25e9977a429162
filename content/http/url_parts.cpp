#include "content/http/url_parts.h"

#include <cstddef>

namespace xh {
namespace {

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (lower_ascii(text[i]) != prefix[i]) return false;
  }
  return true;
}

// Where the host starts and how long it is, port included. The scheme is only recognised at
// the very start, so an address such as "a.com/?u=http://b.com" still names a.com.
struct HostSpan {
  std::size_t start = 0;
  std::size_t length = 0;
};

HostSpan host_span(std::string_view url) {
  HostSpan span;
  if (starts_with_nocase(url, "https://")) {
    span.start = 8;
  } else if (starts_with_nocase(url, "http://")) {
    span.start = 7;
  }
  const std::size_t end = url.find_first_of("/?#", span.start);
  span.length = (end == std::string_view::npos ? url.size() : end) - span.start;
  return span;
}

}  // namespace

bool url_is_https(std::string_view url) { return starts_with_nocase(url, "https"); }

std::string url_host(std::string_view url, bool keep_port, bool domain_only) {
  const HostSpan span = host_span(url);
  std::string host(url.substr(span.start, span.length));
  for (char& c : host) c = lower_ascii(c);

  std::string port;
  if (const std::size_t colon = host.find(':'); colon != std::string::npos) {
    port = host.substr(colon);
    host.resize(colon);
  }
  if (domain_only) {
    const std::size_t last_dot = host.rfind('.');
    if (last_dot != std::string::npos && last_dot > 0) {
      const std::size_t second_dot = host.rfind('.', last_dot - 1);
      if (second_dot != std::string::npos) host.erase(0, second_dot + 1);
    }
  }
  return keep_port ? host + port : host;
}

int url_port(std::string_view url) {
  const int fallback = url_is_https(url) ? 443 : 80;
  const std::string host = url_host(url, true);
  const std::size_t colon = host.rfind(':');
  if (colon == std::string::npos) return fallback;
  // A port that is not a number in range falls back to the scheme's port rather than
  // wrapping into some other port.
  const std::string_view digits = std::string_view(host).substr(colon + 1);
  if (digits.empty() || digits.size() > 5) return fallback;
  int port = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return fallback;
    port = port * 10 + (c - '0');
  }
  return (port >= 1 && port <= 65535) ? port : fallback;
}

std::string url_path(std::string_view url) {
  const HostSpan span = host_span(url);
  std::string path(url.substr(span.start + span.length));
  if (path.empty() || path[0] != '/') path = "/" + path;
  return path;
}

}  // namespace xh
