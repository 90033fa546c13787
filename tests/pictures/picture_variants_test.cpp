// The variants a photo library holds of one photo, each read back through
// the decoder and compared with the original at the default match level.
#include <gtest/gtest.h>

#include <string>

#include "picture_fixtures.h"
#include "pictures/picture_decoder.h"
#include "similar/picture_fingerprint.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::Apply;
using testing::DrawScene;
using testing::Image;
using testing::ImageOf;
using testing::SavePicture;

// One way of deriving a copy: `make` builds it from the original, `file` names the output and
// carries the libvips save options in brackets, and `grouped` is the outcome the test expects.
struct Variant {
  const char* kind;
  const char* file;  // its extension chooses the format
  std::function<Image(const Image&)> make;
  bool grouped;  // at the default level, with the original
};

// Scale 1.0 serves the variants that differ only in how they are saved.
Image Scaled(const Image& in, double scale) {
  return Apply(in, [&](VipsImage* i, VipsImage** o) { return vips_resize(i, o, scale, nullptr); });
}

// Turned on its side in its pixels; saved with the EXIF tag that turns it back.
Image Turned(const Image& in) {
  return Apply(in, [](VipsImage* i, VipsImage** o) { return vips_rot(i, o, VIPS_ANGLE_D90, nullptr); });
}

// Removes `fraction` of the width and height from each side. At 640x480 with 0.03, dx=19 and
// dy=14, which leaves 602x452; with 0.2 it leaves 384x288.
Image Cropped(const Image& in, double fraction) {
  return Apply(in, [&](VipsImage* i, VipsImage** o) {
    const int dx = static_cast<int>(i->Xsize * fraction), dy = static_cast<int>(i->Ysize * fraction);
    return vips_extract_area(i, o, dx, dy, i->Xsize - 2 * dx, i->Ysize - 2 * dy, nullptr);
  });
}

// vips_linear1 computes gain*v+offset for each pixel, so 200 becomes 235 with gain 1.1 and offset
// 15; the cast turns the result back into 8-bit pixels for saving.
Image Brightened(const Image& in, double gain, double offset) {
  Image bright =
      Apply(in, [&](VipsImage* i, VipsImage** o) { return vips_linear1(i, o, gain, offset, nullptr); });
  return Apply(bright, [](VipsImage* i, VipsImage** o) { return vips_cast_uchar(i, o, nullptr); });
}

const std::vector<Variant>& Variants() {
  // Only the 20% crop is expected to fall below the default match level; every other change must
  // still group with its original.
  static const std::vector<Variant> variants = {
      {"the same photo saved again", "same.jpg[Q=92]", [](const Image& i) { return Scaled(i, 1.0); }, true},
      {"half size", "half.jpg[Q=85]", [](const Image& i) { return Scaled(i, 0.5); }, true},
      {"a thumbnail", "thumb.jpg[Q=80]", [](const Image& i) { return Scaled(i, 0.2); }, true},
      {"recompressed hard", "low.jpg[Q=25]", [](const Image& i) { return Scaled(i, 1.0); }, true},
      {"larger", "large.jpg", [](const Image& i) { return Scaled(i, 1.6); }, true},
      {"PNG", "copy.png", [](const Image& i) { return Scaled(i, 0.75); }, true},
      {"WebP", "copy.webp[Q=60]", [](const Image& i) { return Scaled(i, 1.0); }, true},
      {"TIFF", "copy.tif", [](const Image& i) { return Scaled(i, 1.0); }, true},
      {"GIF", "copy.gif", [](const Image& i) { return Scaled(i, 1.0); }, true},
      {"turned by its EXIF tag", "turned.jpg", Turned, true},
      {"cropped 3% each side", "crop3.jpg", [](const Image& i) { return Cropped(i, 0.03); }, true},
      {"brightened", "bright.jpg", [](const Image& i) { return Brightened(i, 1.1, 15); }, true},
      {"darker, less contrast", "dark.jpg", [](const Image& i) { return Brightened(i, 0.8, -5); }, true},
      {"cropped 20% each side", "crop20.jpg", [](const Image& i) { return Cropped(i, 0.2); }, false},
  };
  return variants;
}

