// Throughput of every hash engine algorithm on a 256 MiB buffer in memory and
// through HashFile on a page-cached file, beside the fastest reference on this
// machine (OpenSSL's libcrypto, zlib) and a plain 1 MiB read loop (what
// dd bs=1M does). Ends with a summary table of GB/s and ratios.
//
//   cmake -S . -B build-bench -G Ninja -DORVALIN_BUILD_BENCH=ON -DORVALIN_BUILD_GUI=OFF
//   -DORVALIN_BUILD_TESTS=OFF build-slot cmake --build build-bench --target hash_bench && build-slot
//   build-bench/bench/hash_bench
#define OPENSSL_SUPPRESS_DEPRECATED  // the one-shot digest calls are all we need
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/md4.h>
#include <openssl/md5.h>
#include <openssl/ripemd.h>
#include <openssl/sha.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "hash/crc32.h"
#include "hash/hash_engine.h"
#include "hash/sha1.h"

namespace {

using orvalin::HashAlgorithm;

// 256 MiB is 268,435,456 bytes, a multiple of both 8 and 64. The fill loop therefore writes whole
// 8-byte words, and the SHA1 block count below divides exactly.
constexpr std::size_t kBufferSize = std::size_t{256} << 20;

// Built once, on the first call, from seed 42 in 8-byte words. Every benchmark and the scratch
// file share this one buffer, so all of them hash the same bytes.
const std::vector<std::uint8_t>& Buffer() {
  static const std::vector<std::uint8_t> buffer = [] {
    std::vector<std::uint8_t> bytes(kBufferSize);
    std::mt19937_64 random(42);
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
      const std::uint64_t v = random();
      std::memcpy(bytes.data() + i, &v, 8);
    }
    return bytes;
  }();
  return buffer;
}

// Holds the scratch file's name. MakeCachedFile must set it before any file or read-only benchmark
// runs.
std::string& FilePath() {
  static std::string path;
  return path;
}

