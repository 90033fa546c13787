// Language files: ".lng" files holding a translation of the language table.
//
// A language file is a keyed data file (storage/data_file.h) with three
// records in section "Language": "TranslatorName" and "edLangTitle" (wide
// strings, read by the editor only) and "LangList" (a string list of "id=text"
// lines, the table itself).
//
// Loading never changes the caller's table unless the whole file was read, so
// a damaged file leaves the current texts as they were. Saving writes to a
// temporary file in the same folder and renames it over the target, so a
// failed save leaves the old file intact. UI thread only (one file at a time).
#pragma once

#include <string>
#include <vector>

#include "i18n/language_table.h"

namespace orvalin {

inline constexpr char kLanguageSection[] = "Language";
inline constexpr char kTranslatorNameKey[] = "TranslatorName";
inline constexpr char kLanguageTitleKey[] = "edLangTitle";
inline constexpr char kLanguageListKey[] = "LangList";
inline constexpr char kLanguageFileExtension[] = ".lng";

struct LanguageFile {
  std::string translator_name;
  std::string title;
  std::vector<std::string> lines;  // "id=text"; empty when the file has no list
};

// Outcome of reading or writing a language file; `error` says why it failed
// (for a damaged file: "Invalid file format.").
struct LanguageFileResult {
  bool ok = true;
  std::string error;

  static LanguageFileResult Failure(std::string message) { return {false, std::move(message)}; }
  explicit operator bool() const { return ok; }
};

// Reads the three records; missing records read as empty. A missing or
// unreadable file is an error (the keyed data file would create an empty one).
LanguageFileResult ReadLanguageFile(const std::string& path, LanguageFile& file);

// Stores the three records in the order TranslatorName, edLangTitle, LangList,
// replacing those records of an existing file and keeping its other records.
// Line breaks and zero characters inside a line are written as blanks: the
// list is stored as text, where they would split or end it.
LanguageFileResult WriteLanguageFile(const std::string& path, const LanguageFile& file);

// Replaces the lines of `table` with the file's list (none when the file holds
// no list). On failure `table` is left as it was.
LanguageFileResult LoadLanguageFile(const std::string& path, LanguageTable& table);

}  // namespace orvalin
