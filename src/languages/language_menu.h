// The Language menu: which languages it offers and what choosing one does.
// UI thread only.
#pragma once

#include <string>
#include <vector>

#include "i18n/language_table.h"
#include "languages/language_file.h"

namespace orvalin {

inline constexpr char kDefaultLanguageCaption[] = "Default (English)";
inline constexpr char kLanguagesListCaption[] = "Languages list";
inline constexpr char kLanguageEditorCaption[] = "Language Editor";

struct LanguageMenuItem {
  std::string caption;  // file name with extension, or "Default (English)"
  std::string path;     // full path of the file; empty for the built-in English texts
};

// "Default (English)" first, then every regular file of `settings_folder`
// whose name ends in ".lng" (any letter case), sorted by name. A missing or
// unreadable folder gives the English item only.
std::vector<LanguageMenuItem> ListLanguages(const std::string& settings_folder);

// Choosing a menu item whose path is `path`. When a file exists there it is
// loaded and, on success, becomes `current_path`; otherwise (the English item,
// or a file removed since the menu was built) `current_path` becomes empty and
// the table goes back to English. When the file cannot be loaded, the result
// says why and both the table and `current_path` stay as they were. The caller
// applies the texts to the main window when the result is ok.
LanguageFileResult ChooseLanguage(const std::string& path, LanguageTable& table, std::string& current_path);

}  // namespace orvalin