// The process id in the name keeps concurrent runs from writing to the same file.
void MakeCachedFile() {
  FilePath() = (std::filesystem::temp_directory_path() / ("orvalin-hash-bench-" + std::to_string(::getpid())))
                   .string();
  std::ofstream out(FilePath(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(Buffer().data()), static_cast<std::streamsize>(kBufferSize));
}

// Each iteration runs the engine's full init, update and final sequence over the whole buffer into
// a fresh context and string. The result is passed to DoNotOptimize so the work cannot be dropped.
void MemoryDigest(benchmark::State& state, HashAlgorithm algorithm) {
  const auto& buffer = Buffer();
  for (auto _ : state) {
    orvalin::HashContext context;
    orvalin::HashInit(&context, algorithm);
    orvalin::HashUpdate(&context, buffer.data(), buffer.size());
    std::string text;
    orvalin::HashFinal(&context, text);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}

// HashFile opens and reads the file itself, so this measures the engine together with its own I/O
// on the page-cached copy.
void FileDigest(benchmark::State& state, HashAlgorithm algorithm) {
  for (auto _ : state) {
    std::string text;
    if (orvalin::HashFile(algorithm, FilePath(), text) != orvalin::HashStatus::kOk)
      state.SkipWithError("HashFile");
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}

// What `dd if=FILE of=/dev/null bs=1M` does: read 1 MiB blocks and drop them.
void ReadOnly(benchmark::State& state) {
  std::vector<std::uint8_t> block(1 << 20);
  for (auto _ : state) {
    const int fd = ::open(FilePath().c_str(), O_RDONLY);
    while (::read(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}

void Reference(benchmark::State& state, const std::function<void(const std::uint8_t*, std::size_t)>& digest) {
  const auto& buffer = Buffer();
  for (auto _ : state) digest(buffer.data(), buffer.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}

struct ReferenceDigest {
  const char* name;
  std::function<void(const std::uint8_t*, std::size_t)> run;
};

// Each MD and SHA lambda captures its own copy of the 64-byte output array by value, and mutable
// lets it write there. The zlib checksums start from 0 for crc32 and 1 for adler32, zlib's initial
// values. The map is built twice: once to register benchmarks and once for the summary's names.
std::map<HashAlgorithm, ReferenceDigest> References() {
  unsigned char out[64] = {};
  return {
      {HashAlgorithm::kMd4,
       {"OpenSSL MD4", [out](const std::uint8_t* p, std::size_t n) mutable { MD4(p, n, out); }}},
      {HashAlgorithm::kMd5,
       {"OpenSSL MD5", [out](const std::uint8_t* p, std::size_t n) mutable { MD5(p, n, out); }}},
      {HashAlgorithm::kSha1,
       {"OpenSSL SHA1", [out](const std::uint8_t* p, std::size_t n) mutable { SHA1(p, n, out); }}},
      {HashAlgorithm::kRipemd160,
       {"OpenSSL RIPEMD160", [out](const std::uint8_t* p, std::size_t n) mutable { RIPEMD160(p, n, out); }}},
      {HashAlgorithm::kCrc32b,
       {"zlib crc32",
        [](const std::uint8_t* p, std::size_t n) { benchmark::DoNotOptimize(crc32_z(0, p, n)); }}},
      {HashAlgorithm::kAdler32,
       {"zlib adler32",
        [](const std::uint8_t* p, std::size_t n) { benchmark::DoNotOptimize(adler32_z(1, p, n)); }}},
  };
}

// Collects bytes per second by benchmark name for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Passes the runs through to console output, then records each run's bytes_per_second by
  // benchmark name. A later run with the same name overwrites the earlier rate.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) rates[run.benchmark_name()] = it->second.value;
    }
  }
  std::map<std::string, double> rates;
};

// PrintSummary looks rates up by exactly these names ("memory/", "file/", "reference/" plus the
// algorithm name, and the fixed names below). A renamed benchmark shows 0.000 there.
void Register() {
  for (HashAlgorithm algorithm : orvalin::kHashAlgorithmsInListOrder) {
    const std::string name(orvalin::HashAlgorithmName(algorithm));
    benchmark::RegisterBenchmark(("memory/" + name).c_str(), MemoryDigest, algorithm)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("file/" + name).c_str(), FileDigest, algorithm)
        ->Unit(benchmark::kMillisecond);
  }
  for (const auto& [algorithm, reference] : References()) {
    benchmark::RegisterBenchmark(("reference/" + std::string(orvalin::HashAlgorithmName(algorithm))).c_str(),
                                 Reference, reference.run)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("read-only/1MiB", ReadOnly)->Unit(benchmark::kMillisecond);
  // Both variants start from ~0u. The flag picks the reflected or the most-significant-bit-first
  // portable CRC, as "portable/CRC32B" and "portable/CRC32".
  const auto portable = [](benchmark::State& state, bool reflected) {
    const auto& buffer = Buffer();
    for (auto _ : state) {
      benchmark::DoNotOptimize(
          reflected ? orvalin::crc32::UpdateReflectedPortable(~0u, buffer.data(), buffer.size())
                    : orvalin::crc32::UpdateMsbFirstPortable(~0u, buffer.data(), buffer.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
  };
  benchmark::RegisterBenchmark("portable/CRC32", portable, false)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("portable/CRC32B", portable, true)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("portable/SHA1", [](benchmark::State& state) {
    const auto& buffer = Buffer();
    for (auto _ : state) {
      orvalin::sha1::State h = orvalin::sha1::kInitialState;
      // buffer.size() / 64 is 4,194,304 blocks. There is no padding or final step, so this times
      // block compression alone.
      orvalin::sha1::CompressBlocksPortable(h, buffer.data(), buffer.size() / 64);
      benchmark::DoNotOptimize(h);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
  })->Unit(benchmark::kMillisecond);
}

// A rate is bytes per second divided by 1e9, with 0 for a name that never ran. The ratio is the
// engine's memory rate over the reference rate. For example, 2.0 GB/s against 1.6 GB/s prints
// 1.25, and a zero reference prints 0.
void PrintSummary(const std::map<std::string, double>& rates) {
  const auto rate = [&rates](const std::string& key) {
    const auto it = rates.find(key);
    return it == rates.end() ? 0.0 : it->second / 1e9;
  };
  const auto references = References();
  std::printf("\n%-11s %9s %9s  %-18s %9s %7s\n", "algorithm", "mem GB/s", "file GB/s", "reference",
              "ref GB/s", "ratio");
  for (HashAlgorithm algorithm : orvalin::kHashAlgorithmsInListOrder) {
    const std::string name(orvalin::HashAlgorithmName(algorithm));
    std::printf("%-11s %9.3f %9.3f", name.c_str(), rate("memory/" + name), rate("file/" + name));
    const auto reference = references.find(algorithm);
    if (reference != references.end()) {
      const double ref = rate("reference/" + name);
      std::printf("  %-18s %9.3f %7.2f", reference->second.name, ref,
                  ref > 0 ? rate("memory/" + name) / ref : 0.0);
    }
    std::printf("\n");
  }
  std::printf(
      "read-only 1 MiB blocks (dd bs=1M): %.3f GB/s; portable CRC32 %.3f, CRC32B %.3f, SHA1 %.3f GB/s\n",
      rate("read-only/1MiB"), rate("portable/CRC32"), rate("portable/CRC32B"), rate("portable/SHA1"));
  const double read_only = rate("read-only/1MiB");
  // Only CRC32 and CRC32B are compared with plain reading. With no read-only rate, this line is
  // skipped.
  if (read_only > 0)
    std::printf("through HashFile against read-only blocks: CRC32 %.2f, CRC32B %.2f (1.0 = as fast as dd)\n",
                rate("file/CRC32") / read_only, rate("file/CRC32B") / read_only);
  // Reports the widest CRC folding path available, checked from 512 bits down, and whether SHA
  // extensions are in use.
  std::printf("fast paths: CRC folding %s, SHA extensions %s\n",
              orvalin::crc32::HasAvx512FoldingPath() ? "512-bit"
              : orvalin::crc32::HasWideFoldingPath() ? "256-bit"
              : orvalin::crc32::HasFoldingPath()     ? "128-bit"
                                                     : "off",
              orvalin::sha1::HasExtensionsPath() ? "on" : "off");
}

}  // namespace

// The order matters. Initialize consumes the benchmark flags before anything runs. The file is
// written and read once with CRC32 so it sits in the page cache. It is removed only after every
// benchmark has run, before the summary prints the rates the reporter collected.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MakeCachedFile();
  {
    std::string warm;  // pulls the file into the page cache
    orvalin::HashFile(HashAlgorithm::kCrc32, FilePath(), warm);
  }
  Register();
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::filesystem::remove(FilePath());
  PrintSummary(reporter.rates);
  benchmark::Shutdown();
  return 0;
}
