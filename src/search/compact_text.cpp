/*
 * Keeps bytes in a 16-byte buffer whose last byte is either the inline length (0 to 15) or
 * kSharedMark, when a SharedText is constructed in place in the buffer. Copy, move and Reset
 * branch on that mark, and only Reset destroys the SharedText.
 */
#include "search/compact_text.h"

#include <new>

namespace orvalin {

void CompactText::Set(std::string_view text) {
  if (text.size() <= kInlineCapacity) {
    if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
    // The length is at most 15, so it can never equal the 0xFF mark.
    bytes_[kSizeByte] = static_cast<char>(text.size());
    return;
  }
  ::new (static_cast<void*>(bytes_)) SharedText(text);
  bytes_[kSizeByte] = kSharedMark;
}

void CompactText::Reset() noexcept {
  if (IsShared()) {
    std::launder(reinterpret_cast<SharedText*>(bytes_))->~SharedText();
    bytes_[kSizeByte] = 0;
  }
}

CompactText::CompactText(const CompactText& other) {
  if (other.IsShared()) {
    ::new (static_cast<void*>(bytes_)) SharedText(other.Shared());
    bytes_[kSizeByte] = kSharedMark;
  } else {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  }
}

CompactText::CompactText(CompactText&& other) noexcept { TakeFrom(other); }

void CompactText::TakeFrom(CompactText& other) noexcept {
  if (other.IsShared()) {
    ::new (static_cast<void*>(bytes_))
        SharedText(std::move(*std::launder(reinterpret_cast<SharedText*>(other.bytes_))));
    bytes_[kSizeByte] = kSharedMark;
    // Destroys the moved-from block and marks the source as empty, so its destructor has nothing
    // left to destroy.
    other.Reset();
  } else {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  }
}

CompactText& CompactText::operator=(const CompactText& other) {
  if (this != &other) {
    // Copies first, so a throwing allocation leaves *this unchanged.
    CompactText copy(other);
    *this = std::move(copy);
  }
  return *this;
}

CompactText& CompactText::operator=(CompactText&& other) noexcept {
  if (this != &other) {
    Reset();
    TakeFrom(other);
  }
  return *this;
}

}  // namespace orvalin
