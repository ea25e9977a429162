#pragma once
// A picture fetched for a place on the screen: checked as soon as its bytes arrive, so that a
// refused picture is dropped before anything keeps or decodes it.
#include <string>

#include "content/picture_check.h"

namespace xh {

// The bytes checked_picture keeps for `limits`; empty for an empty address, a failed fetch, a
// refused picture, or when memory for it runs out.
std::string fetch_picture(const std::string& address, const PictureLimits& limits);

}  // namespace xh
