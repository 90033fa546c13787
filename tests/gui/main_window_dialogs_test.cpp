/*
 * Checks that the main window's menu actions open the right dialog windows and act on the result
 * lists. FakePrompts::run stands in for each modal run: it records the dialog's objectName, fills
 * the paths dialog with a target folder, and waits for the file operation dialog to finish before
 * accepting. ScopedDataHome points the XDG folders, including the lock and cleanup journal, at the
 * test's own temporary folder.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "about_dialog.h"
#include "delete_files_dialog.h"
#include "file_operation_dialog.h"
#include "gui_test_support.h"
#include "main_window.h"
#include "paths_dialog.h"
#include "result_page.h"

namespace orvalin::gui {
namespace {

namespace fs = std::filesystem;
using testing::FakePrompts;
using testing::ScopedDataHome;

// The main window's commands reach the dialog windows and act on its lists.
class MainWindowDialogsTest : public ::testing::Test {
 protected:
  ScopedDataHome home_;
  FakePrompts prompts_;
};

TEST_F(MainWindowDialogsTest, MoveAllMarkedFromTheDupesMenuMovesAndMarksTheProject) {
  MainWindow window(&prompts_);
  const std::string a = home_.Dir().WriteFile("files/a.txt", "same");
  const std::string b = home_.Dir().WriteFile("files/b.txt", "same");
  const std::string target = home_.Dir().Join("moved");
  DuplicateFileList& dupes = window.Results()->Duplicates();
  // Two rows in one group, starting at a, with only b marked. ReloadLists makes the views pick up
  // the edited vector.
  dupes.resize(2);
  dupes[0].Data.GroupNumber = 1;
  dupes[0].Data.FullPath = a;
  dupes[1].Data.FullPath = b;
  dupes[1].Marked = true;
  window.Results()->ReloadLists();

  QStringList seen;
  // Every dialog is accepted. The file operation dialog is also shown and left to finish first,
  // because the move happens while it runs.
  prompts_.run = [&](QDialog& dialog) {
    seen << dialog.objectName();
    if (dialog.objectName() == QStringLiteral("TfPaths"))
      static_cast<PathsDialog&>(dialog).path_box()->setText(QString::fromStdString(target));
    if (dialog.objectName() == QStringLiteral("TfFileOperation")) {
      dialog.show();
      EXPECT_TRUE(
          QTest::qWaitFor([&] { return static_cast<FileOperationDialog&>(dialog).Finished(); }, 10000));
    }
    dialog.accept();
    return dialog.result();
  };
  window.Results()->Action(QStringLiteral("ac_MoveAllMarkedFilesTo"))->trigger();

  // The move asks through three windows in this order: the delete-files dialog, the target path,
  // then the running operation.
  EXPECT_EQ(seen, (QStringList{"TfDeleteFiles", "TfPaths", "TfFileOperation"}));
  EXPECT_TRUE(fs::exists(target + "/b.txt"));
  EXPECT_FALSE(fs::exists(b));
  // Only the marked row is moved and flagged, and the change marks the project as modified.
  EXPECT_TRUE(dupes[1].Data.Moved);
  EXPECT_FALSE(dupes[0].Data.Moved);
  EXPECT_TRUE(window.ProjectModified());

  // Each menu item opens its window once, and no item is a stand-in.
  seen.clear();
  // An item that reported something in place of opening its window would add a message, which the
  // check on messages below catches.
  for (const char* item : {"mmmAbout", "ac_FileHashCalculator", "ac_LangEditor", "ac_BatchRename"})
    window.FindAction(QString::fromLatin1(item))->trigger();
  EXPECT_EQ(seen, (QStringList{"TfAbout", "TfFileHashCalculator", "TfLangEditor", "TfBatchRename"}));
  EXPECT_TRUE(prompts_.messages.empty());
}

}  // namespace
}  // namespace orvalin::gui
