/*
 * Runs the file commands on the searched and duplicates lists: bulk copy, move, delete and
 * replace-with-link operations, plus single-file delete, copy or move, and rename. A bulk
 * operation goes through the confirmation dialog, then a destination or permanent-delete question,
 * then removal settings. After that a FileOperationWorker runs in the progress window, and
 * BulkFileCommand::Finish applies the results to the lists. The hooks let the window clear its
 * preview before files change, bracket list updates with begin_update and end_update, and mark the
 * project modified.
 */
#include "file_commands.h"

#include <QDir>
#include <filesystem>

#include "delete_files_dialog.h"
#include "file_operation_dialog.h"
#include "file_rename_dialog.h"
#include "i18n/text_format.h"
#include "path_text.h"
#include "paths_dialog.h"
#include "platform/file_ops.h"
#include "platform/trash.h"
#include "results/destination_folder.h"
#include "results/result_columns.h"
#include "results/single_file_actions.h"
#include "shell_actions.h"
#include "ui_text.h"
#include "user_prompts.h"

namespace orvalin::gui {
namespace {

struct KindTexts {
  QString confirm_title;
  QString confirm_button;
  QString marked_title;
  QString all_title;
};

// Link kinds share one confirmation text and button and use one title for both marked and all
// rows. The default case covers delete and any other kind.
KindTexts TextsOf(FileOperationKind kind, const LanguageTable& texts) {
  const auto ids = [&texts](TextId a, TextId b, TextId c, TextId d) {
    return KindTexts{UiText(texts, a), UiText(texts, b), UiText(texts, c), UiText(texts, d)};
  };
  const auto links = [&texts](TextId title) {
    return KindTexts{UiText(texts, TextId::kAskReplaceWithLinks), UiText(texts, TextId::kReplaceNow),
                     UiText(texts, title), UiText(texts, title)};
  };
  switch (kind) {
    case FileOperationKind::kCopy:
      return ids(TextId::kAskCopyFiles, TextId::kCopyToFolder, TextId::kCopyMarkedFilesTo,
                 TextId::kCopyAllFilesTo);
    case FileOperationKind::kMove:
      return ids(TextId::kAskMoveFiles, TextId::kMoveToFolder, TextId::kMoveMarkedFilesTo,
                 TextId::kMoveAllFilesTo);
    case FileOperationKind::kHardLink:
      return links(TextId::kReplaceWithHardLinks);
    case FileOperationKind::kSymbolicLink:
      return links(TextId::kReplaceWithSymbolicLinks);
    case FileOperationKind::kClone:
      return links(TextId::kReplaceWithClones);
    default:
      return ids(TextId::kAskDeleteFiles, TextId::kDeleteNow, TextId::kDeleteMarkedFiles,
                 TextId::kDeleteAllFiles);
  }
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

FileCommands::FileCommands(SearchFileList& searched, DuplicateFileList& duplicates, std::string& last_path,
                           std::vector<std::string>& path_history, const LanguageTable& texts,
                           UserPrompts& prompts, ShellActions& shell, FileCommandHooks hooks, QWidget* parent)
    : searched_(searched),
      duplicates_(duplicates),
      last_path_(last_path),
      path_history_(path_history),
      texts_(texts),
      prompts_(prompts),
      shell_(shell),
      hooks_(std::move(hooks)),
      parent_(parent) {}

void FileCommands::RunBulk(ResultSide list, OperationRows rows, FileOperationKind kind) {
  const KindTexts ids = TextsOf(kind, texts_);
  Call(hooks_.clear_preview);

  // The command holds both lists. Its Entries order becomes the dialog's row order, which is why a
  // tick index can be passed straight to SetTicked.
  auto command = std::make_unique<BulkFileCommand>(searched_, duplicates_, list, kind, rows);
  DeleteFilesDialog confirm(list, kind, ids.confirm_title, ids.confirm_button, texts_, parent_);
  // Verification is on for every operation: turning it off is that operation's choice only.
  confirm.SetRemovalChoices(Preferences().delete_to_trash, true);
  for (const OperationEntry& entry : command->Entries()) confirm.AddEntry(PathDisplay(entry.path));
  // The lambdas capture command by reference, which holds because confirm is destroyed before this
  // function returns. A negative index is ignored.
  QObject::connect(&confirm, &DeleteFilesDialog::tickChanged, &confirm, [&command](int index, bool ticked) {
    if (index >= 0) command->SetTicked(static_cast<std::size_t>(index), ticked);
  });
  confirm.SetCounters(
      [&command] { return command->CountText(); },
      [&command, kind] { return kind == FileOperationKind::kCopy ? 0 : command->GroupsLosingEveryFile(); });
  QObject::connect(&confirm, &DeleteFilesDialog::openRecycleBinClicked, &confirm,
                   [this] { shell_.OpenTrash(); });
  QObject::connect(&confirm, &DeleteFilesDialog::emptyRecycleBinClicked, &confirm,
                   [this, &confirm] { shell_.EmptyTrash(&confirm); });

  // Every early return in RunBulk calls Cancel on the command first.
  if (prompts_.Run(confirm) != QDialog::Accepted) {
    command->Cancel();
    return;
  }
  QString destination;
  if (kind == FileOperationKind::kDelete) {
    // The trash choice is stored in the preferences even when the user then declines the permanent
    // deletion.
    Preferences().delete_to_trash = confirm.DeleteToRecycleBin();
    // Deleting without the trash asks a second question, and any answer but Yes cancels.
    if (!confirm.DeleteToRecycleBin() &&
        prompts_.Ask(
            parent_, confirm.windowTitle(),
            QStringLiteral("The %1 ticked file(s) will be deleted permanently, not moved to the trash; "
                           "they cannot be restored. Delete them permanently?")
                .arg(command->TickedCount()),
            false) != PromptAnswer::Yes) {
      command->Cancel();
      return;
    }
    Call(hooks_.clear_preview);
  } else if (!IsLinkKind(kind)) {
    destination = ChooseDestination(kind);
    if (destination.isEmpty()) {
      command->Cancel();
      return;
    }
    if (kind == FileOperationKind::kMove) Call(hooks_.clear_preview);
  }

  // The way of deleting is chosen in the confirmation window, after the listing.
  command->SetDeleteToTrash(confirm.DeleteToRecycleBin());
  // The verify choice comes from the dialog. Protected folders and compared bytes come from the
  // preferences.
  RemovalSettings settings{confirm.VerifyContents(), Preferences().protected_folders};
  settings.compared_bytes = Preferences().compared_bytes;
  command->SetRemovalSettings(settings);
  // The unproven question is asked only for kinds other than links. A Yes sets allow_unproven, and
  // the settings are given to the command again.
  if (const std::size_t unproven = command->UnprovenTickedCount(); unproven > 0 && !IsLinkKind(kind)) {
    settings.allow_unproven =
        prompts_.Ask(
            parent_, confirm.windowTitle(),
            Q(FormatText(texts_.LookupText(TextId::kAskRemoveUnproven), {static_cast<long long>(unproven)})),
            false) == PromptAnswer::Yes;
    command->SetRemovalSettings(settings);
  }

  // For delete and link kinds the empty destination passes through as empty bytes.
  std::unique_ptr<FileOperationWorker> prepared = command->MakeWorker(PathBytes(destination));
  if (journal_) prepared->SetJournal(*journal_);
  std::unique_ptr<FileOperationWorker> worker =
      RunProgress(std::move(prepared), rows == OperationRows::kMarked ? ids.marked_title : ids.all_title);
  Call(hooks_.begin_update);
  bool modified = false;
  if (worker) {
    // Finish applies the worker's results to the lists and reports whether the project changed.
    // The DeleteFilesFromList choice is passed on to it.
    modified = command->Finish(*worker, confirm.DeleteFilesFromList());
    if (kind == FileOperationKind::kDelete && confirm.DeleteFilesFromList()) Call(hooks_.clear_preview);
  } else {
    command->Cancel();
  }
  Call(hooks_.end_update);
  if (modified) Call(hooks_.set_project_modified);
}

QString FileCommands::ChooseDestination(FileOperationKind kind) {
  PathsDialog dialog(last_path_, path_history_,
                     UiText(texts_, kind == FileOperationKind::kMove ? TextId::kMoveTo : TextId::kCopyTo),
                     texts_, prompts_, parent_);
  if (prompts_.Run(dialog) != QDialog::Accepted) return {};
  // last_path_ was handed to PathsDialog by reference and is resolved here against the home
  // folder.
  const DestinationFolder destination = ResolveDestinationFolder(last_path_, PathBytes(QDir::homePath()));
  // A problem is shown and an empty string is returned, which every caller treats as cancel.
  if (destination.problem != DestinationProblem::kNone) {
    prompts_.Tell(parent_, dialog.windowTitle(), Q(DestinationProblemText(destination, texts_)), true);
    return {};
  }
  return Q(destination.folder);
}

std::unique_ptr<FileOperationWorker> FileCommands::RunProgress(std::unique_ptr<FileOperationWorker> worker,
                                                               const QString& title) {
  // The progress window owns the worker until TakeWorker hands it back.
  FileOperationDialog progress(std::move(worker), title, parent_);
  prompts_.Run(progress);
  // Null when the window never ran: then no file was touched.
  return progress.TakeWorker();
}

void FileCommands::DeleteFile(std::size_t duplicate_row) {
  // A row past the end is ignored, and no hook runs.
  if (duplicate_row >= duplicates_.size()) return;
  Call(hooks_.clear_preview);
  Trash trash = Trash::ForCurrentUser();
  const std::string path = duplicates_[duplicate_row].Data.FullPath.str();
  // Single deletions always verify contents.
  RemovalSettings settings{true, Preferences().protected_folders};
  settings.compared_bytes = Preferences().compared_bytes;
  const SingleFileOutcome outcome = TrashFocusedFile(duplicates_, duplicate_row, searched_, trash, settings,
                                                     journal_ ? *journal_ : NullJournal());
  // An outcome that is not done but has an empty error shows no message.
  if (!outcome.done && !outcome.error.empty())
    prompts_.Tell(parent_, UiText(texts_, TextId::kDeleteFile),
                  PathDisplay(path) + QLatin1Char('\n') + Q(outcome.error), true);
  Call(hooks_.end_update);
  Call(hooks_.set_project_modified);
}

void FileCommands::CopyOrMoveOne(ResultSide list, std::size_t row, FileOperationKind kind) {
  const std::size_t size = list == ResultSide::kSearched ? searched_.size() : duplicates_.size();
  // The row is checked against the size of the list it comes from.
  if (row >= size) return;
  if (list == ResultSide::kDuplicates) Call(hooks_.clear_preview);
  const bool move = kind == FileOperationKind::kMove;
  const std::string path = list == ResultSide::kSearched ? searched_[row].Data.FullPath.str()
                                                         : duplicates_[row].Data.FullPath.str();
  // For a path that is not a regular file nothing is copied, though a move still marks the project
  // modified.
  if (!IsRegularFile(path)) {
    if (move) Call(hooks_.set_project_modified);
    return;
  }
  const QString destination = ChooseDestination(kind);
  if (destination.isEmpty()) return;
  // Through the progress window, so a large file never freezes the program.
  auto one =
      std::make_unique<FileOperationWorker>(kind, std::vector<std::string>{path}, PathBytes(destination));
  if (journal_) one->SetJournal(*journal_);
  std::unique_ptr<FileOperationWorker> worker =
      RunProgress(std::move(one), UiText(texts_, move ? TextId::kMoveFileTo : TextId::kCopyFileTo));
  Call(hooks_.begin_update);
  // A null worker leaves both lists as they were.
  if (worker) ApplySingleFileResult(searched_, duplicates_, list, row, *worker);
  Call(hooks_.end_update);
  if (move) Call(hooks_.set_project_modified);
}

void FileCommands::RenameFile(std::size_t duplicate_row) {
  if (duplicate_row >= duplicates_.size()) return;
  Call(hooks_.clear_preview);
  const std::string old_path = duplicates_[duplicate_row].Data.FullPath.str();
  // Only a regular file is offered for renaming. Otherwise the dialog is skipped, but the hooks
  // below still run.
  if (IsRegularFile(old_path)) {
    // The name is edited in its exact form (PathQString), so keeping a
    // name that is not UTF-8 renames nothing to a look-alike.
    const std::string_view old_name_bytes = LastPathComponent(old_path);
    const QString folder = PathDisplay(FolderOfPath(old_path)) + QLatin1Char('/');
    const QString old_name = PathQString(old_name_bytes);
    FileRenameDialog dialog(folder, old_name, texts_, parent_);
    if (prompts_.Run(dialog) == QDialog::Accepted) {
      // PathBytes undoes PathQString, so an unchanged name keeps its original bytes.
      const std::string new_name = PathBytes(dialog.NewName());
      // An empty name is not rejected here and goes on to RenameFocusedFile.
      if (!new_name.empty() && !IsPlainFileName(new_name)) {
        prompts_.Tell(
            parent_, dialog.windowTitle(),
            QStringLiteral("\"%1\" is not a file name: it may not hold \"/\" or be \".\" or \"..\".")
                .arg(dialog.NewName()),
            true);
      } else {
        const SingleFileOutcome outcome = RenameFocusedFile(duplicates_, duplicate_row, searched_, new_name,
                                                            journal_ ? *journal_ : NullJournal());
        if (!outcome.done && !outcome.error.empty())
          prompts_.Tell(parent_, dialog.windowTitle(),
                        QStringLiteral("Could not rename %1 to %2:\n%3")
                            .arg(PathDisplay(old_name_bytes), PathDisplay(new_name), Q(outcome.error)),
                        true);
      }
    }
  }
  // end_update and set_project_modified run whether or not a rename took place.
  Call(hooks_.end_update);
  Call(hooks_.set_project_modified);
}

}  // namespace orvalin::gui
