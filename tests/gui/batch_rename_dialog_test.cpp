/*
 * Tests BatchRenameDialog on a real folder. The fixture writes pics with b.JPG, a.jpg, c.txt and a
 * sub folder, plus one searched row and one duplicate row that both point at a.jpg. Open builds
 * the dialog with the options file, those lists, the language texts, fake prompts, shell actions
 * and hooks that count repaints. It then shows pics and waits for the background file model. The
 * tests drive the widgets directly, covering the path box, adding and removing inputs, template
 * preview, drag and drop, renaming with its result window, and settings kept in the options file.
 */
#include "batch_rename_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include "gui_test_support.h"
#include "i18n/language_table.h"
#include "rename_result_dialog.h"
#include "shell_actions.h"
#include "support/temp_dir.h"

namespace orvalin::gui {
namespace {

namespace fs = std::filesystem;
using testing::App;
using testing::FakePrompts;

class BatchRenameDialogTest : public ::testing::Test {
 protected:
  BatchRenameDialogTest() {
    // App() is called first so that an application object exists before any widget is built.
    App();
    for (const char* name : {"b.JPG", "a.jpg", "c.txt"}) dir_.WriteFile(std::string("pics/") + name, name);
    dir_.MakeDir("pics/sub");
    searched_.resize(1);
    searched_[0].Data.FullPath = dir_.Join("pics/a.jpg");
    duplicates_.resize(1);
    duplicates_[0].Data.FullPath = dir_.Join("pics/a.jpg");
  }

  // entries defaults to 4: three files plus sub. The wait ends once row 1 is a.jpg, because
  // folders sort first, or after 10000 ms.
  std::unique_ptr<BatchRenameDialog> Open(int entries = 4) {
    auto dialog =
        std::make_unique<BatchRenameDialog>(options_, searched_, duplicates_, texts_, prompts_, shell_,
                                            BatchRenameHooks{[] {}, [this] { ++repaints_; }});
    dialog->ShowFolder(QString::fromStdString(dir_.Join("pics")));
    auto* model = static_cast<QFileSystemModel*>(dialog->folder_view()->model());
    const QModelIndex root = dialog->folder_view()->rootIndex();
    // The model lists and sorts the folder (folders first) in the background.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return model->rowCount(root) == entries && model->index(1, 0, root).data() == "a.jpg"; },
        10000));
    return dialog;
  }
  // Collects one column's text from the top-level items, in display order.
  static QStringList Column(QTreeWidget* list, int column) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(column);
    return texts;
  }

  orvalin::testing::TempDir dir_;
  std::string options_ = dir_.Join("options.ini");
  SearchFileList searched_;
  DuplicateFileList duplicates_;
  LanguageTable texts_;
  FakePrompts prompts_;
  // The URL opener always reports success, so no real program is started.
  ShellActions shell_{prompts_, [](const QUrl&) { return true; }};
  int repaints_ = 0;
};

