// The persistence steps of start-up that come before the options are read.
// The main window runs, in this order:
//   1. PrepareStartupPaths (the installer's language choice, the folders,
//      the "ru" shortcut, the options path);
//   2. loads the language file when `language_path` names a file;
//   3. LoadOptions(options_path, ...), which may change the language path;
//   4. loads the language file again when it names a file;
//   5. ProjectSession::Start with the options' current project.
#pragma once

#include <string>

#include "storage/app_folders.h"

namespace orvalin {

struct StartupPaths {
  AppFolders folders;
  std::string language_path;  // from the installer, else empty
  std::string options_path;
  std::string project_dialog_folder;
};

StartupPaths PrepareStartupPaths(const FolderEnvironment& env, const std::string& program_folder);

// The installer's shortcut: exactly "ru" means the settings folder's russian.lng.
std::string ExpandLanguageShortcut(const std::string& language_path, const AppFolders& folders);

}  // namespace orvalin
