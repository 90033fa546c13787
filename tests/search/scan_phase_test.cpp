/*
 * Checks the scan phase: RunScanPhase fills a SearchFileList from the ticked included folders, and
 * the TFileSearch walker beneath it can be driven directly. It checks breadth-first order and
 * 1-based row numbers, the monitor's counters, log and problem list, and folder exclusion with its
 * system-folder rules. It also covers the size, date, attribute and mask filters, special files
 * and links, bind-mount duplicates, failing folders and stopping. The fixture keeps one
 * SearchMonitor for the whole test, so its counters, log, problems and stop request carry over
 * from one Scan call to the next unless they are reset.
 */
#include "search/scan_phase.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "search/file_search.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

// Compiles mask texts for tests that drive the walker directly; any compile error fails the test
// at once.
std::vector<FileMask> Masks(const std::vector<std::string>& texts) {
  std::vector<std::string> errors;
  std::vector<FileMask> masks = CompileFileMasks(texts, errors);
  EXPECT_TRUE(errors.empty());
  return masks;
}

class ScanPhaseTest : public ::testing::Test {
 protected:
  // Only the listed folders are set, each ticked. Every other criterion keeps its default, and the
  // tests below show that the default skips empty files and names without a dot.
  SearchCriteria CriteriaFor(std::initializer_list<std::string> folders) {
    SearchCriteria criteria;
    for (const std::string& folder : folders) criteria.IncludedFolders.push_back({folder, true});
    return criteria;
  }
  // Each call fills a fresh list, but it reports into the shared `monitor_`.
  SearchFileList Scan(const SearchCriteria& criteria) {
    SearchFileList files;
    RunScanPhase(criteria, files, monitor_);
    return files;
  }
  static std::vector<std::string> Names(const SearchFileList& files) {
    std::vector<std::string> names;
    for (const SearchFileRow& row : files) names.emplace_back(row.Data.FileName());
    return names;
  }
  static std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  testing::TempDir dir_;
  SearchMonitor monitor_;
};

// Five files at three depths, written out of order so that only breadth-first walking gives the
// order checked below.
TEST_F(ScanPhaseTest, WalksBreadthFirstAndNumbersTheRows) {
  dir_.WriteFile("deep/er/d1.txt", "d");
  dir_.WriteFile("a1.txt", "a");
  dir_.WriteFile("b/b1.txt", "b");
  dir_.WriteFile("a2.txt", "aa");
  dir_.WriteFile("c/c1.txt", "c");
  const SearchFileList files = Scan(CriteriaFor({dir_.path().string()}));

  ASSERT_EQ(files.size(), 5u);
  // Files of a folder come before any file of its subfolders.
  EXPECT_EQ(Sorted({Names(files)[0], Names(files)[1]}), (std::vector<std::string>{"a1.txt", "a2.txt"}));
  EXPECT_EQ(Sorted({Names(files)[2], Names(files)[3]}), (std::vector<std::string>{"b1.txt", "c1.txt"}));
  EXPECT_EQ(Names(files)[4], "d1.txt");
  for (std::size_t i = 0; i < files.size(); ++i) {
    const TSearchFilesData& record = files[i].Data;
    // Rows are numbered 1, 2, 3, ... in walk order. At scan time every row has -1 in Reserved1, no
    // mark and no content key yet.
    EXPECT_EQ(record.Number, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(record.Reserved1, -1);
    EXPECT_FALSE(files[i].Marked);
    EXPECT_TRUE(record.ContentKey.empty());
    // Joining the root and the names never doubles the separator.
    EXPECT_EQ(record.FullPath.view().find("//"), std::string::npos) << record.FullPath;
  }
  EXPECT_EQ(files[0].Data.FullPath.view().substr(0, dir_.path().string().size() + 1),
            dir_.path().string() + "/");
  const SearchCountersSnapshot counters = monitor_.Counters.Snapshot();
  EXPECT_EQ(counters.FoldersScanned, 5);  // root, b, c, deep, deep/er
  EXPECT_EQ(counters.FilesScanned, 5);
  EXPECT_EQ(counters.FilesSkipped, 0);
  // The content bar's range is set to the number of rows found, here 5, ready for the content
  // phase.
  EXPECT_EQ(monitor_.ContentBar.Maximum.load(), 5);

  // The log has one line per scanned folder, shaped as "{n}  path" with the folder's ordinal, so
  // the deepest folder comes last.
  const std::vector<std::string> log = monitor_.Log.Drain();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0], "{1}  " + dir_.path().string());  // the root exactly as given
  EXPECT_EQ(log[4], "{5}  " + dir_.path().string() + "/deep/er");
}

