// How the process hands freed memory back to the system.
#pragma once

namespace orvalin {

// Large blocks (the lists of a million-file search, and the passing lists
// that choose what to read) are mapped on their own, so they go back to the
// system as soon as they are freed. Without this the allocator raises its
// threshold after the first such block is freed, and later ones of that size
// stay in the heap after use, keeping the peak of a search tens of MB higher.
// Call once, first thing in main.
void ReleaseLargeBlocksWhenFreed();

}  // namespace orvalin
