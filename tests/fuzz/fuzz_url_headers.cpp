// URL parts and the request and response header helpers.
#include "content/http/http_headers.h"
#include "content/http/url_parts.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace xh;
  // Part 0 is the address and part 1 the header block. Parts 2 and 3 serve as extra header text,
  // cookies and item lists. Option bits 0 to 3 set the flag arguments.
  const fuzz::FuzzInput in(data, size);
  const std::string& url = in.part(0);
  const std::string& headers = in.part(1);
  // Results are discarded. These calls are fuzzed only for crashes and sanitizer reports.
  url_host(url, in.option(0), in.option(1));
  url_port(url);
  url_path(url);
  url_is_https(url);
  is_requestable_url(url);
  request_flags(url, in.option(2), in.option(3));
  user_agent_of(headers);
  complete_request_headers(headers, url, in.part(2));
  header_value(headers);
  scan_response_headers(headers);
  body_is_utf8(url, headers);
  // merge_cookies works on a string it can change, so part 2 is copied before part 3 is merged
  // into it.
  std::string cookies = in.part(2);
  merge_cookies(cookies, in.part(3));
  dedupe_items(in.part(2), in.part(3));
  return 0;
}
