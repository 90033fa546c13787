// Byte-for-byte comparison of two regular files, over their whole length.
// Used right before a copy is removed, so it reads the files as they are now
// and trusts no digest. Thread-safe; no shared state.
#pragma once

#include <cstdint>
#include <string>

namespace orvalin {

enum class ContentMatch {
  kSame,
  kDifferentSize,
  kDifferentBytes,
  kUnreadable,  // either file could not be opened or read
};

struct ContentComparison {
  ContentMatch match = ContentMatch::kUnreadable;
  // For kDifferentBytes: offset of the first byte that differs.
  std::uint64_t first_difference = 0;
};

ContentComparison CompareFileContents(const std::string& a, const std::string& b);
// The same for two open files, read from their start with pread (the file
// offsets stay); kUnreadable when either is no open regular file.
ContentComparison CompareOpenFiles(int a, int b);

}  // namespace orvalin
