/*
 * Builds the content pass's jobs as row indexes: every scanned row, then the marked named rows. It
 * also sizes the proof vectors and stores each job's folded proof at its row. MakeRoomForProofs
 * must run before SetProof; until then SetProof finds no slot and drops the proof.
 */
#include "search/content_work_list.h"

namespace orvalin {

ContentWorkList::ContentWorkList(SearchFileList& files, SearchFileList& named, bool named_mode, bool digest,
                                 ContentVerification& verification)
    : named_mode_(named_mode), files_(files), named_(named), verification_(verification) {
  jobs_.reserve(files.size());
  for (std::size_t i = 0; i < files.size(); ++i)
    jobs_.push_back({.row = static_cast<std::uint32_t>(i), .digest = digest});
  // Jobs below this index point into files_, and jobs from it on point into named_; record and
  // SetProof both pick their list this way.
  scanned_ = jobs_.size();
  if (!named_mode) return;
  for (std::size_t n = 0; n < named.size(); ++n) {
    if (named[n].Marked) jobs_.push_back({.row = static_cast<std::uint32_t>(n), .digest = digest});
  }
}

void ContentWorkList::MakeRoomForProofs() {
  // Where the scan's times are, each proof takes the place of its row's times.
  if (verification_.files.size() != files_.size()) verification_.files.assign(files_.size(), ContentProof{});
  verification_.named.assign(named_mode_ ? named_.size() : 0, ContentProof{});
}

void ContentWorkList::SetProof(std::size_t j, const CheckDigest& proof) {
  std::vector<ContentProof>& proofs = j < scanned_ ? verification_.files : verification_.named;
  const std::uint32_t row = jobs_[j].row;
  // Before MakeRoomForProofs the vector may be too short, so the proof is silently not kept.
  if (row < proofs.size()) proofs[row] = verification_.fold(proof);
}

}  // namespace orvalin
