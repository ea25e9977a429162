#pragma once
// Re-encoding a picture held in memory into another format with GDI+ (Windows only).
#include <string>
#include <string_view>

namespace xh {

enum ImageFormat { kImageBmp = 1, kImageJpeg = 2, kImageGif = 3, kImageTiff = 4, kImagePng = 5 };

// Decodes image_bytes and encodes the picture in format into out_bytes; when the trimmed
// save_path (GBK) is not empty the bytes are also written to that file. False, with out_bytes
// empty, when the format is unknown, the bytes do not decode or the encoder fails.
bool reencode_image(std::string_view image_bytes, int format, std::string_view save_path,
                    std::string* out_bytes);

}  // namespace xh
