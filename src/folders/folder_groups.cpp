/*
 * Finds duplicate and contained folders from a finished search in a fixed sequence: file rows are
 * joined into classes of proven-equal contents, placed in a tree of folders under the topmost
 * ticked roots, and then each folder, deepest first, is listed on disk and given an interned
 * identity. Folders sharing an identity form copy groups. With the contained option, each
 * remaining folder is matched against the smallest other folder that holds copies of all its
 * files. All state lives in one FolderFinder per call, whose constructor must run ProveContents
 * before BuildTree because the tree's entries copy each file's class.
 */
#include "folders/folder_groups.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "folders/disk_entries.h"
#include "search/canonical_path.h"
#include "search/content_phase.h"
#include "search/duplicate_grouping.h"

namespace orvalin {
namespace {

// Index meaning no folder or no file; it is the parent of a top root and the not-found result.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// Content classes are nonnegative union-find roots; these two negatives mark files without one,
// and only kUnproven keeps a folder unproven.
constexpr std::int64_t kUnproven = -1;
constexpr std::int64_t kEmptyFile = -2;  // length zero: nothing to compare

// One file of a folder; `name` views either the search row's name or the folder's listed_names, so
// that storage must not move while the entry lives.
struct Entry {
  std::string_view name;
  std::int64_t contents = kUnproven;  // the class of equal files, or kEmptyFile
  std::int64_t size = 0;
  DateTime written = 0;
};

struct Folder {
  std::string path;
  std::size_t parent = kNone;
  std::vector<std::size_t> children;
  std::vector<Entry> files;
  // A deque, so appending a name leaves earlier names where the entries' views point.
  std::deque<std::string> listed_names;  // zero-length files only the listing saw
  // Filled by HoldsNothingElse as 'E', the length-prefixed name and the shape text for each such
  // folder, sorted by name, and appended to the default key.
  std::string empty_subfolders;          // folders the search never entered, as text
  int depth = 0;
  bool proven = false;
  FolderIdentity identity;
  // Interned identity, set only for proven folders; equal ids mean equal keys.
  std::int64_t id = -1;
  // Counts, bytes and newest time cover the whole subtree and are summed whether or not the folder
  // is proven.
  std::int64_t file_count = 0;
  std::int64_t bytes = 0;
  DateTime newest = 0;
  // Moved up into the parent once used, so only folders whose parent is not yet done still hold
  // these lists.
  std::vector<std::int64_t> contents_below;  // sorted, ignore-names only
};

// Union-find with path halving; Join makes the smaller index the root, so a class's value is its
// smallest file index: joining 5 and 2 gives root 2.
class UnionFind {
 public:
  explicit UnionFind(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
  std::size_t Find(std::size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void Join(std::size_t a, std::size_t b) {
    a = Find(a);
    b = Find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<std::size_t> parent_;
};

// Appends the raw bytes of `id` in host order; keys only need to compare equal within one run.
void PutId(std::string& out, std::int64_t id) {
  char bytes[sizeof id];
  std::memcpy(bytes, &id, sizeof id);
  out.append(bytes, sizeof id);
}

// The length prefix keeps parts from running together: "ab" then "c" and "a" then "bc" give
// different bytes.
void PutName(std::string& out, std::string_view name) {
  PutId(out, static_cast<std::int64_t>(name.size()));
  out += name;
}

// "/a/b" gives "/a", "/a" gives "/", "/" gives itself, and a path without a slash gives an empty
// view; FolderAt treats the last two as having no parent.
std::string_view ParentPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return slash == 0 ? std::string_view("/") : path.substr(0, slash);
}

// Avoids a doubled slash at the root: "/" and "x" give "/x".
std::string JoinName(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path != "/") path += '/';
  path += name;
  return path;
}

// A folder the search never entered counts only when it holds nothing but
// folders and empty files: `text` describes its shape, `empty_files` counts.
bool OnlyEmptyBelow(const std::string& folder, std::string& text, std::int64_t& empty_files, int depth) {
  // Depth cap: anything deeper counts as holding something, which keeps the recursion bounded.
  if (depth > 64) return false;
  std::error_code error;
  std::vector<DiskEntry> entries = ListDiskEntries(folder, error);
  if (error) return false;
  // Sorting by name makes two folders of equal shape give equal text whatever order the disk lists
  // them in.
  std::sort(entries.begin(), entries.end(),
            [](const DiskEntry& a, const DiskEntry& b) { return a.name < b.name; });
  text += '(';
  for (const DiskEntry& entry : entries) {
    const std::string path = JoinName(folder, entry.name);
    if (entry.kind == DiskEntryKind::kFile) {
      // A file with any byte, or whose size cannot be read (-1), fails the whole folder.
      if (RegularFileSize(path) != 0) return false;
      ++empty_files;
      text += 'F';
      PutName(text, entry.name);
    } else if (entry.kind == DiskEntryKind::kFolder) {
      text += 'D';
      PutName(text, entry.name);
      if (!OnlyEmptyBelow(path, text, empty_files, depth + 1)) return false;
    } else {
      // Links and special entries are never allowed below a folder the search did not enter.
      return false;
    }
  }
  text += ')';
  return true;
}

// The constructor builds the file classes and the tree; Run then lists and identifies the folders
// and builds the rows. ContainedGroups appends to members_, so Run is called once per finder.
class FolderFinder {
 public:
  FolderFinder(const SearchCriteria& criteria, const SearchFileList& files,
               const DuplicateFileList& duplicates, const FolderSearchOptions& options,
               const std::function<bool()>& should_stop)
      : criteria_(criteria), files_(files), options_(options), should_stop_(should_stop) {
    ProveContents(duplicates);
    BuildTree();
  }