// A root given with a trailing slash still yields `root/x.txt`, not `root//x.txt`.
TEST_F(ScanPhaseTest, RootWithTrailingSlashGivesSinglePathSeparators) {
  dir_.WriteFile("x.txt", "x");
  const SearchFileList files = Scan(CriteriaFor({dir_.path().string() + "/"}));
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].Data.FullPath, dir_.Join("x.txt"));
}

// An excluded folder removes itself and everything below it. Matching is case-sensitive, and a
// folder whose name only begins with the excluded one (Database) stays in.
TEST_F(ScanPhaseTest, ExcludedFoldersByContainmentAndExactCase) {
  dir_.WriteFile("Data/a.txt", "1");
  dir_.WriteFile("Data/Old/b.txt", "1");
  dir_.WriteFile("Database/c.txt", "1");
  SearchCriteria criteria = CriteriaFor({dir_.path().string()});
  criteria.ExcludedFolders = {dir_.Join("Data")};
  EXPECT_EQ(Names(Scan(criteria)), std::vector<std::string>{"c.txt"});
  // Data is dropped before it is listed, so it is the only folder counted as skipped.
  EXPECT_EQ(monitor_.Counters.FoldersSkipped.load(), 1);  // Old is never reached

  // The monitor is shared between scans, so the counters are cleared before the next count is
  // checked.
  monitor_.Counters.Reset();
  criteria.ExcludedFolders = {dir_.Join("data")};
  // The lowercase spelling matches no folder, so all three files are found and nothing is skipped.
  EXPECT_EQ(Scan(criteria).size(), 3u);
  EXPECT_EQ(monitor_.Counters.FoldersSkipped.load(), 0);

  // With the trailing slash this entry would still exclude Data, but the explorer-tree source
  // ignores the list, so all three files come back. The counters are not reset here and are not
  // checked.
  criteria.ExcludedFolders = {dir_.Join("Data") + "/"};
  criteria.FolderSource = TFolderSource::fsExplorerTree;  // the explorer ignores the excluded list
  EXPECT_EQ(Scan(criteria).size(), 3u);
}

// A path lies in an excluded folder when it equals that folder or continues past it at a
// separator. The test also covers a trailing slash on the excluded entry, the case-sensitive
// match, an equal tail under another parent, and an empty entry, which excludes nothing.
TEST(ScanFolderRules, ContainmentAndRefusedSystemFolders) {
  EXPECT_TRUE(LiesInExcludedFolder("/d/Data", "/d/Data"));
  EXPECT_TRUE(LiesInExcludedFolder("/d/Data/Old", "/d/Data/"));
  EXPECT_FALSE(LiesInExcludedFolder("/d/Database", "/d/Data"));
  EXPECT_FALSE(LiesInExcludedFolder("/backup/d/Data", "/d/Data"));
  EXPECT_FALSE(LiesInExcludedFolder("/d/data", "/d/Data"));
  EXPECT_FALSE(LiesInExcludedFolder("/d", ""));

  // The start window's list: entries kept as written, in order; an empty
  // excluded entry drops nothing.
  EXPECT_EQ(FoldersLessExcluded({"/d/Data/", "/d/Database", "/d/Data/Old", "/e", "/d/data"}, {"/d/Data", ""}),
            (std::vector<std::string>{"/d/Database", "/e", "/d/data"}));
  // An empty exclusion list returns the folders unchanged.
  EXPECT_EQ(FoldersLessExcluded({"/a", "/b"}, {}), (std::vector<std::string>{"/a", "/b"}));

  // Refused folders include /proc, /sys and /dev with what lies under them, some places under
  // /run, and the trash folders shown, both on a mount and under a home folder.
  for (const char* refused :
       {"/proc", "/proc/1", "/sys/", "/dev", "/run/lock", "/run/user/0/bus", "/run/user/x/gvfs",
        "/run/mediax", "/mnt/usb/.Trash-1000", "/mnt/usb/.Trash-1000/files", "/home/u/.local/share/Trash",
        "/home/u/.local/share/Trash/files"}) {
    EXPECT_TRUE(IsRefusedSystemFolder(refused)) << refused;
  }
  // Names that only begin like a refused one (/process, Trash2) are allowed. So are refused names
  // in other places (/home/u/dev), the root itself, and the drive and share locations under /run.
  for (const char* allowed : {"/", "/process", "/home/u/dev", "/home/u/.Trash-x", "/home/u/.Trash-",
                              "/home/u/.local/share/Trash2", "/home/u/.local/share", "/run/media/me/USBSTICK",
                              "/run/user/1000/gvfs/smb-share:server=nas", "/run/mount", "/run/mount/x"}) {
    EXPECT_FALSE(IsRefusedSystemFolder(allowed)) << allowed;
  }
  // Entered only on the way to the drives and shares.
  for (const char* passage : {"/run", "/run/", "/run/user", "/run/user/1000"}) {
    EXPECT_FALSE(IsRefusedSystemFolder(passage)) << passage;
    EXPECT_TRUE(IsPassageFolder(passage)) << passage;
  }
  // /run/media is not a passage: the drives under it are scanned as ordinary folders.
  EXPECT_FALSE(IsPassageFolder("/run/media"));
}

