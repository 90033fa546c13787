/*
 * Builds and compares picture fingerprints. FingerprintOf converts pixels to luma and
 * colour-difference planes, area-averages them to 32x32, 16x16 and 4x4, and derives the DCT hash,
 * the normalised grey layout and the colour cells. PictureSimilarity scores each part against the
 * other fingerprint's and keeps the weakest; HashRadiusFor inverts the hash score so index queries
 * use the widest distance that can still pass. EncodeFingerprint and DecodeFingerprint lay the
 * three parts out as bytes.
 */
#include "similar/picture_fingerprint.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace orvalin {
namespace {

// Target deviation of the shape values: a cell one deviation above the mean becomes 40, and past
// 3.175 deviations the int8 clamp takes over.
constexpr double kShapeScale = 40;
// Points of similarity one bit of hash distance costs: a crop of 3% a side
// moves about 6 bits, unrelated pictures about 32.
constexpr double kHashStep = 1.25;
// Points one unit of (1 - correlation) of the grey layouts costs: a crop of 3%
// a side keeps 0.94 or more, another shot of one scene 0.8 or less.
constexpr double kShapeWeight = 100;
// Points one level of mean colour difference costs: a photo darkened by a
// fifth loses about 5 levels of colour, another place more than 10.
constexpr double kColourWeight = 1.2;

struct Plane {
  int width = 0;
  int height = 0;
  std::vector<float> values;
  float at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};

// Weights of each source position inside each of `to` equal target cells
// along one axis of `from` positions (area averaging, fractional at the edges).
struct AxisWeights {
  std::vector<int> first;  // per target cell
  std::vector<std::vector<float>> weights;
};

// Example: 10 sources to 4 cells gives step 2.5; cell 0 covers 0 to 2.5, so sources 0, 1, 2 weigh
// 0.4, 0.4, 0.2, and cell 1 takes sources 2, 3, 4 at 0.2, 0.4, 0.4. Each cell's weights sum to 1,
// so a flat plane keeps its level.
AxisWeights WeightsFor(int from, int to) {
  AxisWeights axis;
  const double step = static_cast<double>(from) / to;
  for (int cell = 0; cell < to; ++cell) {
    const double begin = cell * step, end = (cell + 1) * step;
    const int first = static_cast<int>(std::floor(begin));
    // The last source is the one holding `end`, held to from - 1; an end on a whole number stops
    // at the source before it.
    const int last = std::min(from - 1, static_cast<int>(std::ceil(end)) - 1);
    std::vector<float> weights;
    for (int i = first; i <= last; ++i) {
      const double covered = std::min<double>(end, i + 1) - std::max<double>(begin, i);
      weights.push_back(static_cast<float>(covered / step));
    }
    axis.first.push_back(first);
    axis.weights.push_back(std::move(weights));
  }
  return axis;
}

Plane Resample(const Plane& source, int width, int height) {
  const AxisWeights across = WeightsFor(source.width, width);
  const AxisWeights down = WeightsFor(source.height, height);
  // Resamples across into a plane of the target width and source height, then down; together the
  // passes weight each source pixel by the product of its two axis weights.
  Plane rows{width, source.height, std::vector<float>(static_cast<std::size_t>(width) * source.height)};
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < width; ++x) {
      float sum = 0;
      for (std::size_t k = 0; k < across.weights[x].size(); ++k)
        sum += across.weights[x][k] * source.at(across.first[x] + static_cast<int>(k), y);
      rows.values[static_cast<std::size_t>(y) * width + x] = sum;
    }
  }
  Plane out{width, height, std::vector<float>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float sum = 0;
      for (std::size_t k = 0; k < down.weights[y].size(); ++k)
        sum += down.weights[y][k] * rows.at(x, down.first[y] + static_cast<int>(k));
      out.values[static_cast<std::size_t>(y) * width + x] = sum;
    }
  }
  return out;
}