// Any status other than decoded becomes nullopt, and its reason is dropped.
std::optional<DecodedPicture> Decode(const std::string& path) {
  const PictureReadResult result = ReadPicture(path);
  if (result.status != PictureReadStatus::kDecoded) return std::nullopt;
  return result.picture;
}

TEST(PictureVariants, EachKindGroupsOrNotWithItsOriginal) {
  const testing::TempDir dir;
  for (int seed : {1, 2, 3}) {
    const Image original = ImageOf(DrawScene(seed));
    const std::string original_path = dir.Join("original" + std::to_string(seed) + ".jpg");
    ASSERT_TRUE(SavePicture(original, original_path, "[Q=90]"));
    const std::optional<DecodedPicture> reference = Decode(original_path);
    ASSERT_TRUE(reference);
    for (const Variant& variant : Variants()) {
      const std::string file = variant.file;
      // The seed prefixes the name and the bracketed options are split off: "half.jpg[Q=85]"
      // becomes "2-half.jpg" with options "[Q=85]".
      const std::string name = std::to_string(seed) + "-" + file.substr(0, file.find('['));
      const std::string options = file.find('[') == std::string::npos ? "" : file.substr(file.find('['));
      if (!SavePicture(variant.make(original), dir.Join(name), options)) {
        ADD_FAILURE() << variant.kind << ": libvips could not write " << name;
        continue;
      }
      // The turned copy is rotated in its pixels and then given orientation tag 8. The test
      // expects the decoder to apply that tag, so the copy comes back with the original's width
      // and height.
      if (name.find("turned") != std::string::npos)
        dir.WriteFile(name, testing::WithOrientationTag(testing::ReadFileBytes(dir.Join(name)), 8));
      const std::optional<DecodedPicture> copy = Decode(dir.Join(name));
      ASSERT_TRUE(copy) << variant.kind;
      if (name.find("turned") != std::string::npos)
        EXPECT_TRUE(copy->width == reference->width && copy->height == reference->height) << "upright";
      // Both directions fail the test: a copy that should group but falls under the level, and one
      // that should not group but reaches it.
      const int similarity = PictureSimilarity(reference->fingerprint, copy->fingerprint);
      EXPECT_EQ(similarity >= kDefaultPictureMatch, variant.grouped)
          << variant.kind << " (seed " << seed << "): similarity " << similarity;
    }
  }
}

// Shot 1 turns the camera by 0.07 of the width and moves the houses; seed+100 draws another
// landscape. Across five seeds, neither may reach the default level against shot 0.
TEST(PictureVariants, AnotherShotOfTheSameSceneIsNotGrouped) {
  const testing::TempDir dir;
  for (int seed : {1, 2, 3, 4, 5}) {
    ASSERT_TRUE(SavePicture(ImageOf(DrawScene(seed, 0)), dir.Join("a.jpg")));
    ASSERT_TRUE(SavePicture(ImageOf(DrawScene(seed, 1)), dir.Join("b.jpg")));
    ASSERT_TRUE(SavePicture(ImageOf(DrawScene(seed + 100, 0)), dir.Join("c.jpg")));
    const auto a = Decode(dir.Join("a.jpg")), b = Decode(dir.Join("b.jpg")), c = Decode(dir.Join("c.jpg"));
    ASSERT_TRUE(a && b && c);
    const int shot = PictureSimilarity(a->fingerprint, b->fingerprint);
    const int other = PictureSimilarity(a->fingerprint, c->fingerprint);
    EXPECT_LT(shot, kDefaultPictureMatch) << "seed " << seed;
    EXPECT_LT(other, kDefaultPictureMatch) << "seed " << seed;
  }
}

}  // namespace
}  // namespace orvalin
