// The media tags of a record, shared read-only by every copy in one pointer
// (a std::shared_ptr would take two). Null means all sixteen strings are
// empty, so files without tags cost the pointer alone.
#pragma once

#include <cstddef>

namespace orvalin {

struct MediaTags;

class SharedTags {
 public:
  SharedTags() noexcept = default;
  SharedTags(std::nullptr_t) noexcept {}
  // Null when every string of `tags` is empty.
  static SharedTags Make(MediaTags tags);
  SharedTags(const SharedTags& other) noexcept;
  SharedTags(SharedTags&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  SharedTags& operator=(const SharedTags& other) noexcept;
  SharedTags& operator=(SharedTags&& other) noexcept;
  ~SharedTags() { Release(); }

  const MediaTags* get() const noexcept;
  const MediaTags& operator*() const noexcept { return *get(); }
  const MediaTags* operator->() const noexcept { return get(); }
  explicit operator bool() const noexcept { return block_ != nullptr; }
  friend bool operator==(const SharedTags& a, std::nullptr_t) noexcept { return a.block_ == nullptr; }

 private:
  struct Block;
  void Release() noexcept;

  Block* block_ = nullptr;
};

}  // namespace orvalin