// The DCT-II coefficients of rows and columns 0-7 of a 32x32 plane, each
// against their median: the lowest frequencies, which a small crop moves
// least. The mean (bit 0), which a change of brightness moves, stays 0.
std::uint64_t DctHash(const Plane& grey) {
  constexpr int kSize = 32, kFirst = 0, kCount = 8;
  double basis[kCount][kSize];
  for (int u = 0; u < kCount; ++u) {
    for (int x = 0; x < kSize; ++x)
      basis[u][x] = std::cos((2 * x + 1) * (u + kFirst) * std::numbers::pi / (2 * kSize));
  }
  double rows[kSize][kCount];
  // Separable transform: each row is projected on the eight lowest horizontal frequencies, then
  // each such column on the eight lowest vertical ones, giving coefficient (u, v) at v * 8 + u.
  for (int y = 0; y < kSize; ++y) {
    for (int u = 0; u < kCount; ++u) {
      double sum = 0;
      for (int x = 0; x < kSize; ++x) sum += grey.at(x, y) * basis[u][x];
      rows[y][u] = sum;
    }
  }
  std::array<double, kCount * kCount> coefficients{};
  for (int v = 0; v < kCount; ++v) {
    for (int u = 0; u < kCount; ++u) {
      double sum = 0;
      for (int y = 0; y < kSize; ++y) sum += rows[y][u] * basis[v][y];
      coefficients[static_cast<std::size_t>(v * kCount + u)] = sum;
    }
  }
  std::array<double, kCount* kCount> sorted = coefficients;
  // nth_element puts the 33rd smallest of the 64 at index 32; only coefficients strictly above it
  // set a bit, so a hash has at most 31 bits set.
  std::nth_element(sorted.begin(), sorted.begin() + 32, sorted.end());
  const double median = sorted[32];
  std::uint64_t hash = 0;
  for (std::size_t i = 0; i < coefficients.size(); ++i) {
    if (coefficients[i] > median) hash |= std::uint64_t{1} << i;
  }
  return hash;
}

}  // namespace

std::optional<PictureFingerprint> FingerprintOf(const PixelView& pixels) {
  // Empty or null views, two channels and more than four are refused; the stride must cover each
  // row's width times channels bytes.
  if (pixels.width <= 0 || pixels.height <= 0 || pixels.data == nullptr || pixels.channels < 1 ||
      pixels.channels > 4 || pixels.channels == 2)
    return std::nullopt;
  const std::size_t count = static_cast<std::size_t>(pixels.width) * pixels.height;
  Plane luma{pixels.width, pixels.height, std::vector<float>(count)};
  Plane blue = luma, red = luma;
  for (int y = 0; y < pixels.height; ++y) {
    const std::uint8_t* row = pixels.data + static_cast<std::size_t>(y) * pixels.stride;
    for (int x = 0; x < pixels.width; ++x) {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * pixels.channels;
      // A grey pixel feeds one value as r, g and b, and the colour-difference weights then cancel,
      // so blue and red come out at 128, the no-colour level. A fourth channel is not read.
      const float r = p[0], g = pixels.channels >= 3 ? p[1] : p[0], b = pixels.channels >= 3 ? p[2] : p[0];
      const std::size_t i = static_cast<std::size_t>(y) * pixels.width + x;
      // BT.601, as JPEG stores colour.
      luma.values[i] = 0.299f * r + 0.587f * g + 0.114f * b;
      blue.values[i] = 128 - 0.168736f * r - 0.331264f * g + 0.5f * b;
      red.values[i] = 128 + 0.5f * r - 0.418688f * g - 0.081312f * b;
    }
  }
  PictureFingerprint fingerprint;
  fingerprint.hash = DctHash(Resample(luma, 32, 32));

  const Plane layout = Resample(luma, 16, 16);
  double mean = 0, square = 0;
  for (float v : layout.values) mean += v;
  mean /= layout.values.size();
  for (float v : layout.values) square += (v - mean) * (v - mean);
  const double deviation = std::sqrt(square / layout.values.size());
  // Below one level of deviation the division would blow up tiny differences, so a near-flat
  // layout keeps its all-zero shape.
  if (deviation >= 1) {
    for (std::size_t i = 0; i < layout.values.size(); ++i) {
      const double scaled = std::round((layout.values[i] - mean) / deviation * kShapeScale);
      fingerprint.shape[i] = static_cast<std::int8_t>(std::clamp(scaled, -127.0, 127.0));
    }
  }
  const Plane small_blue = Resample(blue, 4, 4), small_red = Resample(red, 4, 4);
  // The 4x4 cells go in row-major order with Cb and Cr interleaved, each rounded and held to
  // 0-255.
  for (std::size_t i = 0; i < 16; ++i) {
    fingerprint.colour[2 * i] =
        static_cast<std::uint8_t>(std::clamp(std::lround(small_blue.values[i]), 0L, 255L));
    fingerprint.colour[2 * i + 1] =
        static_cast<std::uint8_t>(std::clamp(std::lround(small_red.values[i]), 0L, 255L));
  }
  return fingerprint;
}

