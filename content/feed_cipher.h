#pragma once
// The enciphered feed format of the program's feed host, shared by the activity and banner
// feeds and the xhfeed tool.
//
// Served form: hex(plain bytes xor FEED_XOR_MASK) followed by the tag, the FEED_TAG_LENGTH
// digits of the upper-case MD5 of the key at FEED_TAG_POSITION. The tag depends on the key
// alone: it marks a feed made for this program, it does not protect the body.
#include <string>
#include <string_view>

#include "content/text/md5.h"

namespace xh {

// md5_hex_portable, or the Windows program's md5_hex on the system's crypto provider.
using Md5HexFunction = std::string (*)(std::string_view bytes, bool upper_case, bool short_form);

// Two digits per byte, either letter case; an odd last digit is a byte of its own value.
// A character that is not a hexadecimal digit makes the whole text give no bytes.
std::string hex_to_bytes(std::string_view text);
// Whether text is an even number of hexadecimal digits (the form encode_feed writes).
bool is_strict_hex(std::string_view text);

// The tag for a key; empty when the digest is unavailable.
std::string feed_tag(std::string_view key, Md5HexFunction md5 = md5_hex_portable);

// The feed without the white space an editor may leave at its end (line breaks, spaces, tabs).
std::string_view without_trailing_white_space(std::string_view feed);
// The plain text, or the empty text when the tag does not match or the body is not hex.
// White space after the tag is ignored.
std::string decode_feed(std::string_view feed, std::string_view key,
                        Md5HexFunction md5 = md5_hex_portable);
// The served form of a plain text (upper-case digits).
std::string encode_feed(std::string_view plain, std::string_view key,
                        Md5HexFunction md5 = md5_hex_portable);

}  // namespace xh
