#include "file_commands.h"

#include <QDir>
#include <filesystem>
#include <unordered_set>

#include "delete_files_dialog.h"
#include "file_operation_dialog.h"
#include "file_rename_dialog.h"
#include "paths_dialog.h"
#include "shell_actions.h"
#include "ui_text.h"
#include "user_prompts.h"

namespace orvalin::gui {
namespace {

struct KindTexts {
  int confirm_title;
  int confirm_button;
  int marked_title;
  int all_title;
};

KindTexts TextsOf(FileOperationKind kind) {
  switch (kind) {
    case FileOperationKind::kDelete:
      return {130, 131, 86, 87};
    case FileOperationKind::kCopy:
      return {127, 128, 89, 90};
    case FileOperationKind::kMove:
      return {132, 133, 92, 93};
  }
  return {};
}

}  // namespace

FileCommands::FileCommands(SearchFileList& searched, DuplicateFileList& duplicates,
                           DestinationPaths& destination, const LanguageTable& texts, UserPrompts& prompts,
                           ShellActions& shell, FileCommandHooks hooks, QWidget* parent)
    : searched_(searched),
      duplicates_(duplicates),
      destination_(destination),
      texts_(texts),
      prompts_(prompts),
      shell_(shell),
      hooks_(std::move(hooks)),
      parent_(parent) {}

const std::string& FileCommands::PathOf(ResultListTag list, std::size_t row) const {
  return list == ResultListTag::kSearched ? searched_[row].Data.FullPath : duplicates_[row].Data.FullPath;
}

void FileCommands::ClearMarks() {
  ClearOperationMarks(searched_);
  ClearOperationMarks(duplicates_);
}

void FileCommands::DeleteFiles(ResultListTag list, bool marked_only) {
  CopyOrMove(list, marked_only, FileOperationKind::kDelete);
}

void FileCommands::CopyOrMove(ResultListTag list, bool marked_only, FileOperationKind kind) {
  const KindTexts ids = TextsOf(kind);
  Call(hooks_.clear_preview);

  const std::vector<std::size_t> rows = list == ResultListTag::kSearched
                                            ? ListOperationRows(searched_, marked_only)
                                            : ListOperationRows(duplicates_, marked_only);
  DeleteFilesDialog confirm(list, kind, UiText(texts_, ids.confirm_title), UiText(texts_, ids.confirm_button),
                            texts_, parent_);
  for (std::size_t row : rows) confirm.AddEntry(QString::fromStdString(PathOf(list, row)));
  QObject::connect(&confirm, &DeleteFilesDialog::tickChanged, &confirm, [&](int index, bool ticked) {
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return;
    const std::size_t row = rows[static_cast<std::size_t>(index)];
    (list == ResultListTag::kSearched ? searched_[row].Data.OperationMark
                                      : duplicates_[row].Data.OperationMark) = ticked ? 1 : 0;
  });
  if (kind != FileOperationKind::kCopy) {
    confirm.SetGroupLossCounter([this](const std::vector<std::string>& ticked) {
      return CountGroupsLosingEveryFile(duplicates_,
                                        std::unordered_set<std::string>(ticked.begin(), ticked.end()));
    });
  }
  QObject::connect(&confirm, &DeleteFilesDialog::openRecycleBinClicked, &confirm,
                   [this] { shell_.OpenTrash(); });
  QObject::connect(&confirm, &DeleteFilesDialog::emptyRecycleBinClicked, &confirm,
                   [this, &confirm] { shell_.EmptyTrash(&confirm); });

  if (prompts_.Run(confirm) != QDialog::Accepted) {
    ClearMarks();
    return;
  }
  QString destination;
  if (kind == FileOperationKind::kDelete) {
    Call(hooks_.clear_preview);
  } else {
    destination = ChooseDestination(kind);
    if (destination.isEmpty()) {
      ClearMarks();
      return;
    }
    if (kind == FileOperationKind::kMove) Call(hooks_.clear_preview);
  }

  const std::vector<bool> ticks = confirm.Ticks();
  std::vector<std::size_t> ticked_rows;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < rows.size() && i < ticks.size(); ++i) {
    if (!ticks[i]) continue;
    ticked_rows.push_back(rows[i]);
    paths.push_back(PathOf(list, rows[i]));
  }
  const std::vector<bool> done = RunOperation(kind, paths, destination, confirm.DeleteToRecycleBin(),
                                              marked_only ? ids.marked_title : ids.all_title);

  std::vector<std::size_t> rows_done;
  for (std::size_t i = 0; i < ticked_rows.size(); ++i)
    if (done[i]) rows_done.push_back(ticked_rows[i]);
  Call(hooks_.begin_update);
  ApplyOperationStatus(searched_, duplicates_, list, rows_done, kind);
  ClearMarks();
  if (kind == FileOperationKind::kDelete && confirm.DeleteFilesFromList()) {
    Call(hooks_.clear_preview);
    if (list == ResultListTag::kSearched)
      ClearDeletedRows(searched_);
    else
      ClearDeletedRows(duplicates_);
  }
  Call(hooks_.end_update);
  if (kind != FileOperationKind::kCopy) Call(hooks_.set_project_modified);
}

