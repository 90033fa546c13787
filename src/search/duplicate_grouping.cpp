#include "search/duplicate_grouping.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

#include "tags/media_tags.h"

namespace orvalin {
namespace {

constexpr std::uint32_t kNoClass = UINT32_MAX;

struct ContentClassKey {
  std::string_view text;
  const ContentProof* digest;  // null when keys carry no verification
  bool operator==(const ContentClassKey& other) const {
    if (text != other.text || (digest == nullptr) != (other.digest == nullptr)) return false;
    return digest == nullptr || *digest == *other.digest;
  }
};

struct ContentClassKeyHash {
  std::size_t operator()(const ContentClassKey& key) const {
    std::size_t h = std::hash<std::string_view>()(key.text);
    if (key.digest) {
      std::uint64_t head;
      std::memcpy(&head, key.digest->bytes.data(), sizeof head);
      h ^= head + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    }
    return h;
  }
};

// The records of one criterion split into classes of equal keys, with each
// class's members in list order (a compressed bucket list).
struct Buckets {
  std::vector<std::uint32_t> class_of;  // per file, kNoClass when it has no key
  std::vector<std::uint32_t> start;     // per class, into members; one extra at the end
  std::vector<std::uint32_t> length;    // per class, live members (named mode shrinks it)
  std::vector<std::uint32_t> members;
  std::vector<std::uint32_t> named_class;  // per named file: the class its key falls in
};

// Spreads hashes that are near-identity (std::hash of integers) over the table.
inline std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Numbers the distinct keys of `files` in order of first appearance. An open
// addressing table of record indices: no node per key, and keys are read back
// from the records, as are classes (from `class_of`, which the caller fills
// with each answer), so a slot costs 8 bytes, at two slots for three records.
template <class Key, class Hash, class KeyOf>
class ClassTable {
 public:
  ClassTable(const SearchFileList& files, KeyOf& key_of, const std::vector<std::uint32_t>& class_of)
      : files_(files), key_of_(key_of), class_of_(class_of) {
    slots_.assign(std::max<std::size_t>(16, files.size() + files.size() / 2), Slot{});
  }

  // The class of `key` (seen in `files` at `index`), adding it when new.
  std::uint32_t Insert(const Key& key, std::uint32_t index) {
    const std::uint64_t hash = Mix(Hash()(key));
    for (std::size_t s = Home(hash);; s = Next(s)) {
      Slot& slot = slots_[s];
      if (slot.record == kNoClass) {
        slot = {index, static_cast<std::uint32_t>(hash)};
        return count_++;
      }
      if (slot.hash_low == static_cast<std::uint32_t>(hash) && *key_of_(files_, slot.record) == key) {
        return class_of_[slot.record];
      }
    }
  }

  std::uint32_t Find(const Key& key) const {
    const std::uint64_t hash = Mix(Hash()(key));
    for (std::size_t s = Home(hash);; s = Next(s)) {
      const Slot& slot = slots_[s];
      if (slot.record == kNoClass) return kNoClass;
      if (slot.hash_low == static_cast<std::uint32_t>(hash) && *key_of_(files_, slot.record) == key) {
        return class_of_[slot.record];
      }
    }
  }

  std::uint32_t size() const { return count_; }

 private:
  struct Slot {
    std::uint32_t record = kNoClass;  // the first record of its class
    std::uint32_t hash_low = 0;
  };
  // The high bits of the hash pick the slot, the low ones are kept to check.
  std::size_t Home(std::uint64_t hash) const {
    return static_cast<std::size_t>((static_cast<unsigned __int128>(hash) * slots_.size()) >> 64);
  }
  std::size_t Next(std::size_t s) const { return s + 1 == slots_.size() ? 0 : s + 1; }

