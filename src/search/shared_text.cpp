#include "search/shared_text.h"

#include <sys/mman.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace orvalin {

// A four-byte head keeps a typical path's block in the allocator's 64-byte
// class. A text of kLongText bytes or more keeps its length in four more
// bytes; a block whose count is full is copied instead of shared. The top
// bit of the size says the block lies in an arena chunk.
struct SharedText::Block {
  static constexpr std::uint16_t kLongText = 0x7FFF;
  static constexpr std::uint16_t kInArena = 0x8000;
  static constexpr std::uint16_t kFullCount = 0xFFFF;

  std::atomic<std::uint16_t> references;
  std::uint16_t short_size;

  bool IsLong() const { return (short_size & kLongText) == kLongText; }
  bool InArena() const { return (short_size & kInArena) != 0; }
  char* Text() { return reinterpret_cast<char*>(this + 1) + (IsLong() ? sizeof(std::uint32_t) : 0); }
  std::size_t Size() {
    if (!IsLong()) return short_size & kLongText;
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

// Chunks are aligned to their size, so a block finds its chunk by masking its
// address. They are mapped on their own rather than taken from the heap,
// where each aligned chunk left a chunk-sized gap behind, and go straight
// back to the system when their last text goes. `live` counts the blocks in
// use plus one while the arena fills it.
struct SharedText::Arena::Chunk {
  static constexpr std::size_t kSize = 256 * 1024;
  static constexpr std::size_t kFirstBlock = 8;

  std::atomic<std::uint32_t> live;

  // A new chunk: twice its size mapped, then the ends given back.
  static Chunk* Map() {
    void* mapped = ::mmap(nullptr, 2 * kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kSize - 1) & ~(kSize - 1);
    if (aligned > start) ::munmap(mapped, aligned - start);
    if (start + kSize > aligned) ::munmap(reinterpret_cast<void*>(aligned + kSize), start + kSize - aligned);
    return ::new (reinterpret_cast<void*>(aligned)) Chunk{{1}};
  }
  static Chunk* Of(const void* block) {
    return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSize - 1));
  }
  void Release() {
    if (live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      this->~Chunk();
      ::munmap(static_cast<void*>(this), kSize);
    }
  }
};

SharedText::Arena::~Arena() {
  if (chunk_) chunk_->Release();
}

void* SharedText::Arena::Allocate(std::size_t bytes) {
  bytes = (bytes + 1) & ~std::size_t{1};  // the next block's count stays aligned
  if (bytes > Chunk::kSize / 8) return nullptr;
  if (!chunk_ || used_ + bytes > Chunk::kSize) {
    if (chunk_) chunk_->Release();
    chunk_ = Chunk::Map();
    used_ = Chunk::kFirstBlock;
  }
  void* block = reinterpret_cast<char*>(chunk_) + used_;
  used_ += bytes;
  chunk_->live.fetch_add(1, std::memory_order_relaxed);
  return block;
}

namespace {

// Fills a block: the head, the long size if any, the bytes and a NUL.
template <class Block>
Block* FillBlock(void* memory, std::uint16_t size_field, std::string_view head, std::string_view tail) {
  Block* block = ::new (memory) Block{{1}, size_field};
  const std::size_t size = head.size() + tail.size();
  if (block->IsLong()) {
    const auto long_size = static_cast<std::uint32_t>(size);
    std::memcpy(reinterpret_cast<char*>(block + 1), &long_size, sizeof long_size);
  }
  char* text = block->Text();
  if (!head.empty()) std::memcpy(text, head.data(), head.size());
  if (!tail.empty()) std::memcpy(text + head.size(), tail.data(), tail.size());
  text[size] = '\0';
  return block;
}

}  // namespace

SharedText::Block* SharedText::MakeBlock(std::string_view head, std::string_view tail) {
  const std::size_t size = head.size() + tail.size();
  if (size == 0) return nullptr;
  if (size >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("text too long");
  const bool is_long = size >= Block::kLongText;
  void* memory = ::operator new(sizeof(Block) + (is_long ? sizeof(std::uint32_t) : 0) + size + 1);
  return FillBlock<Block>(memory, is_long ? Block::kLongText : static_cast<std::uint16_t>(size), head, tail);
}

SharedText::SharedText(std::string_view head, std::string_view tail, Arena& arena) {
  const std::size_t size = head.size() + tail.size();
  if (size == 0) return;
  void* memory = size < Block::kLongText ? arena.Allocate(sizeof(Block) + size + 1) : nullptr;
  block_ = memory ? FillBlock<Block>(memory, static_cast<std::uint16_t>(size | Block::kInArena), head, tail)
                  : MakeBlock(head, tail);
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
    if (block_->InArena()) {
      block_->~Block();
      Arena::Chunk::Of(block_)->Release();
    } else {
      block_->~Block();
      ::operator delete(block_);
    }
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
