/*
 * Checks how the data folder and its Settings, Temp and Projects subfolders are resolved from a
 * FolderEnvironment and the program folder. It also checks the one-time read of the installer
 * language file, how startup paths use that language, and which skin files are listed. Each test
 * works inside its own TempDir.
 */
#include "storage/app_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "storage/startup_paths.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(AppFolders, DataFolderFollowsXdgAndCreatesItsSubfolders) {
  TempDir dir;
  const std::string home = dir.MakeDir("home");
  struct Case {
    FolderEnvironment env;
    std::string data;
  };
  // The second value replaces home/.local/share only when it is absolute. A relative one is
  // ignored.
  const Case cases[] = {
      {{home, "", "", ""}, home + "/.local/share/Orvalin/"},
      {{home, dir.Join("xdg"), "", ""}, dir.Join("xdg") + "/Orvalin/"},
      {{home, "relative/ignored", "", ""}, home + "/.local/share/Orvalin/"},
  };
  for (const Case& c : cases) {
    const AppFolders folders = ResolveAppFolders(c.env, dir.Join("program"));
    EXPECT_EQ(folders.data, c.data);
    EXPECT_EQ(folders.settings, c.data + "Settings/");
    EXPECT_EQ(folders.temp, c.data + "Temp/");
    EXPECT_EQ(folders.projects, c.data + "Projects/");
    // Resolution must also create the subfolders on disk.
    for (const auto& folder : {folders.settings, folders.temp, folders.projects})
      EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(OptionsPath(folders), c.data + "Settings/options.ini");
  }
}

TEST(AppFolders, FallsBackToTheProgramFolder) {
  TempDir dir;
  dir.WriteFile("blocked", "a file where a folder should be");
  const std::string program = dir.MakeDir("program");
  // A file stands where the data folder would go and home is empty, so the program folder is used.
  // Its trailing "//" must collapse to a single slash.
  const AppFolders folders = ResolveAppFolders({"", dir.Join("blocked"), "", ""}, program + "//");
  EXPECT_EQ(folders.data, program + "/");
  EXPECT_TRUE(fs::is_directory(program + "/Settings"));
}

TEST(AppFolders, InstallerLanguageIsTakenOnce) {
  TempDir dir;
  const FolderEnvironment env{dir.path().string(), "", dir.Join("config"), ""};
  EXPECT_FALSE(TakeInstallerLanguage(env).has_value());
  // The file sits under the third value. Only its first line is taken, with the trailing CR
  // dropped, so "ru\r\nignored" gives "ru".
  dir.WriteFile("config/Brenvask/Paths/ORV/LangORV", "ru\r\nignored\n");
  EXPECT_EQ(TakeInstallerLanguage(env), "ru");
  // The first successful take must leave nothing for a second call.
  EXPECT_FALSE(TakeInstallerLanguage(env).has_value());
}

TEST(AppFolders, StartupPathsExpandTheRussianShortcut) {
  TempDir dir;
  // With the third value empty, the file under home/.config is the one found.
  const FolderEnvironment env{dir.path().string(), "", "", ""};
  dir.WriteFile(".config/Brenvask/Paths/ORV/LangORV", "ru");
  StartupPaths paths = PrepareStartupPaths(env, dir.Join("program"));
  EXPECT_EQ(paths.language_path, paths.folders.settings + "russian.lng");
  EXPECT_EQ(paths.options_path, paths.folders.settings + "options.ini");
  EXPECT_EQ(paths.project_dialog_folder, paths.folders.projects);

  // Only exactly "ru" expands to russian.lng in the settings folder. Any other value becomes the
  // language path as it stands.
  dir.WriteFile(".config/Brenvask/Paths/ORV/LangORV", "RU");  // only exactly "ru"
  EXPECT_EQ(PrepareStartupPaths(env, dir.Join("program")).language_path, "RU");
  EXPECT_EQ(PrepareStartupPaths(env, dir.Join("program")).language_path, "");  // gone after the first start
}

TEST(AppFolders, SkinFilesAreTheSknFilesOfTheSkinsFolder) {
  TempDir dir;
  EXPECT_TRUE(FindSkinFiles(dir.path().string()).empty());
  dir.WriteFile("Skins/b.skn", "");
  dir.WriteFile("Skins/a.skn", "");
  dir.WriteFile("Skins/notes.txt", "");
  dir.MakeDir("Skins/folder.skn");
  // Only regular files ending in .skn are listed, sorted by name. The .txt file and the folder
  // named folder.skn are left out.
  EXPECT_EQ(FindSkinFiles(dir.path().string()),
            (std::vector<std::string>{dir.Join("Skins/a.skn"), dir.Join("Skins/b.skn")}));
}

}  // namespace
}  // namespace orvalin
