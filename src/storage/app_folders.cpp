/*
 * Works out the program's per-user folders from the home and XDG environment values, following the
 * XDG rule that only absolute variable values count. The data folder and its Settings, Temp and
 * Projects subfolders are created when missing, with the program's folder as the data folder when
 * the user one cannot be made. It also locates the cache folder, takes the installer's one-shot
 * language file and lists skin files. Folder paths pass through WithTrailingSlash so joining them
 * with names needs no separator.
 */
#include "storage/app_folders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "storage/options.h"

namespace orvalin {
namespace fs = std::filesystem;
namespace {

std::string Env(const char* name) {
  // An unset variable reads as an empty string, the same as one set to nothing.
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// An XDG base folder: the variable when it holds an absolute path, else the
// given folder under the home folder.
std::string XdgFolder(const std::string& variable, const std::string& home, const char* fallback) {
  // A relative value is ignored, so XDG_DATA_HOME=data falls back to the home folder.
  if (!variable.empty() && variable.front() == '/') return variable;
  // Without a home and without an absolute variable the result is "", which callers treat as no
  // folder.
  if (home.empty()) return {};
  return WithTrailingSlash(home) + fallback;
}

bool EnsureFolder(const std::string& folder) {
  std::error_code error;
  // Creation errors are ignored; success is whether a directory exists afterwards, so an existing
  // folder also counts.
  fs::create_directories(folder, error);
  return fs::is_directory(folder, error);
}

}  // namespace

FolderEnvironment FolderEnvironment::FromProcess() {
  return {Env("HOME"), Env("XDG_DATA_HOME"), Env("XDG_CONFIG_HOME"), Env("XDG_CACHE_HOME")};
}

std::string WithTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder != "/") folder.push_back('/');
  return folder;
}

AppFolders ResolveAppFolders(const FolderEnvironment& env, const std::string& program_folder) {
  AppFolders folders;
  const std::string base = XdgFolder(env.xdg_data_home, env.home, ".local/share");
  // The user data folder is used only if it exists or could be created; otherwise the program's
  // folder holds everything.
  if (!base.empty() && EnsureFolder(WithTrailingSlash(base) + "Orvalin")) {
    folders.data = WithTrailingSlash(base) + "Orvalin/";
  } else {
    folders.data = WithTrailingSlash(program_folder);
  }
  folders.settings = folders.data + "Settings/";
  folders.temp = folders.data + "Temp/";
  folders.projects = folders.data + "Projects/";
  for (const std::string* folder : {&folders.settings, &folders.temp, &folders.projects})
    EnsureFolder(*folder);
  return folders;
}

std::string OptionsPath(const AppFolders& folders) {
  return folders.settings + std::string(kOptionsFileName);
}

std::string CacheFolder(const FolderEnvironment& env) {
  const std::string folder = XdgFolder(env.xdg_cache_home, env.home, ".cache");
  // Without a cache folder the empty string is returned unchanged rather than turned into "/".
  return folder.empty() ? folder : WithTrailingSlash(folder);
}

std::optional<std::string> TakeInstallerLanguage(const FolderEnvironment& env) {
  const std::string config = XdgFolder(env.xdg_config_home, env.home, ".config");
  if (config.empty()) return std::nullopt;
  const std::string path = WithTrailingSlash(config) + "Brenvask/Paths/ORV/LangORV";
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string value;
  std::getline(file, value);
  // A line ended by CR LF loses its CR too.
  if (!value.empty() && value.back() == '\r') value.pop_back();
  file.close();
  std::error_code ignored;
  // The file is closed before removal, and removal errors are ignored; removing it makes the
  // choice count only once.
  fs::remove(path, ignored);
  // An empty first line gives an empty string, not nothing.
  return value;
}

std::vector<std::string> FindSkinFiles(const std::string& program_folder) {
  std::vector<std::string> skins;
  std::error_code error;
  for (fs::directory_iterator it(WithTrailingSlash(program_folder) + "Skins", error), end;
       !error && it != end; it.increment(error)) {
    // Only the exact lowercase extension matches, and a directory with that extension is skipped.
    if (it->path().extension() == ".skn" && !it->is_directory(error)) skins.push_back(it->path().string());
  }
  // Sorted by whole path string, in byte order.
  std::sort(skins.begin(), skins.end());
  return skins;
}

}  // namespace orvalin
