// The language editor's data: one row per built-in English text with its
// translation, plus the translator's name and the language title, and the
// editor's three commands (new, open, save). The editor window only shows and
// edits this model. UI thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "languages/language_file.h"

namespace orvalin {

// The editor's own texts are fixed English, never translated.
inline constexpr char kLanguageEditorTitle[] = "Language Editor";
inline constexpr char kEditorIdHeader[] = "StrID";
inline constexpr char kEditorEnglishHeader[] = "English";
inline constexpr char kEditorTranslationHeader[] = "New Language";
inline constexpr char kEditorTranslatorLabel[] = "Translator full name and e-mail:";
inline constexpr char kEditorTitleLabel[] = "Language Title (e.g. English, German, Russian ...):";
inline constexpr char kEditorFileFilter[] = "Language files (*.lng)";
inline constexpr char kNewTranslation[] = "Your New Language";
inline constexpr char kNewTranslatorName[] = "Your name";
inline constexpr char kNewLanguageTitle[] = "Your Language Title";

struct LanguageEditorRow {
  int id;
  std::string english;
  std::string translation;
};

class LanguageEditorModel {
 public:
  // One row per built-in text, in id order, then CreateNewLanguage().
  LanguageEditorModel();

  // Every translation becomes "Your New Language", the name "Your name" and
  // the title "Your Language Title".
  void CreateNewLanguage();

  // Reads `path`: the name and title (empty when missing) and, for every row,
  // the file's text for the row's id (empty when the file has none). On
  // failure the model is left as it was.
  LanguageFileResult Open(const std::string& path);

  // Writes the name, the title and one "id=translation" line per row, in row
  // order, to `path` (created when missing; other records of an existing
  // file are kept).
  LanguageFileResult SaveAs(const std::string& path) const;

  const std::vector<LanguageEditorRow>& rows() const { return rows_; }
  // Out-of-range rows are ignored: the view may hold a stale index.
  void SetTranslation(std::size_t row, std::string text);

  const std::string& translator_name() const { return translator_name_; }
  void set_translator_name(std::string name) { translator_name_ = std::move(name); }
  const std::string& title() const { return title_; }
  void set_title(std::string title) { title_ = std::move(title); }

 private:
  std::vector<LanguageEditorRow> rows_;
  std::string translator_name_;
  std::string title_;
};

}  // namespace orvalin
