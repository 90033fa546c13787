// A search from the start button through the confirmation dialog and the
// progress window into both lists, with pause, stop, marking and navigation.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "folder_list_panel.h"
#include "gui_test_support.h"
#include "i18n/language_table.h"
#include "main_window.h"
#include "progress_window.h"
#include "result_list_view.h"
#include "result_page.h"
#include "result_table_model.h"
#include "search_start_dialog.h"
#include "settings_page.h"

namespace orvalin::gui {
namespace {

using testing::FakePrompts;
using testing::ScopedDataHome;

// Pumps events until `done` or a generous limit (the search is tiny).
template <typename Condition>
bool WaitUntil(Condition done) {
  // Polls the condition, handling events in slices of up to 10 ms, for at most 20 seconds; the
  // last check is returned so a caller can see a timeout.
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// The tree holds three files with "same contents": one in a, one in b and one in c; b also holds a
// file with other contents and c a unique one.
class SearchFlowTest : public ::testing::Test {
 protected:
  SearchFlowTest() {
    tree_a_ = home_.Dir().WriteFile("tree/a/one.txt", "same contents");
    home_.Dir().WriteFile("tree/b/two.txt", "same contents");
    home_.Dir().WriteFile("tree/b/three.txt", "other contents");
    home_.Dir().WriteFile("tree/c/four.txt", "same contents");
    home_.Dir().WriteFile("tree/c/five.bin", "unique");
    root_ = QString::fromStdString(home_.Dir().Join("tree"));
  }

  // Answers the confirmation dialog with OK and lets the progress window run
  // to its end, then presses its Close button.
  void RunToTheEnd() {
    // Replaces the prompt hook: the start dialog is accepted and its folders kept, the progress
    // window runs to its end and is closed, and any other dialog is rejected.
    prompts_.run = [this](QDialog& dialog) {
      if (auto* start = qobject_cast<SearchStartDialog*>(&dialog)) {
        confirmed_folders_ = start->Folders();
        return int(QDialog::Accepted);
      }
      auto* progress = qobject_cast<ProgressWindow*>(&dialog);
      if (!progress) return int(QDialog::Rejected);
      progress->show();
      // Only a finished search enables the Close button, so the wait comes before the log and
      // counters are read.
      EXPECT_TRUE(WaitUntil([progress] { return progress->SearchFinished(); }));
      log_lines_.clear();
      for (int row = 0; row < progress->Log()->count(); ++row)
        log_lines_ << progress->Log()->item(row)->text();
      // Counter 4 is the progress window's count of duplicates found.
      duplicates_label_ = progress->CounterLabel(4)->text();
      EXPECT_TRUE(progress->OkButton()->isEnabled());
      QTest::mouseClick(progress->OkButton(), Qt::LeftButton);
      // The window's result is what the search start sees as the dialog's answer.
      return progress->result();
    };
  }

  // Declared first, so the data home and its tree exist before the fixture's other members and
  // before any window built in a test.
  ScopedDataHome home_;
  FakePrompts prompts_;
  std::string tree_a_;
  QString root_;
  std::vector<IncludedFolder> confirmed_folders_;
  QStringList log_lines_;
  QString duplicates_label_;
};

TEST_F(SearchFlowTest, StartButtonRunsASearchIntoBothLists) {
  MainWindow window(&prompts_);
  window.show();
  // The two AddPath calls below take these folders in turn: root for the included list, root/c for
  // the excluded one.
  prompts_.folders = {root_, root_ + "/c"};
  window.IncludedFolders()->AddPath();
  window.ExcludedFolders()->DeleteAllPaths();
  window.ExcludedFolders()->AddPath();
  RunToTheEnd();
  // The click runs the whole search through the prompt hook before it returns.
  QTest::mouseClick(window.Settings()->Controls().start, Qt::LeftButton);

  ASSERT_EQ(confirmed_folders_.size(), 1u);
  EXPECT_EQ(confirmed_folders_[0].Path, root_.toStdString());
  EXPECT_EQ(window.RightTabs()->currentWidget(), window.Results());
  ResultPage* results = window.Results();
  // The excluded folder c is not searched.
  EXPECT_EQ(results->Searched().size(), 3u);
  // With c excluded, three files are scanned and only a/one.txt and b/two.txt match, as one group
  // of two rows.
  ASSERT_EQ(results->Duplicates().size(), 2u);
  EXPECT_EQ(results->Duplicates()[0].Data.GroupNumber, 1);
  EXPECT_FALSE(results->Duplicates()[0].Marked);
  // By default a search marks each group's rows after the first.
  EXPECT_TRUE(results->Duplicates()[1].Marked);
  EXPECT_EQ(results->DuplicatesView()->model()->rowCount(), 2);
  EXPECT_EQ(results->DuplicatesView()->FocusedRow(), 0);
  EXPECT_EQ(results->SearchedTotals()->text(), QStringLiteral("3 files found"));
  // The marked file holds 13 bytes, which shows as 0 KB.
  EXPECT_EQ(results->DuplicatesTotals()->text(), QStringLiteral("[ 1 ] files ( 0 KB) marked"));
  EXPECT_EQ(duplicates_label_, QStringLiteral("Duplicates found: 1"));
  EXPECT_TRUE(window.ProjectModified());
  // Hash column shown with the algorithm's name.
  EXPECT_FALSE(results->SearchedView()->isColumnHidden(6));
  // Column 6 is the hash column; its header names the algorithm used.
  EXPECT_EQ(results->SearchedView()->model()->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("Hash: CRC32"));
  ASSERT_GE(log_lines_.size(), 5);
  EXPECT_TRUE(log_lines_.first().endsWith(QStringLiteral(" ===== Start search =====")));
  EXPECT_TRUE(log_lines_.last().endsWith(QStringLiteral(" ===== Finish search =====")));
  EXPECT_TRUE(log_lines_.filter(QStringLiteral("   ..... Compare files for duplicates .....")).size() == 1);
  // The main window's status label keeps the scanned count after the progress window has closed.
  EXPECT_EQ(window.findChild<QLabel*>("StatusFilesScanned")->text(), QStringLiteral("Files scanned: 3"));
}

TEST_F(SearchFlowTest, ASearchMarksByTheRulesItNamesOrNothingWhenSoSet) {
  MainWindow window(&prompts_);
  window.show();
  prompts_.folders = {root_, root_ + "/c"};
  window.IncludedFolders()->AddPath();
  window.ExcludedFolders()->DeleteAllPaths();
  window.ExcludedFolders()->AddPath();
  RunToTheEnd();
  QTest::mouseClick(window.Settings()->Controls().start, Qt::LeftButton);
  ResultPage* results = window.Results();
  EXPECT_EQ(results->MarkedBy()->text(), QStringLiteral("Marked by: First in list"));
  ASSERT_EQ(results->Duplicates().size(), 2u);
  EXPECT_TRUE(results->Duplicates()[1].Marked);

  // The second search runs with marking after search turned off, and the option read back must
  // show it.
  window.Settings()->Controls().mark_after_search->setChecked(false);
  RunToTheEnd();
  QTest::mouseClick(window.Settings()->Controls().start, Qt::LeftButton);
  EXPECT_EQ(results->MarkedBy()->text(), QStringLiteral("Marked by: nothing (a search marks no file)"));
  ASSERT_EQ(results->Duplicates().size(), 2u);
  EXPECT_FALSE(results->Duplicates()[0].Marked || results->Duplicates()[1].Marked);
  EXPECT_FALSE(window.CurrentOptions().mark_after_search);
}

TEST_F(SearchFlowTest, CancelInTheDialogKeepsTheResultsAndContentsOffHidesTheHash) {
  MainWindow window(&prompts_);
  // With nothing excluded, all three "same contents" files form one group of three.
  prompts_.folders = {root_};
  window.IncludedFolders()->AddPath();
  RunToTheEnd();
  window.StartSearch();
  ASSERT_EQ(window.Results()->Duplicates().size(), 3u);

  // Rejecting the start dialog must leave the last search's rows untouched.
  prompts_.run = [](QDialog&) { return int(QDialog::Rejected); };
  window.StartSearch();
  EXPECT_EQ(window.Results()->Duplicates().size(), 3u);

  // Matching by size only computes no content hash, so the hash column is hidden and the content
  // keys stay empty.
  window.Settings()->Controls().match_contents->setChecked(false);
  window.Settings()->Controls().match_size->setChecked(true);
  RunToTheEnd();
  window.StartSearch();
  EXPECT_TRUE(window.Results()->SearchedView()->isColumnHidden(6));
  EXPECT_TRUE(window.Results()->Searched()[0].Data.ContentKey.empty());
}

TEST_F(SearchFlowTest, EveryCheckedCriterionBoxReachesTheSearch) {
  MainWindow window(&prompts_);
  prompts_.folders = {root_};
  window.IncludedFolders()->AddPath();
  // The new file shares both name and contents with a/one.txt.
  home_.Dir().WriteFile("tree/d/one.txt", "same contents");  // the name and contents of a/one.txt
  const SettingsControls& controls = window.Settings()->Controls();
  controls.match_name->setChecked(true);
  controls.match_size->setChecked(false);
  controls.match_contents->setChecked(true);
  EXPECT_FALSE(controls.match_all->isChecked());  // off by default: any one criterion
  RunToTheEnd();
  window.StartSearch();
  // Matching by any one criterion joins all four "same contents" files, by contents, in one
  // result.
  EXPECT_EQ(window.Results()->Duplicates().size(), 4u);

  // Requiring every criterion leaves only the two files that share both name and contents.
  controls.match_all->setChecked(true);
  EXPECT_TRUE(window.Settings()->ReadCriteria().MatchAllCriteria);
  RunToTheEnd();
  window.StartSearch();
  ASSERT_EQ(window.Results()->Duplicates().size(), 2u);
  for (const DuplicateFileRow& row : window.Results()->Duplicates())
    EXPECT_TRUE(row.Data.FullPath.ends_with("/one.txt")) << row.Data.FullPath;
}

TEST_F(SearchFlowTest, PauseResumeAndStopFromTheProgressWindow) {
  MainWindow window(&prompts_);
  prompts_.folders = {root_};
  window.IncludedFolders()->AddPath();
  bool checked = false;
  prompts_.run = [&](QDialog& dialog) {
    if (qobject_cast<SearchStartDialog*>(&dialog)) return int(QDialog::Accepted);
    auto* progress = qobject_cast<ProgressWindow*>(&dialog);
    progress->show();
    // Pause once the scan has found every file. Grouping could start only
    // after the two gaps between phases, and a pause holds it back.
    EXPECT_TRUE(WaitUntil([progress] {
      progress->Refresh();
      return progress->CounterLabel(2)->text() == QStringLiteral("Files scanned: 5");
    }));
    // Three toggles leave the search paused, each one adding a line to the log.
    progress->TogglePause();
    EXPECT_EQ(progress->PauseButton()->text(), QStringLiteral("Resume"));
    EXPECT_TRUE(
        progress->Log()->item(progress->Log()->count() - 1)->text().contains("---<<< Suspend ---<<<"));
    progress->TogglePause();
    EXPECT_EQ(progress->PauseButton()->text(), QStringLiteral("Suspend"));
    EXPECT_TRUE(progress->Log()->item(progress->Log()->count() - 1)->text().contains("--->>> Resume --->>>"));
    progress->TogglePause();

    // Escape asks first; No keeps the search paused as the user left it.
    prompts_.answers = {PromptAnswer::No};
    // Escape asks before stopping; answering No keeps the window open and the search paused.
    QTest::keyClick(progress, Qt::Key_Escape);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(prompts_.questions.back().text, QStringLiteral("Do you want to break search?"));
    EXPECT_EQ(prompts_.questions.back().title, QStringLiteral("Stop"));

    // Yes stops it; the window stays until Close.
    prompts_.answers = {PromptAnswer::Yes};
    // reject with a Yes answer stops the search but keeps the window open, with Close enabled and
    // Stop hidden.
    progress->reject();
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(progress->OkButton()->isEnabled());
    EXPECT_FALSE(progress->StopButton()->isVisible());
    EXPECT_TRUE(WaitUntil([progress] { return progress->SearchFinished(); }));
    QTest::mouseClick(progress->OkButton(), Qt::LeftButton);
    checked = true;
    // The hook only reaches this point after every check above, which the flag tells the test.
    return progress->result();
  };
  window.StartSearch();
  ASSERT_TRUE(checked);
  // Stopped before grouping: no duplicates, and the scan's rows are kept.
  EXPECT_TRUE(window.Results()->Duplicates().empty());
  EXPECT_EQ(window.Results()->Searched().size(), 5u);
}

// A window destroyed right after a stop, whether or not the run has reported
// its end yet, must wait for the run's controller: its phase and finished
// events call into the window.
TEST_F(SearchFlowTest, DestroyingAProgressWindowRightAfterAStop) {
  const LanguageTable table;
  // The window is destroyed once with the run still ending, once after its end, and once more with
  // it still ending.
  for (const bool wait_for_the_end : {false, true, false}) {
    SearchCriteria criteria;
    criteria.IncludedFolders = {{root_.toStdString(), true}};
    SearchRun run(std::move(criteria));
    // The window is built on a run it does not own; the run outlives it within each pass.
    auto window = std::make_unique<ProgressWindow>(table, run, prompts_);
    window->show();
    // Waits until the run has started, or has already ended, before stopping it.
    ASSERT_TRUE(WaitUntil([&run] { return run.Running() || run.Finished(); }));
    run.Stop();
    if (wait_for_the_end) {
      ASSERT_TRUE(run.WaitFor(std::chrono::seconds(20)));
    }
    // Destroying the window must wait for the run's controller, so the run is finished afterwards.
    window.reset();
    EXPECT_TRUE(run.Finished());
    EXPECT_FALSE(run.Running());
    // Handles any calls queued to the destroyed window, which must be dropped without reaching it.
    QApplication::processEvents();  // calls queued to the gone window are dropped
  }
}

}  // namespace
}  // namespace orvalin::gui
