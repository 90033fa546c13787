#include "platform/memory_release.h"

#include <malloc.h>

namespace orvalin {

void ReleaseLargeBlocksWhenFreed() {
  // Fixed values also stop glibc from moving either threshold on its own.
  constexpr int kMappedFrom = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, kMappedFrom);
  mallopt(M_TRIM_THRESHOLD, 2 * kMappedFrom);
}

}  // namespace orvalin