  const SearchFileList& files_;
  KeyOf& key_of_;
  const std::vector<std::uint32_t>& class_of_;
  std::vector<Slot> slots_;
  std::uint32_t count_ = 0;
};

// Assigns classes to `files` with `key_of`, and looks up each named file's key.
template <class Key, class Hash, class KeyOf>
Buckets BuildBuckets(const SearchFileList& files, const SearchFileList& named, bool named_mode,
                     KeyOf key_of) {
  Buckets b;
  b.class_of.assign(files.size(), kNoClass);
  std::uint32_t class_count = 0;
  {
    ClassTable<Key, Hash, KeyOf> classes(files, key_of, b.class_of);
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (std::optional<Key> key = key_of(files, i))
        b.class_of[i] = classes.Insert(*key, static_cast<std::uint32_t>(i));
    }
    class_count = classes.size();
    if (named_mode) {
      b.named_class.assign(named.size(), kNoClass);
      for (std::size_t n = 0; n < named.size(); ++n) {
        if (!named[n].Marked) continue;
        if (std::optional<Key> key = key_of(named, n)) b.named_class[n] = classes.Find(*key);
      }
    }
  }

  b.start.assign(class_count + 1, 0);
  for (std::uint32_t c : b.class_of) {
    if (c != kNoClass) ++b.start[c + 1];
  }
  for (std::size_t c = 0; c < class_count; ++c) b.start[c + 1] += b.start[c];
  b.length.assign(class_count, 0);
  b.members.resize(b.start[class_count]);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::uint32_t c = b.class_of[i];
    if (c != kNoClass) b.members[b.start[c] + b.length[c]++] = static_cast<std::uint32_t>(i);
  }
  return b;
}

// One bucket list per chosen criterion.
std::vector<Buckets> BuildAllBuckets(const SearchCriteria& criteria, const SearchFileList& files,
                                     const SearchFileList& named, const ContentVerification& verification) {
  const bool named_mode = criteria.SearchOnlyForFiles;
  std::vector<Buckets> all;
  if (criteria.MatchByName) {
    // Names are cut from the paths once; the table compares them often.
    std::vector<std::string_view> names(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) names[i] = files[i].Data.FileName();
    all.push_back(BuildBuckets<std::string_view, std::hash<std::string_view>>(
        files, named, named_mode,
        [&](const SearchFileList& list, std::size_t i) -> std::optional<std::string_view> {
          return &list == &files ? names[i] : list[i].Data.FileName();
        }));
  }
  if (criteria.MatchBySize) {
    all.push_back(BuildBuckets<std::int64_t, std::hash<std::int64_t>>(
        files, named, named_mode,
        [](const SearchFileList& list, std::size_t i) -> std::optional<std::int64_t> {
          return list[i].Data.Size;
        }));
  }
  if (criteria.MatchByContents) {
    all.push_back(BuildBuckets<ContentClassKey, ContentClassKeyHash>(
        files, named, named_mode,
        [&](const SearchFileList& list, std::size_t i) -> std::optional<ContentClassKey> {
          const std::string_view key = list[i].Data.ContentKey;
          if (!IsComparableContentKey(key)) return std::nullopt;
          const std::vector<ContentProof>& digests =
              &list == &files ? verification.files : verification.named;
          return ContentClassKey{key, i < digests.size() ? &digests[i] : nullptr};
        }));
  }
  for (std::size_t tag = 0; tag < kTagCount; ++tag) {
    if (!criteria.TagChoices[tag]) continue;
    all.push_back(BuildBuckets<std::string_view, std::hash<std::string_view>>(
        files, named, named_mode,
        [tag](const SearchFileList& list, std::size_t i) -> std::optional<std::string_view> {
          const auto& tags = list[i].Data.MediaTags;
          if (!tags || (*tags)[tag].empty()) return std::nullopt;
          return std::string_view((*tags)[tag]);
        }));
  }
  return all;
}

// The classes of records equal under both `a` and `b`: the pair of classes
// becomes one key, and a record without a class in either has none.
Buckets IntersectBuckets(const Buckets& a, const Buckets& b, const SearchFileList& files,
                         const SearchFileList& named, bool named_mode) {
  auto pair_of = [](std::uint32_t x, std::uint32_t y) -> std::optional<std::uint64_t> {
    if (x == kNoClass || y == kNoClass) return std::nullopt;
    return (std::uint64_t{x} << 32) | y;
  };
  return BuildBuckets<std::uint64_t, std::hash<std::uint64_t>>(
      files, named, named_mode,
      [&](const SearchFileList& list, std::size_t i) -> std::optional<std::uint64_t> {
        if (&list == &files) return pair_of(a.class_of[i], b.class_of[i]);
        return pair_of(a.named_class[i], b.named_class[i]);
      });
}

