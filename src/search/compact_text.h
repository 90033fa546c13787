// An immutable byte string in 16 bytes: up to 15 bytes are kept inline, a
// longer text in a shared block (copies share it). Content keys are held this
// way: the CRC32 key of every file of a search fits inline, a longer hash key
// or an error text costs one block.
//
// The bytes are kept exactly; view() never allocates.
#pragma once

#include <compare>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "search/shared_text.h"

namespace orvalin {

class CompactText {
 public:
  static constexpr std::size_t kInlineCapacity = 15;

  CompactText() noexcept { bytes_[kSizeByte] = 0; }
  CompactText(std::string_view text) { Set(text); }
  CompactText(const std::string& text) : CompactText(std::string_view(text)) {}
  CompactText(const char* text) : CompactText(std::string_view(text)) {}
  CompactText(const CompactText& other);
  CompactText(CompactText&& other) noexcept;
  CompactText& operator=(const CompactText& other);
  CompactText& operator=(CompactText&& other) noexcept;
  ~CompactText() { Reset(); }

  std::string_view view() const noexcept {
    if (IsShared()) return Shared().view();
    return std::string_view(bytes_, static_cast<unsigned char>(bytes_[kSizeByte]));
  }
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }
  explicit operator std::string() const { return str(); }
  std::size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return view().empty(); }
  void clear() noexcept {
    Reset();
    bytes_[kSizeByte] = 0;
  }
  bool starts_with(std::string_view prefix) const noexcept { return view().starts_with(prefix); }

  friend bool operator==(const CompactText& a, const CompactText& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const CompactText& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const CompactText& a, const std::string& b) noexcept { return a.view() == b; }
  friend bool operator==(const CompactText& a, const char* b) noexcept { return a.view() == b; }
  friend std::strong_ordering operator<=>(const CompactText& a, const CompactText& b) noexcept {
    return a.view() <=> b.view();
  }
  friend std::string operator+(const std::string& a, const CompactText& b) {
    return a + std::string(b.view());
  }
  friend std::string operator+(const CompactText& a, std::string_view b) { return a.str().append(b); }
  friend std::ostream& operator<<(std::ostream& out, const CompactText& text) { return out << text.view(); }

 private:
  static constexpr std::size_t kSizeByte = 15;
  static constexpr char kSharedMark = static_cast<char>(0xFF);

  bool IsShared() const noexcept { return bytes_[kSizeByte] == kSharedMark; }
  const SharedText& Shared() const noexcept {
    return *std::launder(reinterpret_cast<const SharedText*>(bytes_));
  }
  void Set(std::string_view text);
  void Reset() noexcept;
  void TakeFrom(CompactText& other) noexcept;  // `other` stays valid

  alignas(SharedText) char bytes_[16]{};
};
static_assert(sizeof(CompactText) == 16);

}  // namespace orvalin
