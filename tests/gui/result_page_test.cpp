// Marking, totals, group navigation, keys and the current file on the
// "Result" page, driven through its actions, keys and models.
#include "result_page.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <functional>

#include "file_viewer.h"
#include "gui_test_support.h"
#include "i18n/language_table.h"
#include "preview_panel.h"
#include "result_list_view.h"
#include "result_table_model.h"
#include "results/duplicates_summary.h"
#include "results/marking.h"
#include "support/result_rows.h"

namespace orvalin::gui {
namespace {

// Builds an unmarked duplicate row of the given size; a nonzero group number starts a new group
// and 0 puts the row in the group above, so 1,0,2,0,0,3 gives groups of 2, 3 and 1 rows.
DuplicateFileRow Dupe(int group, const std::string& path, std::int64_t size) {
  return orvalin::testing::DuplicateRow(path, group, false, size);
}

class ResultPageTest : public ::testing::Test {
 protected:
  // The comma expression calls testing::App() before table_ is passed, so the application exists
  // before the page widget is built; the page takes the two lists while they are still empty,
  // which is why the rows only appear after the reload below.
  ResultPageTest() : page_((testing::App(), table_), searched_, duplicates_) {
    // Three groups of 2, 3 and 1 rows.
    duplicates_ = {Dupe(1, "/g1/a", 1024), Dupe(0, "/g1/b", 1024), Dupe(2, "/g2/a", 2048),
                   Dupe(0, "/g2/b", 2048), Dupe(0, "/g2/c", 2048), Dupe(3, "/g3/a", 10)};
    // Each searched file is 3,000,000,000 bytes, above the 32-bit range, so marking even one of
    // them shows whether the totals add sizes in a wide enough type.
    for (int i = 0; i < 12; ++i) {
      SearchFileRow row;
      row.Data.Number = i + 1;
      row.Data.FullPath = "/files/" + std::to_string(i);
      row.Data.Size = 3'000'000'000;
      searched_.push_back(row);
    }
    // The rows were written straight into the lists after the page was built, so the page only
    // sees them after ReloadLists, and its labels only after RecountTotals.
    page_.ReloadLists();
    page_.RecountTotals();
  }

  // The Marked flags in list order, read from the fixture's own list rather than from the model.
  std::vector<bool> DupeMarks() const {
    std::vector<bool> marks;
    for (const auto& row : duplicates_) marks.push_back(row.Marked);
    return marks;
  }
  void Trigger(const char* name) { page_.Action(QString::fromLatin1(name))->trigger(); }