// Every chosen criterion must hold: one bucket list of the classes equal under all of them.
std::vector<Buckets> IntersectAll(std::vector<Buckets> all, const SearchFileList& files,
                                  const SearchFileList& named, bool named_mode) {
  if (all.size() < 2) return all;
  Buckets combined = std::move(all[0]);
  for (std::size_t c = 1; c < all.size(); ++c) {
    combined = IntersectBuckets(combined, all[c], files, named, named_mode);
    all[c] = {};
  }
  all.clear();
  all.push_back(std::move(combined));
  return all;
}

// The rows of the groups as they are found, kept as record indices so the
// duplicates list can be filled in one go at its final size (growing it row by
// row would briefly hold two copies of it).
class GroupRows {
 public:
  // Records one group: the anchor, then its members (in list order). Polls
  // for a stop between members so a huge group cannot hold a stop up; a group
  // cut short keeps the members taken so far.
  void Add(TSearchFilesData& anchor, std::uint32_t anchor_index, bool anchor_is_named,
           const std::vector<std::uint32_t>& members, SearchFileList& files, SearchMonitor& monitor,
           const std::function<bool()>& should_stop) {
    monitor.Counters.DuplicatesFound.fetch_add(1);
    rows_.push_back(anchor_index | kStartsGroup | (anchor_is_named ? kNamed : 0));
    anchor.InGroup = true;
    for (std::size_t m = 0; m < members.size(); ++m) {
      if (m > 0 && m % 1024 == 0 && should_stop()) return;
      rows_.push_back(members[m]);
      files[members[m]].Data.InGroup = true;
    }
  }

  void AppendTo(DuplicateFileList& duplicates, const SearchFileList& files,
                const SearchFileList& named) const {
    duplicates.reserve(duplicates.size() + rows_.size());
    std::int32_t groups = 0;  // numbered from 1 in the order found, as counted
    for (const std::uint32_t row : rows_) {
      const std::uint32_t index = row & kIndex;
      const TSearchFilesData& record = (row & kNamed) ? named[index].Data : files[index].Data;
      const std::int32_t group_number = (row & kStartsGroup) ? ++groups : 0;
      duplicates.push_back({MakeDuplicateRow(record, group_number), group_number == 0});
    }
  }

 private:
  // A row is its record's index and two bits: 4 bytes each while a million may be found.
  static constexpr std::uint32_t kNamed = 1u << 31;
  static constexpr std::uint32_t kStartsGroup = 1u << 30;
  static constexpr std::uint32_t kIndex = kStartsGroup - 1;
  std::vector<std::uint32_t> rows_;
};

// True when the anchor and its members hold at least two physical files: hard
// links and bind-mount views of one file are never copies of each other.
bool HoldsTwoPhysicalFiles(const TSearchFilesData& anchor, const std::vector<std::uint32_t>& members,
                           const SearchFileList& files) {
  for (std::uint32_t m : members) {
    if (!SamePhysicalFile(anchor, files[m].Data)) return true;
  }
  return false;
}

}  // namespace

bool IsComparableContentKey(std::string_view key) { return key.starts_with("$ "); }

void RunDuplicatePhase(const SearchCriteria& criteria, SearchFileList& files, SearchFileList& named,
                       ContentVerification& verification, DuplicateFileList& duplicates,
                       SearchMonitor& monitor) {
  GroupDuplicates(criteria, files, named, verification, duplicates, monitor,
                  [&monitor] { return monitor.Control.ShouldStop(); });
}

