/*
 * Fills one results object in three steps: the scan lists the files, ReadRemembered reads each as
 * a picture through the memory's entries, and the decoded pictures, kept by their index in that
 * list, are grouped into duplicate rows.
 */
#include "pictures/picture_search.h"

#include "cache/remembered_reads.h"
#include "search/scan_phase.h"

namespace orvalin {

PictureSearchResults RunPictureSearch(const PictureSearchOptions& options, SearchMonitor& monitor) {
  PictureSearchResults out;
  RunScanPhase(options.Criteria, out.Files, monitor);
  const SearchFileList& files = out.Files;
  RememberedReadPlan<PictureReadResult> plan;
  plan.read = ReadPicture;
  plan.encode = EncodePictureEntry;
  plan.decode = DecodePictureEntry;
  plan.memory = options.Memory ? &options.Memory->Entries() : nullptr;
  plan.threads = options.Threads;
  plan.clock = options.Clock;
  const std::vector<std::optional<RememberedRead<PictureReadResult>>> outcomes =
      ReadRemembered(files, plan, monitor);

  std::vector<FoundPicture> pictures;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Outcomes line up with files by index; a file with no outcome is counted nowhere.
    if (!outcomes[i]) continue;
    const PictureReadResult& result = outcomes[i]->result;
    (outcomes[i]->recalled ? out.Recalled : out.Decoded) += result.format ? 1 : 0;
    switch (result.status) {
      case PictureReadStatus::kDecoded:
        pictures.push_back({i, result.picture.fingerprint, result.picture.width, result.picture.height,
                            result.picture.format});
        break;
      case PictureReadStatus::kNotAPicture:
        ++out.NotPictures;
        break;
      case PictureReadStatus::kDamaged:
        out.Damaged.push_back({files[i].Data.FullPath.str(), result.reason});
        break;
      case PictureReadStatus::kUnreadable:
        out.Unreadable.push_back({files[i].Data.FullPath.str(), result.reason});
        break;
    }
  }
  // A stop after the reads still returns the files and skipped lists, but no groups.
  if (monitor.Control.ShouldStop()) return out;
  PictureGroupRows groups = PictureGroupsAsRows(files, pictures, options.MatchPercent,
                                                [&] { return monitor.Control.ShouldStop(); });
  out.Duplicates = std::move(groups.Rows);
  out.Facts = std::move(groups.Facts);
  std::int64_t group_count = 0;
  // Only rows carrying a nonzero group number are counted.
  for (const DuplicateFileRow& row : out.Duplicates) group_count += row.Data.GroupNumber != 0 ? 1 : 0;
  monitor.Counters.DuplicatesFound.store(group_count);
  return out;
}

}  // namespace orvalin
