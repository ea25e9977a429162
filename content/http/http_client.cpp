/*
 * Performs HTTP requests through WinINet. fetch opens a session, direct or through an HTTP proxy,
 * sends one request per hop and follows redirects itself up to kMaxRedirects. It then fills the
 * caller's options with the last response's headers, returned cookies and location.
 * http_fetch_text also re-encodes a UTF-8 body as GBK and cuts it at the first zero byte.
 * convert_charset decodes bytes to UTF-16 by a code page looked up from a charset name, then
 * encodes them again.
 */
#include "content/http/http_client.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "content/http/http_headers.h"
#include "content/http/url_parts.h"
#include "text/utf16.h"

namespace xh {
namespace {

// The program's own flag constants must equal WinINet's, since request_flags' result goes straight
// to HttpOpenRequestA.
static_assert(kFlagReload == INTERNET_FLAG_RELOAD && kFlagNeedFile == INTERNET_FLAG_NEED_FILE &&
              kFlagNoCookies == INTERNET_FLAG_NO_COOKIES &&
              kFlagNoAutoRedirect == INTERNET_FLAG_NO_AUTO_REDIRECT &&
              kFlagSecure == INTERNET_FLAG_SECURE &&
              kFlagIgnoreRedirectToHttps == INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS);

constexpr DWORD kReadBlock = 1024;
constexpr DWORD kHeaderBuffer = 5000;

// Owns one WinINet handle and closes it when destroyed. The connection and request handles in
// exchange therefore close when it returns, and close() lets fetch end the session early.
class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET h) : h_(h) {}
  ~InternetHandle() { close(); }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void close() {
    if (h_) InternetCloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HINTERNET h_;
};

// Reads until the body ends, breaks, reaches max_bytes or the deadline passes.
std::string read_body(HINTERNET request, std::size_t max_bytes, ULONGLONG deadline) {
  std::string body;
  char block[kReadBlock];
  // The size cap and the deadline are checked only between reads, so the deadline does not cut
  // short a read already in progress.
  while (body.size() < max_bytes && GetTickCount64() < deadline) {
    DWORD got = 0;
    // Each read asks for at most what remains under max_bytes, so the body never exceeds it: with
    // a cap of 2500 the reads ask for 1024, 1024 and 452 bytes.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(kReadBlock, max_bytes - body.size()));
    if (!InternetReadFile(request, block, want, &got) || got == 0) break;
    body.append(block, got);
  }
  return body;
}

void set_timeouts(HINTERNET handle, const HttpLimits& limits) {
  const struct {
    DWORD option;
    int ms;
  } timeouts[] = {{INTERNET_OPTION_CONNECT_TIMEOUT, limits.connect_timeout_ms},
                  {INTERNET_OPTION_SEND_TIMEOUT, limits.send_timeout_ms},
                  {INTERNET_OPTION_RECEIVE_TIMEOUT, limits.receive_timeout_ms}};
  for (const auto& t : timeouts) {
    // A zero or negative limit becomes 1 ms.
    DWORD value = static_cast<DWORD>(std::max(1, t.ms));
    InternetSetOptionA(handle, t.option, &value, sizeof(value));
  }
}

int status_of(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof(status);
  // Returns 0 when no status can be read, as after a send that failed.
  if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) return 0;
  return static_cast<int>(status);
}

// The raw header text. Headers longer than the usual buffer are read again at the size the
// system asks for: losing them would lose the charset and turn a UTF-8 page into mojibake.
std::string raw_response_headers(HINTERNET request) {
  std::vector<char> buffer(kHeaderBuffer, ' ');
  DWORD size = kHeaderBuffer;
  if (!HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), &size, nullptr)) {
    // With a short buffer the call fails with ERROR_INSUFFICIENT_BUFFER and sets size to the bytes
    // needed. Any other failure gives no headers.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
    buffer.assign(size, ' ');
    if (!HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), &size, nullptr)) {
      return {};
    }
  }
  // After a successful call, size holds the length actually written, so the filler spaces are not
  // returned.
  return std::string(buffer.data(), size);
}

struct Exchange {
  std::string body;
  std::string response_headers;
  int status = 0;
};

