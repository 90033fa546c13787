/*
 * Tests how the content phase uses a digest memory. DigestWorthRemembering decides whether a
 * digest read from a file may be stored, given the file's state before and after the read and when
 * the read began. MapMemory answers Recall from a map keyed by file state, algorithm and compared
 * length, and records everything Remember is told. The fixture runs RunContentPhase with that
 * memory, optionally placing scanned times into the proof slots first. The tests show that only
 * settled reads are remembered and that known digests and proofs are served without reading. They
 * also show that a proof class whose members were not all proven together in one run is compared
 * again.
 */
#include "search/digest_memory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <map>
#include <thread>

#include "hash/hash_engine.h"
#include "hash/verification_digest.h"
#include "search/content_phase.h"
#include "support/temp_dir.h"
#include "text/ascii_case.h"

namespace orvalin {
namespace {

using namespace std::chrono_literals;

// The DigestedFileState times are in nanoseconds.
constexpr std::int64_t kSecond = 1'000'000'000;

TEST(DigestWorthRememberingTest, OnlyAnUnmovedStateSettledBeforeTheReadBegan) {
  // Both times are at 100 s and the read begins at 102 s, so the file has been settled for two
  // seconds.
  const DigestedFileState settled{1, 2, 3, 100 * kSecond, 100 * kSecond};
  const std::int64_t read = 102 * kSecond;
  struct Case {
    const char* what;
    void (*change)(DigestedFileState&);
    std::int64_t read_started;
    bool worth;
  };
  // Starting the read at read - 1 shrinks that two-second gap by one nanosecond, and the digest is
  // no longer worth keeping. Any change to device, inode, size or a time between the two states
  // also rules it out.
  const Case cases[] = {
      {"unchanged, two seconds old", [](DigestedFileState&) {}, read, true},
      {"one nanosecond too fresh", [](DigestedFileState&) {}, read - 1, false},
      {"device moved", [](DigestedFileState& s) { s.device += 1; }, read, false},
      {"inode moved", [](DigestedFileState& s) { s.inode += 1; }, read, false},
      {"size moved", [](DigestedFileState& s) { s.size += 1; }, read, false},
      {"written during the read", [](DigestedFileState& s) { s.mtime_ns += 1; }, read + kSecond, false},
      {"status changed during the read", [](DigestedFileState& s) { s.ctime_ns += 1; }, read + kSecond,
       false},
  };
  for (const Case& c : cases) {
    DigestedFileState after = settled;
    c.change(after);
    EXPECT_EQ(DigestWorthRemembering(settled, after, c.read_started), c.worth) << c.what;
  }
  // The newer of the two times counts: a status change a moment ago is fresh.
  DigestedFileState touched = settled;
  // ctime is 1 ns before 102 s and the read starts at 103 s, so the gap is just over one second.
  // That is too fresh, although mtime at 100 s alone would pass.
  touched.ctime_ns = read - 1;
  EXPECT_FALSE(DigestWorthRemembering(touched, touched, read + kSecond));
}

// A memory in a map, answering with what it is given to answer.
class MapMemory : public DigestMemory {
 public:
  struct Entry {
    DigestedFileState file;
    std::uint32_t algorithm;
    std::int64_t length;
    // The defaulted comparison orders the map by every field, so a change in state, algorithm or
    // compared length makes a different question.
    auto operator<=>(const Entry&) const = default;
  };
  std::map<Entry, KnownDigest> known;
  std::vector<DigestToRemember> told;
  std::size_t recalls = 0, flushes = 0;
  std::function<void()> on_recall;  // runs before each answer

  // Answers come back in question order, with nullopt for any question the map does not hold. The
  // hook runs before the lookups, so it can change a file after the pass has taken its state.
  std::vector<std::optional<KnownDigest>> Recall(std::span<const DigestQuestion> questions) override {
    ++recalls;
    if (on_recall) on_recall();
    std::vector<std::optional<KnownDigest>> answers;
    for (const DigestQuestion& q : questions) {
      const auto found = known.find(EntryOf(q));
      answers.push_back(found == known.end() ? std::nullopt : std::optional(found->second));
    }
    return answers;
  }
  void Remember(std::span<const DigestToRemember> digests) override {
    told.insert(told.end(), digests.begin(), digests.end());
  }
  void Flush() override { ++flushes; }

