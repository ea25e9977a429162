#include "content/fetch/picture_fetch.h"

#include <new>

#include "content/http/http_client.h"

namespace xh {

std::string fetch_picture(const std::string& address, const PictureLimits& limits) {
  // An empty address is no picture; there is nothing to ask the network for.
  if (address.empty()) return {};
  try {
    // One byte past what the place allows is enough to refuse the picture: the rest of a large
    // body is never read.
    HttpRequestOptions options;
    options.limits.max_body_bytes = most_bytes(limits) + 1;
    return checked_picture(http_fetch_bytes(address, &options), limits);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace xh