// One request and its response on the session; nothing when no request could be opened.
std::optional<Exchange> exchange(HINTERNET session, const std::string& address, const HttpRequestOptions& o,
                                 const std::string& headers, ULONGLONG deadline) {
  const std::string host = url_host(address);
  // Each hop opens its own connection, because a redirect may lead to another host or port.
  InternetHandle connection(InternetConnectA(session, host.c_str(), static_cast<INTERNET_PORT>(url_port(address)),
                                             "", "", INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return std::nullopt;
  const std::string path = url_path(address);
  // Redirects are followed here, counted, rather than by WinINet, which follows them without end.
  const DWORD flags = request_flags(address, o.cookies.has_value(), o.no_redirect) | INTERNET_FLAG_NO_AUTO_REDIRECT;
  // Method 1 opens a POST, and any other value opens a GET.
  InternetHandle request(HttpOpenRequestA(connection.get(), o.method == 1 ? "POST" : "GET", path.c_str(), "HTTP/1.1",
                                          nullptr, nullptr, flags, 0));
  if (!request) return std::nullopt;
  set_timeouts(request.get(), o.limits);
  // The send's own result is not examined: a failed send simply leaves nothing to read.
  HttpSendRequestA(request.get(), headers.c_str(), static_cast<DWORD>(headers.size()),
                   o.method != 0 ? const_cast<char*>(o.post_bytes.data()) : nullptr,
                   o.method != 0 ? static_cast<DWORD>(o.post_bytes.size()) : 0);
  Exchange answer;
  answer.status = status_of(request.get());
  // The deadline counts from the start of fetch and is shared by every hop, so later hops only get
  // the time that is left.
  answer.body = read_body(request.get(), o.limits.max_body_bytes, deadline);
  answer.response_headers = raw_response_headers(request.get());
  return answer;
}

std::string fetch(std::string_view url, HttpRequestOptions* options) {
  // A URL that is_requestable_url refuses returns empty before any session is opened.
  if (!is_requestable_url(url)) return {};
  HttpRequestOptions defaults;
  // Without caller options, every output is written to a local set and lost.
  HttpRequestOptions& o = options ? *options : defaults;
  // A negative read deadline counts as 0, which leaves no time to read a body.
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max(0, o.limits.read_deadline_ms));
  std::string address(url);

  const std::string agent = user_agent_of(o.headers);
  // The "http=" form applies the proxy to HTTP requests only.
  const std::string proxy_list = o.proxy ? "http=" + *o.proxy : std::string();
  InternetHandle session(o.proxy ? InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PROXY,
                                                 proxy_list.c_str(), "", 0)
                                  : InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, "", "", 0));
  if (!session) return {};
  // Timeouts are set on the session here and again on each request in exchange.
  set_timeouts(session.get(), o.limits);
  // The header block is built once, with the cookies as they were at the start, and the same block
  // is sent on every hop.
  const std::string headers = complete_request_headers(o.headers, address, o.cookies.value_or(std::string()));
  // A request with a method but no raw bytes sends the post text instead, and this is written back
  // into the caller's options.
  if (o.method != 0 && o.post_bytes.empty()) o.post_bytes = o.post_text;

  std::optional<Exchange> answer = exchange(session.get(), address, o, headers, deadline);
  if (!answer) return {};
  // The headers actually sent replace the caller's headers in o.headers.
  o.headers = headers;
  for (int followed = 0; !o.no_redirect && is_redirect_status(answer->status); ++followed) {
    // The Location of the current response is resolved against the current address.
    const std::string next = redirect_target(address, scan_response_headers(answer->response_headers).location);
    // Past the limit nothing arrived: an empty body. A redirect to nowhere keeps its own body.
    if (followed == kMaxRedirects) {
      answer->body.clear();
      break;
    }
    if (next.empty() || !is_requestable_url(next)) break;
    address = next;
    std::optional<Exchange> hop = exchange(session.get(), address, o, headers, deadline);
    // A hop whose request could not even be opened ends with an empty body.
    if (!hop) {
      answer->body.clear();
      break;
    }
    answer = std::move(hop);
  }
  // The session is closed before the headers are parsed, since no further request follows.
  session.close();

  std::string body = std::move(answer->body);
  o.response_headers = std::move(answer->response_headers);
  // Headers, returned cookies and location all come from the last response only.
  ResponseHeaderScan scan = scan_response_headers(o.response_headers);
  o.returned_cookies = std::move(scan.returned_cookies);
  o.location = std::move(scan.location);
  // Returned cookies are merged into the caller's cookie string only when the caller passed one.
  if (o.cookies) merge_cookies(*o.cookies, o.returned_cookies);
  return body;
}