// Two included folders, but sub is unticked and subfolders are off, so only the root's own file is
// found and one folder is scanned.
TEST_F(ScanPhaseTest, WithoutSubfoldersOnlyTheIncludedFolderIsExamined) {
  dir_.WriteFile("top.txt", "1");
  dir_.WriteFile("sub/inner.txt", "1");
  SearchCriteria criteria = CriteriaFor({dir_.path().string(), dir_.Join("sub")});
  criteria.ProcessSubfolders = false;
  criteria.IncludedFolders[1].Ticked = false;  // unticked entries are not scanned
  EXPECT_EQ(Names(Scan(criteria)), std::vector<std::string>{"top.txt"});
  EXPECT_EQ(monitor_.Counters.FoldersScanned.load(), 1);
}

// With the defaults, the empty file and the name without a dot are skipped, while the hidden and
// read-only files are kept. Flipping the three flags and matching every name with `*` reverses
// this, and the skipped count is 2 both times.
TEST_F(ScanPhaseTest, RefusedFilesAreCountedAsSkipped) {
  dir_.WriteFile("empty.txt", "");
  dir_.WriteFile("README", "no dot");
  dir_.WriteFile(".hidden.txt", "h");
  const std::string readonly = dir_.WriteFile("ro.txt", "r");
  // Mode 0444 gives the file no write permission, which is how it reads as read-only.
  ASSERT_EQ(chmod(readonly.c_str(), 0444), 0);
  dir_.WriteFile("plain.txt", "p");

  SearchCriteria criteria = CriteriaFor({dir_.path().string()});
  EXPECT_EQ(Sorted(Names(Scan(criteria))), (std::vector<std::string>{".hidden.txt", "plain.txt", "ro.txt"}));
  EXPECT_EQ(monitor_.Counters.FilesSkipped.load(), 2);  // empty, README

  monitor_.Counters.Reset();
  criteria.SkipZeroLength = false;
  criteria.AllowHidden = false;
  criteria.AllowReadOnly = false;
  criteria.FileMasks = {"*"};
  EXPECT_EQ(Sorted(Names(Scan(criteria))), (std::vector<std::string>{"README", "empty.txt", "plain.txt"}));
  EXPECT_EQ(monitor_.Counters.FilesSkipped.load(), 2);  // hidden, read-only
}

// 5 GiB is 5368709120 bytes, more than 2^32 (4294967296), and the limit 4 GiB + 1 also needs more
// than 32 bits. So the file is found with its full size only if sizes stay 64-bit from the file's
// status through the filter into the row.
TEST_F(ScanPhaseTest, LargeFilesKeepTheirWholeSize) {
  const std::string big = dir_.WriteFile("big.bin", "");
  const std::int64_t five_gib = 5LL << 30;
  ASSERT_EQ(truncate(big.c_str(), five_gib), 0);  // sparse: costs no space
  SearchCriteria criteria = CriteriaFor({dir_.path().string()});
  criteria.UseSizeFilter = true;
  criteria.SizeRelation = TSizeFilterKind::sfkBiggerOrEqualTo;
  criteria.SizeLimit = (4LL << 30) + 1;
  const SearchFileList files = Scan(criteria);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].Data.Size, five_gib);
}

