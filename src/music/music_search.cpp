/*
 * Runs a similar-music search. The scan fills the file list, ReadRemembered reads each file
 * through the memory with ReadMusic and the entry codec, and the outcomes are tallied into counts,
 * skip lists and fingerprints. The fingerprints are then grouped into duplicate rows, with stop
 * requests checked before and during grouping.
 */
#include "music/music_search.h"

#include <algorithm>

#include "cache/remembered_reads.h"
#include "music/music_entry.h"
#include "search/scan_phase.h"

namespace orvalin {

MusicSearchResults RunMusicSearch(const MusicSearchOptions& options, SearchMonitor& monitor) {
  MusicSearchResults out;
  RunScanPhase(options.Criteria, out.Files, monitor);
  const SearchFileList& files = out.Files;
  RememberedReadPlan<MusicReadResult> plan;
  plan.read = [&](const std::string& path) { return ReadMusic(path, options.Limits); };
  plan.encode = EncodeMusicEntry;
  plan.decode = DecodeMusicEntry;
  plan.memory = options.Memory.get();
  plan.threads = options.Threads;
  plan.clock = options.Clock;
  std::vector<std::optional<RememberedRead<MusicReadResult>>> outcomes = ReadRemembered(files, plan, monitor);

  std::vector<FoundMusic> music;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // An empty outcome is passed over; kNotAudio results are counted apart, not in Decoded or
    // Recalled.
    if (!outcomes[i]) continue;
    MusicReadResult& result = outcomes[i]->result;
    if (result.status != MusicReadStatus::kNotAudio) ++(outcomes[i]->recalled ? out.Recalled : out.Decoded);
    switch (result.status) {
      case MusicReadStatus::kDecoded: {
        const DecodedMusic& decoded = result.music;
        MusicFacts facts{decoded.duration_ms,
                         decoded.bitrate,
                         decoded.sample_rate,
                         decoded.format,
                         static_cast<std::uint8_t>(std::clamp(decoded.channels, 0, 255)),
                         0};
        // The fingerprint is moved out of the result, and i keeps the link from each recording
        // back to its file.
        music.push_back({i, std::move(result.music.fingerprint), facts});
        break;
      }
      case MusicReadStatus::kNotAudio:
        ++out.NotAudio;
        break;
      case MusicReadStatus::kSkipped:
        out.Skipped.push_back({files[i].Data.FullPath.str(), result.reason});
        break;
      case MusicReadStatus::kUnreadable:
        out.Unreadable.push_back({files[i].Data.FullPath.str(), result.reason});
        break;
    }
  }
  if (monitor.Control.ShouldStop()) return out;
  MusicGroupRows groups =
      MusicGroupsAsRows(files, music, options.MatchPercent, [&] { return monitor.Control.ShouldStop(); });
  out.Duplicates = std::move(groups.Rows);
  out.Facts = std::move(groups.Facts);
  std::int64_t group_count = 0;
  // Only rows with a nonzero group number count toward DuplicatesFound.
  for (const DuplicateFileRow& row : out.Duplicates) group_count += row.Data.GroupNumber != 0 ? 1 : 0;
  monitor.Counters.DuplicatesFound.store(group_count);
  return out;
}

std::shared_ptr<FileEntryMemory> OpenUserMusicMemory(const std::string& user_cache_folder,
                                                     std::function<void(const std::string&)> log) {
  // The memory is opened under kMusicCacheAlgorithm.
  return OpenUserFileEntryMemory(user_cache_folder, kMusicCacheAlgorithm, std::move(log));
}

}  // namespace orvalin
