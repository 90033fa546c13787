/*
 * Exercises the language editor dialog by editing its table model and text boxes, saving through a
 * queued save answer and reading the saved file back with ReadLanguageFile. In the rows checked,
 * row N holds the line with id N, and column 2 is the editable translation. The first test goes
 * from edit to save to reopen and finally to a new language. The second opens a folder in place of
 * a file and expects one message and an unchanged table.
 */
#include "language_editor_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "gui_test_support.h"
#include "languages/language_file.h"
#include "support/temp_dir.h"

namespace orvalin::gui {
namespace {

using testing::App;
using testing::FakePrompts;

std::string LineOf(const LanguageFile& file, int id) {
  const std::string prefix = std::to_string(id) + "=";
  for (const std::string& line : file.lines)
    if (line.rfind(prefix, 0) == 0) return line;
  return "<none>";
}

TEST(LanguageEditorDialog, SavesEditsAndReopensThem) {
  App();
  orvalin::testing::TempDir dir;
  FakePrompts prompts;
  const QString path = QString::fromStdString(dir.Join("german.lng"));
  {
    LanguageEditorDialog editor(dir.path().string(), prompts);
    QTableView* table = editor.table();
    // Without an opened file the table is filled from the built-in list, which has more than 200
    // entries.
    ASSERT_GT(table->model()->rowCount(), 200);
    EXPECT_EQ(table->model()->index(27, 2).data().toString(), QStringLiteral("Your New Language"));
    // Column 1 is read-only; only column 2 accepts edits.
    EXPECT_FALSE(table->model()->flags(table->model()->index(27, 1)).testFlag(Qt::ItemIsEditable));

    // Typing into the focused translation cell, as a user does.
    editor.show();
    const QModelIndex cell = table->model()->index(27, 2);
    table->setCurrentIndex(cell);
    table->setFocus();
    table->edit(cell);
    QApplication::processEvents();
    auto* line_editor = table->findChild<QLineEdit*>();
    ASSERT_NE(line_editor, nullptr);
    line_editor->setText(QStringLiteral("Duplikate suchen!"));
    // Return commits the editor's text into the model, as a user's key press would.
    QTest::keyClick(line_editor, Qt::Key_Return);
    editor.translator_box()->clear();
    QTest::keyClicks(editor.translator_box(), QStringLiteral("Anna <anna@example.org>"));

    // SaveLanguageAs takes its target path from this queued answer; with an empty queue it would
    // get an empty path.
    prompts.save_files.push_back(path);
    editor.SaveLanguageAs();
  }
  LanguageFile file;
  ASSERT_TRUE(ReadLanguageFile(path.toStdString(), file));
  EXPECT_EQ(file.translator_name, "Anna <anna@example.org>");
  // The title box was never edited, so its placeholder text is what gets saved.
  EXPECT_EQ(file.title, "Your Language Title");
  EXPECT_EQ(LineOf(file, 27), "27=Duplikate suchen!");
  EXPECT_EQ(LineOf(file, 0), "0=Your New Language");

  // A file lacking some ids opens with empty translations for them.
  file.lines = {"27=Los!"};
  ASSERT_TRUE(WriteLanguageFile(path.toStdString(), file));
  LanguageEditorDialog reopened(dir.path().string(), prompts);
  // Queued after the second dialog is built, so only OpenLanguage consumes it.
  prompts.open_files.push_back({path});
  reopened.OpenLanguage();
  EXPECT_EQ(reopened.table()->model()->index(27, 2).data().toString(), QStringLiteral("Los!"));
  EXPECT_EQ(reopened.table()->model()->index(0, 2).data().toString(), QString());
  EXPECT_EQ(reopened.translator_box()->text(), QStringLiteral("Anna <anna@example.org>"));

  // New language puts the placeholders back.
  reopened.CreateNewLanguage();
  EXPECT_EQ(reopened.table()->model()->index(0, 2).data().toString(), QStringLiteral("Your New Language"));
  EXPECT_EQ(reopened.title_box()->text(), QStringLiteral("Your Language Title"));
}

TEST(LanguageEditorDialog, AFileThatCannotBeReadIsReportedAndChangesNothing) {
  App();
  orvalin::testing::TempDir dir;
  FakePrompts prompts;
  LanguageEditorDialog editor(dir.path().string(), prompts);
  // A folder named like a language file cannot be read as one. OpenLanguage reports it through
  // exactly one message and keeps the placeholder table.
  prompts.open_files.push_back({QString::fromStdString(dir.MakeDir("folder.lng"))});
  editor.OpenLanguage();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(editor.table()->model()->index(5, 2).data().toString(), QStringLiteral("Your New Language"));
}

}  // namespace
}  // namespace orvalin::gui
