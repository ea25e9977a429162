#pragma once
// MD5 (RFC 1321) computed in plain C++, for the native build and the tools. The Windows program
// has its own md5_hex on the system's crypto provider with the same signature and result.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace xh {

std::array<std::uint8_t, 16> md5_digest(std::string_view bytes);

// 32 hexadecimal digits, lower case unless upper_case; the short form is digits 9 to 24.
std::string md5_hex_portable(std::string_view bytes, bool upper_case = false, bool short_form = false);

}  // namespace xh
