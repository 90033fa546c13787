// The delete, copy, move and rename commands of the two result lists: each
// lists its files in the confirmation window, asks for a destination, runs
// the progress window and then gives the rows the status of what really
// happened (a file that could not be handled keeps its row as it was).
// The main window owns the lists and calls one method per action.
// GUI thread only; every window lives for one command.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>

#include "core_adapters.h"
#include "search/file_records.h"

class QWidget;

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

class ShellActions;
class UserPrompts;
struct DestinationPaths;

// What the main window does around a command.
struct FileCommandHooks {
  std::function<void()> clear_preview;
  std::function<void()> begin_update;  // suspend repainting of both lists
  std::function<void()> end_update;    // repaint both lists and recount their totals
  std::function<void()> set_project_modified;
};

class FileCommands {
 public:
  FileCommands(SearchFileList& searched, DuplicateFileList& duplicates, DestinationPaths& destination,
               const LanguageTable& texts, UserPrompts& prompts, ShellActions& shell, FileCommandHooks hooks,
               QWidget* parent);

  // ac_DeleteAllMarkedFiles, ac_DeleteAllFiles and their searched-files twins.
  void DeleteFiles(ResultListTag list, bool marked_only);
  // ac_CopyAllMarkedFilesTo, ac_CopyAllFilesTo, ac_1CopyAllMarkedFiles, ac_1CopyAllFiles.
  void CopyFiles(ResultListTag list, bool marked_only) {
    CopyOrMove(list, marked_only, FileOperationKind::kCopy);
  }
  // ac_MoveAllMarkedFilesTo, ac_MoveAllFilesTo, ac_1MoveAllMarkedFiles, ac_1MoveAllFiles.
  void MoveFiles(ResultListTag list, bool marked_only) {
    CopyOrMove(list, marked_only, FileOperationKind::kMove);
  }

  // ac_DeleteFile: the focused duplicates row's file goes to the trash.
  void DeleteFile(std::size_t duplicate_row);
  // ac_CopyFileTo (duplicates) and ac_CopyFileTo1 (searched files).
  void CopyFileTo(ResultListTag list, std::size_t row) { CopyOrMoveOne(list, row, FileOperationKind::kCopy); }
  // ac_MoveFileTo.
  void MoveFileTo(std::size_t duplicate_row) {
    CopyOrMoveOne(ResultListTag::kDuplicates, duplicate_row, FileOperationKind::kMove);
  }
  // ac_RenameFile2.
  void RenameFile(std::size_t duplicate_row);

 private:
  void CopyOrMove(ResultListTag list, bool marked_only, FileOperationKind kind);
  void CopyOrMoveOne(ResultListTag list, std::size_t row, FileOperationKind kind);
  // Runs the destination dialog; "" when cancelled or not usable.
  QString ChooseDestination(FileOperationKind kind);
  // Runs the progress window; returns per path whether it was handled.
  std::vector<bool> RunOperation(FileOperationKind kind, const std::vector<std::string>& paths,
                                 const QString& destination, bool to_trash, int title_id);
  const std::string& PathOf(ResultListTag list, std::size_t row) const;
  void ClearMarks();
  void Call(const std::function<void()>& hook) {
    if (hook) hook();
  }

  SearchFileList& searched_;
  DuplicateFileList& duplicates_;
  DestinationPaths& destination_;
  const LanguageTable& texts_;
  UserPrompts& prompts_;
  ShellActions& shell_;
  FileCommandHooks hooks_;
  QWidget* parent_;
};

}  // namespace orvalin::gui
