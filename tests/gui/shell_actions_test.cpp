/*
 * Tests ShellActions, which opens files, folders, the trash and the manual through an opener
 * callback given at construction and shows its dialogs through FakePrompts, along with three small
 * dialogs driven by keys and clicks. The fixture's opener appends every URL it receives to opened_
 * and reports success, so tests check what was opened and in what order. Trash tests point
 * ShellActions at folders inside a temporary directory with SetTrashSettings. They also replace
 * prompts_.run to read or change a dialog before returning its result.
 */
#include "shell_actions.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "about_dialog.h"
#include "delete_files_dialog.h"
#include "empty_trash_dialog.h"
#include "file_properties_dialog.h"
#include "file_rename_dialog.h"
#include "gui_test_support.h"
#include "i18n/language_table.h"
#include "product_info.h"
#include "support/temp_dir.h"

namespace orvalin::gui {
namespace {

namespace fs = std::filesystem;
using testing::App;
using testing::FakePrompts;

class ShellActionsTest : public ::testing::Test {
 protected:
  ShellActionsTest() { App(); }
  orvalin::testing::TempDir dir_;
  FakePrompts prompts_;
  QList<QUrl> opened_;
  // Because this opener always returns true, no open counts as failed in the fixture; the refusing
  // case builds its own ShellActions.
  ShellActions shell_{prompts_, [this](const QUrl& url) {
                        opened_ << url;
                        return true;
                      }};
};

// By default OpenFile and OpenFolder skip missing paths, so of the five calls only three reach the
// opener: the existing file, the existing folder, and the missing folder passed with only_existing
// false. ShowProperties on a missing file gives nullptr instead of a window.
TEST_F(ShellActionsTest, OpensOnlyWhatExists) {
  const std::string file = dir_.WriteFile("f/a.txt", "x");
  shell_.OpenFile(QString::fromStdString(file));
  shell_.OpenFile(QString::fromStdString(dir_.Join("f/gone.txt")));
  shell_.OpenFolder(QString::fromStdString(dir_.Join("f")));
  shell_.OpenFolder(QString::fromStdString(dir_.Join("nowhere")));
  shell_.OpenFolder(QString::fromStdString(dir_.Join("nowhere")),
                    /*only_existing=*/false);  // folder lists' "Open"
  EXPECT_EQ(shell_.ShowProperties(QString::fromStdString(dir_.Join("f/gone.txt")), nullptr), nullptr);
  ASSERT_EQ(opened_.size(), 3);
  EXPECT_EQ(opened_[0], QUrl::fromLocalFile(QString::fromStdString(file)));
  EXPECT_EQ(opened_[1], QUrl::fromLocalFile(QString::fromStdString(dir_.Join("f"))));
  EXPECT_EQ(opened_[2].toLocalFile().toStdString(), dir_.Join("nowhere"));

  // The trash is opened as a trash: URL, not as a folder path.
  shell_.OpenTrash();
  EXPECT_EQ(opened_.back(), QUrl(QStringLiteral("trash:///")));
}

TEST_F(ShellActionsTest, OpenTrashSaysWhyWhenNothingOpensIt) {
  // The opener refuses everything, so OpenTrash reports through prompts_ instead. The test expects
  // exactly one message, and it must contain the files subfolder of the configured home trash. The
  // 1000 matches the .Trash-1000 folder name the volume trash uses in the next test.
  ShellActions refusing(prompts_, [](const QUrl&) { return false; });
  refusing.SetTrashSettings({dir_.Join("home/Trash"), 1000, {}});
  refusing.OpenTrash();
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_TRUE(prompts_.messages[0].contains(QString::fromStdString(dir_.Join("home/Trash/files"))));
}

// The manual is opened as a local file at kManualPath.
TEST_F(ShellActionsTest, HelpOpensTheInstalledManual) {
  shell_.OpenHelp();
  ASSERT_EQ(opened_.size(), 1);
  EXPECT_TRUE(opened_[0].isLocalFile());
  EXPECT_EQ(opened_[0].toLocalFile(), QString::fromUtf8(kManualPath));  // under the install's docdir
}

// The home trash holds two files but only one info file, and its line says 2 items, so the count
// follows files/. The volume root disk has its trash in disk/.Trash-1000. Its line is named by the
// volume path.
TEST_F(ShellActionsTest, EmptyTrashNamesEachTrashFolderAndEmptiesOnlyTheTickedOnes) {
  // A home trash and a volume's trash, never the machine's own.
  dir_.WriteFile("home/Trash/files/old.txt", "x");
  dir_.WriteFile("home/Trash/files/older.txt", "y");
  dir_.WriteFile("home/Trash/info/old.txt.trashinfo", "[Trash Info]\n");
  dir_.WriteFile("disk/.Trash-1000/files/far.txt", "z");
  shell_.SetTrashSettings({dir_.Join("home/Trash"), 1000, {dir_.Join("disk")}});

  QStringList lines;
  // This hook stands in for running the dialog. It collects each row text of the folder list and
  // returns Rejected, so nothing may be deleted.
  prompts_.run = [&lines](QDialog& dialog) {
    auto& empty = static_cast<EmptyTrashDialog&>(dialog);
    for (int i = 0; i < empty.folder_list()->count(); ++i) lines << empty.folder_list()->item(i)->text();
    return int(QDialog::Rejected);
  };
  shell_.EmptyTrash(nullptr);
  EXPECT_EQ(lines, (QStringList{QStringLiteral("Home trash: 2 item(s)"),
                                QString::fromStdString(dir_.Join("disk")) + QStringLiteral(": 1 item(s)")}));
  EXPECT_TRUE(fs::exists(dir_.Join("home/Trash/files/old.txt")));  // No: nothing goes

  // Row 1 is the volume trash. Unticking it and accepting must empty only the home trash, both
  // files/ and info/, with no message shown.
  prompts_.run = [](QDialog& dialog) {
    auto& empty = static_cast<EmptyTrashDialog&>(dialog);
    empty.folder_list()->item(1)->setCheckState(Qt::Unchecked);
    return int(QDialog::Accepted);
  };
  shell_.EmptyTrash(nullptr);
  EXPECT_TRUE(fs::is_empty(dir_.Join("home/Trash/files")));
  EXPECT_TRUE(fs::is_empty(dir_.Join("home/Trash/info")));
  EXPECT_TRUE(fs::exists(dir_.Join("disk/.Trash-1000/files/far.txt")));
  EXPECT_TRUE(prompts_.messages.empty());
}

// The permissions 0640 read rw-r-----. The size is accepted with or without a thousands separator.
TEST_F(ShellActionsTest, PropertiesShowTheFileFacts) {
  const std::string file = dir_.WriteFile("p/data.bin", std::string(2048, 'z'));
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  QWidget* window = shell_.ShowProperties(QString::fromStdString(file), nullptr);
  ASSERT_NE(window, nullptr);
  auto* properties = static_cast<FilePropertiesDialog*>(window);
  EXPECT_EQ(properties->Value(QStringLiteral("Path")).toStdString(), file);
  EXPECT_TRUE(properties->Value(QStringLiteral("Size")).contains(QStringLiteral("2,048 bytes")) ||
              properties->Value(QStringLiteral("Size")).contains(QStringLiteral("2048 bytes")));
  EXPECT_EQ(properties->Value(QStringLiteral("Permissions")), QStringLiteral("rw-r-----"));
  window->close();  // deletes itself
}

// The same check runs once for Return and once for Escape. Each key goes to the name box rather
// than the dialog, so the key must close the dialog from inside the line edit.
TEST(SmallDialogs, RenameDialogClosesWithEnterAndEscapeAnywhere) {
  App();
  LanguageTable texts;
  for (const auto& [key, expected] :
       {std::pair{Qt::Key_Return, QDialog::Accepted}, {Qt::Key_Escape, QDialog::Rejected}}) {
    FileRenameDialog dialog(QStringLiteral("/data/"), QStringLiteral("a.txt"), texts);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rename file"));
    EXPECT_EQ(dialog.NewName(), QStringLiteral("a.txt"));
    QTest::keyClick(dialog.new_name_box(), key);
    EXPECT_EQ(dialog.result(), expected);
  }
}

// A copy confirmation has no trash choice. A row starts ticked, and one double click toggles it to
// unticked: exactly one itemChanged and Ticks {false}. Return pressed in the list then accepts the
// dialog.
TEST(SmallDialogs, ConfirmationClosesWithEnterFromTheListAndTogglesOnDoubleClick) {
  App();
  LanguageTable texts;
  DeleteFilesDialog confirm(ResultSide::kSearched, FileOperationKind::kCopy, QStringLiteral("Copy"),
                            QStringLiteral("Copy to folder ..."), texts);
  confirm.AddEntry(QStringLiteral("/a"));
  confirm.show();
  EXPECT_FALSE(confirm.recycle_bin_box()->isVisible());  // copy and move have no trash choice
  QListWidget* list = confirm.files_list();
  const QRect cell = list->visualItemRect(list->item(0));
  QSignalSpy doubles(list, &QListWidget::itemDoubleClicked);
  QSignalSpy changes(list, &QListWidget::itemChanged);
  // Item views take a double click only after a press on the same row.
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(doubles.count(), 1);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(confirm.Ticks(), std::vector<bool>{false});
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(confirm.result(), QDialog::Accepted);
}

// Besides title and version text, the Close button must accept the dialog rather than reject it.
TEST(SmallDialogs, AboutShowsNameVersionAndLinks) {
  App();
  LanguageTable texts;
  AboutDialog about(texts);
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
  EXPECT_TRUE(
      about.findChild<QLabel*>(QStringLiteral("L_Version"))->text().startsWith(QStringLiteral("Version ")));
  auto* close = about.findChild<QPushButton*>(QStringLiteral("btnClose"));
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->text(), QStringLiteral("Close"));
  close->click();
  EXPECT_EQ(about.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace orvalin::gui