  // Copy groups take the first numbers and containers continue the same counter. A stop during
  // IdentifyFolders gives no rows, while a stop inside ContainedGroups keeps what was found.
  FolderGroupList Run() {
    if (!IdentifyFolders()) return {};
    FolderGroupList rows;
    std::int32_t number = 0;
    const std::vector<std::vector<std::size_t>> copies = CopyGroups();
    for (const std::vector<std::size_t>& group : copies) {
      ++number;
      for (std::size_t f : group) rows.push_back(RowOf(f, number, FolderRelation::kCopy));
    }
    if (options_.contained) {
      for (const auto& [container, contained] : ContainedGroups()) {
        ++number;
        rows.push_back(RowOf(container, number, FolderRelation::kContainer));
        for (std::size_t f : contained) rows.push_back(RowOf(f, number, FolderRelation::kContained));
      }
    }
    return rows;
  }

 private:
  // An empty callback never stops.
  bool Stopped() const { return should_stop_ && should_stop_(); }

  // A file speaks for its bytes only when it is nonempty, has a comparable content key, and the
  // length DigestedLength gives for the criteria's content limit reaches its full size.
  bool WholeFileProven(const TSearchFilesData& file) const {
    return file.Size > 0 && IsComparableContentKey(file.ContentKey) &&
           DigestedLength(file.Size, criteria_.ContentLimit) >= file.Size;
  }

  // Files of one duplicate group hold equal bytes (the grouping proved them),
  // and so do the names of one physical file.
  void ProveContents(const DuplicateFileList& duplicates) {
    // The path views point into files_, which must outlive the finder.
    path_index_.reserve(files_.size());
    for (std::size_t i = 0; i < files_.size(); ++i) path_index_.emplace(files_[i].Data.FullPath.view(), i);
    UnionFind classes(files_.size());
    std::size_t anchor = kNone;
    for (const DuplicateFileRow& row : duplicates) {
      // A nonzero group number starts a new duplicate group, so the first proven file of each
      // group becomes the anchor that every later proven file of that group joins.
      if (row.Data.GroupNumber != 0) anchor = kNone;
      const auto found = path_index_.find(row.Data.FullPath.view());
      if (found == path_index_.end() || !WholeFileProven(files_[found->second].Data)) continue;
      const std::size_t file = found->second;
      if (anchor == kNone) {
        anchor = file;
      } else if (files_[anchor].Data.Size == files_[file].Data.Size) {
        // Equal sizes are required on top of the grouping; a row of another size stays in its own
        // class.
        classes.Join(anchor, file);
      }
    }
    // Names with the same device and inode are one physical file, so they join one class; rows
    // with inode 0 are skipped.
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> physical;
    for (std::size_t i = 0; i < files_.size(); ++i) {
      const TSearchFilesData& file = files_[i].Data;
      if (file.Inode == 0 || !WholeFileProven(file)) continue;
      const auto [it, fresh] = physical.emplace(std::make_pair(std::uint64_t{file.Device}, file.Inode), i);
      if (!fresh) classes.Join(it->second, i);
    }
    contents_.resize(files_.size());
    for (std::size_t i = 0; i < files_.size(); ++i) {
      // Unproven files get kUnproven, which later leaves their folder and every folder above it
      // unproven.
      contents_[i] = WholeFileProven(files_[i].Data) ? static_cast<std::int64_t>(classes.Find(i)) : kUnproven;
    }
  }

