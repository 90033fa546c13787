// The picture formats a similar-pictures search reads, told apart by the
// first bytes of a file (never by its name), and what each says about how the
// picture was stored. Plain functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orvalin {

// Stored in the fingerprint cache: never renumber.
enum class PictureFormat : std::uint8_t {
  kJpeg = 1,
  kPng = 2,
  kWebp = 3,
  kGif = 4,
  kTiff = 5,
  kBmp = 6,
  kHeif = 7,
  kAvif = 8,
};

// Bytes from the start of a file that SniffPictureFormat needs at most.
inline constexpr std::size_t kPictureSniffBytes = 32;

// The format the leading bytes announce; none for anything else (a file too
// short to tell included).
std::optional<PictureFormat> SniffPictureFormat(std::span<const std::uint8_t> head);

// "JPEG", "PNG", "WebP", "GIF", "TIFF", "BMP", "HEIF", "AVIF"; "" for a value
// outside the list.
std::string_view PictureFormatName(PictureFormat format);
std::optional<PictureFormat> PictureFormatFromNumber(std::uint8_t number);

// Smaller is better for the best-format rule: formats that store every pixel
// as it was (PNG, TIFF, BMP) first, then the camera formats (JPEG, HEIF,
// AVIF), then those pictures are usually converted to for the web (WebP, GIF).
int PictureFormatRank(PictureFormat format);

}  // namespace orvalin
