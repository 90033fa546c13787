/*
 * Starts from fixed system folders plus the user's cache folder, then keeps only those that exist
 * as directories. An empty cache path is dropped.
 */
#include "default_excluded_folders.h"

#include <QFileInfo>

#include "storage/app_folders.h"

namespace orvalin::gui {

QStringList DefaultExcludedFolders() {
  QStringList folders;
  for (const char* folder : {"/usr", "/bin", "/sbin", "/lib", "/lib64", "/boot", "/etc", "/opt", "/var"})
    folders << QString::fromLatin1(folder);
  folders << QString::fromStdString(CacheFolder(FolderEnvironment::FromProcess()));
  QStringList existing;
  for (const QString& folder : folders)
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) existing << folder;
  return existing;
}

}  // namespace orvalin::gui