  // Returns the folder for `path`, creating it and any missing ancestors. The climb stops at a top
  // root, and a path that never reaches one gives kNone and creates nothing. With root "/r",
  // "/r/a/b" creates "/r/a" and then "/r/a/b", while "/x/y" climbs to "/" and gives kNone.
  std::size_t FolderAt(std::string_view path) {
    const auto found = folder_index_.find(std::string(path));
    if (found != folder_index_.end()) return found->second;
    Folder folder;
    folder.path = std::string(path);
    std::size_t parent = kNone;
    if (!top_roots_.contains(folder.path)) {
      const std::string_view above = ParentPath(path);
      if (above.empty() || above == path) return kNone;
      parent = FolderAt(above);
      if (parent == kNone) return kNone;
    }
    const std::size_t index = folders_.size();
    folder.parent = parent;
    folder.depth = parent == kNone ? 0 : folders_[parent].depth + 1;
    folders_.push_back(std::move(folder));
    folder_index_.emplace(folders_[index].path, index);
    if (parent != kNone) folders_[parent].children.push_back(index);
    return index;
  }

  void BuildTree() {
    std::vector<std::string> roots;
    for (const IncludedFolder& included : criteria_.IncludedFolders) {
      // Ticked roots are put in canonical form before being compared.
      if (included.Ticked && !included.Path.empty()) roots.push_back(CanonicalFolder(included.Path));
    }
    for (const std::string& root : roots) {
      bool inside_another = false;
      for (const std::string& other : roots) inside_another |= other != root && LiesInFolder(root, other);
      // A root inside another ticked root is no top root, so its folders hang in the outer root's
      // tree.
      if (!inside_another) top_roots_.insert(root);
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
      const TSearchFilesData& file = files_[i].Data;
      const std::size_t folder = FolderAt(ParentPath(file.FullPath.view()));
      // Files outside every top root stay out of the tree.
      if (folder == kNone) continue;
      folders_[folder].files.push_back({file.FileName(), contents_[i], file.Size, file.WriteTime});
    }
  }

