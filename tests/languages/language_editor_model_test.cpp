/*
 * Tests for LanguageEditorModel. A fresh model lists every English text with a placeholder
 * translation. Saving that model and picking the file with ChooseLanguage captions the main
 * window. Opening a partial file fills only the ids it holds, and a failed Open leaves earlier
 * edits untouched. Each test that touches files works in its own TempDir.
 */
#include "languages/language_editor_model.h"

#include <gtest/gtest.h>

#include "i18n/english_texts.h"
#include "i18n/main_window_texts.h"
#include "languages/language_menu.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

using testing::TempDir;

TEST(LanguageEditorModelTest, StartsWithEveryEnglishTextAndANewLanguage) {
  const LanguageEditorModel model;
  const auto english = EnglishTexts();
  // Rows follow EnglishTexts one to one and in the same order, so index i refers to the same text
  // in both; the size is asserted first so the loop never reads past rows().
  ASSERT_EQ(model.rows().size(), english.size());
  for (std::size_t i = 0; i < english.size(); ++i) {
    EXPECT_EQ(model.rows()[i].id, english[i].id);
    EXPECT_EQ(model.rows()[i].english, english[i].text);
    EXPECT_EQ(model.rows()[i].translation, "Your New Language");
  }
  EXPECT_EQ(model.translator_name(), "Your name");
  EXPECT_EQ(model.title(), "Your Language Title");
}

// Saving right after the editor opens gives a language in which every
// captioned control of the main window shows "Your New Language".
TEST(LanguageEditorModelTest, ANewLanguageSavedAndChosenCaptionsEveryControl) {
  TempDir dir;
  const std::string path = dir.Join("new.lng");
  ASSERT_TRUE(LanguageEditorModel().SaveAs(path));

  LanguageTable table;
  std::string current_path;
  ASSERT_TRUE(ChooseLanguage(path, table, current_path));
  for (const ControlText& entry : MainWindowTexts()) {
    const std::string expected =
        entry.slot == TextSlot::kUnitSuffix ? " Your New Language" : "Your New Language";
    EXPECT_EQ(ControlTextValue(table, entry), expected) << entry.control;
  }
  EXPECT_EQ(table.Lines().size(), EnglishTexts().size());
  // Lines are written in English order as "id=text", so the first one is id 0.
  EXPECT_EQ(table.Lines().front(), "0=Your New Language");
}

TEST(LanguageEditorModelTest, OpeningAPartialFileLeavesMissingIdsEmpty) {
  TempDir dir;
  const std::string partial = dir.Join("partial.lng");
  // The file lists id 1 before id 0 and leaves id 2 out; the model places each translation by its
  // id, not by its position in the file.
  ASSERT_TRUE(WriteLanguageFile(partial, {"Ana <ana@example.org>", "Español", {"1=Papelera", "0=Archivo"}}));

  LanguageEditorModel model;
  ASSERT_TRUE(model.Open(partial));
  EXPECT_EQ(model.translator_name(), "Ana <ana@example.org>");
  EXPECT_EQ(model.title(), "Español");
  EXPECT_EQ(model.rows()[0].translation, "Archivo");
  EXPECT_EQ(model.rows()[1].translation, "Papelera");
  EXPECT_EQ(model.rows()[2].translation, "");

  model.SetTranslation(2, "Ver");
  // An index far past the last row is ignored rather than growing the rows or failing.
  model.SetTranslation(100000, "ignored");
  const std::string saved = dir.Join("saved.lng");
  ASSERT_TRUE(model.SaveAs(saved));
  LanguageFile file;
  ASSERT_TRUE(ReadLanguageFile(saved, file));
  ASSERT_EQ(file.lines.size(), EnglishTexts().size());
  EXPECT_EQ(file.lines[0], "0=Archivo");
  EXPECT_EQ(file.lines[2], "2=Ver");
  // Ids without a translation are still written as "id=" with nothing after it, so the saved file
  // holds one line per English text, down to the last id.
  EXPECT_EQ(file.lines[3], "3=");
  EXPECT_EQ(file.lines.back(), std::to_string(EnglishTexts().back().id) + "=");
  EXPECT_EQ(file.title, "Español");
}

TEST(LanguageEditorModelTest, OpeningADamagedFileChangesNothing) {
  TempDir dir;
  // Two hundred zero bytes cannot be read as a language file.
  const std::string damaged = dir.WriteFile("damaged.lng", std::string(200, '\0'));
  LanguageEditorModel model;
  model.set_title("Mine");
  model.SetTranslation(0, "Datei");
  const LanguageFileResult result = model.Open(damaged);
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error, "Invalid file format.");
  // Edits made before the failed Open survive, both the title and row 0, and row 1 keeps its
  // placeholder.
  EXPECT_EQ(model.title(), "Mine");
  EXPECT_EQ(model.rows()[0].translation, "Datei");
  EXPECT_EQ(model.rows()[1].translation, "Your New Language");
}

}  // namespace
}  // namespace orvalin
