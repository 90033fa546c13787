/*
 * Tests the duplicate grouping phase by building small record lists with Record and Tags, running
 * RunDuplicatePhase or GroupDuplicates, and flattening the resulting DuplicateFileList through
 * Rows into "#n" and "*path" strings, so each expectation reads as a short vector. The fixed cases
 * cover one rule each: any or every criterion, name case, content keys and proofs, empty tags,
 * named files, stopping, and groups that are not transitive. The last test builds random record
 * sets and checks GroupDuplicates against ReferenceGrouping, a plain pairwise version of the same
 * rules. Each run gets its own copies of the file lists, so the InGroup marks one run sets never
 * affect the other.
 */
#include "search/duplicate_grouping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tags/media_tags.h"

namespace orvalin {
namespace {

// Only path, size and content key are set; every other field keeps its default, so InGroup starts
// false and MediaTags is empty.
TSearchFilesData Record(std::string path, std::int64_t size, std::string key = "") {
  TSearchFilesData r;
  r.FullPath = std::move(path);
  r.Size = size;
  r.ContentKey = std::move(key);
  return r;
}

// Fills one tag slot and wraps the set with ShareTags, so a record can hold it as SharedTags.
SharedTags Tags(std::size_t index, std::string value) {
  MediaTags tags;
  tags[index] = std::move(value);
  return ShareTags(std::move(tags));
}

// Rows of the duplicates list as "path" / "*path" lines, a group number before each group.
std::vector<std::string> Rows(const DuplicateFileList& duplicates) {
  std::vector<std::string> rows;
  for (const DuplicateFileRow& row : duplicates) {
    // A nonzero GroupNumber appears only on a group's first (anchor) row, so "#n" is written
    // before it; member rows are made with group number 0.
    if (row.Data.GroupNumber != 0) rows.push_back("#" + std::to_string(row.Data.GroupNumber));
    // Member rows are the marked ones, so they get the "*" prefix.
    rows.push_back((row.Marked ? "*" : "") + row.Data.FullPath);
  }
  return rows;
}

// The pairwise rule, written as plainly as possible, to hold the bucketed
// grouping against.
bool ReferenceMatch(const SearchCriteria& c, const TSearchFilesData& a, const ContentProof* da,
                    const TSearchFilesData& b, const ContentProof* db) {
  // Each chosen criterion, and each chosen tag, adds one verdict; with none chosen, the function
  // returns false and nothing groups.
  std::vector<bool> holds;
  if (c.MatchByName) holds.push_back(a.FileName() == b.FileName());
  if (c.MatchBySize) holds.push_back(a.Size == b.Size);
  if (c.MatchByContents) {
    // Keys without the "$ " prefix, such as error text or an empty key, never match, even when
    // equal. A proof is compared only when proofs were supplied, and then both sides have one.
    holds.push_back(a.ContentKey.starts_with("$ ") && a.ContentKey == b.ContentKey &&
                    (da == nullptr || *da == *db));
  }
  for (std::size_t t = 0; t < kTagCount; ++t) {
    if (!c.TagChoices[t]) continue;
    const std::string ta = a.MediaTags ? (*a.MediaTags)[t] : "";
    const std::string tb = b.MediaTags ? (*b.MediaTags)[t] : "";
    // An empty or missing tag value matches nothing, not even another empty value.
    holds.push_back(!ta.empty() && ta == tb);
  }
  if (holds.empty()) return false;
  // For example, with name and size chosen, the same name and a different size give {true, false}:
  // false under MatchAllCriteria, true otherwise.
  if (c.MatchAllCriteria) return std::find(holds.begin(), holds.end(), false) == holds.end();
  return std::find(holds.begin(), holds.end(), true) != holds.end();
}

// Greedy grouping: each ungrouped anchor, taken in list order, claims every ungrouped file that
// matches the anchor itself, so groups are not transitive. stop_at counts anchor steps and returns
// with the groups found so far, as the random test's stop callback does at the same bar position.
void ReferenceGrouping(const SearchCriteria& c, SearchFileList& files, SearchFileList& named,
                       const ContentVerification& v, DuplicateFileList& out, std::size_t stop_at) {
  // Returns null when no proofs were given, which makes ReferenceMatch skip the proof comparison.
  auto digest = [](const std::vector<ContentProof>& d, std::size_t i) { return d.empty() ? nullptr : &d[i]; };
  int groups = 0;
  std::size_t step = 0;
  // The anchor's own group row is written only on its first match, so an anchor that matches
  // nothing leaves no row.
  auto compare_with = [&](TSearchFilesData& anchor, const ContentProof* da, std::size_t first,
                          bool named_mode) {
    bool open = false;
    for (std::size_t b = first; b < files.size(); ++b) {
      TSearchFilesData& other = files[b].Data;
      // In named mode the scanned row with the anchor's own path is skipped, so a named file is
      // never its own duplicate.
      if (named_mode && other.FullPath == anchor.FullPath) continue;
      if (other.InGroup) continue;
      if (!ReferenceMatch(c, anchor, da, other, digest(v.files, b))) continue;
      if (!open) {
        // Group numbers rise only when a group opens, so they run 1, 2, 3 in order with no gaps.
        out.push_back({MakeDuplicateRow(anchor, ++groups), false});
        anchor.InGroup = true;
        open = true;
      }
      out.push_back({MakeDuplicateRow(other, 0), true});
      other.InGroup = true;
    }
  };
  // Folder mode compares each file only with the files after it, because earlier files have
  // already been anchors.
  if (!c.SearchOnlyForFiles) {
    for (std::size_t a = 0; a < files.size(); ++a, ++step) {
      // A step is counted for every file, grouped or not, before its comparison; stop_at 0
      // therefore yields no groups.
      if (step == stop_at) return;
      if (!files[a].Data.InGroup) compare_with(files[a].Data, digest(v.files, a), a + 1, false);
    }
  } else {
    // In named mode only marked named files are anchors, and only they advance the step count.
    for (std::size_t n = 0; n < named.size(); ++n) {
      if (!named[n].Marked) continue;
      if (step++ == stop_at) return;
      // A named file an earlier group took is in no group of its own; once
      // grouped, its own matching rows join no other group.
      TSearchFilesData& anchor = named[n].Data;
      const ContentProof* proof = digest(v.named, n);
      auto own = [&](std::size_t b) {
        return files[b].Data.FullPath == anchor.FullPath &&
               ReferenceMatch(c, anchor, proof, files[b].Data, digest(v.files, b));
      };
      bool taken = false;
      // If any of the named file's own matching rows was already taken by an earlier group, this
      // named file forms no group.
      for (std::size_t b = 0; b < files.size(); ++b) taken = taken || (own(b) && files[b].Data.InGroup);
      if (taken) continue;
      compare_with(anchor, proof, 0, true);
      // After the named file forms a group, its own rows are marked too, so later anchors cannot
      // claim them.
      if (anchor.InGroup) {
        for (std::size_t b = 0; b < files.size(); ++b) {
          if (own(b)) files[b].Data.InGroup = true;
        }
      }
    }
  }
}

// Group copies criteria.NamedFiles so the criteria stay unchanged, and it passes an empty
// ContentVerification, so no proofs are compared. monitor_ lives for the whole test, so its
// counters and bar add up across calls.
class GroupingTest : public ::testing::Test {
 protected:
  std::vector<std::string> Group(const SearchCriteria& criteria, SearchFileList& files) {
    SearchFileList named = criteria.NamedFiles;
    DuplicateFileList duplicates;
    ContentVerification none;
    RunDuplicatePhase(criteria, files, named, none, duplicates, monitor_);
    return Rows(duplicates);
  }
  // MatchAllCriteria keeps its default, which the first test shows to be the any-criterion rule.
  static SearchCriteria Only(bool name, bool size, bool contents) {
    SearchCriteria c;
    c.MatchByName = name;
    c.MatchBySize = size;
    c.MatchByContents = contents;
    return c;
  }
  SearchMonitor monitor_;
};

// /a/x.txt anchors and takes /a/y.txt by size 10 and /b/x.txt by name; /b/X.txt differs in case
// and in size. That is one group, and the bar moves once per file for four steps.
TEST_F(GroupingTest, AnyChosenCriterionMakesAMatch) {
  SearchFileList files{
      {Record("/a/x.txt", 10)}, {Record("/a/y.txt", 10)}, {Record("/b/X.txt", 20)}, {Record("/b/x.txt", 30)}};
  EXPECT_EQ(Group(Only(true, true, false), files),
            (std::vector<std::string>{"#1", "/a/x.txt", "*/a/y.txt", "*/b/x.txt"}));
  EXPECT_EQ(monitor_.Counters.DuplicatesFound.load(), 1);
  EXPECT_EQ(monitor_.DuplicateBar.Position.load(), 4);
  EXPECT_TRUE(files[0].Data.InGroup);
  EXPECT_FALSE(files[2].Data.InGroup);
}

// Each row: the chosen criteria, the rule, and the groups formed over the same four files.
TEST_F(GroupingTest, EveryCheckedCriterionRuleOverCriteriaCombinations) {
  struct Case {
    bool name, size, contents, artist, all;
    std::vector<std::string> rows;
  };
  // /1/a and /2/a share name and size; /3/a shares the name only; /4/b the
  // size, contents and artist of /1/a; /3/a has no artist.
  const std::vector<Case> cases{
      {true, true, false, false, false, {"#1", "/1/a", "*/2/a", "*/3/a", "*/4/b"}},
      {true, true, false, false, true, {"#1", "/1/a", "*/2/a"}},
      {true, false, false, false, true, {"#1", "/1/a", "*/2/a", "*/3/a"}},
      {false, true, true, false, true, {"#1", "/1/a", "*/4/b"}},
      {true, true, true, false, true, {}},
      {false, false, true, true, true, {"#1", "/1/a", "*/4/b"}},
      {true, false, false, true, true, {"#1", "/1/a", "*/2/a"}},
      {true, false, false, true, false, {"#1", "/1/a", "*/2/a", "*/3/a", "*/4/b"}},
      {false, false, false, false, true, {}},
  };
  // The files are rebuilt for each case, because grouping sets InGroup on them.
  for (const Case& c : cases) {
    SearchFileList files{{Record("/1/a", 7, "$ 11")},
                         {Record("/2/a", 7, "$ 22")},
                         {Record("/3/a", 9, "$ 33")},
                         {Record("/4/b", 7, "$ 11")}};
    // /3/a gets no tags, so it can never match on artist.
    files[0].Data.MediaTags = Tags(kId3v1Artist, "Band");
    files[1].Data.MediaTags = Tags(kId3v1Artist, "Band");
    files[3].Data.MediaTags = Tags(kId3v1Artist, "Band");
    SearchCriteria criteria = Only(c.name, c.size, c.contents);
    criteria.TagChoices[kId3v1Artist] = c.artist;
    criteria.MatchAllCriteria = c.all;
    EXPECT_EQ(Group(criteria, files), c.rows)
        << c.name << c.size << c.contents << c.artist << " all=" << c.all;
  }
}

// /named/x.jpg matches /in/a/x.jpg by name and key "$ AA"; /in/y.jpg and /in/x.png fail on name,
// and under the every-criterion rule one failure excludes them.
TEST_F(GroupingTest, EveryCheckedCriterionInNamedFilesMode) {
  SearchFileList files{
      {Record("/in/a/x.jpg", 9, "$ AA")}, {Record("/in/y.jpg", 9, "$ AA")}, {Record("/in/x.png", 9, "$ BB")}};
  SearchCriteria criteria = Only(true, false, true);
  criteria.MatchAllCriteria = true;
  criteria.SearchOnlyForFiles = true;
  criteria.NamedFiles = {{Record("/named/x.jpg", 9, "$ AA"), true}};
  EXPECT_EQ(Group(criteria, files), (std::vector<std::string>{"#1", "/named/x.jpg", "*/in/a/x.jpg"}));
}

TEST_F(GroupingTest, NamesCompareWithLetterCaseAcrossFolders) {
  SearchFileList files{{Record("/a/Song.mp3", 1)}, {Record("/b/song.mp3", 2)}, {Record("/c/Song.mp3", 3)}};
  EXPECT_EQ(Group(Only(true, false, false), files),
            (std::vector<std::string>{"#1", "/a/Song.mp3", "*/c/Song.mp3"}));
}

// /A anchors and takes /C; /B matches neither, so it stays ungrouped.
TEST_F(GroupingTest, ContentsGroupOnTheEarliestFile) {
  SearchFileList files{{Record("/A", 1, "$ 11")}, {Record("/B", 1, "$ 22")}, {Record("/C", 1, "$ 11")}};
  EXPECT_EQ(Group(Only(false, false, true), files), (std::vector<std::string>{"#1", "/A", "*/C"}));
  EXPECT_FALSE(files[1].Data.InGroup);
}

TEST_F(GroupingTest, UnreadableEmptyAndUnverifiedKeysNeverMatch) {
  SearchFileList files{{Record("/e1", 1, "Error: Could not open file")},
                       {Record("/e2", 1, "Error: Could not open file")},
                       {Record("/n1", 1, "")},
                       {Record("/n2", 1, "")},
                       {Record("/c1", 1, "$ 0000ABCD")},
                       {Record("/c2", 1, "$ 0000ABCD")},
                       {Record("/c3", 1, "$ 0000ABCD")}};
  ContentVerification verification;
  // One default proof per file; index 5 is /c2.
  verification.files.resize(files.size());
  verification.files[5].bytes[0] = 1;  // same CRC, different contents
  SearchFileList named;
  DuplicateFileList duplicates;
  // Called directly because Group always passes an empty verification.
  RunDuplicatePhase(Only(false, false, true), files, named, verification, duplicates, monitor_);
  EXPECT_EQ(Rows(duplicates), (std::vector<std::string>{"#1", "/c1", "*/c3"}));
}

TEST_F(GroupingTest, GroupsAreNotTransitive) {
  // B matches A by name, C matches A by size; D matches only B and stays out.
  SearchFileList files{{Record("/1/a.txt", 5, "$ 1")},
                       {Record("/2/a.txt", 6, "$ 2")},
                       {Record("/3/c.txt", 5, "$ 3")},
                       {Record("/4/d.txt", 6, "$ 4")}};
  // /1/a.txt anchors and takes /2/a.txt by name and /3/c.txt by size 5. /4/d.txt matches only
  // /2/a.txt, which is no anchor because it is already grouped.
  EXPECT_EQ(Group(Only(true, true, false), files),
            (std::vector<std::string>{"#1", "/1/a.txt", "*/2/a.txt", "*/3/c.txt"}));
}

TEST_F(GroupingTest, EmptyTagsNeverMatchAndNothingChosenGroupsNothing) {
  SearchFileList files{
      {Record("/a.mp3", 1)}, {Record("/b.mp3", 2)}, {Record("/c.mp3", 3)}, {Record("/d.mp3", 4)}};
  files[2].Data.MediaTags = Tags(kId3v1Artist, "Band");
  files[3].Data.MediaTags = Tags(kId3v1Artist, "Band");
  SearchCriteria criteria = Only(false, false, false);
  EXPECT_TRUE(Group(criteria, files).empty());
  EXPECT_EQ(monitor_.Counters.DuplicatesFound.load(), 0);
  criteria.TagChoices[kId3v1Artist] = true;
  // The first call grouped nothing, so the InGroup flags are still false and the same files can be
  // reused. /a.mp3 and /b.mp3 have empty artists and stay out.
  EXPECT_EQ(Group(criteria, files), (std::vector<std::string>{"#1", "/c.mp3", "*/d.mp3"}));
}

TEST_F(GroupingTest, NamedFileIsNotItsOwnDuplicate) {
  SearchFileList files{{Record("/in/photo.jpg", 9, "$ AA")},
                       {Record("/in/copy.jpg", 9, "$ AA")},
                       {Record("/in/other.jpg", 9, "$ BB")}};
  SearchCriteria criteria = Only(false, false, true);
  criteria.SearchOnlyForFiles = true;
  criteria.NamedFiles = {{Record("/in/photo.jpg", 9, "$ AA"), true},
                         {Record("/x/unmarked.jpg", 9, "$ BB"), false}};
  // The scanned /in/photo.jpg is skipped because it has the anchor's path. The unmarked named file
  // would match other.jpg, but it is never an anchor.
  EXPECT_EQ(Group(criteria, files), (std::vector<std::string>{"#1", "/in/photo.jpg", "*/in/copy.jpg"}));
  EXPECT_EQ(monitor_.DuplicateBar.Position.load(), 1);  // marked rows only

  // Clears the marks from the first run and unmarks every named file; with no anchors, nothing
  // groups and the bar stays at 0.
  for (SearchFileRow& row : files) row.Data.InGroup = false;
  for (SearchFileRow& row : criteria.NamedFiles) row.Marked = false;
  monitor_.DuplicateBar.Reset();
  EXPECT_TRUE(Group(criteria, files).empty());
  EXPECT_EQ(monitor_.DuplicateBar.Position.load(), 0);
}

TEST_F(GroupingTest, StopKeepsTheGroupsFoundSoFar) {
  SearchFileList files{{Record("/a", 1)}, {Record("/b", 1)}, {Record("/c", 2)}, {Record("/d", 2)}};
  SearchFileList named;
  DuplicateFileList duplicates;
  ContentVerification none;
  // Size 1 pairs /a with /b, and size 2 pairs /c with /d. The callback fires once the bar reads 2,
  // after /a and /b have been steps, so /c never anchors.
  GroupDuplicates(Only(false, true, false), files, named, none, duplicates, monitor_,
                  [&] { return monitor_.DuplicateBar.Position.load() == 2; });
  EXPECT_EQ(Rows(duplicates), (std::vector<std::string>{"#1", "/a", "*/b"}));
  EXPECT_FALSE(files[2].Data.InGroup);
}

// Random record sets over small pools of values, so that every criterion
// collides often, grouped by both the bucketed phase and the pairwise rule.
TEST(GroupingMatchesPairwiseRule, OnRandomRecordSets) {
  // A fixed seed makes a failing round reproducible from its number.
  std::mt19937 random(20261214);
  // Returns a value in [0, n).
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // The pools are tiny so values collide; the empty key and the unprefixed key exercise the
  // never-match rule.
  const char* keys[] = {"", "Error: Could not read file", "$ 01", "$ 02", "$ 03"};
  const char* names[] = {"a.mp3", "b.mp3", "A.mp3", "c.ogg"};
  const char* tag_values[] = {"", "x", "y"};
  int total_groups = 0;
  for (int round = 0; round < 400; ++round) {
    SearchCriteria criteria;
    // Name and size are each chosen with chance 1/3, contents with 1/2, and each tag with 1/4, so
    // some rounds choose nothing.
    criteria.MatchByName = pick(3) == 0;
    criteria.MatchBySize = pick(3) == 0;
    criteria.MatchByContents = pick(2) == 0;
    for (std::size_t t : {kId3v1Artist, kId3v2Title, kOggComment}) criteria.TagChoices[t] = pick(4) == 0;
    criteria.SearchOnlyForFiles = pick(3) == 0;
    criteria.MatchAllCriteria = pick(2) == 0;
    const bool verify = pick(2) == 0;

    SearchFileList files;
    ContentVerification verification;
    // count ranges from 0 to 59, so empty lists are covered too.
    const int count = pick(60);
    for (int i = 0; i < count; ++i) {
      TSearchFilesData r =
          Record("/d" + std::to_string(pick(3)) + "/" + names[pick(4)], pick(4), keys[pick(5)]);
      if (pick(2) == 0) {
        MediaTags tags;
        for (std::size_t t : {kId3v1Artist, kId3v2Title, kOggComment}) tags[t] = tag_values[pick(3)];
        r.MediaTags = ShareTags(tags);
      }
      files.push_back({r, false});
      // A one-byte proof of 0 or 1 per record, so equal keys can still fail verification.
      if (verify) verification.files.push_back(ContentProof{{static_cast<std::uint8_t>(pick(2))}});
    }
    for (int n = pick(5); n > 0; --n) {
      // About half the named files copy a scanned record, which exercises the own-row and
      // self-skip rules.
      TSearchFilesData r = count > 0 && pick(2) == 0
                               ? files[pick(count)].Data
                               : Record("/named/" + std::string(names[pick(4)]), pick(4), keys[pick(5)]);
      criteria.NamedFiles.push_back({r, pick(4) != 0});
      if (verify) verification.named.push_back(ContentProof{{static_cast<std::uint8_t>(pick(2))}});
    }
    // A third of the rounds stop at some step from 0 to count; the others use SIZE_MAX, which is
    // never reached.
    const std::size_t stop_at = pick(3) == 0 ? static_cast<std::size_t>(pick(count + 1)) : SIZE_MAX;

    // Separate copies for each run, so the InGroup marks are compared rather than shared.
    SearchFileList files_a = files, named_a = criteria.NamedFiles;
    SearchFileList files_b = files, named_b = criteria.NamedFiles;
    DuplicateFileList expected, actual;
    ReferenceGrouping(criteria, files_a, named_a, verification, expected, stop_at);
    SearchMonitor monitor;
    // GroupDuplicates gets its own copy of the proofs, and the reference reads the original.
    ContentVerification consumed = verification;
    GroupDuplicates(criteria, files_b, named_b, consumed, actual, monitor, [&] {
      return static_cast<std::size_t>(monitor.DuplicateBar.Position.load()) == stop_at;
    });

    ASSERT_EQ(Rows(actual), Rows(expected)) << "round " << round;
    for (std::size_t i = 0; i < files.size(); ++i)
      ASSERT_EQ(files_a[i].Data.InGroup, files_b[i].Data.InGroup);
    for (std::size_t i = 0; i < named_a.size(); ++i)
      ASSERT_EQ(named_a[i].Data.InGroup, named_b[i].Data.InGroup);
    int groups = 0;
    // Each header row (nonzero GroupNumber) is one group.
    for (const DuplicateFileRow& row : expected) groups += row.Data.GroupNumber != 0;
    ASSERT_EQ(monitor.Counters.DuplicatesFound.load(), groups);
    total_groups += groups;
  }
  EXPECT_GT(total_groups, 500);  // the sets do collide
}

}  // namespace
}  // namespace orvalin
