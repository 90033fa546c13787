/*
 * These tests cover the export dialog that turns result rows into text lines of digest, path and
 * size, then saves them or copies them to the clipboard. The fixture builds two search rows: one
 * has a digest key starting with "$ ", the other an error text. Each test builds the dialog from
 * rows, an algorithm name, a size limit, the language table and fake prompts. It then calls
 * Generate to fill the text area, and Save or CopyToClipboard to write out what the area holds.
 * The format box switches between column output and a checksum-tool layout; the latter disables
 * the column controls and makes the text read-only.
 */
#include "export_hash_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

#include "gui_test_support.h"
#include "i18n/language_table.h"
#include "support/temp_dir.h"

namespace orvalin::gui {
namespace {

using testing::App;
using testing::FakePrompts;

class ExportHashDialogTest : public ::testing::Test {
 protected:
  ExportHashDialogTest() {
    App();
    rows_.resize(2);
    const struct {
      const char* path;
      std::int64_t size;
      const char* key;
    } files[] = {{"/data/a.txt", 9, "$ 091E01DE"}, {"/data/ünï.txt", 0, "Error: Could not read file"}};
    for (int i = 0; i < 2; ++i) {
      rows_[i].Data.FullPath = files[i].path;
      rows_[i].Data.Size = files[i].size;
      rows_[i].Data.ContentKey = files[i].key;
    }
  }
  SearchFileList rows_;
  LanguageTable texts_;
  FakePrompts prompts_;
  orvalin::testing::TempDir dir_;
};

TEST_F(ExportHashDialogTest, GeneratesTheChosenColumns) {
  ExportHashDialog dialog(rows_, "Adler32", 0, texts_, prompts_);
  EXPECT_EQ(dialog.hash_name_label()->text(), QStringLiteral("Adler32"));
  EXPECT_TRUE(dialog.text_area()->toPlainText().isEmpty());
  dialog.Generate();
  // With the default choices, each line is the digest, then the quoted full path, then a trailing
  // space, and the lines are joined by newlines.
  EXPECT_EQ(dialog.text_area()->toPlainText(),
            QStringLiteral("091E01DE \"/data/a.txt\" \nError: Could not read file \"/data/ünï.txt\" "));

  struct Case {
    int columns[3];
    int separator;
    int format;
    const char* first_line;
  };
  // Each case sets the three column boxes, the separator and the name format, and compares only
  // the first line, which comes from the a.txt row.
  const Case cases[] = {
      {{0, 0, 1}, 0, 2, "091E01DE"},
      {{3, 4, 1}, 1, 3, "[a.txt];9;091E01DE"},
      {{4, 0, 2}, 4, 0, "9|/data/a.txt"},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) dialog.column_box(i)->setCurrentIndex(c.columns[i]);
    dialog.separator_box()->setCurrentIndex(c.separator);
    dialog.name_format_box()->setCurrentIndex(c.format);
    dialog.Generate();
    EXPECT_EQ(dialog.text_area()->toPlainText().section(QLatin1Char('\n'), 0, 0),
              QString::fromUtf8(c.first_line));
  }

  // No row is marked, so restricting the output to marked rows leaves nothing.
  dialog.only_marked_box()->setChecked(true);  // nothing is marked
  dialog.Generate();
  EXPECT_TRUE(dialog.text_area()->toPlainText().isEmpty());
}

TEST_F(ExportHashDialogTest, SavesWhatTheTextAreaHoldsAndCopiesIt) {
  DuplicateFileList dupes(1);
  dupes[0].Data.FullPath = "/data/ünï.txt";
  dupes[0].Data.ContentKey = "$ AB";
  ExportHashDialog dialog(dupes, "CRC32", 0, texts_, prompts_);
  dialog.Generate();
  // The added line shows that Save and copy take the text area as it stands, not a freshly
  // generated list.
  dialog.text_area()->appendPlainText(QStringLiteral("edited by hand"));

  const QString eight_bit = QString::fromStdString(dir_.Join("list.CRC32"));
  const QString unicode = QString::fromStdString(dir_.Join("list_unicode.CRC32"));
  // save_files is answered in order: the first name goes to the 8-bit save, the second to the
  // unicode save.
  prompts_.save_files = {eight_bit, unicode};
  dialog.Save(false);
  dialog.Save(true);
  // The 8-bit save writes the path as UTF-8 bytes and ends every line, the last included, with
  // CRLF.
  EXPECT_EQ(orvalin::testing::ReadFileBytes(eight_bit.toStdString()),
            "AB \"/data/\xC3\xBCn\xC3\xAF.txt\" \r\nedited by hand\r\n");
  const std::string wide = orvalin::testing::ReadFileBytes(unicode.toStdString());
  ASSERT_GE(wide.size(), 6u);
  // The unicode file starts with the UTF-16LE byte order mark FF FE, then 'A' as a two-byte unit.
  EXPECT_EQ(wide.substr(0, 4), std::string("\xFF\xFE"
                                           "A\0",
                                           4));
  EXPECT_NE(wide.find(std::string("\xFC\0", 2)), std::string::npos);  // ü survives as UTF-16

  dialog.CopyToClipboard();
  EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QStringLiteral("edited by hand")));

  // A file in a folder that does not exist cannot be written, and the failure is reported as
  // exactly one message.
  prompts_.save_files = {QString::fromStdString(dir_.Join("no/such/folder/x"))};
  dialog.Save(false);
  EXPECT_EQ(prompts_.messages.size(), 1u);
}

