// xhfeed: turns a plain row-text feed into the served, enciphered form and back.
//
//   xhfeed encode [--feed activity|banner] [--key KEY] < plain.txt > served.txt
//   xhfeed decode [--key KEY] < served.txt > plain.txt
//
// Bytes are passed through unchanged (the plain feed is GBK). encode first checks the plain
// rows (GBK text, the feed's field count, http(s) addresses) and names the first bad row; the
// feed's kind is taken from the first row's field count unless --feed says it. decode ignores
// white space at the end of its input, as the program does, so a file saved by an editor still
// decodes.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "content/endpoints.h"
#include "content/feed_check.h"
#include "content/feed_cipher.h"
#include "content/text/text.h"

namespace {

int usage() {
  std::fputs("usage: xhfeed encode [--feed activity|banner] [--key KEY]\n"
             "       xhfeed decode [--key KEY]\n(reads stdin, writes stdout)\n",
             stderr);
  return 2;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "xhfeed: %s\n", message.c_str());
  return 1;
}

std::string read_all(std::FILE* in) {
  std::string data;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) data.append(buffer, n);
  return data;
}

bool write_all(const std::string& data) {
  return std::fwrite(data.data(), 1, data.size(), stdout) == data.size() && std::fflush(stdout) == 0;
}

std::string first_non_hex(const std::string& body) {
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!digit) return "a character that is not a hexadecimal digit at byte " + std::to_string(i + 1);
  }
  return "an odd number of digits (" + std::to_string(body.size()) + ")";
}

int decode(const std::string& input, const std::string& key) {
  const std::string feed(xh::without_trailing_white_space(input));
  const std::size_t tag_length = xh::FEED_TAG_LENGTH;
  const std::string tag = xh::feed_tag(key);
  if (feed.size() < tag_length) return fail("input is shorter than the 9-character tag");
  if (feed.compare(feed.size() - tag_length, tag_length, tag) != 0) {
    return fail("wrong tag: the feed was not made with this key (expected tag " + tag + ")");
  }
  const std::string body = feed.substr(0, feed.size() - tag_length);
  if (!xh::is_strict_hex(body)) return fail("bad hex in the body: " + first_non_hex(body));
  return write_all(xh::decode_feed(feed, key)) ? 0 : fail("cannot write the output");
}

int encode(const std::string& plain, const std::string& key, std::optional<xh::FeedKind> kind) {
  if (!kind) kind = xh::feed_kind_of(plain);
  if (!kind) {
    return fail("row 1 has " + std::to_string(xh::split_text(xh::line_at(plain, 1), xh::FIELD_SEPARATOR).size()) +
                " fields: an activity feed has " + std::to_string(xh::ACTIVITY_FIELD_COUNT) +
                ", a banner feed " + std::to_string(xh::BANNER_FIELD_COUNT) + " (or say --feed)");
  }
  if (const auto problem = xh::first_feed_problem(plain, *kind)) {
    return fail(std::string(*kind == xh::FeedKind::activity ? "activity" : "banner") + " feed, " + *problem);
  }
  return write_all(xh::encode_feed(plain, key)) ? 0 : fail("cannot write the output");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  std::string key = xh::FEED_KEY;
  std::optional<xh::FeedKind> kind;
  for (int i = 2; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string value = argv[i + 1];
    if (option == "--key") {
      key = value;
    } else if (option == "--feed" && command == "encode" && (value == "activity" || value == "banner")) {
      kind = value == "activity" ? xh::FeedKind::activity : xh::FeedKind::banner;
    } else {
      return usage();
    }
  }
  const std::string input = read_all(stdin);
  if (command == "encode") return encode(input, key, kind);
  if (command == "decode") return decode(input, key);
  return usage();
}
