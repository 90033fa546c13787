// The second phase of a search: give every scanned row (and, in the
// named-files mode, every marked named row) the media tags the criteria need
// and its content key: "$ " and the digest in capitals, "Error: " and the
// engine's text when the file could not be digested, or empty when contents
// are not compared.
//
// Several files may be digested at once (each by its own thread of a small
// pool); every record is written by exactly one thread, and the pass polls
// the stop and pause control before each file and the stop flag inside each
// file, so a stop takes effect within the file being read.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "search/digest_memory.h"
#include "search/duplicate_grouping.h"
#include "search/file_records.h"
#include "search/search_monitor.h"

namespace orvalin {

struct ContentPassOptions {
  // Digests of earlier searches: asked before a file is read, told after
  // (see digest_memory.h). None reads every file.
  std::shared_ptr<DigestMemory> memory = nullptr;
  // Digest only files whose digested length (the size, or the limit plus one)
  // another file shares, and of those at least 64 KB long only the ones whose
  // first 4 KB another such file shares; the others cannot match on contents
  // and keep an empty key.
  bool quick = false;
  // Files digested at once; 0 picks from the processor count.
  unsigned threads = 0;
  // Back every key that another file's could equal (the file's digested
  // length is shared) with a check digest (SHA-256 of the same bytes, read in
  // the same pass) that proves a group on its own and can be stored, as a
  // digest cache needs. Otherwise files of 64 KB and more are proven by
  // comparing their bytes with the other candidates of their length, read side
  // by side (see lockstep_comparison.h): several times faster, but what proves
  // them lives only in this search. With a memory (above) both are stored:
  // a run of files compared equal keeps a random token as its proof (see
  // comparison_token.h).
  bool storable_proof = false;
  // With a memory: `verification.files` holds, for each row of `files`, the
  // exact times the scan read (see SlotHoldingTimes), which make each file's
  // state with its device, inode and size; the pass then takes no state of
  // its own before a lookup, and leaves each row's proof in its place. A read
  // still takes the state after it, so a file changed since the scan is read
  // again and not remembered. Otherwise the pass asks each file.
  bool scanned_times_in_proofs = false;
};

// The number of bytes a key covers: the whole file without a limit, else at
// most limit + 1 bytes.
std::int64_t DigestedLength(std::int64_t size, std::int64_t content_limit);

// Keys and tags for `files` and, in the named-files mode, the marked rows of
// `named`. Fills `verification` whenever contents are compared: two rows of
// equal keys hold equal bytes exactly when their entries are equal too (a
// check digest, or a number standing for a run of files compared equal).
void RunContentPhase(const SearchCriteria& criteria, const ContentPassOptions& options, SearchFileList& files,
                     SearchFileList& named, ContentVerification& verification, SearchMonitor& monitor);

}  // namespace orvalin
