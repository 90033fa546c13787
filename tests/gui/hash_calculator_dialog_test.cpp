/*
 * Drives the hash calculator dialog through its public controls: a path goes into the path box, a
 * calculation starts for all checked rows or for one row, and the test waits until Busy() turns
 * false before reading the row boxes. The work runs off the event loop, so every check after a
 * start goes through Finish. The fixture gives each test a temporary folder, an options path
 * inside it, a language table and scripted prompts. A dialog rebuilt on the same options path
 * shows what the previous one saved when it closed.
 */
#include "hash_calculator_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "gui_test_support.h"
#include "i18n/language_table.h"
#include "support/temp_dir.h"

namespace orvalin::gui {
namespace {

using testing::App;
using testing::FakePrompts;

class HashCalculatorDialogTest : public ::testing::Test {
 protected:
  // Creating the shared QApplication here means it exists before any test body builds a dialog.
  HashCalculatorDialogTest() { App(); }

  // Finish spins the event loop with qWaitFor for up to 20000 ms until the worker is idle.
  // ASSERT_TRUE inside a void helper returns only from the helper.
  static void Finish(HashCalculatorDialog& dialog) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Busy(); }, 20000));
  }

  orvalin::testing::TempDir dir_;
  // This initializer reads dir_, so dir_ must stay declared above options_; members are built in
  // declaration order.
  std::string options_ = dir_.Join("options.ini");
  LanguageTable texts_;
  FakePrompts prompts_;
};

TEST_F(HashCalculatorDialogTest, RowsOfAKnownFileAndTheCopyButton) {
  const std::string file = dir_.WriteFile("nine.txt", "123456789");
  HashCalculatorDialog dialog(options_, texts_, prompts_);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("File Hash Calculator"));
  dialog.path_box()->setText(QString::fromStdString(file));
  // CalculateAll returns at once. Right after the call the dialog reports Busy and the button
  // stays disabled until the work ends.
  dialog.CalculateAll();
  EXPECT_TRUE(dialog.Busy());
  EXPECT_FALSE(dialog.calculate_all_button()->isEnabled());
  Finish(dialog);
  EXPECT_TRUE(dialog.calculate_all_button()->isEnabled());
  // The row indices follow the trailing comments: row 0 is Adler32 and row 8 is MD5, both over the
  // nine bytes "123456789".
  EXPECT_EQ(dialog.row_box(0)->text(), QStringLiteral("$ 091E01DE"));                          // Adler32
  EXPECT_EQ(dialog.row_box(8)->text(), QStringLiteral("$ 25F9E794323B453885F5181F1B624D0B"));  // MD5
  // Every row gets the "$ " prefix. With a fresh options file, then, all rows are checked and
  // calculated by a full run.
  for (int row = 0; row < kHashCalculatorRowCount; ++row)
    EXPECT_TRUE(dialog.row_box(row)->text().startsWith(QStringLiteral("$ "))) << row;

  // The clipboard gets the digest without the "$ " prefix, and the same part of the row box is
  // selected.
  dialog.CopyRow(0);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("091E01DE"));
  EXPECT_EQ(dialog.row_box(0)->selectedText(), QStringLiteral("091E01DE"));
  // A successful full run adds the path to the history exactly once.
  EXPECT_EQ(dialog.History(), std::vector<std::string>{file});
}

TEST_F(HashCalculatorDialogTest, OneRowOnDemandAndFailuresAsRowTexts) {
  const std::string abc = dir_.WriteFile("abc.txt", "abc");
  const std::string empty = dir_.WriteFile("empty.txt", "");
  HashCalculatorDialog dialog(options_, texts_, prompts_);
  dialog.path_box()->setText(QString::fromStdString(abc));
  // A row's own button computes only that row; row 1 stays empty.
  dialog.row_button(2)->click();  // CRC32b
  Finish(dialog);
  EXPECT_EQ(dialog.row_box(2)->text(), QStringLiteral("$ C2412435"));
  EXPECT_EQ(dialog.row_box(1)->text(), QString());
  EXPECT_TRUE(dialog.History().empty());  // a single row leaves the history alone

  dialog.path_box()->setText(QString::fromStdString(empty));
  // CalculateRow is the same single-row path that the button takes.
  dialog.CalculateRow(2);
  Finish(dialog);
  EXPECT_EQ(dialog.row_box(2)->text(), QStringLiteral("$ 00000000"));  // the digest of empty input

  dialog.path_box()->setText(QString::fromStdString(dir_.Join("missing.txt")));
  dialog.CalculateAll();
  Finish(dialog);
  // A failure is written into the row as plain text with no "$ " prefix, and the failed path is
  // not added to the history.
  EXPECT_EQ(dialog.row_box(5)->text(), QStringLiteral("File not found"));
  EXPECT_TRUE(dialog.History().empty());
}

