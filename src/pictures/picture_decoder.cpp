/*
 * Reads one file as a picture. The first bytes decide the format; libvips then loads the image
 * from the descriptor, or from memory for BMP, and checks its size from the header. It is then
 * shrunk to a 96x96 sRGB thumbnail whose pixels go to FingerprintOf. Once a format is known the
 * status is kDamaged, so each later early return carries a reason; only the last step sets
 * kDecoded.
 */
#include "pictures/picture_decoder.h"

#include <fcntl.h>
#include <unistd.h>
#include <vips/vips.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace orvalin {
namespace {

// The squeezed size decoded for the fingerprint: a few times its 32x32 grid,
// so area averaging rather than the loader's shrink decides each grid cell.
constexpr int kDecodedSide = 96;

// Starts libvips once per process, with one worker thread per operation and no operation cache; a
// failed start is remembered and every later call fails too.
bool StartVips() {
  static const bool started = [] {
    if (VIPS_INIT("orvalin") != 0) return false;
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    // A damaged file is reported as a skip; the loaders' warnings add nothing.
    g_log_set_handler(
        "VIPS", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    return true;
  }();
  return started;
}

// libvips keeps one error text per process; decodes on other threads may add
// to it, so only its first line is taken, under a lock.
std::string TakeVipsError() {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  char* copied = vips_error_buffer_copy();
  std::string text = copied != nullptr ? copied : "";
  g_free(copied);
  // Only the first line is kept, and an empty buffer gives a generic reason.
  text = text.substr(0, text.find('\n'));
  return text.empty() ? "the decoder refused the file" : text;
}

struct ImageRef {
  VipsImage* image = nullptr;
  ~ImageRef() {
    if (image != nullptr) g_object_unref(image);
  }
};

struct SourceRef {
  VipsSource* source = nullptr;
  ~SourceRef() {
    if (source != nullptr) g_object_unref(source);
  }
};

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads from the descriptor's current offset to end of file, retrying on EINTR; ReadHead used
// pread, so that offset is still the start.
bool ReadAll(int fd, std::vector<std::uint8_t>& bytes) {
  std::uint8_t block[1 << 16];
  while (true) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.insert(bytes.end(), block, block + got);
  }
}

// Reads up to size bytes from offset 0 and stops early at end of file, so a short file gives a
// shorter head; the result is -1 on a read error.
ssize_t ReadHead(int fd, std::uint8_t* head, std::size_t size) {
  std::size_t have = 0;
  while (have < size) {
    const ssize_t got = pread(fd, head + have, size - have, static_cast<off_t>(have));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(have);
}

// Upright sRGB bytes, the alpha laid on white: what the fingerprint reads.
bool ToRgb(VipsImage* in, ImageRef& out) {
  ImageRef rgb, flat;
  // Each step keeps its image in its own ImageRef, so intermediates are released on return and
  // only out keeps the last one.
  if (vips_colourspace(in, &rgb.image, VIPS_INTERPRETATION_sRGB, nullptr) != 0) return false;
  VipsImage* current = rgb.image;
  if (vips_image_hasalpha(current)) {
    VipsArrayDouble* white = vips_array_double_newv(3, 255.0, 255.0, 255.0);
    const int failed = vips_flatten(current, &flat.image, "background", white, nullptr);
    vips_area_unref(VIPS_AREA(white));
    if (failed != 0) return false;
    current = flat.image;
  }
  ImageRef three;
  if (vips_image_get_bands(current) > 3) {
    if (vips_extract_band(current, &three.image, 0, "n", 3, nullptr) != 0) return false;
    current = three.image;
  }
  return vips_cast_uchar(current, &out.image, nullptr) == 0;
}

}  // namespace

PictureReadResult ReadPicture(const std::string& path) {
  PictureReadResult result;
  const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  std::uint8_t head[kPictureSniffBytes];
  // A failed open leaves -1 and the open's errno for the reason.
  const ssize_t head_size = fd.get() < 0 ? -1 : ReadHead(fd.get(), head, sizeof head);
  if (head_size < 0) {
    result.status = PictureReadStatus::kUnreadable;
    result.reason = std::strerror(errno);
    return result;
  }
  result.format = SniffPictureFormat({head, static_cast<std::size_t>(head_size)});
  if (!result.format) return result;
  result.status = PictureReadStatus::kDamaged;
  if (!StartVips()) {
    result.reason = "the picture decoder could not be started";
    return result;
  }

  // BMP goes through ImageMagick's loader, which reads from memory only.
  std::vector<std::uint8_t> bytes;
  // The BMP bytes are declared before the source, so the source is released before the memory it
  // reads.
  SourceRef source;
  if (*result.format == PictureFormat::kBmp) {
    if (!ReadAll(fd.get(), bytes)) {
      result.status = PictureReadStatus::kUnreadable;
      result.reason = std::strerror(errno);
      return result;
    }
    source.source = vips_source_new_from_memory(bytes.data(), bytes.size());
  } else {
    source.source = vips_source_new_from_descriptor(fd.get());
  }
  if (source.source == nullptr) {
    result.reason = TakeVipsError();
    return result;
  }

  ImageRef header;
  header.image = vips_image_new_from_source(source.source, "", "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
  if (header.image == nullptr) {
    result.reason = TakeVipsError();
    return result;
  }
  std::int32_t width = vips_image_get_width(header.image), height = vips_image_get_height(header.image);
  // The pixel count is checked in 64 bits before any full decode; an orientation tag that turns
  // the image swaps the stored size to the upright one.
  if (std::int64_t{width} * height > kMaxPicturePixels) {
    result.reason = "too large to decode (" + std::to_string(width) + "x" + std::to_string(height) + ")";
    return result;
  }
  if (vips_image_get_orientation_swap(header.image)) std::swap(width, height);

  ImageRef small, rgb;
  // The thumbnail is read again from the same source, forced to 96x96 whatever the aspect ratio,
  // and fails on decoder errors.
  if (vips_thumbnail_source(source.source, &small.image, kDecodedSide, "height", kDecodedSide, "size",
                            VIPS_SIZE_FORCE, "fail_on", VIPS_FAIL_ON_ERROR, "option_string", "fail_on=error",
                            nullptr) != 0 ||
      !ToRgb(small.image, rgb)) {
    result.reason = TakeVipsError();
    return result;
  }
  std::size_t size = 0;
  void* memory = vips_image_write_to_memory(rgb.image, &size);
  if (memory == nullptr) {
    result.reason = TakeVipsError();
    return result;
  }
  // Rows are packed at three bytes per pixel, and the fingerprint is taken only when the written
  // memory covers stride times height.
  const PixelView view{vips_image_get_width(rgb.image), vips_image_get_height(rgb.image), 3,
                       static_cast<std::size_t>(vips_image_get_width(rgb.image)) * 3,
                       static_cast<const std::uint8_t*>(memory)};
  const std::optional<PictureFingerprint> fingerprint =
      size >= view.stride * static_cast<std::size_t>(view.height) ? FingerprintOf(view) : std::nullopt;
  g_free(memory);
  if (!fingerprint) {
    result.reason = "no pixels decoded";
    return result;
  }
  result.status = PictureReadStatus::kDecoded;
  result.picture = {*result.format, width, height, *fingerprint};
  return result;
}

}  // namespace orvalin
