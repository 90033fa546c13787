// Reads one file as a picture: tells its format by its first bytes, decodes
// a small version of it (libvips, shrinking while it loads where the format
// allows: JPEG by its DCT scaling, WebP by its own), turns it upright by its
// EXIF orientation tag and makes its fingerprint. A file that is no picture,
// or a damaged or truncated one, gives a reason instead; nothing is thrown.
//
// Any thread may decode at once; libvips is started once per process, with
// its own worker threads and operation cache off (the search runs several
// decodes side by side instead).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "similar/picture_fingerprint.h"
#include "similar/picture_format.h"

namespace orvalin {

struct DecodedPicture {
  PictureFormat format = PictureFormat::kJpeg;
  std::int32_t width = 0;  // upright
  std::int32_t height = 0;
  PictureFingerprint fingerprint;
  bool operator==(const DecodedPicture&) const = default;
};

enum class PictureReadStatus {
  kDecoded,
  kNotAPicture,  // the first bytes name no format read here
  kDamaged,      // a picture format, but the decoder refused the file
  kUnreadable,   // the file could not be opened or read
};

struct PictureReadResult {
  PictureReadStatus status = PictureReadStatus::kNotAPicture;
  DecodedPicture picture;               // with kDecoded
  std::optional<PictureFormat> format;  // what the first bytes announced
  std::string reason;                   // with kDamaged and kUnreadable
};

// Pictures larger than this are skipped as too large rather than decoded.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 30;

PictureReadResult ReadPicture(const std::string& path);

}  // namespace orvalin
