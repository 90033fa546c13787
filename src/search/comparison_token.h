// A proof of equal contents that can be stored: files compared equal byte
// for byte share one token, drawn at random for that comparison. Stored with
// each file's state, equal tokens still prove equal bytes as long as every
// state is unchanged, since each file still holds what was compared. Nobody
// can aim at a token as one could at a checksum, and unlike a keyed digest it
// outlives the search. Two files of equal keys and different tokens prove
// nothing either way: they were compared in different runs and are compared
// again.
#pragma once

#include "hash/verification_digest.h"

namespace orvalin {

// 256 bits from the kernel's random source.
CheckDigest NewComparisonToken();

}  // namespace orvalin
