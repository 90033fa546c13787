// Where the program keeps its files on this machine: the data folder with its
// "Settings", "Temp" and "Projects" folders, the one-time language choice
// left by an installer, and the default excluded folders of a new project.
// TODO: switch to the storage/platform functions when they land on main.
// GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

namespace orvalin::gui {

struct AppFolders {
  QString data;      // every path ends with "/"
  QString settings;
  QString temp;
  QString projects;
  QString skins;     // "Skins" beside the program
};

// $XDG_DATA_HOME/Orvalin/ (default ~/.local/share/Orvalin/), created with its
// three folders; the program's folder when that cannot be created.
AppFolders ResolveAppFolders();

// The language choice in $XDG_CONFIG_HOME/Brenvask/Paths/ORV/LangORV (first
// line), or "" when there is none. The file is deleted once read.
QString TakeInstallerLanguageChoice();

// The system folders and the user's cache folder that exist, in a fixed order.
QStringList DefaultExcludedFolders();

}  // namespace orvalin::gui
