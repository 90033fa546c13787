// Reading damaged files, a whole search with its memory, the keep rules and
// the command line, on pictures drawn in the test.
#include "pictures/picture_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <utility>

#include "../cli/cli_run.h"
#include "picture_fixtures.h"
#include "pictures/picture_decoder.h"
#include "similar/picture_keep_rules.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::DrawScene;
using testing::ImageOf;
using testing::SavePicture;

// Each format is written, checked to decode whole, then damaged three ways: cut to a third of its
// bytes, overwritten with noise at the same length, and cut to its first 40 bytes. Every one must
// read as damaged, not as a non-picture.
TEST(PictureDecoder, DamagedTruncatedAndForeignFilesAreSkippedWithAReason) {
  const testing::TempDir dir;
  const auto picture = ImageOf(DrawScene(4));
  for (const std::string name : {"a.jpg", "a.png", "a.webp", "a.tif", "a.gif"}) {
    const std::string path = dir.Join(name);
    ASSERT_TRUE(SavePicture(picture, path));
    ASSERT_EQ(ReadPicture(path).status, PictureReadStatus::kDecoded) << name;
    const std::string bytes = testing::ReadFileBytes(path);
    // Cut short, and the same length with its body overwritten by noise.
    dir.WriteFile("cut-" + name, bytes.substr(0, bytes.size() / 3));
    std::string noise = bytes;
    // The first 64 bytes are kept, so the file still opens with its own format's header. The
    // pattern is fixed, so a failure repeats the same way on every run.
    for (std::size_t i = 64; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) >> 3);
    dir.WriteFile("noise-" + name, noise);
    for (const std::string& damaged : {"cut-" + name, "noise-" + name}) {
      const PictureReadResult result = ReadPicture(dir.Join(damaged));
      EXPECT_EQ(result.status, PictureReadStatus::kDamaged) << damaged;
      EXPECT_FALSE(result.reason.empty()) << damaged;
      // Even when damaged, the result must still name the format its header claimed.
      EXPECT_TRUE(result.format) << damaged;
    }
    // Only the first bytes: a header and nothing else.
    dir.WriteFile("head-" + name, bytes.substr(0, 40));
    EXPECT_EQ(ReadPicture(dir.Join("head-" + name)).status, PictureReadStatus::kDamaged) << name;
  }
  // A .jpg name over plain text, and an empty file, must come back as not a picture rather than as
  // a damaged one.
  EXPECT_EQ(ReadPicture(dir.WriteFile("text.jpg", "not a picture at all")).status,
            PictureReadStatus::kNotAPicture);
  EXPECT_EQ(ReadPicture(dir.WriteFile("empty.png", "")).status, PictureReadStatus::kNotAPicture);
  // A path that does not exist is unreadable, and, like a damaged file, it must carry a reason.
  const PictureReadResult missing = ReadPicture(dir.Join("missing.jpg"));
  EXPECT_EQ(missing.status, PictureReadStatus::kUnreadable);
  EXPECT_FALSE(missing.reason.empty());
}

// A library: one photo in four forms, a second photo twice, another shot of
// the first scene, a damaged file and a text file.
struct Library {
  testing::TempDir dir;
  // Expected groups follow from these writes. Scene 21 appears as photo.jpg, its half-size Q=70
  // copy, a PNG and a WebP, which form one group. Scene 22 appears as other.jpg and other.tif,
  // which form a second group. photo-later.jpg is the scene-21 landscape taken as a second shot
  // and must stay alone.
  Library() {
    dir.MakeDir("a");
    dir.MakeDir("b");
    const auto first = ImageOf(DrawScene(21));
    SavePicture(first, dir.Join("a/photo.jpg"), "[Q=95]");
    SavePicture(
        testing::Apply(first, [](VipsImage* i, VipsImage** o) { return vips_resize(i, o, 0.5, nullptr); }),
        dir.Join("b/photo-small.jpg"), "[Q=70]");
    SavePicture(first, dir.Join("b/photo.png"));
    SavePicture(first, dir.Join("b/photo.webp"));
    SavePicture(ImageOf(DrawScene(21, 1)), dir.Join("a/photo-later.jpg"));
    const auto second = ImageOf(DrawScene(22));
    SavePicture(second, dir.Join("a/other.jpg"));
    SavePicture(second, dir.Join("b/other.tif"));
    const std::string bytes = testing::ReadFileBytes(dir.Join("a/photo.jpg"));
    // Half of a real JPEG, so it counts as damaged rather than as a non-picture.
    dir.WriteFile("b/broken.jpg", bytes.substr(0, bytes.size() / 2));
    dir.WriteFile("b/notes.txt", "text");
  }
};

