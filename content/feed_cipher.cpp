/*
 * Converts between a plain feed text and its served form. In the served form each byte is xor-ed
 * with FEED_XOR_MASK and written as two upper-case hex digits, and a tag cut from the key's MD5
 * digest follows. decode_feed trims trailing white space, checks the tag at the end, then turns
 * the remaining hex back into bytes and undoes the xor. encode_feed takes the same steps in
 * reverse. The md5 function is passed in, so either digest implementation can be used.
 */
#include "content/feed_cipher.h"

#include "content/endpoints.h"

namespace xh {
namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // A negative result marks a non-digit; each caller tests for it.
  return -1;
}

std::string xor_with_mask(std::string bytes) {
  for (char& b : bytes) b = static_cast<char>(static_cast<unsigned char>(b) ^ FEED_XOR_MASK);
  return bytes;
}

}  // namespace

std::string hex_to_bytes(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() / 2 + 1);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = digit_value(text[i]);
    if (high < 0) return {};
    // With an odd count the last digit stands alone: "A" by itself gives byte 10, not 0xA0.
    if (i + 1 == text.size()) {
      bytes += static_cast<char>(high);
      break;
    }
    const int low = digit_value(text[i + 1]);
    if (low < 0) return {};
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

bool is_strict_hex(std::string_view text) {
  if (text.size() % 2 != 0) return false;
  for (char c : text) {
    if (digit_value(c) < 0) return false;
  }
  return true;
}

std::string feed_tag(std::string_view key, Md5HexFunction md5) {
  const std::string digest = md5(key, true, false);
  const auto begin = static_cast<std::size_t>(FEED_TAG_POSITION - 1);
  const auto length = static_cast<std::size_t>(FEED_TAG_LENGTH);
  // With position 7 and length 9 the digest needs at least 15 characters. A shorter digest gives
  // no tag, and decode_feed then refuses every feed.
  if (digest.size() < begin + length) return {};
  std::string tag = digest.substr(begin, length);
  for (char& c : tag) {
    // Letters are raised to upper case so the tag has the same form whatever case md5 returns.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return tag;
}

std::string_view without_trailing_white_space(std::string_view feed) {
  while (!feed.empty() && (feed.back() == '\r' || feed.back() == '\n' || feed.back() == ' ' || feed.back() == '\t')) {
    feed.remove_suffix(1);
  }
  return feed;
}

std::string decode_feed(std::string_view feed, std::string_view key, Md5HexFunction md5) {
  feed = without_trailing_white_space(feed);
  const auto tag_length = static_cast<std::size_t>(FEED_TAG_LENGTH);
  if (feed.size() < tag_length) return {};
  const std::string tag = feed_tag(key, md5);
  // The tag is checked before the body is read. A wrong key gives the empty text, and so does a
  // body that is not hex, because hex_to_bytes returns nothing for it.
  if (tag.empty() || feed.substr(feed.size() - tag_length) != tag) return {};
  return xor_with_mask(hex_to_bytes(feed.substr(0, feed.size() - tag_length)));
}

std::string encode_feed(std::string_view plain, std::string_view key, Md5HexFunction md5) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(plain.size() * 2 + FEED_TAG_LENGTH);
  for (char c : plain) {
    // Example: byte 0x41 xor 0x5C is 0x1D, written "1D".
    const auto b = static_cast<unsigned char>(static_cast<unsigned char>(c) ^ FEED_XOR_MASK);
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out + feed_tag(key, md5);
}

}  // namespace xh