  // Members are built in declaration order, so table_, searched_ and duplicates_ exist before
  // page_ is constructed from them; page_ must stay declared last.
  LanguageTable table_;
  SearchFileList searched_;
  DuplicateFileList duplicates_;
  ResultPage page_;
};

TEST_F(ResultPageTest, MarkDupesInvertAndTheTotals) {
  // With twelve files and nothing marked, the searched label only counts, and the duplicates label
  // stays empty.
  EXPECT_EQ(page_.SearchedTotals()->text(), QStringLiteral("12 files found"));
  EXPECT_TRUE(page_.DuplicatesTotals()->text().isEmpty());
  QSignalSpy modified(&page_, &ResultPage::Modified);

  // Marking the duplicates leaves each group's first row unmarked: rows 1, 3 and 4, that is 1024 +
  // 2048 + 2048 = 5120 bytes, shown as 5 KB.
  Trigger("ac_MarkDupes");
  EXPECT_EQ(DupeMarks(), (std::vector<bool>{false, true, false, true, true, false}));
  EXPECT_EQ(page_.DuplicatesTotals()->text(), QStringLiteral("[ 3 ] files ( 5 KB) marked"));
  // The whole command sends Modified once, not once per row it marked.
  EXPECT_EQ(modified.count(), 1);

  // Two inversions in a row must give back the marks from before.
  Trigger("ac_InvertMarkers");
  Trigger("ac_InvertMarkers");
  EXPECT_EQ(DupeMarks(), (std::vector<bool>{false, true, false, true, true, false}));
  // With no row marked, the duplicates totals label becomes empty again, not a zero count.
  Trigger("ac_UnmarkAllFiles");
  EXPECT_TRUE(page_.DuplicatesTotals()->text().isEmpty());

  // Sizes add up without overflowing 32 bits.
  searched_[0].Marked = true;
  // The marks are set on the list itself, past the page, so the totals have to be recounted by
  // hand.
  searched_[1].Marked = true;
  page_.RecountTotals();
  // Two marked files make 6,000,000,000 bytes; divided by 1024 that is exactly 5,859,375 KB, which
  // a 32-bit sum could not reach.
  EXPECT_EQ(page_.SearchedTotals()->text(),
            QStringLiteral("12 files found. [ 2 ] files ( 5859375 KB) marked"));
  // The "1" actions act on the searched-files list; marking all of them must show all twelve.
  Trigger("ac_1MarkAllFiles");
  EXPECT_TRUE(page_.SearchedTotals()->text().contains(QStringLiteral("[ 12 ] files")));
}

TEST_F(ResultPageTest, GroupNavigationByActionsAndKeys) {
  ResultListView* view = page_.DuplicatesView();
  // StatusText carries the path of the row that navigation reaches, as its first argument.
  QSignalSpy status(&page_, &ResultPage::StatusText);
  // With no row focused there is no group to start from, so the focus stays at -1.
  Trigger("ac_NextDupes");  // nothing focused: nothing happens
  EXPECT_EQ(view->FocusedRow(), -1);

  view->FocusRow(0);
  // From row 0 in group 1 the next group starts at row 2, and its path goes to the status bar.
  Trigger("ac_NextDupes");
  EXPECT_EQ(view->FocusedRow(), 2);
  EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("/g2/a"));
  // The "." key does the same as the action and jumps to row 5, the only row of group 3.
  QTest::keyClicks(view, ".");
  EXPECT_EQ(view->FocusedRow(), 5);
  // ">" also goes forward, but from the last group there is nowhere to go and the focus stays.
  QTest::keyClicks(view, ">");  // already on the last group
  EXPECT_EQ(view->FocusedRow(), 5);
  view->FocusRow(4);
  // From row 4, inside group 2, going back first reaches that group's own first row, row 2, and
  // only the next step reaches group 1.
  QTest::keyClicks(view, ",");  // inside a group: its own first row
  EXPECT_EQ(view->FocusedRow(), 2);
  QTest::keyClicks(view, "<");
  EXPECT_EQ(view->FocusedRow(), 0);
  // On the first row of the first group, going back changes nothing.
  Trigger("ac_PrevDupes");
  EXPECT_EQ(view->FocusedRow(), 0);
}

TEST_F(ResultPageTest, KeysAndCheckBoxesChangeOneMarkAndRecount) {
  ResultListView* view = page_.DuplicatesView();
  QSignalSpy modified(&page_, &ResultPage::Modified);
  // Insert with no focused row must not change a mark or send Modified.
  QTest::keyClick(view, Qt::Key_Insert);  // no focused row
  EXPECT_EQ(modified.count(), 0);

  view->FocusRow(1);
  // "m" marks the focused row; its 1024 bytes show as 1 KB.
  QTest::keyClicks(view, "m");
  EXPECT_TRUE(duplicates_[1].Marked);
  EXPECT_EQ(page_.DuplicatesTotals()->text(), QStringLiteral("[ 1 ] files ( 1 KB) marked"));
  // Insert toggles, so the row marked just before becomes unmarked.
  QTest::keyClick(view, Qt::Key_Insert);
  EXPECT_FALSE(duplicates_[1].Marked);
  // "U" only unmarks; the row is already unmarked, so nothing changes and no Modified is sent.
  QTest::keyClicks(view, "U");
  EXPECT_FALSE(duplicates_[1].Marked);

  ResultTableModel* model = view->Model();
  // Checking the box in column 0 writes through to the list row and reports success; column 7 then
  // reads "Marked", and the 2048 bytes show as 2 KB.
  EXPECT_TRUE(model->setData(model->index(3, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(duplicates_[3].Marked);
  EXPECT_EQ(model->data(model->index(3, 7), Qt::DisplayRole).toString(), QStringLiteral("Marked"));
  EXPECT_EQ(page_.DuplicatesTotals()->text(), QStringLiteral("[ 1 ] files ( 2 KB) marked"));
  EXPECT_EQ(modified.count(), 3);  // "m", Insert and the check box; "U" changed nothing
}

// Clicks update the figures by the rows they change; after every command the
// labels read as a count over every row would make them.
TEST_F(ResultPageTest, TheFiguresAfterEachCommandMatchAFullCount) {
  ResultListView* dupes = page_.DuplicatesView();
  ResultListView* files = page_.SearchedView();
  ResultTableModel* model = dupes->Model();
  // Each named command runs on the state the one before left, so the checks below follow a running
  // sequence and not a fresh page.
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"mark dupes", [&] { Trigger("ac_MarkDupes"); }},
      {"key m on a kept row",
       [&] {
         // Row 0 is the first of its group, the row that marking the duplicates leaves unmarked.
         dupes->FocusRow(0);
         QTest::keyClicks(dupes, "m");
       }},
      {"check box", [&] { model->setData(model->index(5, 0), Qt::Checked, Qt::CheckStateRole); }},
      {"uncheck box", [&] { model->setData(model->index(3, 0), Qt::Unchecked, Qt::CheckStateRole); }},
      {"space on two selected rows",
       [&] {
         dupes->FocusRow(1);
         // Row 4 is added to the selection beside the focused row 1, so Space has to act on both
         // rows.
         dupes->selectionModel()->select(model->index(4, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
         QTest::keyClick(dupes, Qt::Key_Space);
       }},
      {"filter, then unmark what it shows",
       [&] {
         // With the filter on, only group 2 is shown, so unmarking all must leave the other
         // groups' marks as they are.
         page_.FilterBox(true)->setText(QStringLiteral("/g2/"));
         page_.ApplyFilters();
         Trigger("ac_UnmarkAllFiles");
       }},
      {"invert through the filter", [&] { Trigger("ac_InvertMarkers"); }},
      {"filter off, key u",
       [&] {
         // The filter is cleared before the key is pressed so that row 4 is again the full list's
         // row 4.
         page_.FilterBox(true)->clear();
         page_.ApplyFilters();
         dupes->FocusRow(4);
         QTest::keyClicks(dupes, "u");
       }},
      {"searched file marked by key",
       [&] {
         files->FocusRow(3);
         QTest::keyClicks(files, "m");
       }},
      {"searched files inverted", [&] { Trigger("ac_1InvertMarkers"); }},
      {"clear deleted",
       [&] {
         // The flag is set on the row directly; Clear Deleted Items then removes the row and must
         // update every label.
         duplicates_[2].Data.Deleted = true;
         Trigger("ac_ClearDeletedItems2");
       }},
      {"mark after clearing",
       [&] {
         // After clearing, the model's rows have shifted, so this checks that marking by focus
         // reaches the right list row.
         dupes->FocusRow(1);
         QTest::keyClick(dupes, Qt::Key_Insert);
       }},
  };
  for (const auto& [name, run] : commands) {
    // SCOPED_TRACE adds the command's name to any failure inside this pass of the loop.
    SCOPED_TRACE(name);
    run();
    // The expected texts come from full recounts over the lists, so any drift in the page's
    // step-by-step figures shows here.
    EXPECT_EQ(page_.Summary()->text().toStdString(),
              DuplicatesSummaryText(SummarizeDuplicates(duplicates_), table_));
    EXPECT_EQ(page_.DuplicatesTotals()->text().toStdString(),
              DuplicatesTotalsText(CountMarked(duplicates_), table_));
    EXPECT_EQ(page_.SearchedTotals()->text().toStdString(),
              SearchedTotalsText(CountMarked(searched_), table_));
  }
}

TEST_F(ResultPageTest, ClearDeletedItemsRenumbersTheSearchedFiles) {
  // Three rows are flagged in three different ways.
  searched_[2].Data.Deleted = true;
  searched_[5].Data.Moved = true;
  searched_[7].Data.Copied = true;
  Trigger("ac_ClearDeletedItems1");
  // Only two rows go, so 12 become 10: the copied row stays in the list.
  ASSERT_EQ(searched_.size(), 10u);
  // The rows left are renumbered from 1 in their order, with no gaps where rows were removed.
  for (std::size_t i = 0; i < searched_.size(); ++i) EXPECT_EQ(searched_[i].Data.Number, int(i) + 1);
  EXPECT_EQ(page_.SearchedView()->model()->rowCount(), 10);
}

TEST_F(ResultPageTest, CurrentFileShowsInTheLabelAndThePreview) {
  // The picture file lives in a temporary data home that goes away with this object.
  testing::ScopedDataHome home;
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString path = QString::fromStdString(home.Dir().Join("picture.png"));
  ASSERT_TRUE(picture.save(path));
  // The row points at a real picture but is flagged as deleted, to see whether showing it clears
  // that flag.
  duplicates_[0].Data.FullPath = path.toStdString();
  duplicates_[0].Data.Deleted = true;
  // The path was changed on the list row, so the model only sees it after a reload.
  page_.ReloadLists();
  page_.resize(900, 700);
  page_.show();
  // The third splitter pane is the preview; giving it 250 pixels means it has room to load the
  // file.
  page_.Splitter()->setSizes({150, 300, 250});
  QApplication::processEvents();

  page_.DuplicatesView()->FocusRow(0);
  // The first argument picks the duplicates list and the second its row.
  page_.ShowCurrentFile(true, 0);
  // The label shows only the file's name, in quotes, not its whole path.
  EXPECT_EQ(page_.CurrentFileLabel()->text(), QStringLiteral("File: \"picture.png\""));
  // The file exists, so showing it drops the Deleted flag.
  EXPECT_FALSE(duplicates_[0].Data.Deleted);  // the file is there again
  FileViewer* viewer = page_.Preview()->Viewer();
  EXPECT_TRUE(viewer->ShowsPicture());
  EXPECT_TRUE(page_.Preview()->ModeButtonsEnabled());
  EXPECT_TRUE(page_.Preview()->FullSizeBox()->isVisible());

  // A missing file empties the preview.
  page_.ShowCurrentFile(true, 1);
  // Row 1's path is not a real file, so the viewer ends up closed with its mode buttons off.
  EXPECT_FALSE(viewer->IsOpen());
  EXPECT_FALSE(page_.Preview()->ModeButtonsEnabled());

  // With the preview collapsed nothing loads and the flag stays.
  duplicates_[0].Data.Deleted = true;
  // A preview pane of height 0 counts as having no room, so showing a row must not load it or
  // recheck the file.
  page_.Splitter()->setSizes({150, 550, 0});
  QApplication::processEvents();
  page_.ShowCurrentFile(true, 0);
  EXPECT_TRUE(duplicates_[0].Data.Deleted);
  EXPECT_FALSE(viewer->IsOpen());
}

// A preview that had no room when a row was chosen (collapsed by the user,
// or lent to the lists of a short page) shows that row once it has room.
TEST_F(ResultPageTest, APreviewThatReappearsShowsTheCurrentRow) {
  testing::ScopedDataHome home;
  QImage picture(40, 30, QImage::Format_RGB32);
  // The first letter of each name picks its colour, so the two pictures differ.
  for (const char* name : {"first.png", "second.png"}) {
    picture.fill(name[0] == 'f' ? Qt::red : Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString(home.Dir().Join(name))));
  }
  duplicates_[0].Data.FullPath = home.Dir().Join("first.png");
  duplicates_[2].Data.FullPath = home.Dir().Join("second.png");
  page_.ReloadLists();
  page_.resize(900, 700);
  page_.show();
  // The lists get 150 pixels and the preview 250, enough room to load at once.
  page_.SetPanelHeights(150, 250);
  QApplication::processEvents();
  FileViewer* viewer = page_.Preview()->Viewer();
  page_.ShowCurrentFile(true, 0);
  ASSERT_EQ(viewer->FilePath(), QString::fromStdString(duplicates_[0].Data.FullPath.str()));

  // Collapsed by the splitter: a row chosen meanwhile shows when dragged open.
  page_.Splitter()->setSizes({150, 550, 0});
  QApplication::processEvents();
  // Chosen while the preview is collapsed, row 2 is remembered but not loaded.
  page_.ShowCurrentFile(true, 2);
  EXPECT_FALSE(viewer->IsOpen());
  // Dragging the preview open again loads the remembered row with no further call.
  page_.Splitter()->setSizes({150, 300, 250});
  QApplication::processEvents();
  EXPECT_EQ(viewer->FilePath(), QString::fromStdString(duplicates_[2].Data.FullPath.str()));
  EXPECT_TRUE(viewer->ShowsPicture());
  EXPECT_TRUE(page_.Preview()->ModeButtonsEnabled());

  // Hidden (another tab in front) while group navigation chooses the row;
  // shown again.
  page_.hide();
  // Hidden pages still track the current row: going back from row 2 reaches row 0, and the label
  // follows at once while the viewer waits.
  page_.DuplicatesView()->FocusRow(2);
  Trigger("ac_PrevDupes");
  EXPECT_EQ(page_.CurrentFileLabel()->text(), QStringLiteral("File: \"first.png\""));
  EXPECT_FALSE(viewer->IsOpen());
  // Showing the page gives the preview room again, and it then loads the row navigation chose.
  page_.show();
  QApplication::processEvents();
  EXPECT_EQ(viewer->FilePath(), QString::fromStdString(duplicates_[0].Data.FullPath.str()));

  // A file forgotten (its row cleared) does not come back.
  page_.Splitter()->setSizes({150, 700, 0});
  QApplication::processEvents();
  // Row 2 is chosen while collapsed, then forgotten, so no row is waiting when the preview regains
  // its room.
  page_.ShowCurrentFile(true, 2);
  page_.ForgetCurrentFile();
  page_.Splitter()->setSizes({150, 450, 250});
  QApplication::processEvents();
  EXPECT_FALSE(viewer->IsOpen());
}

// Every label stays true after a command that removes rows: the marked
// totals, the "File:" label and the status bar's path.
TEST_F(ResultPageTest, LabelsForgetWhatClearingRemoved) {
  QSignalSpy status(&page_, &ResultPage::StatusText);
  // The only marked row is also flagged deleted, so clearing must take it out of the totals.
  duplicates_[1].Marked = true;
  duplicates_[1].Data.Deleted = true;
  page_.RecountTotals();
  ASSERT_FALSE(page_.DuplicatesTotals()->text().isEmpty());
  // The label names the row that clearing is about to remove.
  page_.ShowCurrentFile(true, 1);
  EXPECT_EQ(page_.CurrentFileLabel()->text(), QStringLiteral("File: \"b\""));
  // Clearing leaves five rows; the totals, the "File:" label and the status bar's path must all
  // drop what went with row 1.
  Trigger("ac_ClearDeletedItems2");
  ASSERT_EQ(duplicates_.size(), 5u);
  EXPECT_TRUE(page_.DuplicatesTotals()->text().isEmpty());
  EXPECT_TRUE(page_.CurrentFileLabel()->text().isEmpty());
  EXPECT_EQ(status.last().at(0).toString(), QString());

  duplicates_[0].Marked = true;
  searched_[0].Marked = true;
  page_.RecountTotals();
  // Here the first argument is false, so the row comes from the searched-files list.
  page_.ShowCurrentFile(false, 0);
  EXPECT_FALSE(page_.CurrentFileLabel()->text().isEmpty());
  // Clearing the result empties both lists; the searched label then reads a zero count, not an
  // empty text.
  page_.ClearResult();
  EXPECT_TRUE(page_.DuplicatesTotals()->text().isEmpty());
  EXPECT_EQ(page_.SearchedTotals()->text(), QStringLiteral("0 files found"));
  EXPECT_TRUE(page_.CurrentFileLabel()->text().isEmpty());
  EXPECT_EQ(status.last().at(0).toString(), QString());
}

// A file name may hold a newline: the status bar, the label and the cell
// show it escaped on one line, while the row keeps the real path.
TEST_F(ResultPageTest, NamesWithANewlineStayOnOneLine) {
  // The path holds a real newline, and the reload lets the model see it.
  duplicates_[0].Data.FullPath = "/g1/two\nlines";
  page_.ReloadLists();
  QSignalSpy status(&page_, &ResultPage::StatusText);
  page_.ShowCurrentFile(true, 0);
  // The status bar shows the newline as a backslash and n, on one line.
  EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("/g1/two\\nlines"));
  EXPECT_EQ(page_.CurrentFileLabel()->text(), QStringLiteral("File: \"two\\nlines\""));
  ResultTableModel* model = page_.DuplicatesView()->Model();
  const int path_column = 1;
  // Checks that column 1 really is the path column, so the fixed index used below stays right if
  // the columns change.
  ASSERT_EQ(ResultColumns(ResultListKind::kDuplicates)[path_column].content, ColumnContent::kPath);
  EXPECT_EQ(model->data(model->index(0, path_column), Qt::DisplayRole).toString(),
            QStringLiteral("/g1/two\\nlines"));
  // FullPath gives the path with its real newline, unlike the cell shown.
  EXPECT_EQ(model->FullPath(0), QStringLiteral("/g1/two\nlines"));
}

// A short page takes the preview's height before the duplicates list drops
// below a handful of rows.
TEST_F(ResultPageTest, AShortPageShrinksThePreviewFirst) {
  page_.resize(900, 700);
  page_.show();
  page_.Splitter()->setSizes({160, 300, 220});
  QApplication::processEvents();
  // At 420 pixels high the page cannot keep all three panes at the sizes set above.
  page_.resize(900, 420);
  QApplication::processEvents();
  const QList<int> sizes = page_.Splitter()->sizes();
  // The duplicates list keeps at least five rows of default height, and the preview gives up
  // height first.
  EXPECT_GE(sizes[1], 5 * page_.DuplicatesView()->verticalHeader()->defaultSectionSize());
  EXPECT_LT(sizes[2], 220);
}

// The height a short page borrowed comes back when the page grows again, so a
// window that starts small does not lose its preview for good.
TEST_F(ResultPageTest, AGrownPageGivesThePreviewBackItsHeight) {
  page_.resize(900, 700);
  page_.show();
  // The preview's height is set to 220, the figure it must get back later.
  page_.SetPanelHeights(160, 220);
  QApplication::processEvents();
  // At 300 pixels high the preview has to give up part of its 220.
  page_.resize(900, 300);
  QApplication::processEvents();
  EXPECT_LT(page_.Splitter()->sizes()[2], 220);
  // Grown to 900 pixels, the page gives the preview back exactly 220 while the list keeps its five
  // rows.
  page_.resize(900, 900);
  QApplication::processEvents();
  EXPECT_EQ(page_.Splitter()->sizes()[2], 220);
  EXPECT_GE(page_.Splitter()->sizes()[1], 5 * page_.DuplicatesView()->verticalHeader()->defaultSectionSize());
}

TEST(PictureInfo, SizeLinesInBytesAndKilobytes) {
  struct Case {
    qint64 size;
    const char* last_line;
  };
  // Up to 1024 bytes the size shows in bytes; above that in kilobytes, so 2048 gives 2 kb and 1025
  // gives 1 kb.
  for (const Case& c : {Case{1024, "1024 b"}, Case{2048, "2 kb"}, Case{1025, "1 kb"}, Case{0, "0 b"}}) {
    // The text is three lines: width by height, the scale in percent, then the size.
    const QStringList lines = PictureInfoText(640, 480, 100, c.size).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("640 x 480"));
    EXPECT_EQ(lines[1], QStringLiteral("100%"));
    EXPECT_EQ(lines[2], QString::fromLatin1(c.last_line));
  }
}

TEST(PreviewPanelTest, FullSizeBoxTurnsFittingOffAndDetectionPicksModes) {
  testing::ScopedDataHome home;
  QImage picture(800, 600, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const QString png = QString::fromStdString(home.Dir().Join("big.png"));
  ASSERT_TRUE(picture.save(png));
  PreviewPanel panel;
  // A 500 by 200 panel is smaller than the 800 by 600 picture, so it first loads fitted, below
  // 100%.
  panel.resize(500, 200);
  panel.show();
  QApplication::processEvents();
  ASSERT_TRUE(panel.Load(png));
  EXPECT_LT(panel.Viewer()->ScalePercent(), 100);
  // Checking the full-size box turns fitting off and draws at 100%.
  panel.FullSizeBox()->setChecked(true);
  EXPECT_FALSE(panel.Viewer()->FitToWindow());
  EXPECT_EQ(panel.Viewer()->ScalePercent(), 100);
  EXPECT_TRUE(panel.Viewer()->PictureInfo().contains(QStringLiteral("800 x 600\n100%")));

  const QString text = QString::fromStdString(home.Dir().WriteFile("notes.txt", "plain words"));
  // The std::string length of 5 keeps the zero byte in the middle, which a plain C string would
  // end at.
  const QString binary = QString::fromStdString(home.Dir().WriteFile("data.bin", std::string("ab\0cd", 5)));
  const QString html =
      QString::fromStdString(home.Dir().WriteFile("page.htm", "<html><body>x</body></html>"));
  // The mode is picked from the path together with the first bytes of the file.
  EXPECT_EQ(DetectViewerMode(text, "plain words"), ViewerMode::Text);
  EXPECT_EQ(DetectViewerMode(binary, QByteArray("ab\0cd", 5)), ViewerMode::Binary);
  EXPECT_EQ(DetectViewerMode(html, "<html><body>x</body></html>"), ViewerMode::Web);
  // With no bytes given at all, the picture still comes out as Media.
  EXPECT_EQ(DetectViewerMode(png, QByteArray()), ViewerMode::Media);
  // For a text file the full-size box is hidden, since only pictures use it.
  ASSERT_TRUE(panel.Load(text));
  EXPECT_FALSE(panel.FullSizeBox()->isVisible());
  EXPECT_EQ(panel.Viewer()->Mode(), ViewerMode::Text);
}

}  // namespace
}  // namespace orvalin::gui
