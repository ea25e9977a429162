#pragma once
// Pictures that are only their headers (and, for a GIF, its frames' blocks), declaring any size:
// what a picture check reads. The pixel data is a token; a decoder would find them broken. No
// windows.h: the native tests use them too.
#include <cstdint>
#include <string>

namespace xh::test {

inline void putBig(std::string& out, std::uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 255));
}
inline void putLittle(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 255));
}

inline std::string pngDeclaring(std::uint32_t width, std::uint32_t height, std::size_t padTo = 0) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  putBig(out, 13, 4);
  out += "IHDR";
  putBig(out, width, 4);
  putBig(out, height, 4);
  out += std::string("\x08\x02\x00\x00\x00", 5);
  putBig(out, 0, 4);  // CRC, not checked
  if (out.size() < padTo) out.resize(padTo, '\0');
  return out;
}

inline std::string jpegDeclaring(std::uint16_t width, std::uint16_t height) {
  std::string out("\xFF\xD8", 2);
  out += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);  // APP0
  out += std::string("\xFF\xFF", 2);                                                        // a fill byte
  out += std::string("\xFF\xC0\x00\x11\x08", 5);                                            // SOF0
  putBig(out, height, 2);
  putBig(out, width, 2);
  out += std::string("\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00", 10);
  out += std::string("\xFF\xD9", 2);
  return out;
}

inline std::string bmpDeclaring(std::int32_t width, std::int32_t height) {
  std::string out = "BM";
  putLittle(out, 0, 4);
  putLittle(out, 0, 4);
  putLittle(out, 54, 4);
  putLittle(out, 40, 4);
  putLittle(out, static_cast<std::uint32_t>(width), 4);
  putLittle(out, static_cast<std::uint32_t>(height), 4);
  putLittle(out, 1, 2);
  putLittle(out, 24, 2);
  out.append(24, '\0');
  return out;
}

struct GifFrameSize {
  std::uint16_t width, height;
};

// A GIF89a with a logical screen of the given size, a two-colour table and one block per frame
// (a delay, the descriptor, `dataBytes` of token image data).
inline std::string gifDeclaring(std::uint16_t width, std::uint16_t height, int frames, GifFrameSize frame = {1, 1},
                                std::size_t dataBytes = 2) {
  std::string out = "GIF89a";
  putLittle(out, width, 2);
  putLittle(out, height, 2);
  out += std::string("\x80\x00\x00", 3);
  out += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
  for (int i = 0; i < frames; ++i) {
    out += std::string("\x21\xF9\x04\x00\x05\x00\x00\x00", 8);  // graphic control: 50 ms
    out.push_back(',');
    putLittle(out, 0, 2);
    putLittle(out, 0, 2);
    putLittle(out, frame.width, 2);
    putLittle(out, frame.height, 2);
    out.push_back('\0');
    out.push_back('\x02');  // code size
    for (std::size_t left = dataBytes; left > 0;) {
      const std::size_t block = left < 255 ? left : 255;
      out.push_back(static_cast<char>(block));
      out.append(block, '\x4C');
      left -= block;
    }
    out.push_back('\0');
  }
  out.push_back(';');
  return out;
}

}  // namespace xh::test