  static Entry EntryOf(const DigestQuestion& q) {
    return {q.file, static_cast<std::uint32_t>(q.algorithm), q.compared_length};
  }
};

class ContentPassWithMemoryTest : public ::testing::Test {
 protected:
  SearchFileList Rows(const std::vector<std::string>& paths) {
    SearchFileList rows;
    for (const std::string& path : paths) {
      SearchFileRow row;
      row.Data.FullPath = path;
      struct stat st {};
      if (stat(path.c_str(), &st) == 0) row.Data.Size = st.st_size;
      rows.push_back(row);
    }
    return rows;
  }
  void Run(const SearchCriteria& criteria, SearchFileList& files,
           std::span<const ScannedFileTimes> scanned_times = {}) {
    SearchFileList named;
    ContentPassOptions options;
    options.memory = memory_;
    // As the scan leaves them: in the rows' proof slots.
    verification_.files.clear();
    for (const ScannedFileTimes& times : scanned_times)
      verification_.files.push_back(SlotHoldingTimes(times));
    options.scanned_times_in_proofs = !scanned_times.empty();
    // The bar is reset before each run, so Position counts the rows of one run only.
    monitor_.ContentBar.Position = 0;
    RunContentPhase(criteria, options, files, named, verification_, monitor_);
  }

