// xhprobe: fetches every source the program reads and runs the program's own parsers on each.
//
//   xhprobe [--origin URL] [--timeout SECONDS]
//
// One line per source: "ok" with its row count, "markers missing" naming the first marker not
// found, "tag check failed", or "unreachable" with the reason. Exit code 1 when any source is
// not ok, 2 for a usage error. With --origin every source is read from that one origin
// (scheme, host and port) under the program's own paths, as the bundled content server serves
// them. Plain HTTP only; a request that gets no complete answer within the time-out (default
// 10 s) counts as unreachable. Like the program's client, the probe follows redirects, joins a
// chunked body and reads an error page like any other body; a status other than 200 is named
// after the verdict.
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/activity_feed.h"
#include "content/endpoints.h"
#include "content/feed_cipher.h"
#include "content/home_feeds.h"
#include "content/http/http_headers.h"
#include "content/http/url_parts.h"
#include "content/live_search.h"
#include "content/news.h"
#include "content/text/text.h"
#include "text/utf16.h"

namespace {

using Clock = std::chrono::steady_clock;

// --- A plain HTTP GET with a deadline --------------------------------------------------------

struct Answer {
  std::string failure;  // why there is no answer; empty when there is one
  int status = 0;
  std::string headers;  // status line and header lines, CRLF-separated
  std::string body;
  bool cut_short = false;  // fewer body bytes than the Content-Length announced
};

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

int milliseconds_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

bool wait_for(int fd, short events, Clock::time_point deadline) {
  pollfd p{fd, events, 0};
  return poll(&p, 1, milliseconds_left(deadline)) == 1;
}

// The value of the first header line that starts with `name` (with its colon, any case).
std::string header(const Answer& answer, const char* name) {
  for (const std::string& line : xh::split_text(answer.headers, xh::CRLF)) {
    if (xh::find_marker(line, name, 0, false) == 0) return xh::header_value(line);
  }
  return {};
}

// Joins a chunked body in place; false when it ends before its last, empty chunk.
bool join_chunks(std::string& body) {
  std::string joined;
  std::size_t at = 0;
  for (;;) {
    const std::size_t line_end = body.find("\r\n", at);
    if (line_end == std::string::npos) break;
    const std::size_t size = std::strtoull(body.c_str() + at, nullptr, 16);
    at = line_end + 2;
    if (size == 0) {
      body = std::move(joined);
      return true;
    }
    joined.append(body, at, std::min(size, body.size() - at));
    if (body.size() < at + size + 2) break;
    at += size + 2;
  }
  body = std::move(joined);
  return false;
}

Answer http_get(const std::string& url, int timeout_seconds) {
  Answer answer;
  if (xh::url_is_https(url)) {
    answer.failure = "https is not supported by the probe";
    return answer;
  }
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
  const std::string host = xh::url_host(url);
  const std::string port = std::to_string(xh::url_port(url));
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
    answer.failure = "host " + host + " not found";
    return answer;
  }
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
  Socket socket(::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK, found->ai_protocol));
  if (socket.fd() < 0) {
    answer.failure = "no socket";
    return answer;
  }
  if (connect(socket.fd(), found->ai_addr, found->ai_addrlen) != 0 && errno != EINPROGRESS) {
    answer.failure = std::string("cannot connect: ") + std::strerror(errno);
    return answer;
  }
  int error = 0;
  socklen_t length = sizeof error;
  if (!wait_for(socket.fd(), POLLOUT, deadline)) {
    answer.failure = "no connection within " + std::to_string(timeout_seconds) + " s";
    return answer;
  }
  getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length);
  if (error != 0) {
    answer.failure = std::string("cannot connect: ") + std::strerror(error);
    return answer;
  }
  // The header lines the program's client sends, and a Host line.
  const std::string request = "GET " + xh::url_path(url) + " HTTP/1.1\r\nHost: " + host + ":" + port +
                              "\r\nUser-Agent: " + xh::DEFAULT_USER_AGENT + "\r\n" +
                              xh::complete_request_headers("", url, "") + "\r\nConnection: close\r\n\r\n";
  for (std::size_t sent = 0; sent < request.size();) {
    if (!wait_for(socket.fd(), POLLOUT, deadline)) {
      answer.failure = "request not taken within " + std::to_string(timeout_seconds) + " s";
      return answer;
    }
    const ssize_t n = send(socket.fd(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) {
      answer.failure = "connection closed while sending";
      return answer;
    }
    sent += static_cast<std::size_t>(n);
  }
  std::string raw;
  for (char buffer[16384];;) {
    if (!wait_for(socket.fd(), POLLIN, deadline)) {
      answer.failure = "no complete answer within " + std::to_string(timeout_seconds) + " s";
      return answer;
    }
    const ssize_t n = recv(socket.fd(), buffer, sizeof buffer, 0);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      break;  // a reset after a partial answer: parse what came
    }
    raw.append(buffer, static_cast<std::size_t>(n));
  }
  const std::size_t head_end = raw.find("\r\n\r\n");
  if (raw.compare(0, 5, "HTTP/") != 0 || head_end == std::string::npos) {
    answer.failure = raw.empty() ? "connection closed without an answer" : "not an HTTP answer";
    return answer;
  }
  answer.headers = raw.substr(0, head_end);
  answer.body = raw.substr(head_end + 4);
  answer.status = std::atoi(raw.c_str() + raw.find(' ') + 1);
  if (xh::find_marker(header(answer, "transfer-encoding:"), "chunked", 0, false) != std::string::npos) {
    answer.cut_short = !join_chunks(answer.body);
  } else if (const std::string length = header(answer, "content-length:"); !length.empty()) {
    answer.cut_short = answer.body.size() < std::strtoull(length.c_str(), nullptr, 10);
  }
  return answer;
}

