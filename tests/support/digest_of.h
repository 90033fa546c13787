// The engine digest of bytes in memory, read in one stream: what a file
// holding them must digest to, whichever way it is read.
#pragma once

#include <string>
#include <string_view>

#include "hash/hash_algorithm.h"

namespace orvalin::testing {

std::string DigestOf(HashAlgorithm algorithm, std::string_view bytes);

}  // namespace orvalin::testing