  // Lists the folder: every entry must be a proven file, a folder of the tree
  // or a folder holding nothing with bytes; empty files join the entries.
  bool HoldsNothingElse(Folder& folder) {
    std::error_code error;
    // The listing also records the folder's device and inode, which are used to spot one folder
    // reached by two paths.
    const std::vector<DiskEntry> entries = ListDiskEntries(folder.path, error, &folder.identity);
    if (error) return false;
    std::unordered_set<std::string_view> rows;
    for (const Entry& entry : folder.files) rows.insert(entry.name);
    std::unordered_set<std::string_view> subfolders;
    for (std::size_t child : folder.children) subfolders.insert(LastPathComponent(folders_[child].path));
    std::vector<std::pair<std::string, std::string>> empty_subfolders;
    for (const DiskEntry& entry : entries) {
      const std::string path = JoinName(folder.path, entry.name);
      if (entry.kind == DiskEntryKind::kFolder) {
        // Subfolders in the tree were proven on their own; any other folder must hold only folders
        // and empty files.
        if (subfolders.contains(entry.name)) continue;
        std::string shape;
        std::int64_t empty_files = 0;
        if (!OnlyEmptyBelow(path, shape, empty_files, 0)) return false;
        empty_subfolders.emplace_back(entry.name, std::move(shape));
        // These empty files are counted here, before IdentifyFolders adds one per entry; only the
        // ignore-names multiset gets them as entries, while the default key carries them in the
        // shape text.
        folder.file_count += empty_files;
        if (options_.ignore_names)
          folder.contents_below.insert(folder.contents_below.end(), empty_files, kEmptyFile);
      } else if (entry.kind == DiskEntryKind::kFile) {
        // Files the search saw are already entries; an unseen file is allowed only with zero
        // length.
        if (rows.contains(entry.name)) continue;
        if (RegularFileSize(path) != 0) return false;
        // The name goes into listed_names first, so the entry's view points at storage that stays
        // put.
        folder.listed_names.push_back(entry.name);
        folder.files.push_back({folder.listed_names.back(), kEmptyFile, 0, 0});
      } else {
        // A link, device, pipe or socket leaves the folder unproven.
        return false;
      }
    }
    // Sorted by name so the text does not depend on listing order.
    std::sort(empty_subfolders.begin(), empty_subfolders.end());
    for (const auto& [name, shape] : empty_subfolders) {
      folder.empty_subfolders += 'E';
      PutName(folder.empty_subfolders, name);
      folder.empty_subfolders += shape;
    }
    return true;
  }

  // Each new key gets the next id from 0; a repeated key gets its earlier id, so folders with
  // equal keys share an id.
  std::int64_t Intern(std::string key) {
    const auto [it, fresh] = ids_.emplace(std::move(key), static_cast<std::int64_t>(ids_.size()));
    return it->second;
  }

  // Deepest first, so every child is proven and identified before its parent; the stable sort
  // keeps creation order within one depth.
  bool IdentifyFolders() {
    std::vector<std::size_t> order(folders_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return folders_[a].depth > folders_[b].depth; });
    for (std::size_t index : order) {
      // A stop here makes Run return no rows.
      if (Stopped()) return false;
      Folder& folder = folders_[index];
      bool proven = true;
      // An unproven child or file spoils the folder without listing it on disk.
      for (std::size_t child : folder.children) proven &= folders_[child].proven;
      for (const Entry& entry : folder.files) proven &= entry.contents != kUnproven;
      // Listing a folder that cannot be proven anyway is wasted work.
      if (proven) proven = HoldsNothingElse(folder);
      folder.proven = proven;
      for (const Entry& entry : folder.files) {
        folder.file_count += 1;
        folder.bytes += entry.size;
        folder.newest = std::max(folder.newest, entry.written);
      }
      for (std::size_t child : folder.children) {
        folder.file_count += folders_[child].file_count;
        folder.bytes += folders_[child].bytes;
        folder.newest = std::max(folder.newest, folders_[child].newest);
      }
      if (!proven) {
        // A folder that is not proven leaves its parent unproven too, so the lists below it are
        // dropped.
        folder.contents_below.clear();
        for (std::size_t child : folder.children) folders_[child].contents_below = {};
        continue;
      }
      std::string key;
      if (options_.ignore_names) {
        // With ignore_names the key is only the sorted classes of all files below, so classes {7,
        // 3, 7} give the bytes of 3, 7, 7; names and layout play no part.
        for (const Entry& entry : folder.files) folder.contents_below.push_back(entry.contents);
        for (std::size_t child : folder.children) {
          std::vector<std::int64_t>& below = folders_[child].contents_below;
          folder.contents_below.insert(folder.contents_below.end(), below.begin(), below.end());
          below = {};
        }
        std::sort(folder.contents_below.begin(), folder.contents_below.end());
        for (std::int64_t contents : folder.contents_below) PutId(key, contents);
      } else {
        // By default each file gives F, its name and class, and each subfolder gives D, its name
        // and interned id; sorting the parts makes the key independent of listing order, and the
        // shape of the never-entered empty folders is appended.
        std::vector<std::string> parts;
        for (const Entry& entry : folder.files) {
          std::string part = "F";
          PutName(part, entry.name);
          PutId(part, entry.contents);
          parts.push_back(std::move(part));
        }
        for (std::size_t child : folder.children) {
          std::string part = "D";
          PutName(part, LastPathComponent(folders_[child].path));
          PutId(part, folders_[child].id);
          parts.push_back(std::move(part));
        }
        std::sort(parts.begin(), parts.end());
        for (const std::string& part : parts) key += part;
        key += folder.empty_subfolders;
      }
      folder.id = Intern(std::move(key));
    }
    return true;
  }

