#pragma once
// The size line of the cache menu: a byte count as a short text such as "12.5 MB".
#include <cstdint>
#include <string>

namespace xh {

// Number rounded to two decimals without trailing zeros, a blank, and B, KB, MB or GB
// (1024-based). Sizes past 4 GiB stay exact: the count is 64-bit.
std::string format_size(std::uint64_t bytes);

}  // namespace xh