TEST_F(ExportHashDialogTest, ChecksumToolFormatSavesTheGeneratedBytes) {
  DuplicateFileList dupes(3);
  const char* paths[] = {"/data/bad\xFF\nname", "/data/big.iso", "/data/gone"};
  const char* keys[] = {"$ 900150983CD24FB0D6963F7D28E17F72", "$ D41D8CD98F00B204E9800998ECF8427E",
                        "Error: Could not read file"};
  for (int i = 0; i < 3; ++i) {
    dupes[i].Data.FullPath = paths[i];
    dupes[i].Data.ContentKey = keys[i];
    dupes[i].Data.Size = 100;
  }
  dupes[1].Data.Size = 5'000'000;  // more than the 2 MB the search digested
  // With a limit of 2'048'000, both the 5 MB file and the row holding an error text lack a
  // whole-file digest, which gives the count of 2 and leaves one line.
  ExportHashDialog dialog(dupes, "MD5", 2'048'000, texts_, prompts_);
  dialog.format_box()->setCurrentIndex(ExportHashDialog::kChecksumTool);
  EXPECT_FALSE(dialog.column_box(0)->isEnabled());
  EXPECT_FALSE(dialog.separator_box()->isEnabled());
  dialog.Generate();
  EXPECT_TRUE(dialog.text_area()->isReadOnly());
  EXPECT_EQ(dialog.text_area()->toPlainText().count(QLatin1Char('\n')), 0);  // one line
  EXPECT_EQ(dialog.note_label()->text(),
            QStringLiteral("Files left out, without a digest of the whole file: 2"));

  const QString saved = QString::fromStdString(dir_.Join("MD5SUMS"));
  prompts_.save_files = {saved};
  dialog.Save(false);
  // The output uses the checksum tools' escaped-name form: a leading backslash, a lowercase
  // digest, two spaces, and the newline in the name written as \n.
  EXPECT_EQ(orvalin::testing::ReadFileBytes(saved.toStdString()),
            "\\900150983cd24fb0d6963f7d28e17f72  /data/bad\xFF\\nname\n");

  // An algorithm the tools do not know: told, and nothing listed.
  ExportHashDialog crc(dupes, "CRC32", 0, texts_, prompts_);
  crc.format_box()->setCurrentIndex(ExportHashDialog::kChecksumTool);
  crc.Generate();
  EXPECT_TRUE(crc.text_area()->toPlainText().isEmpty());
  // The MD5 dialog showed no message, so this single message comes from the CRC32 dialog.
  ASSERT_EQ(prompts_.messages.size(), 1u);
  crc.format_box()->setCurrentIndex(ExportHashDialog::kColumns);
  EXPECT_TRUE(crc.column_box(0)->isEnabled());
  EXPECT_FALSE(crc.text_area()->isReadOnly());
}

TEST_F(ExportHashDialogTest, BeforeAnySearchTheNamesHaveNoExtension) {
  ExportHashDialog dialog(rows_, "", 0, texts_, prompts_);
  EXPECT_TRUE(dialog.hash_name_label()->text().isEmpty());
  // It records the suggested start name passed to the save chooser and returns an empty path, as a
  // cancelled chooser would.
  struct RecordingPrompts : FakePrompts {
    QString start;
    QString ChooseFileToSave(QWidget*, const QString&, const QString& s, const QString&,
                             const QString&) override {
      start = s;
      return {};
    }
  } recording;
  ExportHashDialog recorded(rows_, "", 0, texts_, recording);
  recorded.Save(false);
  // With no algorithm name, the suggested name ends at the dot.
  EXPECT_EQ(recording.start, QStringLiteral("myfile."));
  recorded.Save(true);
  EXPECT_EQ(recording.start, QStringLiteral("myfile_unicode."));
}

}  // namespace
}  // namespace orvalin::gui
