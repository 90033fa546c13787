/*
 * Works out the start-up file locations from the environment and the program folder: the
 * installer's language choice, the application folders, the options file and the folder where the
 * project dialogs start.
 */
#include "storage/startup_paths.h"

namespace orvalin {

std::string ExpandLanguageShortcut(const std::string& language_path, const AppFolders& folders) {
  return language_path == "ru" ? folders.settings + "russian.lng" : language_path;
}

StartupPaths PrepareStartupPaths(const FolderEnvironment& env, const std::string& program_folder) {
  StartupPaths paths;
  paths.language_path = TakeInstallerLanguage(env).value_or("");
  paths.folders = ResolveAppFolders(env, program_folder);
  // Must follow ResolveAppFolders, because the "ru" shortcut expands inside the settings folder.
  paths.language_path = ExpandLanguageShortcut(paths.language_path, paths.folders);
  paths.options_path = OptionsPath(paths.folders);
  paths.project_dialog_folder = paths.folders.projects;
  return paths;
}

}  // namespace orvalin
