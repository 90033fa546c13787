// The third phase of a search: form the duplicate groups from the completed
// file records and append them to the duplicates list.
//
// Two records match when any one chosen criterion holds (name, size,
// contents, each chosen tag), or, with MatchAllCriteria, when every chosen one
// holds (a record without a key for one of them matches nothing). Each group is anchored on the earliest
// record not yet grouped (normal mode) or on a marked named file (named-files mode), and takes every later
// ungrouped match in list order; groups are not closed under transitivity. A group must hold two physical
// files: an anchor whose matches are all further names of itself (hard links, bind-mount views) forms none,
// and a named file never takes its own other names. The result is exactly that of comparing the records
// pairwise in that order, but records are bucketed by each criterion's key so the work is linear in the
// number of records.
//
// Runs on the duplicate worker; it is the only writer of the lists it is given.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "search/content_proof.h"
#include "search/file_records.h"
#include "search/search_monitor.h"

namespace orvalin {

// Proofs of the same bytes as each row's content key (folded, see
// content_proof.h), so two files match on contents only when both agree: the
// proof that the bytes are equal, which no algorithm's key gives alone.
// Parallel to the lists; empty when contents are not compared.
struct ContentVerification {
  std::vector<ContentProof> files;
  std::vector<ContentProof> named;
  ContentProofFold fold;  // what made them
};

// True when a key says the contents were digested ("$ ..."). Empty keys
// (contents not compared, or skipped by the quick mode) and "Error: " keys
// never match: unreadable files are not known to be equal.
bool IsComparableContentKey(std::string_view key);

// Sets InGroup, appends the groups to `duplicates` (all at the end of the
// phase, so the list is allocated once), releases `verification` once read, counts them in
// DuplicatesFound (reset first) and moves the second bar once per anchor
// candidate. A stop ends the phase at the next record; groups already
// appended stay.
void RunDuplicatePhase(const SearchCriteria& criteria, SearchFileList& files, SearchFileList& named,
                       ContentVerification& verification, DuplicateFileList& duplicates,
                       SearchMonitor& monitor);

// The same with the stop test given apart; it is asked before every record
// (and now and then inside a very large group).
void GroupDuplicates(const SearchCriteria& criteria, SearchFileList& files, SearchFileList& named,
                     ContentVerification& verification, DuplicateFileList& duplicates, SearchMonitor& monitor,
                     const std::function<bool()>& should_stop);

}  // namespace orvalin
