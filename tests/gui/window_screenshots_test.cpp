// Saves a picture of each dialog window when ORVALIN_SCREENSHOTS names a
// folder, to look at them as a user would (run under xvfb-run with
// QT_QPA_PLATFORM=xcb). Without the variable the test is skipped.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include "about_dialog.h"
#include "batch_rename_dialog.h"
#include "delete_files_dialog.h"
#include "export_hash_dialog.h"
#include "file_operation_dialog.h"
#include "file_properties_dialog.h"
#include "file_rename_dialog.h"
#include "gui_test_support.h"
#include "hash_calculator_dialog.h"
#include "i18n/language_table.h"
#include "language_editor_dialog.h"
#include "main_window.h"
#include "paths_dialog.h"
#include "rename_result_dialog.h"
#include "result_page.h"
#include "shell_actions.h"

namespace orvalin::gui {
namespace {

using testing::FakePrompts;
using testing::ScopedDataHome;

// Shows the window and processes events for 300 ms so it is laid out and painted, then writes
// folder/name.png.
void Save(QWidget& window, const QString& folder, const char* name) {
  window.show();
  QTest::qWait(300);
  window.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Each dialog lives in its own block, so it is destroyed before the next one is built. The two
// sample files are 9 and 3 bytes long.
TEST(WindowScreenshots, SavesEveryDialog) {
  const QString folder = qEnvironmentVariable("ORVALIN_SCREENSHOTS");
  if (folder.isEmpty()) GTEST_SKIP() << "set ORVALIN_SCREENSHOTS to a folder";
  ScopedDataHome home;
  FakePrompts prompts;
  LanguageTable texts;
  const std::string file = home.Dir().WriteFile("photos/holiday/IMG_0001.JPG", "123456789");
  home.Dir().WriteFile("photos/holiday/IMG_0002.JPG", "abc");

  {
    // Five entries IMG_0000 to IMG_0004 are added. The counters return fixed text and 2, and row 1
    // is unticked so the picture shows both tick states.
    DeleteFilesDialog confirm(ResultSide::kDuplicates, FileOperationKind::kDelete,
                              texts.LookupText(130).c_str(), texts.LookupText(131).c_str(), texts);
    for (int i = 0; i < 5; ++i)
      confirm.AddEntry(QStringLiteral("/home/user/photos/holiday/IMG_000%1.JPG").arg(i));
    confirm.SetCounters([] { return std::string("Files: 5 ( 4 Marked)"); }, [] { return std::size_t(2); });
    confirm.files_list()->item(1)->setCheckState(Qt::Unchecked);
    Save(confirm, folder, "delete_files");
  }
  {
    // The copy is given one source that exists and one that does not. The picture is taken only
    // after Finished turns true, within 5 s; otherwise ASSERT ends the test.
    auto worker = std::make_unique<FileOperationWorker>(
        FileOperationKind::kCopy, std::vector<std::string>{file, home.Dir().Join("gone.txt")},
        home.Dir().Join("copies"));
    FileOperationDialog progress(std::move(worker), QString::fromStdString(texts.LookupText(89)));
    progress.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress.Finished(); }, 5000));
    Save(progress, folder, "file_operation");
  }
  {
    std::string last = "/media/backup/photos";
    std::vector<std::string> history{"/media/backup/photos", "/home/user/Documents"};
    PathsDialog paths(last, history, QString::fromStdString(texts.LookupText(129)), texts, prompts);
    Save(paths, folder, "paths");
  }
  {
    FileRenameDialog rename(QStringLiteral("/home/user/photos/holiday/"), QStringLiteral("IMG_0001.JPG"),
                            texts);
    Save(rename, folder, "rename");
  }
  {
    FilePropertiesDialog properties(QString::fromStdString(file));
    Save(properties, folder, "properties");
  }
  {
    AboutDialog about(texts);
    Save(about, folder, "about");
  }
  {
    // The calculator hashes the 9-byte file. CalculateAll does not finish at once, so the test
    // waits up to 10 s for Busy to clear.
    HashCalculatorDialog calculator(home.Dir().Join("options.ini"), texts, prompts);
    calculator.path_box()->setText(QString::fromStdString(file));
    calculator.CalculateAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calculator.Busy(); }, 10000));
    Save(calculator, folder, "hash_calculator");
  }
  {
    // Of the two rows only the first gets a path, key and size; the second stays default.
    SearchFileList rows(2);
    rows[0].Data.FullPath = file;
    rows[0].Data.ContentKey = "$ 091E01DE";
    rows[0].Data.Size = 9;
    ExportHashDialog exporter(rows, "Adler32", 0, texts, prompts);
    exporter.Generate();
    Save(exporter, folder, "export_hash");
  }
  {
    SearchFileList searched;
    DuplicateFileList duplicates;
    ShellActions shell(prompts, [](const QUrl&) { return true; });
    BatchRenameDialog batch(home.Dir().Join("options.ini"), searched, duplicates, texts, prompts, shell, {});
    // The folder is shown first and given 300 ms of event processing before the two paths are
    // added.
    batch.ShowFolder(QString::fromStdString(home.Dir().Join("photos/holiday")));
    QTest::qWait(300);
    batch.AddPaths({file, home.Dir().Join("photos/holiday/IMG_0002.JPG")});
    Save(batch, folder, "batch_rename");
    // Each pair is a path and what became of it: a new name for the first file, error text for the
    // second.
    RenameResultDialog result(
        {{file, home.Dir().Join("photos/holiday/image_00001.JPG")},
         {home.Dir().Join("photos/holiday/IMG_0002.JPG"), "-- Error --: Unable to rename file"}},
        texts);
    Save(result, folder, "rename_result");
  }
  {
    LanguageEditorDialog editor(home.Dir().Join(""), prompts);
    Save(editor, folder, "language_editor");
  }
  {
    // The main window at its smallest, and its result page in the dark look.
    MainWindow window(&prompts);
    // 640×480 is used as the window's smallest size for the picture.
    window.resize(640, 480);
    Save(window, folder, "main_settings_smallest");
    DuplicateFileList& dupes = window.Results()->Duplicates();
    for (int i = 0; i < 4; ++i) {
      DuplicateFileRow row;
      // Group numbers come from i % 2 == 0 ? i / 2 + 1 : 0, so rows 0 to 3 get groups 1, 0, 2, 0.
      // Row 1 is marked and row 3 is flagged deleted.
      row.Data.GroupNumber = i % 2 == 0 ? i / 2 + 1 : 0;
      row.Data.FullPath = "/home/user/photos/holiday/IMG_000" + std::to_string(i) + ".JPG";
      row.Data.Size = 9;
      row.Data.ContentKey = "$ 091E01DE";
      row.Marked = i == 1;
      row.Data.Deleted = i == 3;
      dupes.push_back(row);
    }
    // The lists are reloaded and the totals recounted after rows are pushed straight into
    // Duplicates(), so the page shows them. The result tab is made current before the Night look
    // is taken.
    window.Results()->ReloadLists();
    window.Results()->RecountTotals();
    window.RightTabs()->setCurrentWidget(window.Results());
    window.SelectLook(QStringLiteral("Night"));
    Save(window, folder, "main_result_night_smallest");
    window.SelectLook(QStringLiteral("Default"));
  }
}

}  // namespace
}  // namespace orvalin::gui
