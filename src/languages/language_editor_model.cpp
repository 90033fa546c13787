/*
 * Keeps the editor rows in step with language files. The constructor builds one row per built-in
 * English text. Open fills each row's translation by its id through a LanguageTable. SaveAs turns
 * the rows back into "id=translation" lines and hands them to WriteLanguageFile.
 */
#include "languages/language_editor_model.h"

#include "i18n/english_texts.h"
#include "i18n/language_table.h"

namespace orvalin {

LanguageEditorModel::LanguageEditorModel() {
  for (const EnglishText& text : EnglishTexts()) rows_.push_back({text.id, std::string(text.text), {}});
  CreateNewLanguage();
}

void LanguageEditorModel::CreateNewLanguage() {
  // Rows keep their ids and English texts, and only the translations are reset.
  for (LanguageEditorRow& row : rows_) row.translation = kNewTranslation;
  translator_name_ = kNewTranslatorName;
  title_ = kNewLanguageTitle;
}

LanguageFileResult LanguageEditorModel::Open(const std::string& path) {
  LanguageFile file;
  LanguageFileResult result = ReadLanguageFile(path, file);
  // A failed read returns before any row, name or title changes, so the model stays as it was.
  if (!result) return result;
  LanguageTable translations;
  translations.Assign(std::move(file.lines));
  for (LanguageEditorRow& row : rows_) row.translation = translations.LookupText(row.id);
  translator_name_ = std::move(file.translator_name);
  title_ = std::move(file.title);
  return result;
}

LanguageFileResult LanguageEditorModel::SaveAs(const std::string& path) const {
  LanguageFile file{translator_name_, title_, {}};
  file.lines.reserve(rows_.size());
  for (const LanguageEditorRow& row : rows_)
    file.lines.push_back(std::to_string(row.id) + "=" + row.translation);
  return WriteLanguageFile(path, file);
}

void LanguageEditorModel::SetTranslation(std::size_t row, std::string text) {
  if (row < rows_.size()) rows_[row].translation = std::move(text);
}

}  // namespace orvalin
