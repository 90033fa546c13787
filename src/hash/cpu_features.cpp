/*
 * Reads CPUID and, when the OS allows it, XCR0 once, and caches the result in a function-local
 * static that every later call returns. Each flag needs the CPU's instruction bits, and the
 * AVX-based flags also need the OS to save the matching register state. On other architectures, or
 * when CPUID fails, every flag stays false.
 */
#include "hash/cpu_features.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace orvalin {
namespace {

CpuFeatureSet Detect() {
  CpuFeatureSet features;
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // Without CPUID leaf 1, all flags stay false.
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return features;
  const bool ssse3 = ecx & (1u << 9);
  const bool sse41 = ecx & (1u << 19);
  const bool pclmul = ecx & (1u << 1);
  features.clmul = ssse3 && sse41 && pclmul;
  // The OS must save the SSE and AVX register state (XCR0 bits 1 and 2), and
  // for AVX-512 the opmask and zmm state too (bits 5 to 7).
  const bool osxsave = ecx & (1u << 27);
  std::uint64_t xcr0 = 0;
  // xgetbv only runs when OSXSAVE is set; otherwise xcr0 stays 0 and the AVX checks below fail.
  if (osxsave) {
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    xcr0 = (static_cast<std::uint64_t>(high) << 32) | low;
  }
  // Without leaf 7, sha, avx2 and both wide folding flags stay false.
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0) {
    features.sha = ssse3 && sse41 && (ebx & (1u << 29));
    features.avx2 = (ebx & (1u << 5)) && (xcr0 & 0x6) == 0x6;
    const bool vpclmulqdq = ecx & (1u << 10);
    features.wide_clmul = features.clmul && features.avx2 && vpclmulqdq;
    const bool avx512f = ebx & (1u << 16);
    const bool avx512bw = ebx & (1u << 30);
    // 0xE6 is bits 1, 2, 5, 6 and 7 of XCR0.
    features.avx512_clmul = features.clmul && vpclmulqdq && avx512f && avx512bw && (xcr0 & 0xE6) == 0xE6;
  }
#endif
  return features;
}

}  // namespace

const CpuFeatureSet& CpuFeatures() {
  static const CpuFeatureSet features = Detect();
  return features;
}

}  // namespace orvalin