// Flattens the rows into paths relative to `root`, putting '#' before each row whose GroupNumber
// is nonzero. Groups relies on that mark falling on the first row of each group.
std::vector<std::string> GroupNames(const DuplicateFileList& rows, const std::filesystem::path& root) {
  std::vector<std::string> names;
  for (const DuplicateFileRow& row : rows) {
    names.push_back((row.Data.GroupNumber != 0 ? "#" : "") +
                    std::filesystem::path(row.Data.FullPath.str()).lexically_relative(root).string());
  }
  return names;
}

// Rebuilds groups from the flat list: each '#' name closes the group gathered so far and opens a
// new one, with the mark stripped. For example, {#a, b, #c, d} gives {{a, b}, {c, d}}.
std::set<std::set<std::string>> Groups(const std::vector<std::string>& names) {
  std::set<std::set<std::string>> groups;
  std::set<std::string> group;
  for (const std::string& name : names) {
    // std::exchange moves the finished group into the result and leaves an empty set for the next
    // group.
    if (name.starts_with("#") && !group.empty()) groups.insert(std::exchange(group, {}));
    group.insert(name.starts_with("#") ? name.substr(1) : name);
  }
  // The last group has no following '#' to close it, so it is added here.
  if (!group.empty()) groups.insert(group);
  return groups;
}

// Searches the whole library folder and matches every file name; all other options keep their
// defaults.
PictureSearchOptions OptionsFor(const Library& library) {
  PictureSearchOptions options;
  options.Criteria.IncludedFolders = {{library.dir.path().string(), true}};
  options.Criteria.FileMasks = {"*"};
  return options;
}

