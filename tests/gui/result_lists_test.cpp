// Sorting, filtering, the keys, the summary line and the column widths of the
// Result page's lists, and the preview's first picture, driven through the
// page's headers, boxes, actions and keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

#include "file_viewer.h"
#include "gui_test_support.h"
#include "i18n/language_table.h"
#include "main_window.h"
#include "preview_panel.h"
#include "result_list_view.h"
#include "result_page.h"
#include "result_table_model.h"
#include "search_start_dialog.h"
#include "select_rules_dialog.h"
#include "support/result_rows.h"

namespace orvalin::gui {
namespace {

using orvalin::testing::DuplicateRow;

class ResultListsTest : public ::testing::Test {
 protected:
  ResultListsTest() : page_((testing::App(), table_), searched_, duplicates_) {
    // Group 1: three small files, group 2: two large ones, group 3: two middling.
    duplicates_ = {DuplicateRow("/photos/c.jpg", 1, false, 100), DuplicateRow("/backup/a.jpg", 0, true, 100),
                   DuplicateRow("/photos/b.jpg", 0, true, 100),  DuplicateRow("/music/z.mp3", 2, false, 5000),
                   DuplicateRow("/backup/y.mp3", 0, true, 5000), DuplicateRow("/docs/m.txt", 3, false, 700),
                   DuplicateRow("/old/m.txt", 0, true, 700)};
    const char* paths[] = {"/photos/c.jpg", "/zeta/q.bin", "/backup/a.jpg", "/music/z.mp3", "/alpha/r.txt"};
    for (int i = 0; i < 5; ++i) {
      SearchFileRow row;
      row.Data.Number = i + 1;
      row.Data.FullPath = paths[i];
      row.Data.Size = 3'000'000'000 - i;
      row.Data.InGroup = i == 0 || i == 2 || i == 3;
      searched_.push_back(row);
    }
    page_.resize(900, 700);
    page_.ReloadLists();
    page_.RecountTotals();
  }

  // The list rows in the order shown.
  static std::vector<int> Shown(ResultListView* view) {
    std::vector<int> rows;
    for (int row = 0; row < view->Model()->rowCount(); ++row) rows.push_back(view->Model()->ListRow(row));
    return rows;
  }
  QString Cell(ResultListView* view, int shown_row, int column) const {
    return view->Model()->data(view->Model()->index(shown_row, column), Qt::DisplayRole).toString();
  }
  void Trigger(const char* name) { page_.Action(QString::fromLatin1(name))->trigger(); }
  void Filter(bool dupes, const QString& text) {
    QLineEdit* box = page_.FilterBox(dupes);
    box->clear();
    QTest::keyClicks(box, text);
    ResultTableModel* model = (dupes ? page_.DuplicatesView() : page_.SearchedView())->Model();
    // The filter waits for a pause in the typing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->Order().filter == text.toStdString(); }));
  }
  std::vector<bool> DupeMarks() const { return orvalin::testing::Marks(duplicates_); }