bool is_redirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// A Location against the address that answered with it: absolute, from the root, or beside it.
std::string resolved(const std::string& url, const std::string& location) {
  if (xh::find_marker(location, "://", 0, false) != std::string::npos) return location;
  const std::string origin = "http://" + xh::url_host(url) + ":" + std::to_string(xh::url_port(url));
  if (!location.empty() && location[0] == '/') return origin + location;
  std::string path = xh::url_path(url);
  path = path.substr(0, path.find('?'));
  return origin + path.substr(0, path.rfind('/') + 1) + location;
}

// What the program's client hands over: redirects followed, as its HTTP stack does.
Answer fetch_like_the_program(std::string url, int timeout_seconds) {
  constexpr int kMostRedirects = 10;
  for (int hops = 0;; ++hops) {
    Answer answer = http_get(url, timeout_seconds);
    const std::string location = header(answer, "location:");
    if (!answer.failure.empty() || !is_redirect(answer.status) || location.empty()) return answer;
    if (hops == kMostRedirects) {
      answer.failure = "more than " + std::to_string(kMostRedirects) + " redirects";
      return answer;
    }
    url = resolved(url, location);
  }
}

// --- Text as the program reads it --------------------------------------------------------------

// The body as the program's text fetch gives it: up to its first zero byte, converted from
// UTF-8 to GBK when the page or the headers declare UTF-8.
std::string program_text(const Answer& answer) {
  std::string body = answer.body.substr(0, answer.body.find('\0'));
  if (!xh::body_is_utf8(body, answer.headers)) return body;
  return xh::utf16ToGbk(xh::toUtf16(body, xh::kUtf8CodePage));
}

std::string gbk_to_terminal(const std::string& text) { return xh::fromUtf16(xh::toUtf16(text), xh::kUtf8CodePage); }

// --- Sources -----------------------------------------------------------------------------------

struct Verdict {
  bool ok = false;
  std::string text;
};

