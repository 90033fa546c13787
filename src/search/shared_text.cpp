#include "search/shared_text.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace orvalin {

// A four-byte head keeps a typical path's block in the allocator's 64-byte
// class. A text of kLongText bytes or more keeps its length in four more
// bytes; a block whose count is full is copied instead of shared.
struct SharedText::Block {
  static constexpr std::uint16_t kLongText = 0xFFFF;
  static constexpr std::uint16_t kFullCount = 0xFFFF;

  std::atomic<std::uint16_t> references;
  std::uint16_t short_size;

  bool IsLong() const { return short_size == kLongText; }
  char* Text() { return reinterpret_cast<char*>(this + 1) + (IsLong() ? sizeof(std::uint32_t) : 0); }
  std::size_t Size() {
    if (!IsLong()) return short_size;
    std::uint32_t size;
    std::memcpy(&size, this + 1, sizeof size);
    return size;
  }
  // False when the count is full: the caller makes its own copy.
  bool TryRetain() {
    std::uint16_t count = references.load(std::memory_order_relaxed);
    while (count < kFullCount) {
      if (references.compare_exchange_weak(count, count + 1, std::memory_order_relaxed)) return true;
    }
    return false;
  }
};
static_assert(sizeof(std::atomic<std::uint16_t>) == 2 && std::atomic<std::uint16_t>::is_always_lock_free);

SharedText::Block* SharedText::MakeBlock(std::string_view head, std::string_view tail) {
  const std::size_t size = head.size() + tail.size();
  if (size == 0) return nullptr;
  if (size >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("text too long");
  const bool is_long = size >= Block::kLongText;
  void* memory = ::operator new(sizeof(Block) + (is_long ? sizeof(std::uint32_t) : 0) + size + 1);
  Block* block = ::new (memory) Block{{1}, is_long ? Block::kLongText : static_cast<std::uint16_t>(size)};
  if (is_long) {
    const auto long_size = static_cast<std::uint32_t>(size);
    std::memcpy(block + 1, &long_size, sizeof long_size);
  }
  char* text = block->Text();
  if (!head.empty()) std::memcpy(text, head.data(), head.size());
  if (!tail.empty()) std::memcpy(text + head.size(), tail.data(), tail.size());
  text[size] = '\0';
  return block;
}

std::string_view SharedText::view() const noexcept {
  return block_ ? std::string_view(block_->Text(), block_->Size()) : std::string_view();
}

const char* SharedText::c_str() const noexcept { return block_ ? block_->Text() : ""; }

SharedText::SharedText(const SharedText& other) : block_(other.block_) {
  if (block_ && !block_->TryRetain()) block_ = MakeBlock(other.view(), {});
}

void SharedText::Release() noexcept {
  if (block_ && block_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    block_->~Block();
    ::operator delete(block_);
  }
  block_ = nullptr;
}

SharedText& SharedText::operator=(const SharedText& other) {
  if (block_ != other.block_) {
    SharedText copy(other);
    Release();
    block_ = copy.block_;
    copy.block_ = nullptr;
  }
  return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept {
  if (this != &other) {
    Release();
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

}  // namespace orvalin