// Code pages for the character set names the program may meet, in lower case.
UINT code_page_of(std::string_view name) {
  std::string n(name);
  // Only ASCII letters are lowered, and a name must then match a table entry exactly.
  for (char& c : n) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  struct Entry {
    const char* name;
    UINT code_page;
  };
  // gbk and gb2312 share kGbkCodePage. 1200 is UTF-16 little endian, which decode and encode
  // handle themselves rather than through the UTF-16 helpers.
  static constexpr Entry kTable[] = {
      {"utf-8", CP_UTF8},   {"gbk", kGbkCodePage}, {"gb2312", kGbkCodePage}, {"gb18030", 54936},
      {"big5", 950},        {"unicode", 1200},     {"utf-16", 1200},      {"utf-16le", 1200},
      {"us-ascii", 20127},  {"iso-8859-1", 28591}, {"windows-1252", 1252},
  };
  for (const Entry& e : kTable) {
    if (n == e.name) return e.code_page;
  }
  // 0 marks an unknown name, and convert_charset then returns empty text.
  return 0;
}

std::wstring decode(std::string_view bytes, UINT code_page) {
  if (code_page == 1200) {
    // The bytes are copied straight into wchar_t, which is 16 bits on Windows. An odd trailing
    // byte is dropped, and a leading byte order mark is removed.
    std::wstring wide(bytes.size() / 2, L'\0');
    std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
    if (!wide.empty() && wide[0] == 0xFEFF) wide.erase(0, 1);
    return wide;
  }
  // A UTF-8 byte order mark is dropped before conversion.
  if (code_page == CP_UTF8 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const std::u16string wide = toUtf16(bytes, code_page);
  return std::wstring(reinterpret_cast<const wchar_t*>(wide.data()), wide.size());
}

std::string encode(const std::wstring& wide, UINT code_page) {
  if (code_page == 1200) {
    // UTF-16 output always starts with the little-endian byte order mark FF FE.
    std::string out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    return out;
  }
  // UTF-8 output gets its byte order mark, and other code pages get none.
  const std::string bom = code_page == CP_UTF8 ? "\xEF\xBB\xBF" : "";
  return bom + fromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()),
                         code_page);
}

}  // namespace

// The raw body, with no charset conversion and no cut at zero bytes.
std::string http_fetch_bytes(std::string_view url, HttpRequestOptions* options) {
  return fetch(url, options);
}

std::string http_fetch_text(std::string_view url, HttpRequestOptions* options) {
  HttpRequestOptions defaults;
  HttpRequestOptions* o = options ? options : &defaults;
  std::string body = fetch(url, o);
  // A body that body_is_utf8 accepts is re-encoded to GBK, losing any UTF-8 byte order mark on the
  // way; any other body is passed on as it is.
  if (body_is_utf8(body, o->response_headers)) body = convert_charset(body, "UTF-8", "GBK");
  // Everything from the first zero byte onward is dropped.
  if (const std::size_t zero = body.find('\0'); zero != std::string::npos) body.resize(zero);
  return body;
}

std::string convert_charset(std::string_view bytes, std::string_view from, std::string_view to,
                            int skip) {
  // An empty source name means UTF-8, and an empty target name means GBK.
  const UINT from_page = code_page_of(from.empty() ? "UTF-8" : from);
  const UINT to_page = code_page_of(to.empty() ? "GBK" : to);
  if (from_page == 0 || to_page == 0) return {};
  std::string out = encode(decode(bytes, from_page), to_page);
  // skip drops leading bytes of the output; for example, skip 3 removes the byte order mark that
  // encoding to UTF-8 adds.
  if (skip > 0) out.erase(0, static_cast<std::size_t>(skip));
  return out;
}

}  // namespace xh
