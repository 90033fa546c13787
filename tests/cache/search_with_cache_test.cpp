#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "cache/search_digest_memory.h"
#include "search/search_run.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// Writes over the file in place: the same inode.
void Overwrite(const std::string& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

// The cache, counting what it answered and what it was told.
class CountingMemory : public DigestMemory {
 public:
  explicit CountingMemory(const std::string& folder) : inner_(Settings(folder)) {}

  std::vector<std::optional<KnownDigest>> Recall(std::span<const DigestQuestion> questions) override {
    auto answers = inner_.Recall(questions);
    for (const auto& answer : answers) hits += answer.has_value();
    return answers;
  }
  void Remember(std::span<const DigestToRemember> digests) override {
    told += digests.size();
    if (on_remember) on_remember();
    inner_.Remember(digests);
  }
  void Flush() override { inner_.Flush(); }
  DigestCache& Cache() { return inner_.Cache(); }

  std::atomic<std::size_t> hits{0}, told{0};
  std::function<void()> on_remember;

 private:
  static DigestCacheSettings Settings(const std::string& folder) {
    DigestCacheSettings settings;
    settings.folder = folder;
    return settings;
  }
  SearchDigestMemory inner_;
};

// What a search found, in a form two runs can be compared by.
struct Found {
  std::vector<std::string> keys;
  std::vector<std::pair<std::string, std::int32_t>> groups;
  bool operator==(const Found&) const = default;
};

class SearchWithCacheTest : public ::testing::Test {
 protected:
  Found Search(std::shared_ptr<DigestMemory> memory, bool quick = false,
               HashAlgorithm algorithm = HashAlgorithm::kCrc32, std::int64_t limit = 0) {
    SearchCriteria criteria;
    criteria.IncludedFolders.push_back({tree_.path().string(), true});
    criteria.FileMasks = {"*"};
    criteria.ContentAlgorithm = algorithm;
    criteria.ContentLimit = limit;
    ContentPassOptions options;
    options.quick = quick;
    options.memory = std::move(memory);
    SearchRun run(criteria, {}, options);
    SearchResults results = RunSearch(run);
    Found found;
    std::set<std::string> grouped;
    for (const DuplicateFileRow& row : results.Duplicates) {
      found.groups.emplace_back(row.Data.FullPath, row.Data.GroupNumber);
      grouped.insert(row.Data.FullPath.str());
    }
    // The quick mode reads a file only until it parts from the others of its
    // class, so it has no key then, where the cache may know one.
    for (const SearchFileRow& row : results.Files) {
      const bool keyed = !quick || grouped.contains(row.Data.FullPath.str());
      found.keys.push_back(row.Data.FullPath + " " + (keyed ? row.Data.ContentKey : ""));
    }
    std::sort(found.keys.begin(), found.keys.end());
    return found;
  }
  std::shared_ptr<CountingMemory> Memory() { return std::make_shared<CountingMemory>(cache_.Join("cache/")); }
  // Files written now could change unseen within their clock tick; the
  // cache takes them only once they are two seconds old.
  static void LetSettle() { std::this_thread::sleep_for(2100ms); }

  TempDir tree_, cache_;
};

TEST_F(SearchWithCacheTest, RandomTreesFindTheSameWithAndWithoutTheCacheAndTheSecondRunReadsNothing) {
  std::mt19937 random(20261214);
  for (int seed = 0; seed < 3; ++seed) {
    // Sizes around the quick mode's first-block test, with copies, equal
    // prefixes and equal lengths.
    std::vector<std::string> contents;
    for (int i = 0; i < 60; ++i) {
      const std::size_t size = random() % 3 == 0 ? 64 * 1024 + random() % 4096 : random() % 3000;
      std::string bytes(size, '\0');
      for (char& c : bytes) c = static_cast<char>('a' + random() % 3);
      contents.push_back(bytes);
      if (random() % 3 == 0) contents.push_back(bytes);
      if (size > 10 && random() % 4 == 0) {
        bytes.back() ^= 1;  // same length, same start
        contents.push_back(bytes);
      }
    }
    const std::string folder = "seed" + std::to_string(seed) + "/";
    for (std::size_t i = 0; i < contents.size(); ++i)
      tree_.WriteFile(folder + "d" + std::to_string(i % 4) + "/f" + std::to_string(i), contents[i]);
  }
  LetSettle();
  for (const bool quick : {false, true}) {
    for (const std::int64_t limit : {std::int64_t{0}, ContentLimitOfIndex(1)}) {
      SCOPED_TRACE(::testing::Message() << "quick " << quick << ", limit " << limit);
      const Found without = Search(nullptr, quick, HashAlgorithm::kCrc32, limit);
      ASSERT_FALSE(without.groups.empty());
      auto filling = Memory();
      EXPECT_EQ(Search(filling, quick, HashAlgorithm::kCrc32, limit), without);
      auto served = Memory();
      EXPECT_EQ(Search(served, quick, HashAlgorithm::kCrc32, limit), without);
      EXPECT_GT(served->hits.load(), 0u);
      EXPECT_EQ(served->told.load(), 0u);  // every digest came from the cache
      EXPECT_EQ(served->hits.load(), filling->told.load() + filling->hits.load());
    }
  }
}

TEST_F(SearchWithCacheTest, AFileChangedAfterCachingIsReadAgain) {
  struct Change {
    const char* what;
    std::function<void(const std::string& path)> apply;
    std::string contents_after;
  };
  const std::string kBefore = "before, some words";
  const Change changes[] = {
      // Same length, and the modification time put back: the status change still tells.
      {"rewritten in place, mtime restored",
       [](const std::string& path) {
         struct stat before {};
         stat(path.c_str(), &before);
         Overwrite(path, "BEFORE, some words");
         const timespec times[2] = {before.st_atim, before.st_mtim};
         utimensat(AT_FDCWD, path.c_str(), times, 0);
       },
       "BEFORE, some words"},
      {"grown", [](const std::string& path) { Overwrite(path, "before, some words and more"); },
       "before, some words and more"},
      {"replaced by another inode",
       [](const std::string& path) {
         Overwrite(path + ".new", "before, other words");
         std::filesystem::rename(path + ".new", path);
       },
       "before, other words"},
      {"only its status changed", [](const std::string& path) { chmod(path.c_str(), 0600); }, kBefore},
  };
  for (const Change& change : changes) {
    tree_.WriteFile(change.what, kBefore);
    tree_.WriteFile(std::string(change.what) + " twin", change.contents_after);
  }
  LetSettle();
  auto filling = Memory();
  Search(filling);
  ASSERT_EQ(filling->told.load(), 2 * std::size(changes));
  for (const Change& change : changes) change.apply(tree_.Join(change.what));

  const Found without = Search(nullptr);
  auto after = Memory();
  EXPECT_EQ(Search(after), without);
  // Only the twins, which did not change, are served.
  EXPECT_EQ(after->hits.load(), std::size(changes));
  EXPECT_EQ(without.groups.size(), 2 * std::size(changes));  // every changed file matches its twin now
}

TEST_F(SearchWithCacheTest, AFileAloneInItsLengthIsKeptWithoutProofAndReadAgainOnceItNeedsOne) {
  const std::string kAlone = "the only file of this length";
  tree_.WriteFile("alone", kAlone);
  tree_.WriteFile("d/twin1", "twins");
  tree_.WriteFile("d/twin2", "twins");
  LetSettle();
  auto filling = Memory();
  Search(filling);
  ASSERT_EQ(filling->told.load(), 3u);
  auto entry = [&](const std::string& name) {
    const auto state = ReadDigestedFileState(tree_.Join(name));
    return filling->Cache().Find({*state, static_cast<std::uint32_t>(HashAlgorithm::kCrc32), state->size});
  };
  ASSERT_TRUE(entry("alone"));
  EXPECT_TRUE(entry("alone")->check_digest.empty());
  EXPECT_EQ(entry("d/twin1")->check_digest.size(), CheckDigest{}.bytes.size());

  auto alone = Memory();
  Search(alone);
  EXPECT_EQ(alone->told.load(), 0u);  // its key serves while nothing shares its length

  // A copy of it appears: the key alone proves nothing, so the file is read
  // again and its proof kept; the copy is too new to be kept.
  tree_.WriteFile("copy", kAlone);
  const Found without = Search(nullptr);
  ASSERT_EQ(without.groups.size(), 4u);
  auto needing = Memory();
  EXPECT_EQ(Search(needing), without);
  EXPECT_EQ(needing->told.load(), 1u);
  EXPECT_EQ(entry("alone")->check_digest.size(), CheckDigest{}.bytes.size());
  auto served = Memory();
  EXPECT_EQ(Search(served), without);
  EXPECT_EQ(served->told.load(), 0u);
}

TEST_F(SearchWithCacheTest, AnotherAlgorithmOrComparedLengthMisses) {
  tree_.WriteFile("a", std::string(20'000, 'a'));
  tree_.WriteFile("b", std::string(20'000, 'a'));
  LetSettle();
  Search(Memory());
  auto md5 = Memory();
  Search(md5, false, HashAlgorithm::kMd5);
  EXPECT_EQ(md5->hits.load(), 0u);
  auto limited = Memory();
  Search(limited, false, HashAlgorithm::kCrc32, ContentLimitOfIndex(1));
  EXPECT_EQ(limited->hits.load(), 0u);
  auto same = Memory();
  Search(same, false, HashAlgorithm::kMd5);
  EXPECT_EQ(same->hits.load(), 2u);
}

TEST_F(SearchWithCacheTest, ASearchStoppedMidwayLeavesNoWrongEntry) {
  for (int i = 0; i < 20'000; ++i)
    tree_.WriteFile("d" + std::to_string(i % 20) + "/f" + std::to_string(i), std::to_string(i % 5000));
  LetSettle();
  const Found without = Search(nullptr);

  auto stopping = Memory();
  SearchCriteria criteria;
  criteria.IncludedFolders.push_back({tree_.path().string(), true});
  criteria.FileMasks = {"*"};
  ContentPassOptions options;
  options.memory = stopping;
  SearchRun run(criteria, {}, options);
  stopping->on_remember = [&run] { run.Stop(); };  // right after the first batch was read
  RunSearch(run);
  ASSERT_TRUE(run.Stopped());
  const std::int64_t kept = stopping->Cache().Info().entries;
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 20'000);

  auto served = Memory();
  EXPECT_EQ(Search(served), without);
  EXPECT_EQ(served->hits.load(), static_cast<std::size_t>(kept));
}

}  // namespace
}  // namespace orvalin
