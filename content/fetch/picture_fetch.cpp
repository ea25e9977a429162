#include "content/fetch/picture_fetch.h"

#include <new>

#include "content/http/http_client.h"

namespace xh {

std::string fetch_picture(const std::string& address, const PictureLimits& limits) {
  // An empty address is no picture; there is nothing to ask the network for.
  if (address.empty()) return {};
  try {
    return checked_picture(http_fetch_bytes(address), limits);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace xh
