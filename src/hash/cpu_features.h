// The instruction-set extensions the fast digest paths need, detected once per
// process (thread-safe static initialisation) and constant afterwards.
#pragma once

namespace orvalin {

struct CpuFeatureSet {
  bool clmul = false;       // PCLMULQDQ with SSSE3 and SSE4.1: CRC folding
  bool wide_clmul = false;  // VPCLMULQDQ with AVX2, ymm state enabled by the OS: 256-bit CRC folding
  bool avx512_clmul =
      false;          // VPCLMULQDQ with AVX-512 F and BW, zmm state enabled by the OS: 512-bit CRC folding
  bool avx2 = false;  // AVX2, ymm state enabled by the OS: Adler-32 chunks
  bool sha = false;   // SHA extensions with SSSE3 and SSE4.1: SHA-1 rounds
};

const CpuFeatureSet& CpuFeatures();

}  // namespace orvalin
