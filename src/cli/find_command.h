// orvalin-cli find: one search from the command line. Split in two steps so
// that other commands and options can reuse them: building the criteria from
// the arguments, and running the search to its end.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "folders/folder_groups.h"
#include "music/music_search.h"
#include "option_parser.h"
#include "pictures/picture_search.h"
#include "results/selection_rules.h"
#include "search/content_phase.h"
#include "search/file_records.h"
#include "search/search_run.h"
#include "similar/music_keep_rules.h"
#include "similar/picture_keep_rules.h"

namespace orvalin::cli {

struct FindOptions {
  SearchCriteria Criteria;
  ContentPassOptions Content;
  bool Json = false;
  bool Csv = false;
  std::string SaveProject;  // also write the search as this project file
  bool Quiet = false;
  // Remember digests between searches in the user's cache folder.
  bool UseCache = true;
  // Marking by selection rules once the search ends (else the search's own
  // marks); files in the protected folders are never marked.
  std::optional<SelectionRules> Keep;
  ProtectedFolders Protect;
  // Also groups of duplicate folders (the rules mark them too); their files
  // leave the file groups unless FoldersWithFiles.
  bool Folders = false;
  FolderSearchOptions FolderOptions;
  bool FoldersWithFiles = false;
  // Similar pictures instead of the criteria's matches: groups of pictures at
  // least MatchPercent alike, kept by PictureKeep (its list rules from Keep).
  bool SimilarPictures = false;
  int MatchPercent = kDefaultPictureMatch;  // kDefaultMusicMatch with SimilarMusic unless given
  bool MatchGiven = false;
  std::optional<PictureKeepRules> PictureKeep;
  // Similar music instead: recordings at least MatchPercent alike, kept by
  // MusicKeep (its list rules from Keep).
  bool SimilarMusic = false;
  std::optional<MusicKeepRules> MusicKeep;
};

// Builds the options from the arguments after "find". On bad usage returns
// nothing and puts the reason in `error`.
std::optional<FindOptions> ParseFindArguments(const std::vector<std::string>& args, std::string& error);
std::optional<FindOptions> FindOptionsFrom(const ParsedArguments& args, std::string& error);

struct FindOutcome {
  SearchResults Results;
  FolderGroupList Folders;
  SearchCountersSnapshot Counters;
  std::vector<std::string> Problems;  // folders not listed, invalid masks
  bool Interrupted = false;
  std::vector<std::string> CacheNotes;  // the digest cache's own lines (set aside, not usable)
  // A similar-pictures search only: one per duplicates row, and what it read.
  PictureFactsList PictureFacts;
  std::vector<SkippedPicture> SkippedPictures;  // damaged pictures (unreadable files are Problems)
  std::int64_t PicturesDecoded = 0;
  std::int64_t PicturesRecalled = 0;
  std::int64_t NotPictures = 0;
  // A similar-music search only: one per duplicates row, and what it read.
  MusicFactsList MusicFacts;
  std::vector<SkippedMusic> MusicSkipped;  // audio skipped with a reason (unreadable files are Problems)
  std::int64_t MusicDecoded = 0;
  std::int64_t MusicRecalled = 0;
  std::int64_t NotAudio = 0;
};

// Runs the search to its end. `progress`, when given, is called about five
// times a second with the monitor; `interrupted` is polled as often and stops
// the search when it reads true.
FindOutcome RunFind(const FindOptions& options, const std::function<void(SearchMonitor&)>& progress = {},
                    const std::function<bool()>& interrupted = {});

// Saves the search as options.SaveProject; a stopped search only where no
// file is yet, saying so on `err` otherwise. `stop_requested` reading true
// once the new file is written abandons it, the old file untouched. False
// when the save failed or was abandoned.
bool SaveFoundProject(const FindOptions& options, FindOutcome& outcome, std::ostream& err,
                      const std::function<bool()>& stop_requested = {});

}  // namespace orvalin::cli