// Both relations include the limit itself: 100 passes "smaller or equal to 100" and "bigger or
// equal to 100", while 101 and 99 fail.
TEST(FileSearchFilters, SizeRelationsIncludeTheLimit) {
  TFileSearch walker;
  walker.SizeFilterSize = 100;
  walker.SizeFilterKind = TSizeFilterKind::sfkSmallerOrEqualTo;
  EXPECT_TRUE(walker.PassesSize(100));
  EXPECT_FALSE(walker.PassesSize(101));
  walker.SizeFilterKind = TSizeFilterKind::sfkBiggerOrEqualTo;
  EXPECT_TRUE(walker.PassesSize(100));
  EXPECT_FALSE(walker.PassesSize(99));
  // With a limit of zero and bigger-or-equal, a size of 3 GiB (above 2^31) passes.
  walker.SizeFilterSize = 0;
  EXPECT_TRUE(walker.PassesSize(3LL << 30));
}

// Times are compared by calendar day. A file written at 23:59 counts as the same day as noon of
// that day, "before" and "after" exclude that day, and "between" includes both end days.
TEST(FileSearchFilters, DatesCompareCalendarDays) {
  const DateTime march5_late = EncodeDateTime({2026, 3, 5, 23, 59, 0, 0});
  const DateTime march1 = EncodeDateTime({2026, 3, 1, 12, 0, 0, 0});
  const DateTime march5_noon = EncodeDateTime({2026, 3, 5, 12, 0, 0, 0});
  const DateTime march6 = EncodeDateTime({2026, 3, 6, 0, 0, 0, 0});
  TFileInformations file;
  file.Written = march5_late;
  // Creation and access times are set earlier than `march1`, so only the written time falls on the
  // day of `march5_noon`.
  file.Created = file.Accessed = march1 - 30;

  struct Case {
    TDateFilterKind kind;
    DateTime first, second;
    bool passes;
  };
  const Case cases[] = {
      {TDateFilterKind::dfkSame, march5_noon, 0, true},
      {TDateFilterKind::dfkBetween, march1, march5_noon, true},  // both ends included
      {TDateFilterKind::dfkBetween, march6, march6 + 3, false},
      {TDateFilterKind::dfkBefore, march5_noon, 0, false},
      {TDateFilterKind::dfkBefore, march6, 0, true},
      {TDateFilterKind::dfkAfter, march5_noon, 0, false},
      {TDateFilterKind::dfkAfter, march1, 0, true},
  };
  TFileSearch walker;
  // The modified-files kind makes every case in the table test the written time.
  walker.DateFilterFileAccess = TDateFilterAccessKind::dfakModifiedFiles;
  for (const Case& c : cases) {
    walker.DateFilterKind = c.kind;
    walker.DateFilterFirstDate = c.first;
    walker.DateFilterSecondDate = c.second;
    EXPECT_EQ(walker.PassesDate(file), c.passes) << static_cast<int>(c.kind);
  }
  // The access kind picks the time; "Any" passes when one of them does.
  walker.DateFilterKind = TDateFilterKind::dfkSame;
  walker.DateFilterFirstDate = march5_noon;
  walker.DateFilterFileAccess = TDateFilterAccessKind::dfakCreatedFiles;
  EXPECT_FALSE(walker.PassesDate(file));
  walker.DateFilterFileAccess = TDateFilterAccessKind::dfakOpenedFiles;
  EXPECT_FALSE(walker.PassesDate(file));
  walker.DateFilterFileAccess = TDateFilterAccessKind::dfakAnyFiles;
  EXPECT_TRUE(walker.PassesDate(file));
}

// The old file's times are set far back, so a "before" filter on the written time keeps it. The
// new file is filtered out and counted as skipped.
TEST_F(ScanPhaseTest, DateFilterReadsTheFileTimes) {
  const std::string old_file = dir_.WriteFile("old.txt", "o");
  dir_.WriteFile("new.txt", "n");
  const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};  // 2001
  ASSERT_EQ(utimensat(AT_FDCWD, old_file.c_str(), times, 0), 0);
  SearchCriteria criteria = CriteriaFor({dir_.path().string()});
  criteria.UseDateFilter = true;
  criteria.DateAccessKind = TDateFilterAccessKind::dfakModifiedFiles;
  criteria.DateFilterKind = TDateFilterKind::dfkBefore;
  criteria.Date1 = EncodeDateTime({2010, 1, 1});
  EXPECT_EQ(Names(Scan(criteria)), std::vector<std::string>{"old.txt"});
  EXPECT_EQ(monitor_.Counters.FilesSkipped.load(), 1);
}

