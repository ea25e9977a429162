#pragma once
// MD5 on the system's crypto provider, as the Windows program computes the feed tag.
#include <string>
#include <string_view>

namespace xh {

// 32 hexadecimal digits, lower case unless upper_case; the short form is digits 9 to 24.
// Empty when the crypto provider cannot be used.
std::string md5_hex(std::string_view bytes, bool upper_case = false, bool short_form = false);

}  // namespace xh
