// The delete, copy, move and rename commands of the two result lists: each
// lists its files in the confirmation window, asks for a destination, runs
// the progress window and then gives the rows the status of what really
// happened (a file that could not be handled keeps its row as it was). The
// rules live in src/results; this class only strings the windows together.
// The main window owns the lists and calls one method per action.
// GUI thread only; every window lives for one command.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "results/bulk_file_command.h"
#include "results/operation_journal.h"
#include "results/protected_folders.h"
#include "search/file_records.h"

class QWidget;

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

class ShellActions;
class UserPrompts;

// What the main window does around a command.
struct FileCommandHooks {
  std::function<void()> clear_preview;
  std::function<void()> begin_update;  // suspend repainting of both lists
  std::function<void()> end_update;    // repaint both lists and recount their totals
  std::function<void()> set_project_modified;
};

// What removing files starts from and remembers: the two boxes are kept in
// the options, the protected folders in the project.
struct RemovalPreferences {
  bool delete_to_trash = true;
  bool verify_contents = true;  // what the last operation chose; every dialog starts ticked
  ProtectedFolders protected_folders;
  std::int64_t compared_bytes = -1;  // of the search behind the lists (-1 not known)
};

class FileCommands {
 public:
  // `last_path` and `path_history` are the project's destination values.
  FileCommands(SearchFileList& searched, DuplicateFileList& duplicates, std::string& last_path,
               std::vector<std::string>& path_history, const LanguageTable& texts, UserPrompts& prompts,
               ShellActions& shell, FileCommandHooks hooks, QWidget* parent);

  // ac_DeleteAllMarkedFiles, ac_DeleteAllFiles, ac_1DeleteAllMarkedFiles, ac_1DeleteAllFiles.
  void DeleteFiles(ResultSide list, OperationRows rows) { RunBulk(list, rows, FileOperationKind::kDelete); }
  // ac_CopyAllMarkedFilesTo, ac_CopyAllFilesTo, ac_1CopyAllMarkedFiles, ac_1CopyAllFiles.
  void CopyFiles(ResultSide list, OperationRows rows) { RunBulk(list, rows, FileOperationKind::kCopy); }
  // ac_MoveAllMarkedFilesTo, ac_MoveAllFilesTo, ac_1MoveAllMarkedFiles, ac_1MoveAllFiles.
  void MoveFiles(ResultSide list, OperationRows rows) { RunBulk(list, rows, FileOperationKind::kMove); }

  // The preferences the delete commands start from and write back; the
  // caller keeps them alive. Without a call, the defaults above.
  void SetRemovalPreferences(RemovalPreferences* preferences) { preferences_ = preferences; }
  // Where every operation records its steps, so it can be undone; the caller
  // keeps it alive. Without a call, nothing is recorded.
  void SetJournal(OperationJournal* journal) { journal_ = journal; }

  // "Replace Marked with Hard Links / Symbolic Links / Clones": each marked
  // duplicates file becomes a link to (or a clone of) its group's kept copy.
  void ReplaceMarkedWithLinks(FileOperationKind link_kind) {
    RunBulk(ResultSide::kDuplicates, OperationRows::kMarked, link_kind);
  }

  // ac_DeleteFile: the focused duplicates row's file goes to the trash.
  void DeleteFile(std::size_t duplicate_row);
  // ac_CopyFileTo (duplicates) and ac_CopyFileTo1 (searched files).
  void CopyFileTo(ResultSide list, std::size_t row) { CopyOrMoveOne(list, row, FileOperationKind::kCopy); }
  // ac_MoveFileTo.
  void MoveFileTo(std::size_t duplicate_row) {
    CopyOrMoveOne(ResultSide::kDuplicates, duplicate_row, FileOperationKind::kMove);
  }
  // ac_RenameFile2.
  void RenameFile(std::size_t duplicate_row);

 private:
  void RunBulk(ResultSide list, OperationRows rows, FileOperationKind kind);
  void CopyOrMoveOne(ResultSide list, std::size_t row, FileOperationKind kind);
  // Runs the destination dialog; "" when cancelled or not usable.
  QString ChooseDestination(FileOperationKind kind);
  // Runs the progress window over `worker`; the worker when it has ended, else null.
  std::unique_ptr<FileOperationWorker> RunProgress(std::unique_ptr<FileOperationWorker> worker,
                                                   const QString& title);
  void Call(const std::function<void()>& hook) {
    if (hook) hook();
  }

  SearchFileList& searched_;
  DuplicateFileList& duplicates_;
  std::string& last_path_;
  std::vector<std::string>& path_history_;
  const LanguageTable& texts_;
  UserPrompts& prompts_;
  ShellActions& shell_;
  FileCommandHooks hooks_;
  QWidget* parent_;
  RemovalPreferences& Preferences() { return preferences_ ? *preferences_ : own_preferences_; }
  RemovalPreferences own_preferences_;
  RemovalPreferences* preferences_ = nullptr;  // the caller's, when set
  OperationJournal* journal_ = nullptr;
};

}  // namespace orvalin::gui