  testing::TempDir dir_;
  std::shared_ptr<MapMemory> memory_ = std::make_shared<MapMemory>();
  SearchMonitor monitor_;
  ContentVerification verification_;
};

TEST_F(ContentPassWithMemoryTest, TellsSettledReadsOnlyAndServesWhatItKnowsWithoutReading) {
  const std::string a = dir_.WriteFile("a.txt", "same words");
  const std::string b = dir_.WriteFile("b.txt", "same words");
  const std::string longer = dir_.WriteFile("long.bin", std::string(30'000, 'x'));
  const std::string gone = dir_.Join("gone.txt");
  SearchCriteria criteria;
  criteria.ContentAlgorithm = HashAlgorithm::kMd5;
  criteria.ContentLimit = ContentLimitOfIndex(1);  // "10 KB": the long file is compared in part
  SearchFileList files = Rows({a, b, longer, gone});

  // Just written: the files could still change within their clock tick.
  Run(criteria, files);
  EXPECT_TRUE(memory_->told.empty());
  EXPECT_EQ(memory_->flushes, 1u);
  const SearchFileList first = files;
  const ContentVerification first_checks = verification_;
  EXPECT_EQ(first[3].Data.ContentKey, "Error: Could not open file");

  // Waiting 2.1 s takes the files past the settle window, so this run's reads qualify.
  std::this_thread::sleep_for(2100ms);
  Run(criteria, files);
  ASSERT_EQ(memory_->told.size(), 3u);  // never an error key
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(files[i].Data.ContentKey, first[i].Data.ContentKey);
    const DigestToRemember& told = memory_->told[i];
    EXPECT_EQ(told.question.algorithm, HashAlgorithm::kMd5);
    EXPECT_EQ(told.question.file, *ReadDigestedFileState(files[i].Data.FullPath.str()));
    // "same words" is 10 bytes. The long file is compared over limit + 1 bytes.
    EXPECT_EQ(told.question.compared_length, i == 2 ? ContentLimitOfIndex(1) + 1 : 10);
    EXPECT_EQ(files[i].Data.ContentKey, "$ " + AsciiUpper(told.digest.text));
    // a and b share a length, so they carry a check that folds to the slot the first run gave
    // them. The long file has no check.
    if (i < 2) {
      ASSERT_TRUE(told.digest.check);
      EXPECT_EQ(first_checks.fold(*told.digest.check), first_checks.files[i]);
    } else {
      EXPECT_FALSE(told.digest.check);  // alone in its length: nothing to prove
    }
  }

  // What the memory knows is served as it is: a planted answer shows.
  for (const DigestToRemember& told : memory_->told)
    memory_->known[MapMemory::EntryOf(told.question)] = told.digest;
  KnownDigest planted{"00112233445566778899aabbccddeeff", {}};
  planted.check.emplace().bytes.fill(7);
  // The long file's entry is replaced with a planted digest whose check is all 7s. Its key and
  // slot can then come only from the memory.
  memory_->known[MapMemory::EntryOf(memory_->told[2].question)] = planted;
  const CheckDigest first_check = *memory_->told[0].digest.check;
  memory_->told.clear();
  Run(criteria, files);
  // Served digests are not told back to the memory.
  EXPECT_TRUE(memory_->told.empty());
  EXPECT_EQ(files[0].Data.ContentKey, first[0].Data.ContentKey);
  EXPECT_EQ(verification_.files[0], verification_.fold(first_check));
  EXPECT_EQ(files[2].Data.ContentKey, "$ 00112233445566778899AABBCCDDEEFF");
  EXPECT_EQ(verification_.files[2], verification_.fold(*planted.check));
  EXPECT_EQ(files[3].Data.ContentKey, "Error: Could not open file");
  EXPECT_EQ(monitor_.ContentBar.Position.load(), 4);

  // Another algorithm is another question.
  criteria.ContentAlgorithm = HashAlgorithm::kCrc32;
  Run(criteria, files);
  EXPECT_EQ(memory_->told.size(), 3u);
  EXPECT_NE(files[2].Data.ContentKey, "$ 00112233445566778899AABBCCDDEEFF");
}

TEST_F(ContentPassWithMemoryTest, LongFilesComparedSideBySideKeepOneTokenPerRunUntilTheClassChanges) {
  std::string bytes(100'000, '\0');
  // The bytes vary along the file. trap differs from them only in its last byte.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 % 251);
  std::string trap = bytes;
  trap.back() ^= 1;  // same length, same first block
  const std::string a = dir_.WriteFile("a.bin", bytes);
  const std::string b = dir_.WriteFile("b.bin", bytes);
  const std::string c = dir_.WriteFile("c.bin", trap);
  SearchCriteria criteria;
  criteria.ContentAlgorithm = HashAlgorithm::kCrc32;
  criteria.ContentLimit = 0;
  // Waiting first makes this run's reads settled, so they are remembered.
  std::this_thread::sleep_for(2100ms);

  SearchFileList files = Rows({a, b, c});
  Run(criteria, files);
  ASSERT_EQ(memory_->told.size(), 3u);
  VerificationDigest sha256;
  sha256.Update(bytes.data(), bytes.size());
  const CheckDigest token = *memory_->told[0].digest.check;
  EXPECT_EQ(verification_.files[1], verification_.files[0]);
  EXPECT_NE(verification_.files[2], verification_.files[0]);
  // a and b share a proof slot, c has its own, and the token is not the SHA-256 of the bytes.
  EXPECT_NE(token, sha256.Final());  // no file was hashed for its proof
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(verification_.fold(*memory_->told[i].digest.check), verification_.files[i]);
    EXPECT_EQ("$ " + AsciiUpper(memory_->told[i].digest.text), files[i].Data.ContentKey);
  }
  EXPECT_NE(files[1].Data.ContentKey, files[2].Data.ContentKey);

  // Known with their tokens: nothing is read.
  for (const DigestToRemember& told : memory_->told)
    memory_->known[MapMemory::EntryOf(told.question)] = told.digest;
  const SearchFileList first = files;
  memory_->told.clear();
  Run(criteria, files);
  EXPECT_TRUE(memory_->told.empty());
  // Both of the served slots fold from a's token.
  EXPECT_EQ(verification_.files[0], verification_.fold(token));
  EXPECT_EQ(verification_.files[1], verification_.fold(token));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(files[i].Data.ContentKey, first[i].Data.ContentKey);

  // Equal keys proven in different runs prove nothing: the class is compared again.
  const DigestQuestion b_question = {*ReadDigestedFileState(b), HashAlgorithm::kCrc32, 100'000};
  // b's known check is swapped for a different value, so a and b no longer agree as proven
  // together. All three are read and told again, and a and b still end up in one slot.
  memory_->known[MapMemory::EntryOf(b_question)].check = sha256.Final();
  Run(criteria, files);
  EXPECT_EQ(memory_->told.size(), 3u);
  EXPECT_EQ(verification_.files[0], verification_.files[1]);
  EXPECT_NE(verification_.files[0], verification_.files[2]);

  // So is a class with a member the memory does not know: a new copy joins the run.
  for (const DigestToRemember& told : memory_->told)
    memory_->known[MapMemory::EntryOf(told.question)] = told.digest;
  // d is a fourth copy of the bytes and is unknown to the memory. It joins the slot of a and b.
  const std::string d = dir_.WriteFile("d.bin", bytes);
  files = Rows({a, b, c, d});
  Run(criteria, files);
  EXPECT_EQ(verification_.files[3], verification_.files[0]);
  EXPECT_EQ(verification_.files[1], verification_.files[0]);
  EXPECT_NE(verification_.files[2], verification_.files[0]);
  EXPECT_EQ(files[3].Data.ContentKey, files[0].Data.ContentKey);
}

// A settled file rewritten (to the same size, so its read succeeds) after its
// state was taken: by the scan, or by the pass just before it asks. The read
// is of the new bytes, under a state that no longer holds: the file gets the
// key of what it holds now and is not remembered; an untouched one is.
TEST_F(ContentPassWithMemoryTest, AFileChangedAfterItsStateWasTakenIsReadAgainAndNotRemembered) {
  for (const bool from_scan : {true, false}) {
    SCOPED_TRACE(from_scan ? "state from the scan" : "state taken by the pass");
    testing::TempDir dir;
    const std::string changed = dir.WriteFile("changed.txt", "old words");
    const std::string kept = dir.WriteFile("kept.txt", "old words");
    const std::string tiny = dir.WriteFile("tiny.txt", "x");  // read alone in its batch, next to the others
    std::this_thread::sleep_for(2100ms);
    SearchFileList files = Rows({changed, kept, tiny});
    std::vector<ScannedFileTimes> times;
    // The rows get device and inode from the state and the times are collected, as a scan would
    // record them.
    for (SearchFileRow& row : files) {
      const DigestedFileState state = *ReadDigestedFileState(row.Data.FullPath.str());
      row.Data.Device = state.device;
      row.Data.Inode = state.inode;
      times.push_back({state.mtime_ns, state.ctime_ns});
    }
    const std::uint64_t changed_inode = files[0].Data.Inode;
    auto rewrite = [&] { dir.WriteFile("changed.txt", "new words"); };
    memory_ = std::make_shared<MapMemory>();
    // The rewrite happens either before the run, against the scanned times, or inside Recall,
    // after the pass has taken its own state.
    if (from_scan) {
      rewrite();
    } else {
      memory_->on_recall = rewrite;
    }
    Run(SearchCriteria{}, files,
        from_scan ? std::span<const ScannedFileTimes>(times) : std::span<const ScannedFileTimes>());
    // Only kept and tiny are remembered, and neither one is the changed file's inode.
    ASSERT_EQ(memory_->told.size(), 2u);
    for (const DigestToRemember& told : memory_->told) EXPECT_NE(told.question.file.inode, changed_inode);

    SearchFileList fresh = Rows({changed, kept});
    memory_ = std::make_shared<MapMemory>();
    // The fresh rows have just been rewritten and are unsettled, so this run only yields keys.
    // Matching them shows the first run keyed "new words".
    Run(SearchCriteria{}, fresh);  // nothing settled to tell: keys only
    EXPECT_EQ(files[0].Data.ContentKey, fresh[0].Data.ContentKey);
    EXPECT_NE(files[0].Data.ContentKey, files[1].Data.ContentKey);
  }
}

TEST_F(ContentPassWithMemoryTest, ManyFilesAreAskedInFewBatches) {
  std::vector<std::string> paths;
  // 20,000 one-byte files all answered with at most 3 Recall calls show that the questions are
  // batched. Every file holds "x", so all the keys match.
  for (int i = 0; i < 20'000; ++i) paths.push_back(dir_.WriteFile("f" + std::to_string(i), "x"));
  SearchFileList files = Rows(paths);
  Run(SearchCriteria{}, files);
  EXPECT_LE(memory_->recalls, 3u);
  for (const SearchFileRow& row : files) ASSERT_EQ(row.Data.ContentKey, files[0].Data.ContentKey);
}

}  // namespace
}  // namespace orvalin