// A named pipe, a symlink to a file and a symlink to a folder all yield no rows and are not
// counted as skipped. The loop symlink back to the root is not followed, so only the root and sub
// are scanned.
TEST_F(ScanPhaseTest, SpecialFilesAndLinksAreNeverRows) {
  const std::string target = dir_.WriteFile("real.txt", "data");
  dir_.MakeDir("sub");
  ASSERT_EQ(mkfifo(dir_.Join("pipe.txt").c_str(), 0644), 0);
  ASSERT_EQ(symlink(target.c_str(), dir_.Join("link.txt").c_str()), 0);
  ASSERT_EQ(symlink(dir_.path().c_str(), dir_.Join("sub/loop").c_str()), 0);  // a loop back to the root
  SearchCriteria criteria = CriteriaFor({dir_.path().string()});
  EXPECT_EQ(Names(Scan(criteria)), std::vector<std::string>{"real.txt"});
  EXPECT_EQ(monitor_.Counters.FoldersScanned.load(), 2);
  EXPECT_EQ(monitor_.Counters.FilesSkipped.load(), 0);
}

// The second included folder is the first one seen through a bind mount, so its file is listed
// once, under the spelling met first.
TEST_F(ScanPhaseTest, AFolderSeenThroughABindMountIsListedOnce) {
  dir_.WriteFile("dir/b/z.txt", "z");
  dir_.MakeDir("dir_bind");
  if (::mount(dir_.Join("dir").c_str(), dir_.Join("dir_bind").c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "cannot bind-mount here";
  const SearchFileList files = Scan(CriteriaFor({dir_.Join("dir"), dir_.Join("dir_bind")}));
  ::umount(dir_.Join("dir_bind").c_str());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].Data.FullPath, dir_.Join("dir/b/z.txt"));  // the first spelling met
}

// A missing included folder adds one problem that names it and counts one skipped folder; the next
// included folder is still walked.
TEST_F(ScanPhaseTest, UnlistableFoldersAreSkippedAndTheWalkGoesOn) {
  dir_.WriteFile("one/a.txt", "a");
  dir_.WriteFile("two/b.txt", "b");
  SearchCriteria criteria = CriteriaFor({dir_.Join("missing"), dir_.path().string()});
  const SearchFileList files = Scan(criteria);
  EXPECT_EQ(Sorted(Names(files)), (std::vector<std::string>{"a.txt", "b.txt"}));
  ASSERT_EQ(monitor_.Problems().size(), 1u);
  EXPECT_NE(monitor_.Problems()[0].find(dir_.Join("missing")), std::string::npos);
  EXPECT_EQ(monitor_.Counters.FoldersSkipped.load(), 1);

  // A folder that disappears after it was queued does not end the walk.
  TFileSearch walker;
  walker.RootPath = dir_.path().string();
  walker.FileNames = Masks({"*"});
  std::vector<std::string> found, failed;
  bool removed = false;
  // The accept callback removes the first folder other than the root just before it would be
  // listed. That folder's listing then fails and calls OnFolderError.
  walker.OnAcceptFolder = [&](const std::string& folder) {
    if (!removed && folder != walker.RootPath) {
      std::filesystem::remove_all(folder);  // the first subfolder vanishes just before its listing
      removed = true;
    }
    return true;
  };
  walker.OnFileFound = [&](const TFileInformations& file) { found.emplace_back(file.Name); };
  walker.OnFolderError = [&](const std::string& folder, int) { failed.push_back(folder); };
  // The walk runs to its end but returns false, whereas a walk ended by StopNow below returns
  // true.
  EXPECT_FALSE(walker.Execute());
  EXPECT_EQ(failed.size(), 1u);
  EXPECT_EQ(found.size(), 1u);  // the sibling's file
}