  std::size_t NearestAncestorIn(std::size_t folder, const std::unordered_set<std::size_t>& set) const {
    for (std::size_t up = folders_[folder].parent; up != kNone; up = folders_[up].parent) {
      if (set.contains(up)) return up;
    }
    return kNone;
  }

  bool HasAncestorIn(std::size_t folder, const std::unordered_set<std::size_t>& set) const {
    for (std::size_t up = folders_[folder].parent; up != kNone; up = folders_[up].parent) {
      if (set.contains(up)) return true;
    }
    return false;
  }

  // True when either folder is the other or lies below it.
  bool Related(std::size_t a, std::size_t b) const {
    return LiesInFolder(folders_[a].path, folders_[b].path) ||
           LiesInFolder(folders_[b].path, folders_[a].path);
  }

  std::vector<std::vector<std::size_t>> CopyGroups() {
    std::unordered_map<std::int64_t, std::vector<std::size_t>> by_id;
    for (std::size_t i = 0; i < folders_.size(); ++i) {
      // Only proven folders with at least one byte can join a group; folders holding only empty
      // files never do.
      if (folders_[i].proven && folders_[i].bytes > 0) by_id[folders_[i].id].push_back(i);
    }
    std::vector<std::vector<std::size_t>> groups;
    for (auto& [id, members] : by_id) {
      if (members.size() < 2) continue;
      std::sort(members.begin(), members.end(),
                [&](std::size_t a, std::size_t b) { return folders_[a].path < folders_[b].path; });
      std::vector<std::size_t> kept;
      // Members are taken in path order, and a later one is dropped when it is the same physical
      // folder as a kept one or nested with it, so the lower path wins.
      for (std::size_t m : members) {
        bool redundant = false;
        for (std::size_t k : kept) {
          // One physical folder under two paths, or a folder and the only folder in it.
          redundant |= folders_[k].identity == folders_[m].identity || Related(k, m);
        }
        if (!redundant) kept.push_back(m);
      }
      if (kept.size() >= 2) groups.push_back(std::move(kept));
    }
    // grouped_ is filled before repeating groups are erased, so folders of erased groups still
    // count as grouped in ContainedGroups.
    for (const auto& group : groups) grouped_.insert(group.begin(), group.end());
    // A group only repeats a group above it when each of its folders lies in
    // another folder of that one; two of them in one copy are news.
    std::erase_if(groups, [&](const std::vector<std::size_t>& group) {
      // Groups {/a, /b} and {/a/x, /b/x}: /a/x and /b/x have the distinct nearest grouped folders
      // /a and /b, so the second group goes; {/a/x, /a/y} meets /a twice and stays.
      std::unordered_set<std::size_t> above;
      for (std::size_t f : group) {
        const std::size_t holder = NearestAncestorIn(f, grouped_);
        if (holder == kNone || !above.insert(holder).second) return false;
      }
      return true;
    });
    // by_id has no order, so groups are sorted by their first member, which is their lowest path.
    std::sort(groups.begin(), groups.end(), [&](const auto& a, const auto& b) {
      return folders_[a.front()].path < folders_[b.front()].path;
    });
    return groups;
  }

  // Every proven file below `folder`, with its path relative to it.
  void FilesBelow(std::size_t folder, const std::string& prefix,
                  std::vector<std::pair<std::string, const Entry*>>& out) const {
    // The pointers refer to entries inside folders_, which no longer changes at this stage.
    for (const Entry& entry : folders_[folder].files)
      out.emplace_back(prefix + std::string(entry.name), &entry);
    for (std::size_t child : folders_[folder].children) {
      FilesBelow(child, prefix + std::string(LastPathComponent(folders_[child].path)) + "/", out);
    }
  }

