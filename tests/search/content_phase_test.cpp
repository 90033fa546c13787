/*
 * Tests RunContentPhase. The phase gives each row a ContentKey: "$ " plus the upper-case digest of
 * the file, or of its leading bytes when a limit is set, or else an error text. It also reads
 * media tags when asked, fills a per-file check slot in ContentVerification and advances the
 * monitor's ContentBar. The fixture builds rows with their real sizes and OperationMark 1, and
 * runs the phase with a verification and monitor that are shared across runs. EngineKey computes
 * the expected key straight from the hash engine. The tests cover batching of small files, the
 * limit boundary, named-file mode, tag choices, quick mode and a stop in mid-read.
 */
#include "search/content_phase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "hash/hash_engine.h"
#include "hash/verification_digest.h"
#include "support/temp_dir.h"
#include "tags/media_tags.h"
#include "tags/tag_fixtures.h"

namespace orvalin {
namespace {

class ContentPhaseTest : public ::testing::Test {
 protected:
  // Size comes from stat only when the file exists and stays at its default otherwise.
  // OperationMark 1 lets a test see which rows the phase resets.
  SearchFileRow Row(const std::string& path) {
    SearchFileRow row;
    row.Data.FullPath = path;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) row.Data.Size = st.st_size;
    row.Data.OperationMark = 1;
    return row;
  }
  void Run(const SearchCriteria& criteria, SearchFileList& files, SearchFileList& named,
           ContentPassOptions options = {}) {
    RunContentPhase(criteria, options, files, named, verification_, monitor_);
  }
  // With a positive limit, the digest covers a range starting at offset 0 with that limit;
  // otherwise it covers the whole file. Each char is cast to unsigned char before toupper, which
  // keeps bytes above 127 out of undefined behaviour. The "$ " prefix gives the form the phase
  // stores.
  static std::string EngineKey(HashAlgorithm algorithm, const std::string& path, std::int64_t limit) {
    std::string text;
    const HashStatus status = limit > 0
                                  ? HashFileRange(algorithm, path, 0, static_cast<std::uint64_t>(limit), text)
                                  : HashFile(algorithm, path, text);
    EXPECT_EQ(status, HashStatus::kOk);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "$ " + text;
  }

