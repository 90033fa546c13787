// The fingerprint of a picture that the similar-pictures search compares: a
// 64-bit DCT hash of the picture squeezed to 32x32 grey pixels (robust to
// scaling, recompression and brightness, compared by Hamming distance through
// an index), and two finer measures that reject different photos of one scene
// the hash lets through: the 16x16 grey layout with its brightness and
// contrast taken out, and the 4x4 colour layout.
//
// Pixels go in upright (orientation already applied) at any size; the
// decoder hands in a small version so that nothing large is held. Plain
// functions; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvalin {

// Rows of 8-bit pixels: 1 channel (grey) or 3 (R, G, B) or 4 (R, G, B and an
// alpha the caller has already flattened).
struct PixelView {
  int width = 0;
  int height = 0;
  int channels = 3;
  std::size_t stride = 0;  // bytes from one row to the next
  const std::uint8_t* data = nullptr;
};

struct PictureFingerprint {
  std::uint64_t hash = 0;
  // 16x16 grey, mean 0 and deviation kShapeScale; all 0 for a flat picture.
  std::array<std::int8_t, 256> shape{};
  // 4x4 cells of the blue and red colour differences (Cb, Cr), 128 = none.
  std::array<std::uint8_t, 32> colour{};
  bool operator==(const PictureFingerprint&) const = default;
};

// The fingerprint of the pixels; none when the view holds no pixel.
std::optional<PictureFingerprint> FingerprintOf(const PixelView& pixels);

int HammingDistance(std::uint64_t a, std::uint64_t b);

// How alike two pictures look, 0 (unrelated) to 100 (the same at this scale):
// the weakest of the hash, layout and colour measures.
int PictureSimilarity(const PictureFingerprint& a, const PictureFingerprint& b);

// The largest hash distance at which two pictures can still reach
// `match_percent` (1-100): the radius of the index's queries.
int HashRadiusFor(int match_percent);

// The match level a search uses when none is given; chosen on variants of
// generated pictures (rescaled, recompressed, converted, slightly cropped or
// brightened, all grouped) against different shots of one scene (not grouped).
inline constexpr int kDefaultPictureMatch = 90;

// A fixed-size byte string for the cache, and back; none when the bytes are
// not one (another length).
std::string EncodeFingerprint(const PictureFingerprint& fingerprint);
std::optional<PictureFingerprint> DecodeFingerprint(std::string_view bytes);
inline constexpr std::size_t kEncodedFingerprintBytes = 8 + 256 + 32;

}  // namespace orvalin
