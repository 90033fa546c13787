#include "hash/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace orvalin {
namespace {

CpuFeatureSet Detect() {
  CpuFeatureSet features;
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return features;
  const bool ssse3 = ecx & (1u << 9);
  const bool sse41 = ecx & (1u << 19);
  const bool pclmul = ecx & (1u << 1);
  features.clmul = ssse3 && sse41 && pclmul;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0) {
    features.sha = ssse3 && sse41 && (ebx & (1u << 29));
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
