// An immutable byte string shared by every copy of it. Result rows hold their
// paths this way: a row holds one pointer, and a duplicates row made from a
// file record shares the record's bytes instead of copying them (a
// million-file search holds well over a million of them).
//
// Copies share one reference-counted block (thread-safe counting); assigning
// a new text makes a new block and leaves other holders as they were. The
// bytes are kept exactly (followed by a NUL, so c_str() suits system calls);
// the empty text owns no block. Texts made through an Arena (a search's
// paths) sit side by side in large chunks instead of one allocation each.
#pragma once

#include <compare>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace orvalin {

class SharedText {
 public:
  class Arena;

  SharedText() noexcept = default;
  SharedText(std::string_view text) : block_(MakeBlock(text, {})) {}
  SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
  SharedText(const char* text) : SharedText(std::string_view(text)) {}
  // `head` followed by `tail`, made in one block (a folder and a name).
  SharedText(std::string_view head, std::string_view tail) : block_(MakeBlock(head, tail)) {}
  // The same, its block carved from `arena` (a long text gets its own).
  SharedText(std::string_view head, std::string_view tail, Arena& arena);
  SharedText(const SharedText& other);
  SharedText(SharedText&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  SharedText& operator=(const SharedText& other);
  SharedText& operator=(SharedText&& other) noexcept;
  ~SharedText() { Release(); }

  std::string_view view() const noexcept;
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }
  explicit operator std::string() const { return str(); }
  const char* c_str() const noexcept;
  const char* data() const noexcept { return c_str(); }
  std::size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return block_ == nullptr; }
  bool starts_with(std::string_view prefix) const noexcept { return view().starts_with(prefix); }
  bool ends_with(std::string_view suffix) const noexcept { return view().ends_with(suffix); }

  // Exact overloads, so comparing with a string, a view or a literal is never ambiguous.
  friend bool operator==(const SharedText& a, const SharedText& b) noexcept {
    return a.block_ == b.block_ || a.view() == b.view();
  }
  friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const SharedText& a, const std::string& b) noexcept { return a.view() == b; }
  friend bool operator==(const SharedText& a, const char* b) noexcept { return a.view() == b; }
  friend std::strong_ordering operator<=>(const SharedText& a, const SharedText& b) noexcept {
    return a.view() <=> b.view();
  }
  friend std::string operator+(const SharedText& a, std::string_view b) { return a.str().append(b); }
  friend std::string operator+(std::string_view a, const SharedText& b) {
    return std::string(a).append(b.view());
  }
  friend std::string operator+(const SharedText& a, const char* b) { return a.str().append(b); }
  friend std::string operator+(const char* a, const SharedText& b) { return std::string(a).append(b.view()); }
  friend std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.view(); }

 private:
  struct Block;
  static Block* MakeBlock(std::string_view head, std::string_view tail);
  void Release() noexcept;

  Block* block_ = nullptr;
};

// Carves the blocks of many texts made by one thread from large chunks,
// which saves the allocator's header and rounding per text. A chunk goes
// back to the system once the arena has moved on and its last text is
// released (by any thread); texts may outlive the arena.
class SharedText::Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

 private:
  friend class SharedText;
  struct Chunk;
  // A block of `bytes` in the current chunk, or null when the text is too long for one.
  void* Allocate(std::size_t bytes);

  Chunk* chunk_ = nullptr;
  std::size_t used_ = 0;
};

}  // namespace orvalin