TEST_F(HashCalculatorDialogTest, SettingsAndHistorySurviveReopening) {
  const std::string file = dir_.WriteFile("abc.txt", "abc");
  {
    HashCalculatorDialog dialog(options_, texts_, prompts_);
    dialog.path_box()->setText(QString::fromStdString(file));
    // Only row 2 stays checked, so the full run leaves row 0 empty.
    for (int row = 0; row < kHashCalculatorRowCount; ++row) dialog.row_check(row)->setChecked(row == 2);
    dialog.CalculateAll();
    Finish(dialog);
    EXPECT_EQ(dialog.row_box(0)->text(), QString());
    // Closing writes the path, the checks and the shown digests to options_. The reopened dialog
    // below reads them back from there.
    dialog.reject();
  }
  HashCalculatorDialog reopened(options_, texts_, prompts_);
  EXPECT_EQ(reopened.path_box()->text().toStdString(), file);
  EXPECT_EQ(reopened.row_box(2)->text(), QStringLiteral("$ C2412435"));
  EXPECT_TRUE(reopened.row_check(2)->isChecked());
  EXPECT_FALSE(reopened.row_check(0)->isChecked());
  // The caller owns the menu, which has one action per remembered file. Triggering the action puts
  // that file's path back into the path box.
  std::unique_ptr<QMenu> menu = reopened.BuildHistoryMenu();
  ASSERT_EQ(menu->actions().size(), 1);
  reopened.path_box()->clear();
  menu->actions().front()->trigger();
  EXPECT_EQ(reopened.path_box()->text().toStdString(), file);

  // With every box off, calculating empties the rows and still records the file.
  for (int row = 0; row < kHashCalculatorRowCount; ++row) reopened.row_check(row)->setChecked(false);
  reopened.CalculateAll();
  Finish(reopened);
  EXPECT_EQ(reopened.row_box(2)->text(), QString());
}

// Threads of this process, from the kernel's own list.
std::size_t ThreadCount() {
  // Each entry of /proc/self/task is one thread of this process, so the count is the number of
  // threads at this moment.
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// MD2 over a 1 GiB file takes far longer than the bound: closing must stop the
// worker inside the file and join it, so no thread outlives the window.
TEST_F(HashCalculatorDialogTest, ClosingDuringACalculationDoesNotWaitOrCrash) {
  const std::string big = dir_.Join("big.bin");
  // resize_file extends the empty file to 1 << 30 = 1073741824 bytes. Sparse growth reserves no
  // disk space.
  std::filesystem::resize_file(dir_.WriteFile("big.bin", ""), std::uintmax_t{1} << 30);  // sparse
  auto dialog = std::make_unique<HashCalculatorDialog>(options_, texts_, prompts_);
  // Counted after the dialog exists but before any calculation, so the worker thread must be gone
  // again by the final count.
  const std::size_t threads_before = ThreadCount();
  dialog->path_box()->setText(QString::fromStdString(big));
  for (int row = 0; row < kHashCalculatorRowCount; ++row)
    dialog->row_check(row)->setChecked(row == 6);  // MD2
  dialog->CalculateAll();
  // Seeing the please-wait text in row 6 shows the worker has started on that row before the
  // close.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return dialog->row_box(6)->text() == QString::fromUtf8(kPleaseWaitText.data()); }, 10000));
  QElapsedTimer closing;
  closing.start();
  // reject must cancel the worker synchronously: at once afterwards the dialog is idle and row 6
  // holds neither a digest nor the wait text.
  dialog->reject();
  EXPECT_FALSE(dialog->Busy());
  EXPECT_EQ(dialog->row_box(6)->text(), QString());  // no digest, no "Please wait ..."
  dialog.reset();
  // Covers both reject and destroying the dialog, so neither may wait for the 1 GiB hash to end.
  EXPECT_LT(closing.elapsed(), 5000);
  EXPECT_EQ(ThreadCount(), threads_before);
}

}  // namespace
}  // namespace orvalin::gui