  bool HoldsCopies(std::size_t container,
                   const std::vector<std::pair<std::string, const Entry*>>& files) const {
    const std::string& base = folders_[container].path;
    for (const auto& [relative, entry] : files) {
      if (options_.ignore_names) {
        if (entry->contents == kEmptyFile) continue;  // no bytes: the removal looks for an empty file
        // With ignore_names a file counts as copied when any file of its class lies anywhere below
        // the container; a class's files are found through members_.
        const auto& members = members_.at(entry->contents);
        if (std::none_of(members.begin(), members.end(),
                         [&](std::size_t m) { return LiesInFolder(files_[m].Data.FullPath.str(), base); }))
          return false;
      } else {
        // By default the copy must sit at the same relative path with the same class; an empty
        // file need only exist there with zero length.
        const std::string path = JoinName(base, relative);
        if (entry->contents == kEmptyFile) {
          if (RegularFileSize(path) != 0) return false;
          continue;
        }
        const auto found = path_index_.find(path);
        if (found == path_index_.end() || contents_[found->second] != entry->contents) return false;
      }
    }
    return true;
  }

  // The smallest folder holding copies of every file of `folder`.
  std::size_t ContainerOf(std::size_t folder) {
    // Candidates come from the class with the fewest members, since any container must hold one of
    // them.
    std::vector<std::pair<std::string, const Entry*>> files;
    FilesBelow(folder, "", files);
    const Entry* rarest = nullptr;
    std::string rarest_path;
    for (const auto& [relative, entry] : files) {
      // Negative classes, the empty files, give no candidates.
      if (entry->contents < 0) continue;
      if (!rarest || members_[entry->contents].size() < members_[rarest->contents].size()) {
        rarest = entry;
        rarest_path = relative;
      }
    }
    // With no file that has bytes there is nothing to match, so no container.
    if (!rarest) return kNone;
    std::size_t best = kNone;
    std::unordered_set<std::size_t> tried;
    const auto consider = [&](std::size_t candidate) {
      // Skips candidates already tried and any that are nested with the folder.
      if (candidate == kNone || !tried.insert(candidate).second || Related(candidate, folder)) return;
      FolderIdentity identity;
      // A candidate must still be a real folder on disk and must not be the folder itself under
      // another path.
      if (!RealFolderIdentity(folders_[candidate].path, identity) || identity == folders_[folder].identity)
        return;
      if (!HoldsCopies(candidate, files)) return;
      // The container with the fewest files wins, and a tie goes to the lower path.
      if (best == kNone || folders_[candidate].file_count < folders_[best].file_count ||
          (folders_[candidate].file_count == folders_[best].file_count &&
           folders_[candidate].path < folders_[best].path))
        best = candidate;
    };
    for (std::size_t member : members_[rarest->contents]) {
      const std::string_view path = files_[member].Data.FullPath.view();
      // With ignore_names every folder above a member is a candidate.
      if (options_.ignore_names) {
        const auto found = folder_index_.find(std::string(ParentPath(path)));
        for (std::size_t up = found == folder_index_.end() ? kNone : found->second; up != kNone;
             up = folders_[up].parent)
          consider(up);
      } else if (path.size() > rarest_path.size() + 1 && path.ends_with(rarest_path) &&
                 path[path.size() - rarest_path.size() - 1] == '/') {
        // By default only the folder left after cutting the relative path off the member's path is
        // a candidate: member "/d/e/sub/f" with "sub/f" gives "/d/e", and the slash check stops
        // "/d/esub/f" from matching.
        const auto found =
            folder_index_.find(std::string(path.substr(0, path.size() - rarest_path.size() - 1)));
        if (found != folder_index_.end()) consider(found->second);
      }
    }
    return best;
  }

