/*
 * Tells a picture's format from the first bytes of its file, names the formats, checks stored
 * format numbers and ranks formats. SniffPictureFormat tries fixed signatures at fixed offsets,
 * then the BMP header size, then the ISO brand list. StartsWith bounds each test by the bytes
 * given, so a short head simply fails to match.
 */
#include "similar/picture_format.h"

#include <algorithm>
#include <array>

namespace orvalin {
namespace {

bool StartsWith(std::span<const std::uint8_t> head, std::size_t at, std::string_view magic) {
  if (head.size() < at + magic.size()) return false;
  return std::equal(magic.begin(), magic.end(), head.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

// An ISO base media file ("....ftyp" + brand): HEIF and AVIF name themselves
// in the major brand, or else among the compatible brands that follow.
std::optional<PictureFormat> SniffIsoBrand(std::span<const std::uint8_t> head) {
  if (!StartsWith(head, 4, "ftyp")) return std::nullopt;
  // The first box's size, big-endian; brands are read only inside both it and the bytes given, so
  // a size under 12 checks none.
  const std::size_t box = (std::size_t{head[0]} << 24) | (std::size_t{head[1]} << 16) |
                          (std::size_t{head[2]} << 8) | std::size_t{head[3]};
  const std::size_t end = std::min(box, head.size());
  std::optional<PictureFormat> found;
  for (std::size_t at = 8; at + 4 <= end; at += 4) {
    if (at == 12) continue;  // the minor version
    // An AVIF brand returns at once while a HEIF brand only sets `found`, so a box listing both,
    // in any order, is taken as AVIF.
    if (StartsWith(head, at, "avif") || StartsWith(head, at, "avis")) return PictureFormat::kAvif;
    for (std::string_view brand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"}) {
      if (StartsWith(head, at, brand)) found = PictureFormat::kHeif;
    }
  }
  return found;
}

}  // namespace

std::optional<PictureFormat> SniffPictureFormat(std::span<const std::uint8_t> head) {
  if (StartsWith(head, 0, "\xFF\xD8\xFF")) return PictureFormat::kJpeg;
  if (StartsWith(head, 0, "\x89PNG\r\n\x1A\n")) return PictureFormat::kPng;
  if (StartsWith(head, 0, "RIFF") && StartsWith(head, 8, "WEBP")) return PictureFormat::kWebp;
  if (StartsWith(head, 0, "GIF87a") || StartsWith(head, 0, "GIF89a")) return PictureFormat::kGif;
  // The explicit length keeps the embedded NUL: built from the bare literal, the string_view would
  // stop before it.
  if (StartsWith(head, 0, std::string_view("II*\0", 4)) || StartsWith(head, 0, std::string_view("MM\0*", 4)))
    return PictureFormat::kTiff;
  // "BM" alone is too weak: the header size field must name a known header.
  if (StartsWith(head, 0, "BM") && head.size() >= 18) {
    // Bytes 14 to 17 as a little-endian number; data that merely begins with those two letters
    // fails unless this names one of the seven sizes.
    const std::uint32_t header =
        head[14] | (head[15] << 8) | (head[16] << 16) | (std::uint32_t{head[17]} << 24);
    if (header == 12 || header == 40 || header == 52 || header == 56 || header == 64 || header == 108 ||
        header == 124)
      return PictureFormat::kBmp;
  }
  // Anything matching no signature, BMP included when its header size is not listed, gets its
  // answer from the brand scan, which may be none.
  return SniffIsoBrand(head);
}

std::string_view PictureFormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::kJpeg:
      return "JPEG";
    case PictureFormat::kPng:
      return "PNG";
    case PictureFormat::kWebp:
      return "WebP";
    case PictureFormat::kGif:
      return "GIF";
    case PictureFormat::kTiff:
      return "TIFF";
    case PictureFormat::kBmp:
      return "BMP";
    case PictureFormat::kHeif:
      return "HEIF";
    case PictureFormat::kAvif:
      return "AVIF";
  }
  return "";
}

// A number outside the eight named formats gets an empty name, which this turns into none.
std::optional<PictureFormat> PictureFormatFromNumber(std::uint8_t number) {
  const auto format = static_cast<PictureFormat>(number);
  if (PictureFormatName(format).empty()) return std::nullopt;
  return format;
}

int PictureFormatRank(PictureFormat format) {
  // Three ranks by format, and 3 for a value outside the enum.
  switch (format) {
    case PictureFormat::kPng:
    case PictureFormat::kTiff:
    case PictureFormat::kBmp:
      return 0;
    case PictureFormat::kJpeg:
    case PictureFormat::kHeif:
    case PictureFormat::kAvif:
      return 1;
    case PictureFormat::kWebp:
    case PictureFormat::kGif:
      return 2;
  }
  return 3;
}

}  // namespace orvalin
