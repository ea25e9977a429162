#include "app/size_text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace xh {
namespace {

TEST(FormatSize, PicksTheUnitAndRoundsToTwoDecimals) {
  constexpr std::uint64_t kGiB = 1ull << 30;
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 B"},
      {512, "512 B"},
      {1023, "1023 B"},
      {1024, "1 KB"},
      {1536, "1.5 KB"},
      {1126, "1.1 KB"},            // 1.0996: the trailing zero goes
      {1048575, "1024 KB"},        // rounds up without changing unit
      {1048576, "1 MB"},
      {5000000, "4.77 MB"},
      {kGiB, "1 GB"},
      {2 * kGiB, "2 GB"},          // past a signed 32-bit count
      {5 * kGiB + kGiB / 4, "5.25 GB"},  // past an unsigned one
      {1000 * kGiB, "1000 GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_size(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace xh
