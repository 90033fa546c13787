#include "search/shared_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace orvalin {
namespace {

TEST(SharedText, KeepsExactBytesAndEndsInNul) {
  const std::string bytes("/d/\xff\xfe name\x01", 12);
  const SharedText text(bytes);
  EXPECT_EQ(text.size(), bytes.size());
  EXPECT_EQ(text.view(), bytes);
  EXPECT_EQ(text.c_str()[text.size()], '\0');
  EXPECT_EQ(SharedText("/folder/", "name.txt"), "/folder/name.txt");

  const SharedText empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_STREQ(empty.c_str(), "");
  EXPECT_TRUE(SharedText("").empty());
  EXPECT_EQ(empty, SharedText(""));
}

TEST(SharedText, CopiesShareAndAssignmentLeavesOtherHoldersAlone) {
  SharedText first("/a/one");
  SharedText second = first;
  EXPECT_EQ(second.c_str(), first.c_str());

  second = std::string("/a/two");
  EXPECT_EQ(first, "/a/one");
  EXPECT_EQ(second, "/a/two");

  SharedText third = first;
  first = first;  // self-assignment keeps the block alive
  EXPECT_EQ(first, "/a/one");
  third = std::move(first);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(third, "/a/one");
}

TEST(SharedText, ComparesOrdersAndJoinsLikeItsBytes) {
  const SharedText text("/b/x");
  EXPECT_TRUE(text == std::string("/b/x"));
  EXPECT_TRUE(text == std::string_view("/b/x"));
  EXPECT_TRUE(text != "/b/y");
  EXPECT_LT(SharedText("/b/a"), text);
  EXPECT_TRUE(text.starts_with("/b/") && text.ends_with("/x"));
  EXPECT_EQ(text + ": gone", "/b/x: gone");
  EXPECT_EQ("at " + text, "at /b/x");
  std::ostringstream out;
  out << text;
  EXPECT_EQ(out.str(), "/b/x");
}

TEST(SharedText, LongTextsAndFullCountsStillCopyExactly) {
  const std::string long_bytes(70'000, 'x');
  const SharedText long_text(long_bytes);
  EXPECT_EQ(long_text.size(), long_bytes.size());
  EXPECT_EQ(long_text, long_bytes);
  EXPECT_EQ(SharedText(long_text), long_bytes);

  // More holders than the count holds: the later copies own their bytes.
  const SharedText path("/one/path");
  std::vector<SharedText> copies(70'000, path);
  EXPECT_EQ(copies.front().c_str(), path.c_str());
  EXPECT_NE(copies.back().c_str(), path.c_str());
  for (const SharedText& copy : copies) ASSERT_EQ(copy, "/one/path");
  copies.clear();
  EXPECT_EQ(path, "/one/path");
}

// Copies made and dropped on several threads at once must neither leak nor
// free the block early (the sanitizer builds watch this).
TEST(SharedText, CountsCopiesAcrossThreads) {
  const SharedText original("/shared/by/many");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&original] {
      for (int i = 0; i < 10000; ++i) {
        SharedText copy = original;
        SharedText other;
        other = copy;
        ASSERT_EQ(other.size(), original.size());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(original, "/shared/by/many");
}

// Texts made through an arena fill several chunks, outlive the arena and are
// dropped in an order unlike the one they were made in, half on another
// thread (the sanitizer builds watch that each chunk is freed once, at its end).
TEST(SharedText, ArenaTextsKeepTheirBytesAndOutliveTheArena) {
  std::vector<SharedText> texts;
  std::vector<std::string> expected;
  {
    SharedText::Arena arena;
    for (int i = 0; i < 30'000; ++i) {
      const std::string folder = "/d" + std::to_string(i % 97) + "/\xff";
      const std::string name = "name" + std::string(static_cast<std::size_t>(i % 23), 'n');
      texts.emplace_back(folder, name, arena);
      expected.push_back(folder + name);
    }
    texts.emplace_back("", "", arena);
    expected.emplace_back();
    // Too long for a chunk: a block of its own.
    texts.emplace_back(std::string(70'000, 'x'), "/y", arena);
    expected.push_back(std::string(70'000, 'x') + "/y");
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(texts[i], expected[i]) << i;
    ASSERT_EQ(texts[i].c_str()[texts[i].size()], '\0');
  }
  EXPECT_TRUE(texts[30'000].empty());

  std::vector<SharedText> copies(texts.begin(), texts.begin() + 100);
  std::vector<SharedText> odd;
  for (std::size_t i = 1; i < texts.size(); i += 2) odd.push_back(std::move(texts[i]));
  std::thread other([&odd] { odd.clear(); });
  for (std::size_t i = texts.size(); i-- > 0;) texts[i] = SharedText();
  other.join();
  for (std::size_t i = 0; i < copies.size(); ++i) ASSERT_EQ(copies[i], expected[i]);
}

}  // namespace
}  // namespace orvalin
