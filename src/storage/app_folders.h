// Where Orvalin keeps its files on Linux: the data folder
// $XDG_DATA_HOME/Orvalin/ (default ~/.local/share/Orvalin/) with "Settings",
// "Temp" and "Projects" under it, and the installer's one-shot language
// choice in $XDG_CONFIG_HOME/Brenvask/Paths/ORV/LangORV.
// Every folder path ends with exactly one "/".
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvalin {

// The environment values the folders derive from; empty when unset.
struct FolderEnvironment {
  std::string home;
  std::string xdg_data_home;
  std::string xdg_config_home;
  std::string xdg_cache_home;
  static FolderEnvironment FromProcess();
};

struct AppFolders {
  std::string data;
  std::string settings;
  std::string temp;
  std::string projects;
};

// Resolves the data folder and creates it and its three subfolders when
// missing. When the data folder cannot be made, the program's folder is used.
AppFolders ResolveAppFolders(const FolderEnvironment& env, const std::string& program_folder);

std::string OptionsPath(const AppFolders& folders);

// The user's cache folder ($XDG_CACHE_HOME, default ~/.cache), "" without a home.
std::string CacheFolder(const FolderEnvironment& env);

// Reads the installer's language choice (its first line) and deletes the file.
// Nothing when there is no such file or it cannot be read.
std::optional<std::string> TakeInstallerLanguage(const FolderEnvironment& env);

// The ".skn" files of the "Skins" folder beside the program, sorted by name.
std::vector<std::string> FindSkinFiles(const std::string& program_folder);

// Ensures exactly one trailing "/".
std::string WithTrailingSlash(std::string folder);

}  // namespace orvalin
