/*
 * Builds the Language menu from the .lng files in the settings folder and applies a chosen item.
 * ListLanguages scans the folder without throwing and skips names with other extensions and
 * entries that are not regular files. ChooseLanguage either resets the table to English or loads
 * the file through LoadLanguageFile.
 */
#include "languages/language_menu.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "i18n/text_case.h"

namespace orvalin {

namespace {

bool HasLanguageExtension(const std::filesystem::path& path) {
  // The name is case-folded before the check, so "German.LNG" matches ".lng".
  return FoldAsciiCase(path.filename().string()).ends_with(kLanguageFileExtension);
}

bool IsRegularFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::vector<LanguageMenuItem> ListLanguages(const std::string& settings_folder) {
  std::vector<LanguageMenuItem> files;
  std::error_code error;
  std::filesystem::directory_iterator entries(settings_folder, error);
  // An error from opening or advancing the iterator ends the loop, and the files found so far are
  // kept.
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::filesystem::path& path = entries->path();
    if (!HasLanguageExtension(path) || !IsRegularFile(path)) continue;
    files.push_back({path.filename().string(), path.string()});
  }
  // The file system's own order is arbitrary on Linux; a sorted menu is stable.
  std::sort(files.begin(), files.end(),
            [](const LanguageMenuItem& a, const LanguageMenuItem& b) { return a.caption < b.caption; });
  std::vector<LanguageMenuItem> items{{kDefaultLanguageCaption, ""}};
  items.insert(items.end(), files.begin(), files.end());
  return items;
}

LanguageFileResult ChooseLanguage(const std::string& path, LanguageTable& table, std::string& current_path) {
  // The English item has an empty path, and a file removed since the menu was built gets the same
  // reset.
  if (path.empty() || !IsRegularFile(path)) {
    current_path.clear();
    table.Reset();
    return {};
  }
  LanguageFileResult result = LoadLanguageFile(path, table);
  if (result) current_path = path;
  return result;
}

}  // namespace orvalin
