/*
 * Counts references to one heap Block of tags per set. Make allocates it with a count of one only
 * when some string is non-empty, copies share the pointer and add one, and Release drops a count
 * and deletes the block at zero.
 */
#include "search/shared_tags.h"

#include <atomic>
#include <utility>

#include "tags/media_tags.h"

namespace orvalin {

struct SharedTags::Block {
  std::atomic<std::size_t> references{1};
  const MediaTags tags;
};

SharedTags SharedTags::Make(MediaTags tags) {
  SharedTags shared;
  for (const std::string& text : tags.strings) {
    if (!text.empty()) {
      shared.block_ = new Block{{1}, std::move(tags)};
      break;
    }
  }
  return shared;
}

SharedTags::SharedTags(const SharedTags& other) noexcept : block_(other.block_) {
  if (block_) block_->references.fetch_add(1, std::memory_order_relaxed);
}

SharedTags& SharedTags::operator=(const SharedTags& other) noexcept {
  // Assigning from a holder of the same block does nothing, so its count is never dropped to zero
  // in between; otherwise the copy takes a reference before the move releases the old block.
  if (block_ != other.block_) {
    SharedTags copy(other);
    *this = std::move(copy);
  }
  return *this;
}

SharedTags& SharedTags::operator=(SharedTags&& other) noexcept {
  if (this != &other) {
    Release();
    block_ = std::exchange(other.block_, nullptr);
  }
  return *this;
}

const MediaTags* SharedTags::get() const noexcept { return block_ ? &block_->tags : nullptr; }

void SharedTags::Release() noexcept {
  // The acquire-release decrement makes every other holder's use of the tags complete before the
  // last holder deletes the block.
  if (block_ && block_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block_;
  block_ = nullptr;
}

}  // namespace orvalin