  // Each container with the topmost folders it holds copies of, by the container's path.
  std::vector<std::pair<std::size_t, std::vector<std::size_t>>> ContainedGroups() {
    // Fills members_ from the classes; this runs after CopyGroups, which filled grouped_.
    for (std::size_t i = 0; i < files_.size(); ++i) {
      if (contents_[i] >= 0) members_[contents_[i]].push_back(i);
    }
    std::map<std::size_t, std::size_t> container_of;
    std::unordered_set<std::size_t> contained;
    for (std::size_t i = 0; i < folders_.size(); ++i) {
      // A stop keeps the containers found so far.
      if (Stopped()) break;
      const Folder& folder = folders_[i];
      // Folders already shown in a copy group, or lying below one, are not offered again.
      if (!folder.proven || folder.bytes <= 0 || grouped_.contains(i) || HasAncestorIn(i, grouped_)) continue;
      const std::size_t container = ContainerOf(i);
      if (container == kNone) continue;
      container_of[i] = container;
      contained.insert(i);
    }
    std::map<std::string, std::pair<std::size_t, std::vector<std::size_t>>> by_container;
    for (const auto& [folder, container] : container_of) {
      // Only the topmost contained folders are listed; one below another contained folder is
      // covered by it.
      if (HasAncestorIn(folder, contained)) continue;
      // Keyed by the container's path, so the groups come out in path order.
      auto& group = by_container[folders_[container].path];
      group.first = container;
      group.second.push_back(folder);
    }
    std::vector<std::pair<std::size_t, std::vector<std::size_t>>> groups;
    for (auto& [path, group] : by_container) {
      std::sort(group.second.begin(), group.second.end(),
                [&](std::size_t a, std::size_t b) { return folders_[a].path < folders_[b].path; });
      groups.push_back(std::move(group));
    }
    return groups;
  }

  FolderGroupRow RowOf(std::size_t f, std::int32_t number, FolderRelation relation) const {
    FolderGroupRow row;
    row.GroupNumber = number;
    row.Relation = relation;
    row.IgnoreNames = options_.ignore_names;
    row.Path = folders_[f].path;
    // The totals are the subtree sums made by IdentifyFolders.
    row.Files = folders_[f].file_count;
    row.Bytes = folders_[f].bytes;
    row.Newest = folders_[f].newest;
    return row;
  }

  const SearchCriteria& criteria_;
  const SearchFileList& files_;
  FolderSearchOptions options_;
  std::function<bool()> should_stop_;
  // Views into files_ rows, keyed by full path.
  std::unordered_map<std::string_view, std::size_t> path_index_;
  std::vector<std::int64_t> contents_;
  // Class to file indices, filled by ContainedGroups.
  std::unordered_map<std::int64_t, std::vector<std::size_t>> members_;
  std::unordered_set<std::string> top_roots_;
  // A deque, so appending folders never relocates existing ones.
  std::deque<Folder> folders_;
  std::unordered_map<std::string, std::size_t> folder_index_;
  std::unordered_map<std::string, std::int64_t> ids_;
  std::unordered_set<std::size_t> grouped_;
};

}  // namespace

// Returns the reason as text; an empty string means the groups came from contents alone or with
// every criterion required, and so prove equal bytes.
std::string FolderProofProblem(const SearchCriteria& criteria) {
  if (criteria.SearchOnlyForFiles) return "a search for named files does not list whole folders";
  if (!criteria.MatchByContents) return "duplicate folders need a search by contents";
  const bool others =
      criteria.MatchByName || criteria.MatchBySize ||
      std::any_of(criteria.TagChoices.begin(), criteria.TagChoices.end(), [](bool b) { return b; });
  if (others && !criteria.MatchAllCriteria)
    return "duplicate folders need groups proven by contents: search by contents alone, or with every "
           "criterion "
           "required";
  return "";
}

FolderGroupList FindDuplicateFolders(const SearchCriteria& criteria, const SearchFileList& files,
                                     const DuplicateFileList& duplicates, const FolderSearchOptions& options,
                                     const std::function<bool()>& should_stop) {
  // Criteria that cannot prove contents give no groups at all.
  if (!FolderProofProblem(criteria).empty()) return {};
  FolderFinder finder(criteria, files, duplicates, options, should_stop);
  return finder.Run();
}

}  // namespace orvalin
