// Saving, closing with the prompt and reopening a project through the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "folder_list_panel.h"
#include "gui_test_support.h"
#include "main_window.h"
#include "result_list_view.h"
#include "result_page.h"
#include "result_table_model.h"
#include "settings_page.h"
#include "support/result_rows.h"

namespace orvalin::gui {
namespace {

using testing::FakePrompts;
using testing::ScopedDataHome;

using orvalin::testing::DuplicateRow;

// Builds a searched-file row through `SearchedRow` and then sets its number, which `SearchedRow`
// does not take.
SearchFileRow FileRow(int number, const std::string& path, std::int64_t size, bool marked) {
  SearchFileRow row = orvalin::testing::SearchedRow(path, size, marked);
  row.Data.Number = number;
  return row;
}

class ProjectFlowTest : public ::testing::Test {
 protected:
  // Fills every part of the window that a project stores, so a reopen can be checked field by
  // field.
  void FillWindow(MainWindow& window) {
    // `AddPath` takes its folder from this scripted prompt answer.
    prompts_.folders = {"/data/photos"};
    window.IncludedFolders()->AddPath();
    window.Settings()->Controls().mask->setText("*.jpg;*.png");
    // Only `tags[5]` is ticked. After the reopen the test checks that it is still on and that
    // `tags[4]` is still off.
    window.Settings()->Controls().tags[5]->setChecked(true);
    // The path is kept so the reopened named-file list can be compared with it.
    named_ = home_.Dir().WriteFile("named.txt", "hello");
    prompts_.open_files = {{QString::fromStdString(named_)}};
    window.Settings()->AddNamedFiles();
    ResultPage* results = window.Results();
    // Two rows of 10 bytes each, and only the second is marked. The reopened totals depend on
    // these numbers.
    results->Searched() = {FileRow(1, "/data/a.jpg", 10, false), FileRow(2, "/data/b.jpg", 10, true)};
    // The first row carries group number 1 and the second carries 0, which forms one group.
    results->Duplicates() = {DuplicateRow("/data/a.jpg", 1, false, 10),
                             DuplicateRow("/data/b.jpg", 0, true, 10)};
    // The vectors were assigned directly, so the lists and totals are rebuilt to show them.
    results->ReloadLists();
    results->RecountTotals();
  }