  LanguageTable table_;
  SearchFileList searched_;
  DuplicateFileList duplicates_;
  ResultPage page_;
};

TEST_F(ResultListsTest, HeaderClicksSortGroupsWholeAndASecondClickReverses) {
  ResultListView* view = page_.DuplicatesView();
  page_.show();
  QHeaderView* header = view->horizontalHeader();
  // A real click on the Size header orders the groups by size.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
  EXPECT_EQ(Shown(view), (std::vector<int>{0, 1, 2, 5, 6, 3, 4}));
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_EQ(header->sortIndicatorSection(), 2);
  page_.SortByHeader(true, 2);
  EXPECT_EQ(Shown(view), (std::vector<int>{3, 4, 5, 6, 0, 1, 2}));
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

  // Path orders the rows inside each group; the number stands on the first row shown.
  page_.SortByHeader(true, 1);
  EXPECT_EQ(Shown(view), (std::vector<int>{1, 2, 0, 4, 3, 5, 6}));
  EXPECT_EQ(Cell(view, 0, 0), QStringLiteral("1"));
  EXPECT_EQ(Cell(view, 2, 0), QString());
  EXPECT_EQ(Cell(view, 3, 0), QStringLiteral("2"));
  EXPECT_EQ(Cell(view, 0, 1), QStringLiteral("/backup/a.jpg"));
  // Group navigation follows the order shown.
  view->FocusRow(2);
  Trigger("ac_NextDupes");
  EXPECT_EQ(view->FocusedRow(), 4);
  Trigger("ac_PrevDupes");
  EXPECT_EQ(view->FocusedRow(), 1);

  Trigger("ac_SortByWaste");  // most wasted first: 5000, 700, 200
  EXPECT_EQ(Shown(view), (std::vector<int>{3, 4, 5, 6, 0, 1, 2}));
  EXPECT_FALSE(header->isSortIndicatorShown());
  EXPECT_EQ(view->FocusedRow(), 1);  // the focused file stays focused

  // The searched-files list sorts plainly.
  page_.SortByHeader(false, 1);
  EXPECT_EQ(Shown(page_.SearchedView()), (std::vector<int>{4, 2, 3, 0, 1}));
  page_.SortByHeader(false, 1);
  EXPECT_EQ(Shown(page_.SearchedView()), (std::vector<int>{1, 0, 3, 2, 4}));
}

TEST_F(ResultListsTest, FiltersShowWholeGroupsAndMarkingActsOnTheRowsShown) {
  ResultListView* view = page_.DuplicatesView();
  Filter(true, QStringLiteral("BACKUP"));
  EXPECT_EQ(Shown(view), (std::vector<int>{0, 1, 2, 3, 4}));
  Trigger("ac_UnmarkAllFiles");
  EXPECT_EQ(DupeMarks(), (std::vector<bool>{false, false, false, false, false, false, true}));
  Trigger("ac_InvertMarkers");
  EXPECT_EQ(DupeMarks(), (std::vector<bool>{true, true, true, true, true, false, true}));
  Trigger("ac_MarkDupes");
  EXPECT_EQ(DupeMarks(), (std::vector<bool>{false, true, true, false, true, false, true}));
  // A check box of a sorted, filtered list marks its own row.
  page_.SortByHeader(true, 1);
  ResultTableModel* model = view->Model();
  ASSERT_EQ(model->ListRow(0), 1);
  model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_FALSE(duplicates_[1].Marked);
  EXPECT_TRUE(duplicates_[2].Marked);

  Filter(true, QStringLiteral("nothing"));
  EXPECT_EQ(model->rowCount(), 0);
  Trigger("ac_MarkAllFiles");  // nothing shown: nothing changes
  EXPECT_FALSE(duplicates_[1].Marked);
  page_.FilterBox(true)->clear();
  page_.ApplyFilters();
  EXPECT_EQ(model->rowCount(), 7);

  // The searched files: "Duplicates only" and the filter together.
  ResultListView* files = page_.SearchedView();
  page_.DuplicatesOnlyBox()->setChecked(true);
  EXPECT_EQ(Shown(files), (std::vector<int>{0, 2, 3}));
  Filter(false, QStringLiteral(".jpg"));
  EXPECT_EQ(Shown(files), (std::vector<int>{0, 2}));
  Trigger("ac_1MarkAllFiles");
  EXPECT_EQ(orvalin::testing::Marks(searched_), (std::vector<bool>{true, false, true, false, false}));
}

TEST_F(ResultListsTest, KeysToggleMarksSelectEveryRowAndReachTheFilter) {
  page_.show();
  ResultListView* view = page_.DuplicatesView();
  view->setFocus();
  view->FocusRow(0);
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(view->SelectedRows().size(), 7u);
  QTest::keyClick(view, Qt::Key_Space);  // some were unmarked: all become marked
  EXPECT_EQ(DupeMarks(), std::vector<bool>(7, true));
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_EQ(DupeMarks(), std::vector<bool>(7, false));
  view->FocusRow(3);
  QTest::keyClick(view, Qt::Key_Insert);
  EXPECT_EQ(DupeMarks(), (std::vector<bool>{false, false, false, true, false, false, false}));
  EXPECT_EQ(page_.DuplicatesTotals()->text(), QStringLiteral("[ 1 ] files ( 4 KB) marked"));

  ASSERT_TRUE(QTest::qWaitForWindowActive(&page_));
  QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(page_.FilterBox(true)->hasFocus());
  page_.SearchedView()->setFocus();
  QTest::keyClick(page_.SearchedView(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(page_.FilterBox(false)->hasFocus());

  // The menus show the keys the lists answer.
  const std::pair<const char*, const char*> keys[] = {
      {"ac_DeleteFile", "Del"},    {"ac_RenameFile2", "F2"},
      {"ac_ToggleMark2", "Ins"},   {"pmMarkFile2", "M"},
      {"pmUnMarkFile2", "U"},      {"ac_NextDupes", "."},
      {"ac_PrevDupes", ","},       {"ac_SelectAll2", "Ctrl+A"},
      {"ac_FindInList", "Ctrl+F"}, {"pmPropertiesFiles1", "Ctrl+Return"}};
  for (const auto& [name, key] : keys)
    EXPECT_EQ(page_.Action(QString::fromLatin1(name))->shortcut().toString(), QString::fromLatin1(key))
        << name;
  EXPECT_EQ(page_.Action(QStringLiteral("ac_ToggleMark2"))->shortcuts().value(1),
            QKeySequence(Qt::Key_Space));
}

TEST_F(ResultListsTest, SummaryLineStaysTrueAfterEveryCommand) {
  QLabel* summary = page_.Summary();
  EXPECT_EQ(summary->text(),
            QStringLiteral("3 groups, 7 duplicate files. Removing the marked files frees 5.7 KB"));
  Trigger("ac_UnmarkAllFiles");
  EXPECT_EQ(summary->text(),
            QStringLiteral("3 groups, 7 duplicate files. Removing the marked files frees 0 bytes"));
  page_.DuplicatesView()->FocusRow(4);
  QTest::keyClicks(page_.DuplicatesView(), "m");
  EXPECT_EQ(summary->text(),
            QStringLiteral("3 groups, 7 duplicate files. Removing the marked files frees 4.8 KB"));
  duplicates_[3].Data.Deleted = true;
  duplicates_[4].Data.Moved = true;
  Trigger("ac_ClearDeletedItems2");
  EXPECT_EQ(summary->text(),
            QStringLiteral("2 groups, 5 duplicate files. Removing the marked files frees 0 bytes"));
  page_.ClearResult();
  EXPECT_EQ(summary->text(),
            QStringLiteral("0 groups, 0 duplicate files. Removing the marked files frees 0 bytes"));
}

// After "Clear Deleted Items" took a group's first row, its other rows stay
// a group of their own: numbered, and reached by the group keys.
TEST_F(ResultListsTest, ClearingAGroupsFirstRowKeepsTheGroup) {
  duplicates_[3].Data.Deleted = true;  // first row of group 2
  Trigger("ac_ClearDeletedItems2");
  ResultListView* view = page_.DuplicatesView();
  ASSERT_EQ(view->Model()->rowCount(), 6);
  EXPECT_EQ(Cell(view, 3, 1), QStringLiteral("/backup/y.mp3"));
  EXPECT_EQ(Cell(view, 3, 0), QStringLiteral("2"));
  view->FocusRow(1);
  Trigger("ac_NextDupes");
  EXPECT_EQ(view->FocusedRow(), 3);
}

// A new result fits the number, size and date columns to their texts; the
// user's widths stay when the lists are only re-read.
TEST_F(ResultListsTest, NewResultFitsColumnsAndKeepsTheUsersWidthsAfter) {
  page_.show();
  ResultListView* view = page_.SearchedView();
  const int needed = view->fontMetrics().horizontalAdvance(QStringLiteral("3000000000 bytes"));
  EXPECT_LT(view->columnWidth(2), needed + 60);
  page_.FitColumnsToResult();
  EXPECT_GE(view->columnWidth(2), needed);
  EXPECT_LT(view->columnWidth(2), needed + 60);  // fitted, not blown up
  view->setColumnWidth(2, 40);
  page_.ReloadLists();
  page_.RecountTotals();
  EXPECT_EQ(view->columnWidth(2), 40);
}

// F5 and Ctrl+Enter start a search from the Settings page only; "Select by
// Rules..." takes only the groups the filtered list shows.
TEST(ResultListsWindow, StartKeysAndRulesOnTheGroupsShown) {
  testing::ScopedDataHome home;
  testing::FakePrompts prompts;
  QStringList run;
  prompts.run = [&run](QDialog& dialog) {
    run << (qobject_cast<SearchStartDialog*>(&dialog) ? QStringLiteral("start") : dialog.objectName());
    if (auto* rules = qobject_cast<SelectRulesDialog*>(&dialog)) {
      rules->rule_list()->setCurrentRow(0);
      rules->RemoveCurrentRule();
      rules->kind_box()->setCurrentIndex(rules->kind_box()->findData(int(SelectionRuleKind::kShortestPath)));
      rules->AddChosenRule();
      return int(QDialog::Accepted);
    }
    return int(QDialog::Rejected);
  };
  MainWindow window(&prompts);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(window.FindAction(QStringLiteral("ac_StartSearch"))->shortcut().toString(), QStringLiteral("F5"));
  QTest::keyClick(&window, Qt::Key_F5);
  QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(run, (QStringList{"start", "start"}));

  DuplicateFileList& dupes = window.Results()->Duplicates();
  dupes = {DuplicateRow("/a/long/x", 1, false), DuplicateRow("/a/x", 0, false),
           DuplicateRow("/b/long/y", 2, false), DuplicateRow("/b/y", 0, false)};
  window.Results()->ReloadLists();
  window.RightTabs()->setCurrentWidget(window.Results());
  run.clear();
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_TRUE(run.isEmpty());

  window.Results()->FilterBox(true)->setText(QStringLiteral("/b/"));
  window.Results()->ApplyFilters();
  window.FindAction(QStringLiteral("ac_SelectByRules"))->trigger();
  EXPECT_EQ(orvalin::testing::Marks(dupes), (std::vector<bool>{false, false, true, false}));
}

// The first picture after start is scaled to the room it really has, and
// its information line tells that same scale.
TEST(PreviewFirstPicture, IsScaledToItsRealRoom) {
  testing::App();
  orvalin::testing::TempDir dir;
  const std::string path = dir.Join("wide.png");
  QImage image(2000, 1000, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(QString::fromStdString(path)));
  PreviewPanel panel;
  panel.resize(700, 300);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  ASSERT_TRUE(panel.Load(QString::fromStdString(path)));
  FileViewer* viewer = panel.Viewer();
  ASSERT_TRUE(viewer->ShowsPicture());
  const int scale = viewer->ScalePercent();
  EXPECT_GT(scale, 10);
  EXPECT_LT(scale, 100);
  EXPECT_EQ(viewer->ShownPictureSize().width(), 2000 * scale / 100);
  EXPECT_TRUE(viewer->PictureInfo().contains(QStringLiteral("%1%").arg(scale)));
  // "100%" and back draws it whole and then fitted again.
  panel.FullSizeBox()->setChecked(true);
  EXPECT_EQ(viewer->ShownPictureSize(), QSize(2000, 1000));
  panel.FullSizeBox()->setChecked(false);
  EXPECT_EQ(viewer->ShownPictureSize().width(), 2000 * scale / 100);
}

}  // namespace
}  // namespace orvalin::gui
