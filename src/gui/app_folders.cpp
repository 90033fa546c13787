/*
 * Works out where the program keeps its files from the XDG base-directory variables, creates the
 * data folders, reads and deletes a one-time language choice file, and lists the default excluded
 * system folders that exist on this machine.
 */
#include "app_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace orvalin::gui {

namespace {

// The variable is used only when it is set, non-empty and absolute; otherwise the home folder plus
// the fallback is used, as the XDG rules require. "/tmp/x/" is cleaned to "/tmp/x".
QString EnvironmentFolder(const char* variable, const QString& fallback_under_home) {
  const char* value = std::getenv(variable);
  if (value && *value && QDir::isAbsolutePath(QString::fromLocal8Bit(value)))
    return QDir::cleanPath(QString::fromLocal8Bit(value));
  return QDir::homePath() + QLatin1Char('/') + fallback_under_home;
}

QString WithSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

AppFolders ResolveAppFolders() {
  AppFolders folders;
  const QString program_folder = WithSlash(QCoreApplication::applicationDirPath());
  folders.data = WithSlash(EnvironmentFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) +
                           QStringLiteral("/Orvalin"));
  // When the data folder cannot be created, all three subfolders move beside the program instead.
  if (!QDir().mkpath(folders.data)) folders.data = program_folder;
  folders.settings = folders.data + QStringLiteral("Settings/");
  folders.temp = folders.data + QStringLiteral("Temp/");
  folders.projects = folders.data + QStringLiteral("Projects/");
  // Failures here are not checked; a subfolder that cannot be made is still returned as its path.
  for (const QString& folder : {folders.settings, folders.temp, folders.projects}) QDir().mkpath(folder);
  folders.skins = program_folder + QStringLiteral("Skins/");
  return folders;
}

QString TakeInstallerLanguageChoice() {
  const QString path = EnvironmentFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) +
                       QStringLiteral("/Brenvask/Paths/ORV/LangORV");
  QFile file(path);
  // A missing or unreadable file gives an empty choice.
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString choice = QString::fromUtf8(file.readLine()).trimmed();
  file.close();
  // Removed after any successful open, even when the line read was empty, so the choice is taken
  // only once.
  file.remove();
  return choice;
}

QStringList DefaultExcludedFolders() {
  QStringList folders;
  for (const char* folder : {"/usr", "/bin", "/sbin", "/lib", "/lib64", "/boot", "/etc", "/opt", "/var"})
    folders << QString::fromLatin1(folder);
  folders << EnvironmentFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
  QStringList existing;
  for (const QString& folder : folders)
    // A symlinked /bin is the same folder as /usr/bin; listing it twice is harmless.
    if (QFileInfo(folder).isDir()) existing << folder;
  return existing;
}

}  // namespace orvalin::gui