  testing::TempDir dir_;
  SearchMonitor monitor_;
  ContentVerification verification_;
};

TEST_F(ContentPhaseTest, KeysAreTheEngineDigestInCapitalsOrItsErrorText) {
  const std::string text = dir_.WriteFile("a.txt", "hello world");
  const std::string empty = dir_.WriteFile("empty.txt", "");
  SearchFileList files{Row(text), Row(empty), Row(dir_.Join("gone.txt"))};
  SearchFileList named;
  SearchCriteria criteria;
  // Both algorithms run over the same rows, so each run must replace the key the previous run
  // left.
  for (HashAlgorithm algorithm : {HashAlgorithm::kCrc32, HashAlgorithm::kMd5}) {
    criteria.ContentAlgorithm = algorithm;
    Run(criteria, files, named);
    EXPECT_EQ(files[0].Data.ContentKey, EngineKey(algorithm, text, criteria.ContentLimit));
    EXPECT_EQ(files[1].Data.ContentKey,
              EngineKey(algorithm, empty, criteria.ContentLimit));  // empty contents
    EXPECT_EQ(files[2].Data.ContentKey, "Error: Could not open file");
  }
  // Scanned rows have their mark reset to 0 by the phase.
  EXPECT_EQ(files[0].Data.OperationMark, 0);
  // 3 rows times 2 runs gives 6. The bar counts the missing file too, and the fixture never resets
  // it between runs.
  EXPECT_EQ(monitor_.ContentBar.Position.load(), 6);
  EXPECT_EQ(verification_.files.size(), 3u);  // MD5 keys need the check digest as much as CRCs
}

// Small files are read in batches: more than one batch, with a file that grew
// and one that went away after the scan, key as each file read on its own.
TEST_F(ContentPhaseTest, SmallFilesReadInBatchesKeyAsFilesReadAlone) {
  SearchFileList files;
  std::vector<std::string> contents;
  for (int i = 0; i < 150; ++i) {
    // Pairs of one length, so each file needs its check digest.
    contents.push_back(
        std::string(static_cast<std::size_t>(i / 2 * 97 % 5000), static_cast<char>('a' + i % 26)));
    files.push_back(Row(dir_.WriteFile("f" + std::to_string(i), contents.back())));
  }
  // f70 grows after Row recorded its size, and f71 is removed. The phase must key f70 by the bytes
  // it holds now and report f71 as unopenable.
  contents[70] += "grown after the scan";
  dir_.WriteFile("f70", contents[70]);
  std::filesystem::remove(dir_.Join("f71"));
  SearchFileList named;
  SearchCriteria criteria;
  criteria.ContentLimit = 0;
  Run(criteria, files, named);
  for (int i = 0; i < 150; ++i) {
    SCOPED_TRACE(i);
    if (i == 71) {
      EXPECT_EQ(files[i].Data.ContentKey, "Error: Could not open file");
      continue;
    }
    // The expected check is VerificationDigest over the contents the test wrote, including f70's
    // grown bytes.
    EXPECT_EQ(files[i].Data.ContentKey,
              EngineKey(criteria.ContentAlgorithm, files[i].Data.FullPath.str(), 0));
    VerificationDigest check;
    check.Update(contents[i].data(), contents[i].size());
    EXPECT_EQ(verification_.files[i], verification_.fold(check.Final()));
  }
}

TEST_F(ContentPhaseTest, LimitCoversTheFirstLimitPlusOneBytes) {
  // With the limit at index 1, labelled "10 KB", the phase compares limit + 1 bytes. a and b share
  // their first 10,241 bytes and differ only after them, so they key alike.
  const std::string head(10'241, 'x');
  const std::string a = dir_.WriteFile("a.bin", head + "tail one");
  const std::string b = dir_.WriteFile("b.bin", head + "another tail");
  const std::string exact = dir_.WriteFile("exact.bin", std::string(10'240, 'x'));
  const std::string one_more = dir_.WriteFile("one_more.bin", std::string(10'241, 'x'));
  SearchFileList files{Row(a), Row(b), Row(exact), Row(one_more)};
  SearchFileList named;
  SearchCriteria criteria;
  criteria.ContentLimit = ContentLimitOfIndex(1);  // "10 KB"
  Run(criteria, files, named);
  EXPECT_EQ(files[0].Data.ContentKey, files[1].Data.ContentKey);
  EXPECT_EQ(verification_.files[0], verification_.files[1]);  // the same bytes, so the same check
  // one_more is exactly the 10,241 bytes that a's key covers, so the two keys are equal.
  EXPECT_EQ(files[0].Data.ContentKey, files[3].Data.ContentKey);
  // exact.bin is shorter than the covered length, so its key is its whole-file digest. It is one
  // byte shorter than one_more, so their keys differ.
  EXPECT_EQ(files[2].Data.ContentKey, EngineKey(HashAlgorithm::kCrc32, exact, 0));
  EXPECT_NE(files[2].Data.ContentKey, files[3].Data.ContentKey);
  EXPECT_NE(verification_.files[2], verification_.files[3]);
}

TEST_F(ContentPhaseTest, WithoutContentsOrTagsNoFileIsRead) {
  SearchFileList files{Row(dir_.Join("missing1.mp3")), Row(dir_.Join("missing2.txt"))};
  // A stale key must be cleared even though no file is opened.
  files[0].Data.ContentKey = "$ OLD";
  SearchFileList named;
  SearchCriteria criteria;
  criteria.MatchByContents = false;
  Run(criteria, files, named);
  EXPECT_TRUE(files[0].Data.ContentKey.empty());  // not an "Error: " key: nothing was opened
  EXPECT_TRUE(files[1].Data.ContentKey.empty());
  // Nothing is read, yet the bar still advances once for each row.
  EXPECT_EQ(monitor_.ContentBar.Position.load(), 2);
}

TEST_F(ContentPhaseTest, NamedFilesGetKeysAndOnlyMarkedOnesAreRead) {
  const std::string named_path = dir_.WriteFile("named.txt", "abc");
  SearchFileList files{Row(dir_.WriteFile("scanned.txt", "abc"))};
  SearchFileList named{Row(named_path), Row(named_path), Row(dir_.Join("vanished.txt"))};
  named[0].Marked = true;
  named[2].Marked = true;
  // The size the row had when it was added must survive even when the file is gone.
  named[2].Data.Size = 99;  // what it had when it was added
  SearchCriteria criteria;
  criteria.SearchOnlyForFiles = true;
  Run(criteria, files, named);
  EXPECT_EQ(named[0].Data.ContentKey, files[0].Data.ContentKey);
  // named[1] has the same path as named[0] but is not marked, so it gets no key.
  EXPECT_TRUE(named[1].Data.ContentKey.empty());
  EXPECT_EQ(named[2].Data.ContentKey, "Error: Could not open file");
  EXPECT_EQ(named[2].Data.Size, 99);
  EXPECT_EQ(named[0].Data.OperationMark, 1);  // only scanned rows are reset
  EXPECT_EQ(monitor_.ContentBar.Position.load(), 3);
}

TEST_F(ContentPhaseTest, TagsAreReadAsTheChoicesAndTheNamedModeWant) {
  const std::string ogg = testing::OggFile({"ARTIST=Band", "TITLE=Song"});
  SearchFileList files{Row(dir_.WriteFile("a.OGG", ogg)), Row(dir_.WriteFile("b.txt", ogg))};
  SearchFileList named{Row(dir_.WriteFile("named.ogg", ogg))};
  named[0].Marked = true;
  SearchCriteria criteria;
  criteria.MatchByContents = false;
  criteria.TagChoices[kId3v1Artist] = true;  // MP3 choices do not read Ogg files
  Run(criteria, files, named);
  // No Ogg choice is on, so the Ogg file gets no tags.
  EXPECT_FALSE(files[0].Data.MediaTags);

  criteria.TagChoices[kOggTitle] = true;
  criteria.SearchOnlyForFiles = true;
  Run(criteria, files, named);
  ASSERT_TRUE(files[0].Data.MediaTags);
  // The artist comes back too, although only the title is chosen. The upper-case .OGG extension
  // still counts as Ogg.
  EXPECT_EQ((*files[0].Data.MediaTags)[kOggArtist], "Band");
  EXPECT_EQ((*files[0].Data.MediaTags)[kOggTitle], "Song");
  EXPECT_FALSE(files[1].Data.MediaTags);  // the extension names no tag source

  // Named files read every source their extension names, whatever the choices.
  criteria.TagChoices.fill(false);
  // The tags are cleared so the next run has to read them again.
  named[0].Data.MediaTags = nullptr;
  Run(criteria, files, named);
  ASSERT_TRUE(named[0].Data.MediaTags);
  EXPECT_EQ((*named[0].Data.MediaTags)[kOggArtist], "Band");
}

TEST_F(ContentPhaseTest, QuickModeDigestsOnlySharedLengths) {
  SearchFileList files{Row(dir_.WriteFile("a", "12345")), Row(dir_.WriteFile("b", "54321")),
                       Row(dir_.WriteFile("c", "1234567")),
                       Row(dir_.WriteFile("d", std::string(20'000, 'd'))),
                       Row(dir_.WriteFile("e", std::string(30'000, 'e')))};
  SearchFileList named;
  SearchCriteria criteria;
  // a and b share the length 5 and so get keys, while c is alone at 7 bytes and gets none. d and e
  // differ in length, but with the limit both compare 10,241 bytes, so they share a compared
  // length.
  criteria.ContentLimit = 10'240;  // d and e both digest 10,241 bytes
  Run(criteria, files, named, {.quick = true});
  EXPECT_TRUE(files[0].Data.ContentKey.starts_with("$ "));
  EXPECT_TRUE(files[1].Data.ContentKey.starts_with("$ "));
  EXPECT_TRUE(files[2].Data.ContentKey.empty());
  EXPECT_TRUE(files[3].Data.ContentKey.starts_with("$ "));
  EXPECT_TRUE(files[4].Data.ContentKey.starts_with("$ "));

  // Long files of one length are told apart by their first block before being
  // read whole, and read side by side only while another file is like them.
  const std::string body(100'000, 'b');
  // All five files are 100,001 bytes long. l1 and l2 differ in their first byte, l3 differs from
  // l4 only in the last byte, and l4 and l5 are the same. Only l4 and l5 end up with keys, and
  // those keys are equal.
  SearchFileList long_files{Row(dir_.WriteFile("l1", "1" + body)), Row(dir_.WriteFile("l2", "2" + body)),
                            Row(dir_.WriteFile("l3", body + "3")), Row(dir_.WriteFile("l4", body + "4")),
                            Row(dir_.WriteFile("l5", body + "4"))};
  criteria.ContentLimit = 0;
  Run(criteria, long_files, named, {.quick = true});
  EXPECT_TRUE(long_files[0].Data.ContentKey.empty());
  EXPECT_TRUE(long_files[1].Data.ContentKey.empty());
  EXPECT_TRUE(long_files[2].Data.ContentKey.empty());
  EXPECT_TRUE(long_files[3].Data.ContentKey.starts_with("$ "));
  EXPECT_EQ(long_files[3].Data.ContentKey, long_files[4].Data.ContentKey);
  criteria.ContentLimit = 10'240;

  // Named mode: a scanned file needs a key only when a named file has its length.
  SearchFileList marked{Row(dir_.WriteFile("n", "abcdefg"))};
  marked[0].Marked = true;
  criteria.SearchOnlyForFiles = true;
  Run(criteria, files, marked, {.quick = true});
  EXPECT_TRUE(files[0].Data.ContentKey.empty());
  EXPECT_TRUE(files[2].Data.ContentKey.starts_with("$ "));
  EXPECT_TRUE(marked[0].Data.ContentKey.starts_with("$ "));
}

TEST_F(ContentPhaseTest, StopEndsThePassWithinTheFileBeingRead) {
  const std::string huge = dir_.WriteFile("huge.bin", "");
  // truncate returns 0 on success. Extending an empty file this way leaves a sparse file of 64
  // GiB.
  ASSERT_EQ(truncate(huge.c_str(), 64LL << 30), 0);  // sparse; reading it whole takes seconds
  SearchFileList files{Row(huge), Row(dir_.WriteFile("after.txt", "x"))};
  SearchFileList named;
  SearchCriteria criteria;
  criteria.ContentLimit = 0;
  // The stopper waits until the monitor shows the huge file as the current item, then waits 20 ms
  // more so that reading is under way before it requests a stop.
  std::thread stopper([&] {
    while (monitor_.CurrentItem() != huge) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    monitor_.Control.RequestStop();
  });
  // With one thread, after.txt can only come after the huge file, so its empty key shows that the
  // pass ended there.
  Run(criteria, files, named, {.threads = 1});
  stopper.join();
  EXPECT_TRUE(files[0].Data.ContentKey.empty());
  EXPECT_TRUE(files[1].Data.ContentKey.empty());
}

}  // namespace
}  // namespace orvalin