// Root can list a folder even with mode 0, so the test only means something for another user.
TEST_F(ScanPhaseTest, ProtectedFolderIsReportedWhenPermissionsApply) {
  if (geteuid() == 0) GTEST_SKIP() << "root lists every folder";
  dir_.WriteFile("locked/secret.txt", "s");
  dir_.WriteFile("open/free.txt", "f");
  ASSERT_EQ(chmod(dir_.Join("locked").c_str(), 0), 0);
  EXPECT_EQ(Names(Scan(CriteriaFor({dir_.path().string()}))), std::vector<std::string>{"free.txt"});
  EXPECT_EQ(monitor_.Problems().size(), 1u);
}

// Mode 0444 on a folder lets its names be listed but gives no search permission, so reading
// a.txt's status fails. The file is then skipped, counted, and reported by name.
TEST_F(ScanPhaseTest, EntryWithUnreadableStatusIsSkippedAndReported) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every status";
  dir_.WriteFile("listonly/a.txt", "a");
  ASSERT_EQ(chmod(dir_.Join("listonly").c_str(), 0444), 0);  // readable, not searchable
  EXPECT_TRUE(Scan(CriteriaFor({dir_.path().string()})).empty());
  chmod(dir_.Join("listonly").c_str(), 0755);
  EXPECT_EQ(monitor_.Counters.FilesSkipped.load(), 1);
  ASSERT_EQ(monitor_.Problems().size(), 1u);
  EXPECT_NE(monitor_.Problems()[0].find("a.txt"), std::string::npos);
}

// Names with bytes that are not valid text, or with control characters, are kept byte for byte in
// FullPath. In the log, a folder name's control byte is shown as an escape.
TEST_F(ScanPhaseTest, NamesKeepTheirBytesAndShowEscaped) {
  const std::vector<std::string> names = {"bad\xff.txt", "bad\xfe.txt", "bad\xef\xbf\xbd.txt",
                                          "new\nline.txt"};
  for (const std::string& name : names) dir_.WriteFile("n\x01/" + name, name);
  const SearchFileList files = Scan(CriteriaFor({dir_.path().string()}));
  std::vector<std::string> paths;
  for (const SearchFileRow& row : files) paths.push_back(row.Data.FullPath.str());
  std::vector<std::string> expected;
  for (const std::string& name : names) expected.push_back(dir_.Join("n\x01/" + name));
  EXPECT_EQ(Sorted(paths), Sorted(expected));
  const std::vector<std::string> log = monitor_.Log.Drain();
  // Two scanned folders: the root and `n\x01`.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[1].ends_with("/n\\x01")) << log[1];
}

// SplitFileMasks splits at `;`. The broken `[oops` is reported once, and `*.md` still selects
// b.md.
TEST_F(ScanPhaseTest, InvalidMaskIsReportedAndTheOthersStillWork) {
  dir_.WriteFile("a.txt", "a");
  dir_.WriteFile("b.md", "b");
  SearchCriteria criteria = CriteriaFor({dir_.path().string()});
  criteria.FileMasks = SplitFileMasks("[oops;*.md");
  EXPECT_EQ(Names(Scan(criteria)), std::vector<std::string>{"b.md"});
  ASSERT_EQ(monitor_.Problems().size(), 1u);
  EXPECT_NE(monitor_.Problems()[0].find("[oops"), std::string::npos);
}

// StopNow is asked after each entry, so the walk ends with exactly 3 files found and Execute
// returns true.
TEST_F(ScanPhaseTest, StopEndsTheWalkAfterTheCurrentEntry) {
  for (int i = 0; i < 20; ++i) dir_.WriteFile("f" + std::to_string(i) + ".txt", "x");
  TFileSearch walker;
  walker.RootPath = dir_.path().string();
  walker.FileNames = Masks({"*"});
  int found = 0;
  walker.OnFileFound = [&](const TFileInformations&) { ++found; };
  walker.StopNow = [&] { return found == 3; };
  EXPECT_TRUE(walker.Execute());
  EXPECT_EQ(found, 3);

  // Excluded name masks win over the included ones.
  found = 0;
  walker.StopNow = nullptr;
  // `f1*` excludes f1 and f10 to f19, which is 11 of the 20 files, leaving 9.
  walker.ExcludedFileNames = Masks({"f1*"});  // f1 and f10 ... f19
  EXPECT_TRUE(walker.Execute());
  EXPECT_EQ(found, 9);

  // A stop requested before the scan starts walks nothing.
  monitor_.Control.RequestStop();
  EXPECT_TRUE(Scan(CriteriaFor({dir_.path().string()})).empty());
}

}  // namespace
}  // namespace orvalin
