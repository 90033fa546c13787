// Pictures drawn in memory and written through libvips, for the picture
// tests: a scene of gradients and shapes, and the variants a photo library
// holds of one photo (rescaled, recompressed, converted, turned by its EXIF
// tag, cropped, brightened).
#pragma once

#include <vips/vips.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvalin::testing {

struct Drawing {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// A landscape: sky and ground gradients, a sun, hills, houses and a fine
// texture. `seed` chooses another landscape; `shot` keeps the landscape but
// takes it as a second photo would: the camera moved and things moved.
inline Drawing DrawScene(int seed, int shot = 0, int width = 640, int height = 480) {
  Drawing d{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  auto rnd = [state = std::uint32_t(seed * 2654435761u + 12345)]() mutable {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / double(1 << 24);
  };
  const double horizon = 0.45 + 0.2 * rnd();
  const double sun_x = rnd(), sun_y = 0.1 + 0.2 * rnd(), sun_r = 0.05 + 0.06 * rnd();
  struct Box {
    double x, y, w, h;
    std::uint8_t r, g, b;
  };
  std::vector<Box> boxes;
  for (int i = 0; i < 6; ++i) {
    boxes.push_back({rnd() * 0.85, horizon - 0.05 + rnd() * 0.3, 0.06 + rnd() * 0.12, 0.08 + rnd() * 0.15,
                     std::uint8_t(rnd() * 255), std::uint8_t(rnd() * 255), std::uint8_t(rnd() * 255)});
  }
  const double hill_phase = rnd() * 6.28, hill_freq = 2 + rnd() * 4;
  const double sky_r = 60 + rnd() * 80, sky_b = 150 + rnd() * 100, ground_g = 90 + rnd() * 100;
  // Another shot: the camera turned a little and the people moved.
  const double pan = shot * 0.07, move = shot * 0.12;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double u = double(x) / width + pan, v = double(y) / height;
      double r, g, b;
      const double hill = horizon + 0.06 * std::sin(u * hill_freq * 3.14 + hill_phase);
      if (v < hill) {
        r = sky_r + 80 * v;
        g = sky_r + 100 * v;
        b = sky_b - 40 * v;
      } else {
        r = 60 + 60 * (v - hill);
        g = ground_g - 50 * (v - hill);
        b = 40 + 20 * std::sin(u * 40);
      }
      if (std::hypot(u - sun_x, (v - sun_y) * height / width) < sun_r) r = 250, g = 230, b = 120;
      for (std::size_t k = 0; k < boxes.size(); ++k) {
        const Box& box = boxes[k];
        const double bx = box.x + (k % 2 == 0 ? move : -move * 0.5);
        if (u >= bx && u < bx + box.w && v >= box.y && v < box.y + box.h) r = box.r, g = box.g, b = box.b;
      }
      const double texture = 12 * std::sin(x * 0.9 + y * 0.3) * std::sin(y * 0.7);
      std::uint8_t* p = &d.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      p[0] = std::uint8_t(std::clamp(r + texture, 0.0, 255.0));
      p[1] = std::uint8_t(std::clamp(g + texture, 0.0, 255.0));
      p[2] = std::uint8_t(std::clamp(b + texture, 0.0, 255.0));
    }
  }
  return d;
}

// An owned VipsImage.
class Image {
 public:
  Image() = default;
  explicit Image(VipsImage* image) : image_(image) {}
  Image(const Image&) = delete;
  Image(Image&& other) noexcept : image_(other.image_) { other.image_ = nullptr; }
  Image& operator=(Image&& other) noexcept {
    std::swap(image_, other.image_);
    return *this;
  }
  ~Image() {
    if (image_ != nullptr) g_object_unref(image_);
  }
  VipsImage* get() const { return image_; }
  VipsImage** out() { return &image_; }

 private:
  VipsImage* image_ = nullptr;
};

inline Image ImageOf(const Drawing& d) {
  if (VIPS_INIT("orvalin-tests") != 0) return Image();
  return Image(
      vips_image_new_from_memory_copy(d.rgb.data(), d.rgb.size(), d.width, d.height, 3, VIPS_FORMAT_UCHAR));
}

// One operation of libvips on `in`: returns the new image (null on failure).
inline Image Apply(const Image& in, const std::function<int(VipsImage*, VipsImage**)>& operation) {
  Image out;
  if (in.get() == nullptr || operation(in.get(), out.out()) != 0) return Image();
  return out;
}

// Saves in the format the name's extension asks for, with `options` such as
// "[Q=40]"; false when libvips cannot write it here.
inline bool SavePicture(const Image& image, const std::string& path, const std::string& options = "") {
  return image.get() != nullptr &&
         vips_image_write_to_file(image.get(), (path + options).c_str(), nullptr) == 0;
}

// A JPEG file's bytes with an EXIF block holding only the orientation tag
// (1-8) put right after its start marker, as a camera writes it.
inline std::string WithOrientationTag(const std::string& jpeg, int orientation) {
  const std::string exif = std::string(
                               "\xFF\xE1\x00\x22"
                               "Exif\0\0"
                               "MM\0\x2A\0\0\0\x08"
                               "\0\x01"
                               "\x01\x12\0\x03\0\0\0\x01\0",
                               4 + 6 + 8 + 2 + 9) +
                           static_cast<char>(orientation) + std::string("\0\0\0\0\0\0", 6);
  return jpeg.substr(0, 2) + exif + jpeg.substr(2);
}

}  // namespace orvalin::testing