  ScopedDataHome home_;
  FakePrompts prompts_;
  std::string named_;
};

TEST_F(ProjectFlowTest, SaveAsAdoptsTheFileAndTheNextSaveAsksNothing) {
  MainWindow window(&prompts_);
  FillWindow(window);
  // A filled window counts as unsaved work.
  EXPECT_TRUE(window.ProjectModified());
  const QString path = QString::fromStdString(home_.Dir().Join("first.orvproj"));
  prompts_.save_files = {path};
  window.SaveProjectAs();
  EXPECT_TRUE(QFileInfo(path).isFile());
  EXPECT_FALSE(window.ProjectModified());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvalin [first.orvproj]"));
  EXPECT_EQ(window.CurrentProjectPath(), path);
  // Saving puts the file at the front of the recent-projects list.
  EXPECT_EQ(window.CurrentOptions().recent_projects.front(), path.toStdString());
  // Save writes the same file without a dialog (none is scripted).
  window.SetProjectModified();
  window.SaveProject();
  EXPECT_FALSE(window.ProjectModified());
}

TEST_F(ProjectFlowTest, ClosingSavesThroughThePromptAndOpeningRestoresEverything) {
  const QString path = QString::fromStdString(home_.Dir().Join("work.orvproj"));
  {
    MainWindow window(&prompts_);
    window.show();
    FillWindow(window);
    // Yes to the save question leads to the scripted save-as answer below.
    prompts_.answers = {PromptAnswer::Yes};
    prompts_.save_files = {path};
    // `close()` returns true because the save went through.
    EXPECT_TRUE(window.close());
    ASSERT_EQ(prompts_.questions.size(), 1u);
    EXPECT_EQ(prompts_.questions[0].text, QStringLiteral("Save changes to project?"));
  }
  ASSERT_TRUE(QFileInfo(path).isFile());

  MainWindow window(&prompts_);
  prompts_.open_files = {{path}};
  window.OpenProject();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvalin [work.orvproj]"));
  EXPECT_FALSE(window.ProjectModified());
  EXPECT_EQ(window.IncludedFolders()->Paths(), QStringList{"/data/photos"});
  EXPECT_EQ(window.Settings()->Controls().mask->text(), QStringLiteral("*.jpg;*.png"));
  EXPECT_TRUE(window.Settings()->Controls().tags[5]->isChecked());
  EXPECT_FALSE(window.Settings()->Controls().tags[4]->isChecked());
  ResultPage* results = window.Results();
  ASSERT_EQ(results->Duplicates().size(), 2u);
  EXPECT_EQ(results->Duplicates()[0].Data.GroupNumber, 1);
  EXPECT_TRUE(results->Duplicates()[1].Marked);
  EXPECT_EQ(results->DuplicatesView()->model()->rowCount(), 2);
  // One of the two files is marked. Its 10 bytes show as 0 KB.
  EXPECT_EQ(results->SearchedTotals()->text(), QStringLiteral("2 files found. [ 1 ] files ( 0 KB) marked"));
  ASSERT_EQ(window.Settings()->NamedFiles().size(), 1u);
  EXPECT_EQ(window.Settings()->NamedFiles()[0].Data.FullPath, named_);
  // The path saved from the first window and then opened here appears once.
  ASSERT_EQ(window.CurrentOptions().recent_projects.size(), 1u);

  // The save prompt now names the project.
  window.SetProjectModified();
  prompts_.answers = {PromptAnswer::Cancel};
  // Cancel on the save question stops the close, so `close()` returns false.
  EXPECT_FALSE(window.close());
  EXPECT_EQ(prompts_.questions.back().text, QStringLiteral("Save changes to project \"work.orvproj\" ?"));
}

TEST_F(ProjectFlowTest, ReopenListsRecentProjectsAndDropsAVanishedOne) {
  const QString path = QString::fromStdString(home_.Dir().Join("gone.orvproj"));
  MainWindow window(&prompts_);
  prompts_.save_files = {path};
  window.SaveProjectAs();
  prompts_.open_files = {{path}};
  window.OpenProject();
  QMenu* file = window.findChild<QMenu*>("mmFile");
  // Emitting `aboutToShow` fills the reopen submenu as opening the File menu would.
  QMetaObject::invokeMethod(file, "aboutToShow");
  QMenu* reopen = window.findChild<QMenu*>("mmReopenRroject");
  ASSERT_EQ(reopen->actions().size(), 1);
  // Entries are numbered from 1 and show the full path.
  EXPECT_EQ(reopen->actions()[0]->text(), QStringLiteral("1. ") + path);

  QFile::remove(path);
  // Triggering the entry for a file that no longer exists removes it from the recent list. The
  // window stays on a new, untitled project.
  reopen->actions()[0]->trigger();
  EXPECT_TRUE(window.CurrentOptions().recent_projects.empty());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvalin [New project]"));
}

TEST_F(ProjectFlowTest, ADamagedProjectIsReportedAndTheWindowStaysUsable) {
  // 500 bytes of 'z' cannot be read as a project, so opening it must report exactly one message.
  const QString path = QString::fromStdString(home_.Dir().WriteFile("bad.orvproj", std::string(500, 'z')));
  MainWindow window(&prompts_);
  prompts_.open_files = {{path}};
  window.OpenProject();
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvalin [New project]"));
  prompts_.folders = {"/still/works"};
  window.IncludedFolders()->AddPath();
  // After the failed open, adding a folder still works.
  EXPECT_EQ(window.IncludedFolders()->Paths(), QStringList{"/still/works"});
}

}  // namespace
}  // namespace orvalin::gui
