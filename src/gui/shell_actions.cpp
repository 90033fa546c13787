#include "shell_actions.h"

#include <sys/stat.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "file_properties_dialog.h"
#include "path_text.h"
#include "platform/file_ops.h"
#include "platform/trash.h"
#include "product_info.h"
#include "user_prompts.h"

namespace orvalin::gui {

ShellActions::ShellActions(UserPrompts& prompts, UrlOpener opener)
    : prompts_(prompts), opener_(opener ? std::move(opener) : UrlOpener(&QDesktopServices::openUrl)) {}

void ShellActions::OpenFile(const QString& path) {
  const std::string bytes = PathBytes(path);
  if (IsRegularFile(bytes)) opener_(PathUrl(bytes));
}

void ShellActions::OpenFolder(const QString& folder, bool only_existing) {
  const std::string bytes = PathBytes(folder);
  if (bytes.empty() || (only_existing && !IsDirectory(bytes))) return;
  opener_(PathUrl(bytes));
}

QWidget* ShellActions::ShowProperties(const QString& path, QWidget* parent) {
  struct stat info {};
  if (path.isEmpty() || ::lstat(PathBytes(path).c_str(), &info) != 0) return nullptr;
  auto* dialog = new FilePropertiesDialog(path, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  return dialog;
}

void ShellActions::RunFileManager() { opener_(QUrl::fromLocalFile(QDir::homePath())); }
void ShellActions::OpenHelp() { opener_(QUrl::fromLocalFile(QString::fromUtf8(kManualPath))); }
void ShellActions::OpenHomePage() { opener_(QUrl(QString::fromLatin1(kHomePageUrl))); }
void ShellActions::OpenDownloadPage() { opener_(QUrl(QString::fromLatin1(kDownloadUrl))); }
void ShellActions::OpenTrash() { opener_(QUrl(QStringLiteral("trash:///"))); }

void ShellActions::EmptyTrash(QWidget* parent) {
  const Trash trash = Trash::ForCurrentUser();
  const std::size_t items = trash.CountItems();
  const QString title = QStringLiteral("Orvalin");
  if (items == 0) {
    prompts_.Tell(parent, title, QStringLiteral("The trash is empty."), false);
    return;
  }
  const QString question =
      QStringLiteral("Permanently delete the %1 item(s) in the trash? They cannot be restored afterwards.")
          .arg(items);
  if (prompts_.Ask(parent, title, question, false) != PromptAnswer::Yes) return;
  const std::vector<TrashEmptyFailure> failures = trash.EmptyAllReporting();
  if (failures.empty()) return;
  QStringList lines;
  for (const TrashEmptyFailure& failure : failures)
    lines << QString::fromStdString(failure.path + ": " + ErrorText(failure.error));
  prompts_.Tell(parent, title,
                QStringLiteral("%1 item(s) could not be removed from the trash:\n%2")
                    .arg(failures.size())
                    .arg(lines.join(QLatin1Char('\n'))),
                true);
}

}  // namespace orvalin::gui