QString FileCommands::ChooseDestination(FileOperationKind kind) {
  PathsDialog dialog(destination_, UiText(texts_, kind == FileOperationKind::kMove ? 134 : 129), texts_,
                     prompts_, parent_);
  if (prompts_.Run(dialog) != QDialog::Accepted) return {};
  QString folder = QString::fromStdString(destination_.last_path).trimmed();
  if (folder.startsWith(QStringLiteral("~/"))) folder = QDir::homePath() + folder.mid(1);
  // A relative or empty path would land the files wherever the program happens to run.
  if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
    prompts_.Tell(
        parent_, dialog.windowTitle(),
        QStringLiteral("\"%1\" is not a full folder path; nothing was copied or moved.").arg(folder), true);
    return {};
  }
  if (IsExistingFile(folder.toStdString())) {
    prompts_.Tell(parent_, dialog.windowTitle(),
                  QStringLiteral("\"%1\" is a file, not a folder; nothing was copied or moved.").arg(folder),
                  true);
    return {};
  }
  return folder;
}

std::vector<bool> FileCommands::RunOperation(FileOperationKind kind, const std::vector<std::string>& paths,
                                             const QString& destination, bool to_trash, int title_id) {
  FileOperationDialog progress(kind, paths, destination.toStdString(), to_trash, UiText(texts_, title_id),
                               parent_);
  prompts_.Run(progress);
  // The window cannot close before its worker ends; a runner that never showed it did nothing.
  if (!progress.Finished()) return std::vector<bool>(paths.size(), false);
  return progress.run().Done();
}

void FileCommands::DeleteFile(std::size_t duplicate_row) {
  if (duplicate_row >= duplicates_.size()) return;
  Call(hooks_.clear_preview);
  const std::string path = duplicates_[duplicate_row].Data.FullPath;
  if (IsExistingFile(path)) {
    const std::string error = MoveFileToTrash(path);
    if (error.empty()) {
      ApplyOperationStatus(searched_, duplicates_, ResultListTag::kDuplicates, {duplicate_row},
                           FileOperationKind::kDelete);
    } else {
      prompts_.Tell(parent_, UiText(texts_, 85),
                    QStringLiteral("%1\n%2").arg(QString::fromStdString(path), QString::fromStdString(error)),
                    true);
    }
  }
  Call(hooks_.end_update);
  Call(hooks_.set_project_modified);
}

void FileCommands::CopyOrMoveOne(ResultListTag list, std::size_t row, FileOperationKind kind) {
  const std::size_t size = list == ResultListTag::kSearched ? searched_.size() : duplicates_.size();
  if (row >= size) return;
  if (list == ResultListTag::kDuplicates) Call(hooks_.clear_preview);
  const bool move = kind == FileOperationKind::kMove;
  const std::string path = PathOf(list, row);
  if (!IsExistingFile(path)) {
    if (move) Call(hooks_.set_project_modified);
    return;
  }
  const QString destination = ChooseDestination(kind);
  if (destination.isEmpty()) return;
  const std::vector<bool> done = RunOperation(kind, {path}, destination, false, move ? 91 : 88);
  Call(hooks_.begin_update);
  if (done[0]) ApplyOperationStatus(searched_, duplicates_, list, {row}, kind);
  Call(hooks_.end_update);
  if (move) Call(hooks_.set_project_modified);
}

void FileCommands::RenameFile(std::size_t duplicate_row) {
  if (duplicate_row >= duplicates_.size()) return;
  Call(hooks_.clear_preview);
  const std::string old_path = duplicates_[duplicate_row].Data.FullPath;
  if (IsExistingFile(old_path)) {
    const std::filesystem::path old_fs(old_path);
    const QString folder = QString::fromStdString(old_fs.parent_path().string()) + QLatin1Char('/');
    const QString old_name = QString::fromStdString(old_fs.filename().string());
    FileRenameDialog dialog(folder, old_name, texts_, parent_);
    if (prompts_.Run(dialog) == QDialog::Accepted && !dialog.NewName().isEmpty() &&
        dialog.NewName() != old_name) {
      const QString name = dialog.NewName();
      if (name.contains(QLatin1Char('/')) || name == QStringLiteral(".") || name == QStringLiteral("..")) {
        prompts_.Tell(parent_, dialog.windowTitle(),
                      QStringLiteral("\"%1\" is not a file name: a name cannot hold \"/\".").arg(name), true);
      } else {
        const std::string new_path = (folder + name).toStdString();
        const std::string error = RenameNoReplace(old_path, new_path);
        if (error.empty()) {
          RenameRows(searched_, duplicates_, duplicate_row, old_path, new_path);
        } else {
          prompts_.Tell(parent_, dialog.windowTitle(),
                        QStringLiteral("Could not rename %1 to %2:\n%3")
                            .arg(old_name, name, QString::fromStdString(error)),
                        true);
        }
      }
    }
  }
  Call(hooks_.end_update);
  Call(hooks_.set_project_modified);
}

}  // namespace orvalin::gui
