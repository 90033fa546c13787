/*
 * Tests the hash calculator: the row table behind the window, the row texts it makes for a file,
 * and the history of recent files. It also tests the worker thread that hashes the checked rows
 * and can be cancelled partway through a file.
 */
#include "tools/hash_calculator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/temp_dir.h"
#include "tools/hash_calculator_worker.h"

namespace orvalin {
namespace {

using testing::TempDir;

// Index of the row with this caption in HashCalculatorRows, or -1 if there is none; the tests
// address rows by caption.
int RowOf(std::string_view caption) {
  const auto& rows = HashCalculatorRows();
  for (int i = 0; i < kHashCalculatorRowCount; ++i) {
    if (rows[i].caption == caption) return i;
  }
  return -1;
}

TEST(HashCalculator, RowTextsForDigestsErrorsAndMissingFiles) {
  TempDir dir;
  const std::string digits = dir.WriteFile("digits", "123456789");
  const std::string abc = dir.WriteFile("abc", "abc");
  const std::string empty = dir.WriteFile("empty", "");
  // Digests are written as "$ " plus upper-case hex, and an empty file still gets its digest.
  EXPECT_EQ(HashCalculatorRowText(262, digits), "$ 091E01DE");
  EXPECT_EQ(HashCalculatorRowText(261, abc), "$ C2412435");
  EXPECT_EQ(HashCalculatorRowText(259, empty), "$ D41D8CD98F00B204E9800998ECF8427E");  // empty input
  EXPECT_EQ(HashCalculatorRowText(269, empty), "$ DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
  EXPECT_EQ(HashCalculatorRowText(259, dir.Join("missing")), "File not found");
  // A folder reads as a missing file.
  EXPECT_EQ(HashCalculatorRowText(259, dir.path().string()), "File not found");
  EXPECT_EQ(HashRowCopyText("$ 091E01DE"), "091E01DE");
  // The copy text drops the "$ " prefix and keeps at most 200 characters; a bare "$" gives an
  // empty text.
  EXPECT_EQ(HashRowCopyText("$ " + std::string(300, 'F')).size(), 200u);
  EXPECT_EQ(HashRowCopyText("$"), "");
}

TEST(HashCalculator, RowTableMatchesTheWindow) {
  const auto& rows = HashCalculatorRows();
  EXPECT_EQ(rows[0].key, "btnAdler32");
  EXPECT_EQ(rows[0].check_key, "cb_btnAdler32");
  EXPECT_EQ(rows[RowOf("RIPE-MD160")].algorithm_id, 277u);
  EXPECT_EQ(rows[RowOf("TIGER 192")].key, "btnTIGER192");
  EXPECT_EQ(rows[RowOf("SHA1")].algorithm_id, 269u);
}

TEST(HashCalculator, HistoryKeepsFifteenNewestFirstWithoutDuplicates) {
  TempDir dir;
  std::vector<std::string> history;
  // Sixteen files go in. The oldest, 0, falls out at the cap of 15, and the newest stands first.
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(UpdateHashHistory(history, dir.WriteFile(std::to_string(i), "x")));
  ASSERT_EQ(history.size(), 15u);
  EXPECT_EQ(history.front(), dir.Join("15"));
  EXPECT_EQ(history.back(), dir.Join("1"));
  // An entry already there moves to the front instead of being added twice.
  EXPECT_TRUE(UpdateHashHistory(history, dir.Join("5")));
  EXPECT_EQ(history.size(), 15u);
  EXPECT_EQ(history.front(), dir.Join("5"));
  // A missing file is refused and leaves the history as it was.
  EXPECT_FALSE(UpdateHashHistory(history, dir.Join("missing")));
  EXPECT_EQ(history.front(), dir.Join("5"));
}

TEST(HashCalculator, CalculateAllComputesOnlyCheckedRows) {
  TempDir dir;
  const std::string file = dir.WriteFile("digits", "123456789");
  std::array<bool, kHashCalculatorRowCount> checked{};
  std::array<std::string, kHashCalculatorRowCount> texts;
  texts.fill("old");
  std::vector<std::string> history;
  // With no row checked, every text is cleared, yet the file still enters the history.
  CalculateCheckedHashRows(file, checked, texts, history);
  for (const auto& text : texts) EXPECT_EQ(text, "");
  EXPECT_EQ(history, std::vector<std::string>{file});

  checked.fill(true);
  // A missing file marks every checked row with kFileNotFoundText and is not added to the history.
  CalculateCheckedHashRows(dir.Join("missing"), checked, texts, history);
  for (const auto& text : texts) EXPECT_EQ(text, kFileNotFoundText);
  EXPECT_EQ(history.size(), 1u);

  checked.fill(false);
  checked[RowOf("Adler32")] = true;
  CalculateCheckedHashRows(file, checked, texts, history);
  EXPECT_EQ(texts[RowOf("Adler32")], "$ 091E01DE");
  EXPECT_EQ(texts[RowOf("MD5")], "");
}

// A cancel lands while MD2 reads a 1 GiB file: the row must end without a
// digest (not after reading the whole file), and the later rows never start.
TEST(HashCalculator, WorkerCancelStopsInsideTheFile) {
  TempDir dir;
  const std::string big = dir.WriteFile("big", "");
  // The large size keeps MD2 reading long enough for the cancel to land mid-file.
  std::filesystem::resize_file(big, std::uintmax_t{1} << 30);  // sparse
  const int md2 = RowOf("MD2");
  HashCalculatorWorker worker(big, {md2, RowOf("MD5")});
  worker.Start();
  // Polls up to 2000 times at 5 ms, about ten seconds in all, until the worker reports MD2 as the
  // current row.
  for (int i = 0; i < 2000 && worker.Progress().current != md2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(worker.Progress().current, md2);
  worker.Cancel();
  worker.Wait();
  const HashCalculatorProgress progress = worker.Progress();
  // After the cancel, the worker is finished with no row done, no current row and no digest in
  // MD2's text.
  EXPECT_TRUE(progress.finished);
  EXPECT_EQ(progress.done_count, 0u);
  EXPECT_EQ(progress.current, -1);
  EXPECT_EQ(progress.row_texts[static_cast<std::size_t>(md2)], "");
}

}  // namespace
}  // namespace orvalin