Verdict rows(std::size_t count) { return {true, "ok, " + std::to_string(count) + " rows"}; }
// The marker in quotes, with its line breaks and tabs written as escapes so it stays on one line.
Verdict markers_missing(const std::string& marker) {
  std::string shown;
  for (char c : marker) {
    if (c == '\r') shown += "\\r";
    else if (c == '\n') shown += "\\n";
    else if (c == '\t') shown += "\\t";
    else if (c == '"') shown += "\\\"";
    else shown += c;
  }
  return {false, "markers missing: \"" + gbk_to_terminal(shown) + "\""};
}
Verdict part_missing(const char* what) { return {false, std::string("markers missing: ") + what}; }
Verdict tag_check_failed() { return {false, "tag check failed"}; }

Verdict check_live_page(const std::string& page) {
  const std::string missing = xh::missing_live_marker(page);
  if (!missing.empty()) return markers_missing(missing);
  return rows(xh::parse_live_results(page).picture_urls.size());
}

Verdict check_news_page(const std::string& page) {
  const std::string missing = xh::missing_news_marker(page);
  if (!missing.empty()) return markers_missing(missing);
  return rows(static_cast<std::size_t>(xh::line_count(xh::parse_announcements(page))));
}

Verdict check_guide_page(const std::string& page) {
  const std::string missing = xh::missing_free_hero_marker(page);
  if (!missing.empty()) return markers_missing(missing);
  const std::size_t heroes = xh::parse_free_heroes(page).size();
  if (heroes == 0) return part_missing("fewer than 7 names");
  return rows(heroes);
}

Verdict check_enciphered(const std::string& feed, bool banners) {
  const std::string plain = xh::decode_feed(feed, xh::FEED_KEY);
  if (plain.empty()) return tag_check_failed();
  return rows(banners ? xh::banner_entries(plain).size() : xh::activity_rows_of(plain).size());
}

Verdict check_version_feed(const std::string& feed) {
  if (xh::leading_number(feed) <= 0) return part_missing("version number on the first line");
  if (!xh::is_web_address(xh::line_at(feed, xh::line_count(feed)))) return part_missing("update address on the last line");
  return rows(static_cast<std::size_t>(xh::line_count(feed)));
}

struct Source {
  const char* name;
  std::string address;
  std::function<Verdict(const std::string&)> check;
};

int usage() {
  std::fputs("usage: xhprobe [--origin URL] [--timeout SECONDS]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int timeout_seconds = 10;
  std::string origin;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--origin" && i + 1 < argc) {
      origin = argv[++i];
      while (!origin.empty() && origin.back() == '/') origin.pop_back();
    } else if (arg == "--timeout" && i + 1 < argc) {
      timeout_seconds = std::atoi(argv[++i]);
      if (timeout_seconds < 1) return usage();
    } else {
      return usage();
    }
  }
  if (!origin.empty()) {
    xh::Endpoints local;
    local.feed_host = local.search_site = local.official_site = local.stats_host = origin;
    local.guide_page = origin + xh::url_path(xh::GUIDE_PAGE);
    xh::set_endpoints_for_testing(local);
  }
  const Source sources[] = {
      {"live search page 1", xh::search_page_address(1), check_live_page},
      {"official news page", xh::official_home_address(), check_news_page},
      {"guide page", xh::endpoints().guide_page, check_guide_page},
      {"activity feed", xh::activity_feed_address(), [](const std::string& f) { return check_enciphered(f, false); }},
      {"banner feed", xh::banner_feed_address(), [](const std::string& f) { return check_enciphered(f, true); }},
      {"version feed", xh::version_feed_address(), check_version_feed},
  };
  bool all_ok = true;
  for (const Source& source : sources) {
    const Answer answer = fetch_like_the_program(source.address, timeout_seconds);
    Verdict verdict;
    if (!answer.failure.empty()) {
      verdict = {false, "unreachable: " + answer.failure};
    } else {
      verdict = source.check(program_text(answer));
      if (answer.status != 200) verdict.text += " (HTTP " + std::to_string(answer.status) + ")";
      if (answer.cut_short) verdict.text += " (answer cut short)";
    }
    all_ok = all_ok && verdict.ok;
    std::printf("%-20s %s\n", source.name, verdict.text.c_str());
  }
  return all_ok ? 0 : 1;
}
