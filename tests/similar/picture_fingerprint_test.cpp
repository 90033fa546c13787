/*
 * Checks format detection from leading bytes, the number-to-format mapping, fingerprints of
 * synthetic RGB gradients at two sizes, and fixed-size encoding. The last test checks that
 * HashRadiusFor never rules out a pair its level would accept.
 */
#include "similar/picture_fingerprint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace std::string_literals;

#include "similar/picture_format.h"

namespace orvalin {
namespace {

// Heads with embedded NULs are built with explicit lengths or the s suffix, so they keep every
// byte when copied here.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(PictureFormat, TellsFormatsByTheirFirstBytesOnly) {
  using F = PictureFormat;
  // Two letters, 12 zero bytes, then a four-byte field at offset 14. The case that follows the
  // same two letters with text must be rejected, so those letters alone cannot decide.
  const std::string bmp_header = std::string("BM") + std::string(12, '\0') + std::string("\x28\0\0\0", 4);
  const struct {
    std::string head;
    std::optional<PictureFormat> format;
  } cases[] = {
      {"\xFF\xD8\xFF\xE0", F::kJpeg},
      {"\x89PNG\r\n\x1A\n", F::kPng},
      {"RIFF\x10\0\0\0WEBPVP8 "s, F::kWebp},
      {"RIFF\x10\0\0\0WAVEfmt "s, std::nullopt},
      {"GIF89a", F::kGif},
      {std::string("II*\0", 4), F::kTiff},
      {std::string("MM\0*", 4), F::kTiff},
      {bmp_header, F::kBmp},
      {"BM and then some text", std::nullopt},
      {std::string("\0\0\0\x18"
                   "ftypheic\0\0\0\0mif1",
                   20),
       F::kHeif},
      {std::string("\0\0\0\x1C"
                   "ftypmif1\0\0\0\0mif1avif",
                   24),
       F::kAvif},
      {std::string("\0\0\0\x18"
                   "ftypisom\0\0\0\0mp41",
                   20),
       std::nullopt},
      {"\xFF\xD8", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SniffPictureFormat(Bytes(c.head)), c.format) << c.head;
  // Every number from 0 to 11 that maps to a format must have a non-empty name. 0 and 9 must map
  // to none.
  for (std::uint8_t n = 0; n < 12; ++n) {
    if (const auto format = PictureFormatFromNumber(n)) EXPECT_FALSE(PictureFormatName(*format).empty());
  }
  EXPECT_FALSE(PictureFormatFromNumber(0));
  EXPECT_FALSE(PictureFormatFromNumber(9));
}

// Positions become fractions of width and height, so a 75×50 gradient is a scaled-down 300×200
// one. The second channel is 255 minus the first, and `light` raises the first channel, capped at
// 255.
std::vector<std::uint8_t> Gradient(int width, int height, int light) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double u = double(x) / width, t = double(y) / height;
      const int v =
          std::min(255, int(120 + 60 * std::sin(u * 8.2) + 50 * std::cos(t * 13.1 + u * 3)) + light);
      const int w = int(128 + 90 * std::sin(t * 5 - u * 7));
      rgb.insert(rgb.end(), {std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t(w)});
    }
  }
  return rgb;
}

TEST(PictureFingerprint, SameAtAnySizeAndRefusesNoPixels) {
  const std::vector<std::uint8_t> big = Gradient(300, 200, 0), small = Gradient(75, 50, 0);
  // In each valid call here, the fourth value is the width times three (300 × 3 = 900).
  const auto a = FingerprintOf({300, 200, 3, 900, big.data()});
  const auto b = FingerprintOf({75, 50, 3, 225, small.data()});
  ASSERT_TRUE(a && b);
  EXPECT_GE(PictureSimilarity(*a, *b), 95);
  EXPECT_EQ(PictureSimilarity(*a, *a), 100);
  // A zero first value, a third value of 2, or null pixels each give no fingerprint.
  EXPECT_FALSE(FingerprintOf({0, 10, 3, 0, big.data()}));
  EXPECT_FALSE(FingerprintOf({10, 10, 2, 20, big.data()}));
  EXPECT_FALSE(FingerprintOf({10, 10, 3, 30, nullptr}));
  // A picture of one colour still has a fingerprint, alike only to flat ones.
  const std::vector<std::uint8_t> flat(30 * 20 * 3, 77);
  const auto plain = FingerprintOf({30, 20, 3, 90, flat.data()});
  ASSERT_TRUE(plain);
  EXPECT_EQ(PictureSimilarity(*plain, *plain), 100);
  EXPECT_LT(PictureSimilarity(*plain, *a), 50);
}

TEST(PictureFingerprint, EncodesToFixedBytesAndBack) {
  const std::vector<std::uint8_t> pixels = Gradient(64, 48, 20);
  const auto fingerprint = FingerprintOf({64, 48, 3, 192, pixels.data()});
  ASSERT_TRUE(fingerprint);
  const std::string bytes = EncodeFingerprint(*fingerprint);
  // The size is fixed, and one byte fewer must fail to decode.
  EXPECT_EQ(bytes.size(), kEncodedFingerprintBytes);
  EXPECT_EQ(DecodeFingerprint(bytes), fingerprint);
  EXPECT_FALSE(DecodeFingerprint(bytes.substr(1)));
}

TEST(PictureFingerprint, RadiusNeverLeavesOutAPairTheLevelAccepts) {
  for (int level = 1; level <= 100; ++level) {
    PictureFingerprint a, b;
    // The hash sets the lowest HashRadiusFor(level) + 1 bits. All 64 are set once that count
    // reaches 64, so the shift never reaches 64.
    b.hash = (HashRadiusFor(level) + 1 >= 64) ? ~0ull : (std::uint64_t{1} << (HashRadiusFor(level) + 1)) - 1;
    if (HashRadiusFor(level) < 64) EXPECT_LT(PictureSimilarity(a, b), level) << level;
  }
}

}  // namespace
}  // namespace orvalin
