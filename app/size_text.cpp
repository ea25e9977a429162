/*
 * Turns a byte count into a short text with a 1024-based unit and up to two decimals.
 */
#include "app/size_text.h"

#include <cmath>

namespace xh {

std::string format_size(std::uint64_t bytes) {
  constexpr std::uint64_t kKilo = 1024, kMega = kKilo * 1024, kGiga = kMega * 1024;
  const char* unit = "B";
  std::uint64_t divisor = 1;
  if (bytes >= kGiga) {
    unit = "GB", divisor = kGiga;
  } else if (bytes >= kMega) {
    unit = "MB", divisor = kMega;
  } else if (bytes >= kKilo) {
    unit = "KB", divisor = kKilo;
  }
  // Hundredths in integers, so no floating-point formatting can print "4.7700001" or "1e+03".
  const auto hundredths =
      static_cast<std::uint64_t>(std::llround(static_cast<double>(bytes) * 100.0 / static_cast<double>(divisor)));
  // For example, 5,000,000 bytes picks MB, and 476.8 hundredths rounds to 477, giving "4" then
  // ".77"; a fraction of 50 prints only ".5".
  std::string text = std::to_string(hundredths / 100);
  const unsigned fraction = static_cast<unsigned>(hundredths % 100);
  if (fraction != 0) {
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text + ' ' + unit;
}

}  // namespace xh