void GroupDuplicates(const SearchCriteria& criteria, SearchFileList& files, SearchFileList& named,
                     ContentVerification& verification, DuplicateFileList& duplicates, SearchMonitor& monitor,
                     const std::function<bool()>& should_stop) {
  monitor.Counters.DuplicatesFound.store(0);
  // The rows are made on every way out, after the buckets below are freed.
  GroupRows groups;
  struct Emit {
    GroupRows& groups;
    DuplicateFileList& duplicates;
    const SearchFileList& files;
    const SearchFileList& named;
    ~Emit() { groups.AppendTo(duplicates, files, named); }
  } emit{groups, duplicates, files, named};
  std::vector<Buckets> buckets = BuildAllBuckets(criteria, files, named, verification);
  if (criteria.MatchAllCriteria)
    buckets = IntersectAll(std::move(buckets), files, named, criteria.SearchOnlyForFiles);
  // The proofs live only in the classes from here on.
  verification.files = std::vector<ContentProof>();  // `= {}` would keep the capacity
  verification.named = std::vector<ContentProof>();
  std::vector<std::uint32_t> members;

  if (!criteria.SearchOnlyForFiles) {
    // Once a class has given its members to an anchor, every later record of
    // it is grouped, so each class is walked at most once.
    std::vector<std::vector<bool>> used(buckets.size());
    for (std::size_t c = 0; c < buckets.size(); ++c) used[c].assign(buckets[c].length.size(), false);
    for (std::size_t a = 0; a < files.size(); ++a) {
      if (should_stop()) return;
      if (!files[a].Data.InGroup) {
        members.clear();
        for (std::size_t c = 0; c < buckets.size(); ++c) {
          const Buckets& b = buckets[c];
          const std::uint32_t cls = b.class_of[a];
          if (cls == kNoClass || used[c][cls]) continue;
          used[c][cls] = true;
          for (std::uint32_t k = b.start[cls]; k < b.start[cls] + b.length[cls]; ++k) {
            const std::uint32_t m = b.members[k];
            if (m > a && !files[m].Data.InGroup) members.push_back(m);
          }
        }
        if (!members.empty() && HoldsTwoPhysicalFiles(files[a].Data, members, files)) {
          std::sort(members.begin(), members.end());
          members.erase(std::unique(members.begin(), members.end()), members.end());
          groups.Add(files[a].Data, static_cast<std::uint32_t>(a), false, members, files, monitor,
                     should_stop);
        }
      }
      monitor.DuplicateBar.Position.fetch_add(1, std::memory_order_relaxed);
    }
    return;
  }

  for (std::size_t n = 0; n < named.size(); ++n) {
    if (!named[n].Marked) continue;
    if (should_stop()) return;
    TSearchFilesData& anchor = named[n].Data;
    members.clear();
    // The named file's own rows: a named file that an earlier named file's
    // group took is not a group of its own (each file in one group only).
    std::vector<std::uint32_t> own_rows;
    bool already_grouped = false;
    for (const Buckets& b : buckets) {
      const std::uint32_t cls = b.named_class[n];
      if (cls == kNoClass) continue;
      for (std::uint32_t k = b.start[cls]; k < b.start[cls] + b.length[cls]; ++k) {
        const std::uint32_t m = b.members[k];
        // The named file itself, under any of its names, is no copy of itself.
        if (files[m].Data.FullPath == anchor.FullPath || SamePhysicalFile(files[m].Data, anchor)) {
          if (files[m].Data.InGroup) already_grouped = true;
          own_rows.push_back(m);
        } else if (!files[m].Data.InGroup) {
          members.push_back(m);
        }
      }
    }
    if (already_grouped) {
      monitor.DuplicateBar.Position.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    if (!members.empty()) {
      for (std::uint32_t m : own_rows) files[m].Data.InGroup = true;
      std::sort(members.begin(), members.end());
      members.erase(std::unique(members.begin(), members.end()), members.end());
      groups.Add(anchor, static_cast<std::uint32_t>(n), true, members, files, monitor, should_stop);
      // Drop the now grouped members so later named files do not walk them again.
      for (Buckets& b : buckets) {
        const std::uint32_t cls = b.named_class[n];
        if (cls == kNoClass) continue;
        std::uint32_t kept = 0;
        for (std::uint32_t k = b.start[cls]; k < b.start[cls] + b.length[cls]; ++k) {
          const std::uint32_t m = b.members[k];
          if (!files[m].Data.InGroup) b.members[b.start[cls] + kept++] = m;
        }
        b.length[cls] = kept;
      }
    }
    monitor.DuplicateBar.Position.fetch_add(1, std::memory_order_relaxed);
  }
}

}  // namespace orvalin
