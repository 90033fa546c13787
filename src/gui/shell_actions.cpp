/*
 * Sends every desktop hand-off through the single opener_ callable, so one replaceable function
 * decides what actually gets launched. File and folder opens first check the path and return
 * silently when the check fails. ShowProperties makes a self-deleting modeless dialog only when
 * lstat succeeds. The trash actions use trash_settings_ when it is set and the user's own trash
 * otherwise, and they report through prompts_.
 */
#include "shell_actions.h"

#include <sys/stat.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "empty_trash_dialog.h"
#include "file_properties_dialog.h"
#include "path_text.h"
#include "platform/file_ops.h"
#include "platform/trash.h"
#include "product_info.h"
#include "user_prompts.h"

namespace orvalin::gui {

// An empty std::function is replaced by QDesktopServices::openUrl, so opener_ can always be
// called; a given opener is moved in.
ShellActions::ShellActions(UserPrompts& prompts, UrlOpener opener)
    : prompts_(prompts), opener_(opener ? std::move(opener) : UrlOpener(&QDesktopServices::openUrl)) {}

void ShellActions::OpenFile(const QString& path) {
  const std::string bytes = PathBytes(path);
  // The URL goes to the opener only when IsRegularFile accepts the bytes; otherwise nothing
  // happens and no message is shown.
  if (IsRegularFile(bytes)) opener_(PathUrl(bytes));
}

void ShellActions::OpenFolder(const QString& folder, bool only_existing) {
  const std::string bytes = PathBytes(folder);
  // An empty path is never opened, but with only_existing false a missing folder is still passed
  // to the opener.
  if (bytes.empty() || (only_existing && !IsDirectory(bytes))) return;
  opener_(PathUrl(bytes));
}

QWidget* ShellActions::ShowProperties(const QString& path, QWidget* parent) {
  struct stat info {};
  // lstat examines a symbolic link itself, so a dangling link still gets a window; when lstat
  // fails, nothing is created and nullptr is returned.
  if (path.isEmpty() || ::lstat(PathBytes(path).c_str(), &info) != 0) return nullptr;
  auto* dialog = new FilePropertiesDialog(path, parent);
  // The dialog frees itself when closed, so a caller must not keep the returned pointer past that.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  return dialog;
}

void ShellActions::RunFileManager() { opener_(QUrl::fromLocalFile(QDir::homePath())); }
void ShellActions::OpenHelp() { opener_(QUrl::fromLocalFile(QString::fromUtf8(kManualPath))); }
void ShellActions::OpenHomePage() { opener_(QUrl(QString::fromLatin1(kHomePageUrl))); }
void ShellActions::OpenDownloadPage() { opener_(QUrl(QString::fromLatin1(kDownloadUrl))); }
void ShellActions::OpenTrash() {
  if (opener_(QUrl(QStringLiteral("trash:///")))) return;
  // Nothing on this desktop answers for trash:///: say so and where it lies.
  const Trash trash = trash_settings_ ? Trash(*trash_settings_) : Trash::ForCurrentUser();
  prompts_.Tell(nullptr, QStringLiteral("Orvalin"),
                QStringLiteral("No file manager opened the trash (no program handles trash:/// here). "
                               "The trash's files are in %1.")
                    .arg(PathDisplay(trash.home_trash() + "/files")),
                true);
}

void ShellActions::EmptyTrash(QWidget* parent) {
  const Trash trash = trash_settings_ ? Trash(*trash_settings_) : Trash::ForCurrentUser();
  const std::vector<Trash::FolderCount> folders = trash.CountItemsPerFolder();
  const QString title = QStringLiteral("Orvalin");
  if (folders.empty()) {
    prompts_.Tell(parent, title, QStringLiteral("The trash is empty."), false);
    return;
  }
  // Every place is named: a volume's trash is not where the user looks first.
  EmptyTrashDialog dialog(folders, parent);
  // Any result but Accepted leaves every trash untouched.
  if (prompts_.Run(dialog) != QDialog::Accepted) return;
  std::vector<TrashEmptyFailure> failures;
  // Failures from all the chosen folders collect in one vector, so a single message covers them.
  for (const std::string& trash_dir : dialog.Chosen()) Trash::EmptyTrashFolder(trash_dir, failures);
  if (failures.empty()) return;
  QStringList lines;
  // Each failure becomes a line of its path and error text; for example, two failures give "2
  // item(s) could not be removed from the trash:" followed by those two lines.
  for (const TrashEmptyFailure& failure : failures)
    lines << QString::fromStdString(failure.path + ": " + ErrorText(failure.error));
  prompts_.Tell(parent, title,
                QStringLiteral("%1 item(s) could not be removed from the trash:\n%2")
                    .arg(failures.size())
                    .arg(lines.join(QLatin1Char('\n'))),
                true);
}

}  // namespace orvalin::gui