// Enter in the path box opens the folder typed, without closing the window;
// a text that is no folder puts the current folder back.
TEST_F(BatchRenameDialogTest, EnterInThePathBoxOpensTheFolderTyped) {
  std::unique_ptr<BatchRenameDialog> dialog = Open();
  dialog->show();
  QLineEdit* edit = dialog->folder_box()->lineEdit();
  auto* model = static_cast<QFileSystemModel*>(dialog->folder_view()->model());
  const QString sub = QString::fromStdString(dir_.Join("pics/sub"));
  edit->setText(sub);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(model->rootPath(), sub);
  EXPECT_TRUE(dialog->isVisible());
  edit->setText(QString::fromStdString(dir_.Join("no such folder")));
  // Key_Enter is tried as well as Key_Return. A folder that does not exist leaves the model on sub
  // and puts sub back in the box.
  QTest::keyClick(edit, Qt::Key_Enter);
  EXPECT_EQ(model->rootPath(), sub);
  EXPECT_EQ(dialog->folder_box()->currentText(), sub);
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(BatchRenameDialogTest, AddAllSkipsFoldersAndPreviewsTheTemplate) {
  auto dialog = Open();
  dialog->AddAll();
  // The second AddAll must not add the same three files again.
  dialog->AddAll();  // the same files are not added twice
  QStringList added = Column(dialog->input_view(), 0);
  added.sort();
  EXPECT_EQ(added, (QStringList{QString::fromStdString(dir_.Join("pics/a.jpg")),
                                QString::fromStdString(dir_.Join("pics/b.JPG")),
                                QString::fromStdString(dir_.Join("pics/c.txt"))}));
  // sub is skipped, so three files are counted.
  EXPECT_EQ(dialog->status_count()->text(), QStringLiteral("Files for rename: 3"));

  dialog->RemoveAll();
  dialog->template_box()->setCurrentText(QStringLiteral("pic-##-*"));
  dialog->start_number_box()->setValue(7);
  // The folder in the list is skipped while the order of the files is kept.
  dialog->AddPaths(
      {dir_.Join("pics/a.jpg"), dir_.Join("pics/b.JPG"), dir_.Join("pics/sub"), dir_.Join("pics/c.txt")});
  EXPECT_EQ(Column(dialog->preview_view(), 0), (QStringList{"a.jpg", "b.JPG", "c.txt"}));
  // "pic-##-*" from 7 gives counters 07, 08 and 09 and puts the old stem after them. The extension
  // keeps its case, so b.JPG becomes pic-08-b.JPG.
  EXPECT_EQ(Column(dialog->preview_view(), 1), (QStringList{"pic-07-a.jpg", "pic-08-b.JPG", "pic-09-c.txt"}));

  dialog->case_box()->setCurrentIndex(6);  // name and extension upper case
  EXPECT_EQ(Column(dialog->preview_view(), 1), (QStringList{"PIC-07-A.JPG", "PIC-08-B.JPG", "PIC-09-C.TXT"}));

  // Removing the middle row selects the row after it.
  dialog->input_view()->topLevelItem(1)->setSelected(true);
  // Removing row 1 moves c.txt into row 1, and the test expects it selected.
  dialog->RemoveSelected();
  EXPECT_EQ(Column(dialog->input_view(), 0).size(), 2);
  EXPECT_TRUE(dialog->input_view()->topLevelItem(1)->isSelected());
  EXPECT_EQ(Column(dialog->preview_view(), 0), (QStringList{"a.jpg", "c.txt"}));

  dialog->RemoveAll();
  EXPECT_EQ(dialog->preview_view()->topLevelItemCount(), 0);
  // RemoveAll empties the preview but does not refresh the count label.
  EXPECT_EQ(dialog->status_count()->text(), QStringLiteral("Files for rename: 2"));  // keeps its last value
}

TEST_F(BatchRenameDialogTest, FilesDraggedFromTheFolderPaneJoinTheInputList) {
  auto dialog = Open();
  auto* model = static_cast<QFileSystemModel*>(dialog->folder_view()->model());
  const QModelIndex root = dialog->folder_view()->rootIndex();
  // What a drag from the pane carries: the file URLs of the dragged rows.
  const QModelIndexList rows{model->index(1, 0, root), model->index(3, 0, root)};
  std::unique_ptr<QMimeData> dragged(model->mimeData(rows));
  ASSERT_TRUE(dragged->hasUrls());
  QWidget* target = dialog->input_view()->viewport();
  // The enter event must be accepted before the drop is sent, as in a real drag.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);

  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(Column(dialog->input_view(), 0).join('\n').toStdString(),
            (QStringList{model->filePath(rows[0]), model->filePath(rows[1])}.join('\n').toStdString()));
}

TEST_F(BatchRenameDialogTest, RenameShowsTheResultsAndTheRowsFollowTheFiles) {
  // photo-02.txt already exists, so c.txt's target name is taken. That makes five entries in the
  // folder.
  dir_.WriteFile("pics/photo-02.txt", "taken");
  auto dialog = Open(5);
  dialog->template_box()->setCurrentText(QStringLiteral("photo-##"));
  dialog->AddPaths({dir_.Join("pics/a.jpg"), dir_.Join("pics/c.txt")});
  QStringList old_paths, new_paths;
  // Replaces the modal run of the result window: it reads both columns and accepts the window.
  prompts_.run = [&](QDialog& window) {
    auto& result = static_cast<RenameResultDialog&>(window);
    EXPECT_EQ(result.windowTitle(), QStringLiteral("Rename Result"));
    old_paths = Column(result.result_list(), 0);
    new_paths = Column(result.result_list(), 1);
    result.accept();
    return result.result();
  };
  dialog->RenameNow();

  ASSERT_EQ(new_paths.size(), 2);
  EXPECT_EQ(new_paths[0].toStdString(), dir_.Join("pics/photo-01.jpg"));
  // The failed row shows the error text in place of a new path, while the old path is kept.
  EXPECT_EQ(new_paths[1], QStringLiteral("-- Error --: Unable to rename file"));  // photo-02.txt is taken
  EXPECT_EQ(old_paths[1].toStdString(), dir_.Join("pics/c.txt"));
  EXPECT_TRUE(fs::exists(dir_.Join("pics/photo-01.jpg")));
  EXPECT_TRUE(fs::exists(dir_.Join("pics/c.txt")));
  EXPECT_EQ(orvalin::testing::ReadFileBytes(dir_.Join("pics/photo-02.txt")), "taken");
  // Both the searched row and the duplicate row follow a.jpg to its new path. After the rename,
  // the input list is empty.
  EXPECT_EQ(searched_[0].Data.FullPath, dir_.Join("pics/photo-01.jpg"));
  EXPECT_EQ(duplicates_[0].Data.FullPath, dir_.Join("pics/photo-01.jpg"));
  EXPECT_EQ(repaints_, 1);
  EXPECT_EQ(dialog->input().size(), 0u);
}

TEST_F(BatchRenameDialogTest, SettingsSurviveReopening) {
  {
    auto dialog = Open();
    dialog->template_box()->setCurrentText(QStringLiteral("song-###"));
    dialog->start_number_box()->setValue(12);
    dialog->case_box()->setCurrentIndex(3);
    // The settings are changed and the dialog rejected; the scope then destroys it before a new
    // dialog reads the same options file.
    dialog->reject();
  }
  // Empty hooks are enough, since this dialog only reads its settings.
  BatchRenameDialog reopened(options_, searched_, duplicates_, texts_, prompts_, shell_, {});
  EXPECT_EQ(reopened.template_box()->currentText(), QStringLiteral("song-###"));
  EXPECT_EQ(reopened.start_number_box()->value(), 12);
  EXPECT_EQ(reopened.case_box()->currentIndex(), 3);
  // The folder box also comes back with the last folder shown, pics.
  EXPECT_EQ(reopened.folder_box()->currentText().toStdString(), dir_.Join("pics"));
}

}  // namespace
}  // namespace orvalin::gui