TEST(PictureSearch, GroupsTheFormsOfOnePhotoAndRemembersThem) {
  Library library;
  const std::filesystem::path root = library.dir.path();
  PictureSearchOptions options = OptionsFor(library);
  DigestCacheSettings cache;
  cache.folder = library.dir.Join("cache/");
  // The memory's folder sits under the searched root, so it is excluded below; otherwise the
  // search would scan the cache's own files.
  options.Memory = std::make_shared<PictureMemory>(cache);
  // Files just written count as settled: the clock reads a minute later.
  options.Clock = [] { return FileClockNanoseconds() + 60'000'000'000; };
  options.Criteria.ExcludedFolders = {library.dir.Join("cache")};

  SearchMonitor monitor;
  const PictureSearchResults first = RunPictureSearch(options, monitor);
  // Groups and their members as sets: equal sizes and similarities leave
  // the order to the file system's.
  const std::vector<std::string> names = GroupNames(first.Duplicates, root);
  // photo-later.jpg appears in no group, because another shot of the same scene stays under the
  // match level.
  EXPECT_EQ(Groups(names), (std::set<std::set<std::string>>{
                               {"a/photo.jpg", "b/photo-small.jpg", "b/photo.png", "b/photo.webp"},
                               {"a/other.jpg", "b/other.tif"}}));
  // Facts run parallel to Duplicates: one entry per row, at the same index.
  ASSERT_EQ(first.Facts.size(), first.Duplicates.size());
  for (std::size_t i = 0; i < first.Duplicates.size(); ++i) {
    const TDuplicateFilesData& row = first.Duplicates[i].Data;
    EXPECT_TRUE(IsPictureGroupKey(row.ContentKey)) << row.FullPath;
    EXPECT_FALSE(row.ContentKey.starts_with("$ "));
    // A row with a nonzero GroupNumber (the first of its group) must have similarity 100. For any
    // other row both sides are equal, so this check leaves its similarity free.
    EXPECT_EQ(first.Facts[i].Similarity == 100, row.GroupNumber != 0 || first.Facts[i].Similarity == 100);
    EXPECT_GE(first.Facts[i].Similarity, kDefaultPictureMatch);
  }
  // The first row has DrawScene's default size, 640x480, not the 320x240 of the half-size copy.
  EXPECT_EQ(first.Facts[0].Width, 640);
  EXPECT_EQ(first.Facts[0].Height, 480);
  ASSERT_EQ(first.Damaged.size(), 1u);
  EXPECT_EQ(std::filesystem::path(first.Damaged[0].Path).filename(), "broken.jpg");
  EXPECT_EQ(first.NotPictures, 1);
  // Of the nine files, notes.txt is the one non-picture. The other eight, broken.jpg among them,
  // make Decoded 8, and the rerun below recalls the same eight, damage included.
  EXPECT_EQ(first.Decoded, 8);
  EXPECT_EQ(first.Recalled, 0);
  // DuplicatesFound counts groups (two here), not rows (six).
  EXPECT_EQ(monitor.Counters.Snapshot().DuplicatesFound, 2);

  SearchMonitor again_monitor;
  // Same options and the same memory over unchanged files: nothing is decoded again, and facts,
  // damage and groups must equal the first run's.
  const PictureSearchResults again = RunPictureSearch(options, again_monitor);
  EXPECT_EQ(again.Decoded, 0);
  EXPECT_EQ(again.Recalled, 8);
  EXPECT_EQ(again.Facts, first.Facts);
  EXPECT_EQ(again.Damaged.size(), 1u);
  EXPECT_EQ(Groups(GroupNames(again.Duplicates, root)), Groups(names));

  // A changed file is read again.
  SavePicture(ImageOf(DrawScene(23)), library.dir.Join("b/photo.webp"));
  SearchMonitor changed_monitor;
  const PictureSearchResults changed = RunPictureSearch(options, changed_monitor);
  // Only photo.webp is read anew. It now holds scene 23, so it leaves the scene-21 group.
  EXPECT_EQ(changed.Decoded, 1);
  // Six rows before (four plus two); five now.
  EXPECT_EQ(changed.Duplicates.size(), names.size() - 1);
}

// A stop requested before the run begins must leave no groups and no decoded files.
TEST(PictureSearch, AStopEndsItWithoutGroups) {
  Library library;
  SearchMonitor monitor;
  monitor.Control.RequestStop();
  const PictureSearchResults results = RunPictureSearch(OptionsFor(library), monitor);
  EXPECT_TRUE(results.Duplicates.empty());
  EXPECT_EQ(results.Decoded, 0);
}

// A bare row for the keep rules: path, file size and GroupNumber, with everything else left at its
// default.
DuplicateFileRow Row(const std::string& path, std::int64_t size, std::int32_t group) {
  DuplicateFileRow row;
  row.Data.FullPath = SharedText(path);
  row.Data.Size = size;
  row.Data.GroupNumber = group;
  return row;
}

TEST(PictureKeepRules, LargestPictureAndBestFormatThenTheListRules) {
  const DuplicateFileList rows = {Row("/p/a.jpg", 900, 1), Row("/p/b.png", 5000, 0), Row("/q/c.webp", 300, 0),
                                  Row("/q/d.jpg", 2000, 0)};
  // Facts per row: dimensions, format and a similarity. c and d tie at 2000x1600, and d's
  // 2000-byte file beats c's 300 bytes, so largest-picture keeps d (row 3). b is the only lossless
  // file, so best-format keeps it (row 1).
  const PictureFactsList facts = {{1000, 800, PictureFormat::kJpeg, 100},
                                  {500, 400, PictureFormat::kPng, 98},
                                  {2000, 1600, PictureFormat::kWebp, 97},
                                  {2000, 1600, PictureFormat::kJpeg, 96}};
  const struct {
    const char* rules;
    std::size_t kept;
    const char* protect;
  } cases[] = {
      {"largest-picture", 3, ""},  // most pixels, then the larger file
      {"best-format", 1, ""},      // lossless first
      {"best-format,largest-picture", 1, ""},
      {"largest-picture,best-format", 3, ""},
      {"largest-picture,not-in:/q", 3, ""},  // tied rows only: d beats c by size before not-in
      {"largest-picture", 0, "/p"},          // a protected file is kept first
      {"largest-picture,shortest-path", 3, ""},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<PictureKeepRules> rules = ParsePictureKeepRules(c.rules, error);
    ASSERT_TRUE(rules) << c.rules << ": " << error;
    DuplicateFileList marked = rows;
    ProtectedFolders protect;
    // An empty protect string means no folder is protected.
    if (*c.protect) protect.push_back(c.protect);
    MarkPicturesByRules(marked, facts, *rules, protect);
    for (std::size_t i = 0; i < marked.size(); ++i) {
      const bool is_protected = *c.protect && marked[i].Data.FullPath.starts_with(c.protect);
      // Only row c.kept stays unmarked, plus any row under the protected folder. With /p
      // protected, a and b both stay unmarked, and both /q rows are marked, d included.
      EXPECT_EQ(marked[i].Marked, i != c.kept && !is_protected) << c.rules << " row " << i;
    }
  }
  std::string error;
  // newest is refused in a list of picture rules, and the error text must mention largest-picture.
  EXPECT_FALSE(ParsePictureKeepRules("newest,largest-picture", error));
  EXPECT_NE(error.find("largest-picture"), std::string::npos);
  // An unknown rule name is refused too.
  EXPECT_FALSE(ParsePictureKeepRules("biggest", error));
}

TEST(PictureFindCommand, PrintsGroupsWithTheirPictureFacts) {
  Library library;
  const std::string folder = library.dir.path().string();
  const cli::CliRun json = cli::Cli({"find", "--similar-pictures", "--no-cache", "--json", "--keep",
                                     "largest-picture,best-format", folder});
  EXPECT_EQ(json.status, 0) << json.err;
  // These fields must appear in the JSON: the 100 similarity and 640x480 size of the scene
  // pictures, photo.webp's format, broken.jpg counted as skipped, one non-picture, and picture
  // group keys that begin with "~ ".
  for (const char* field :
       {"\"Similarity\": 100", "\"Width\": 640", "\"Height\": 480", "\"Format\": \"WebP\"",
        "\"PicturesSkipped\": 1", "\"NotPictures\": 1", "broken.jpg", "\"ContentKey\": \"~ "})
    EXPECT_NE(json.out.find(field), std::string::npos) << field;

  // In text mode each file is printed as "name  (similarity%, WxH, FORMAT)"; other.tif must still
  // be grouped at level 95.
  const cli::CliRun text = cli::Cli({"find", "--similar-pictures", "--no-cache", "--match", "95", folder});
  EXPECT_EQ(text.status, 0);
  const std::size_t tiff = text.out.find("other.tif  (");
  ASSERT_NE(tiff, std::string::npos) << text.out;
  EXPECT_NE(text.out.find("%, 640x480, TIFF)\n", tiff), std::string::npos) << text.out;
  // The damaged file is reported on standard error.
  EXPECT_NE(text.err.find("skipped"), std::string::npos);

  // Each of these must exit with status 2: --match without --similar-pictures, levels 0 and 101,
  // and --keep largest-picture without --similar-pictures.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"find", "--match", "90", folder},
                                              {"find", "--similar-pictures", "--match", "0", folder},
                                              {"find", "--similar-pictures", "--match", "101", folder},
                                              {"find", "--keep", "largest-picture", folder}}) {
    EXPECT_EQ(cli::Cli(bad).status, 2) << bad[1] << " " << bad[2];
  }
}

}  // namespace
}  // namespace orvalin