int HammingDistance(std::uint64_t a, std::uint64_t b) { return std::popcount(a ^ b); }

int PictureSimilarity(const PictureFingerprint& a, const PictureFingerprint& b) {
  // Each bit of distance costs 1.25 points: distance 8 gives 90, the default level.
  const double hash_score = 100 - kHashStep * HammingDistance(a.hash, b.hash);

  std::int64_t dot = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.shape.size(); ++i) {
    dot += a.shape[i] * b.shape[i];
    aa += a.shape[i] * a.shape[i];
    bb += b.shape[i] * b.shape[i];
  }
  // Two flat pictures have the same layout; a flat one and a patterned one do not.
  const double correlation = aa == 0 || bb == 0
                                 ? (aa == bb ? 1.0 : 0.0)
                                 : static_cast<double>(dot) / std::sqrt(double(aa) * double(bb));
  // Correlation 0.94 gives 94; a negative correlation goes below zero and is clamped at the end.
  const double shape_score = 100 - kShapeWeight * (1 - correlation);

  int colour_difference = 0;
  for (std::size_t i = 0; i < a.colour.size(); ++i) colour_difference += std::abs(a.colour[i] - b.colour[i]);
  // The mean absolute difference over the 32 bytes: 5 levels gives 94.
  const double colour_score = 100 - kColourWeight * colour_difference / static_cast<double>(a.colour.size());

  // The weakest measure decides, so one failing measure keeps two pictures apart however close the
  // others are; the floor drops fractions, so 89.9 counts as 89.
  const double score = std::min({hash_score, shape_score, colour_score});
  return static_cast<int>(std::clamp(std::floor(score), 0.0, 100.0));
}

int HashRadiusFor(int match_percent) {
  const int level = std::clamp(match_percent, 1, 100);
  // Solves hash_score >= level for the distance: level 90 gives 10 / 1.25 = 8, and the epsilon
  // keeps a quotient that lands just under a whole number from losing one. Level 75 and below give
  // radius 20 or more, where HammingIndex checks every item; level 1 gives 79.
  return static_cast<int>(std::floor((100 - level) / kHashStep + 1e-9));
}

std::string EncodeFingerprint(const PictureFingerprint& fingerprint) {
  std::string bytes(kEncodedFingerprintBytes, '\0');
  // Hash bytes go least significant first, then the 256 shape bytes at offset 8 and the 32 colour
  // bytes at offset 264.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(fingerprint.hash >> (8 * i));
  std::memcpy(bytes.data() + 8, fingerprint.shape.data(), fingerprint.shape.size());
  std::memcpy(bytes.data() + 8 + 256, fingerprint.colour.data(), fingerprint.colour.size());
  return bytes;
}

std::optional<PictureFingerprint> DecodeFingerprint(std::string_view bytes) {
  if (bytes.size() != kEncodedFingerprintBytes) return std::nullopt;
  PictureFingerprint fingerprint;
  // Only the length is checked, so any 296 bytes decode; the shape bytes come back as the signed
  // values stored.
  for (int i = 0; i < 8; ++i)
    fingerprint.hash |= std::uint64_t{static_cast<std::uint8_t>(bytes[i])} << (8 * i);
  std::memcpy(fingerprint.shape.data(), bytes.data() + 8, fingerprint.shape.size());
  std::memcpy(fingerprint.colour.data(), bytes.data() + 8 + 256, fingerprint.colour.size());
  return fingerprint;
}

}  // namespace orvalin
