// Reading a file through a memory mapping faults with SIGBUS when the file
// shrinks under the mapping (or its device fails), which would kill the whole
// program. This guard turns such a fault into a failed call instead.
//
// The first use installs one process-wide SIGBUS handler. A fault outside a
// guarded range, or on a thread with no guard running, goes on to whatever
// handler was installed before (by default, the program ends as it would have).
#pragma once

#include <cstddef>
#include <functional>

namespace orvalin {

// Runs `body`, which reads mapped memory in [begin, begin + length). Returns
// false when such a read faulted: `body` is then abandoned at the faulting
// read, without unwinding, so neither it nor anything it calls may hold
// objects that need destroying (plain loops over bytes and digest updates).
bool RunWithBusErrorGuard(const void* begin, std::size_t length, const std::function<void()>& body);

}  // namespace orvalin
