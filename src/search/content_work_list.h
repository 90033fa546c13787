// The files a content pass keys, in list order: the scanned rows, then the
// marked named rows. A job is the index of its row and a few flags, not
// pointers to the row and its proof: a million of them live through the pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hash/verification_digest.h"
#include "search/duplicate_grouping.h"
#include "search/file_records.h"

namespace orvalin {

struct ContentJob {
  std::uint32_t row = 0;           // in the searched files, or in the named files after them
  bool digest : 1 = false;         // false: quick mode found that no other file can match
  bool compared : 1 = false;       // proven by comparing bytes, not by a check digest
  bool pending_proof : 1 = false;  // compared, in a class too large to read side by side
  // Another file (in the named-files mode, of the other kind) has its
  // digested length: only then can its key be shared and need a proof.
  bool needs_proof : 1 = true;
  bool done : 1 = false;  // keyed by an earlier step of the pass
};
static_assert(sizeof(ContentJob) == 8);

class ContentWorkList {
 public:
  // Every row of `files`, then, with `named_mode`, the marked rows of `named`;
  // each job's `digest` starts as `digest`.
  ContentWorkList(SearchFileList& files, SearchFileList& named, bool named_mode, bool digest,
                  ContentVerification& verification);

  std::size_t size() const { return jobs_.size(); }
  std::size_t scanned() const { return scanned_; }
  ContentJob& operator[](std::size_t j) { return jobs_[j]; }
  const ContentJob& operator[](std::size_t j) const { return jobs_[j]; }
  std::vector<ContentJob>::iterator begin() { return jobs_.begin(); }
  std::vector<ContentJob>::iterator end() { return jobs_.end(); }

  TSearchFilesData& record(std::size_t j) const {
    return (j < scanned_ ? files_ : named_)[jobs_[j].row].Data;
  }

  // Room for a proof of every job's row; until then proofs are not kept.
  void MakeRoomForProofs();
  // The times the scan left in the proof slot of scanned job j's row.
  ScannedFileTimes ScannedTimes(std::size_t j) const {
    return TimesHeldIn(verification_.files[jobs_[j].row]);
  }
  // Keeps `proof` (folded) as job j's.
  void SetProof(std::size_t j, const CheckDigest& proof);

 private:
  std::vector<ContentJob> jobs_;
  std::size_t scanned_ = 0;
  bool named_mode_;
  SearchFileList& files_;
  SearchFileList& named_;
  ContentVerification& verification_;
};

}  // namespace orvalin
