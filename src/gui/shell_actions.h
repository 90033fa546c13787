// Hand-offs to the desktop: open a file with its program, open a folder or
// the trash in the file manager, show our properties window, start the file
// manager, open the product's web pages, and empty the trash. Actions on a
// path that does not exist do nothing, without a message. The desktop is
// reached through one replaceable opener so tests launch nothing.
// GUI thread only.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "platform/trash.h"

class QWidget;

namespace orvalin::gui {

class UserPrompts;

class ShellActions {
 public:
  using UrlOpener = std::function<bool(const QUrl&)>;
  // `opener` defaults to QDesktopServices::openUrl (xdg-open).
  explicit ShellActions(UserPrompts& prompts, UrlOpener opener = {});

  void OpenFile(const QString& path);
  void OpenFolder(const QString& folder, bool only_existing = true);
  // A modeless properties window that stays open after the call returns.
  QWidget* ShowProperties(const QString& path, QWidget* parent);
  void RunFileManager();
  // Linux mounts shares through the file manager: both network items open it.
  void ConnectNetworkDrive() { RunFileManager(); }
  void DisconnectNetworkDrive() { RunFileManager(); }
  void OpenHelp();
  void OpenHomePage();
  void OpenDownloadPage();
  void OpenTrash();
  // Asks first, naming the number of items (nothing to ask about an empty
  // trash: that is told), then empties every trash of the user and lists
  // what could not be removed.
  void EmptyTrash(QWidget* parent);
  // The trash to count and empty instead of the user's own (tests).
  void SetTrashSettings(TrashSettings settings) { trash_settings_ = std::move(settings); }

 private:
  std::optional<TrashSettings> trash_settings_;
  UserPrompts& prompts_;
  UrlOpener opener_;
};

}  // namespace orvalin::gui
