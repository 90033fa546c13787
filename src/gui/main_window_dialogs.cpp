// Connects the main window's commands to the dialog and tool windows: the
// delete, copy, move and rename commands of both lists, the hash export, the
// tools, the language editor and the about window. Kept apart from
// main_window.cpp, which builds the menus these commands sit in; each action
// is connected once, here or there.
#include <QAction>

#include "about_dialog.h"
#include "batch_rename_dialog.h"
#include "export_hash_dialog.h"
#include "file_commands.h"
#include "hash_calculator_dialog.h"
#include "language_editor_dialog.h"
#include "main_window.h"
#include "preview_panel.h"
#include "result_list_view.h"
#include "result_page.h"
#include "shell_actions.h"
#include "storage/project_session.h"
#include "user_prompts.h"

namespace orvalin::gui {

// Each command is connected once here; a name whose lookup gives a null action leaves that command
// unconnected instead of failing.
void MainWindow::WireDialogs() {
  ShellActions* shell = shell_.get();
  // Connects only a non-null action, with this window as the receiver, so the connection ends when
  // the window is destroyed.
  const auto on = [this](QAction* action, auto handler) {
    if (action) connect(action, &QAction::triggered, this, handler);
  };
  // `command` looks actions up on the result page, while `menu_item` looks them up among the
  // window's own actions through FindAction.
  const auto command = [this](const char* name) { return results_->Action(QString::fromLatin1(name)); };
  const auto menu_item = [this](const char* name) { return FindAction(QString::fromLatin1(name)); };

  // Each command works on the rows as they are now, so the helper is made per use.
  const auto files = [this, shell] {
    // The settings reference is read on each call, so the helper uses the project's current last
    // path and path history even after another project was opened.
    ProjectSettings& settings = session_->project.settings;
    FileCommandHooks hooks;
    hooks.clear_preview = [this] { results_->Preview()->Clear(); };
    hooks.begin_update = [this] { results_->SetBulkChange(true); };
    // Remembers the focused rows before the reload and then clamps them to the new list sizes; for
    // example, focus on row 7 with 3 rows left after a delete moves the focus to row 2.
    hooks.end_update = [this] {
      const int searched_row = results_->SearchedView()->FocusedRow();
      const int duplicates_row = results_->DuplicatesView()->FocusedRow();
      results_->SetBulkChange(false);
      results_->ReloadLists();
      results_->RecountTotals();
      results_->SearchedView()->FocusRow(std::min<int>(searched_row, int(results_->Searched().size()) - 1));
      results_->DuplicatesView()->FocusRow(
          std::min<int>(duplicates_row, int(results_->Duplicates().size()) - 1));
    };
    hooks.set_project_modified = [this] { SetProjectModified(); };
    // The helper borrows both result lists, the path history, the prompts and the shell, and it
    // takes ownership of the hooks.
    FileCommands commands(results_->Searched(), results_->Duplicates(), settings.last_path,
                          settings.path_history, language_, prompts_, *shell, std::move(hooks), this);
    commands.SetRemovalPreferences(&removal_);
    commands.SetJournal(Journal());
    return commands;
  };
  // Kept so that code outside this function can build the same helper with the same hooks.
  make_file_commands_ = files;
  // `true` picks the duplicates view and `false` the searched view.
  const auto focused = [this](bool duplicates) {
    return (duplicates ? results_->DuplicatesView() : results_->SearchedView())->FocusedRow();
  };
  using S = ResultSide;
  using R = OperationRows;
  // Names without a "1" act on the duplicates list and names with a "1" act on the searched list;
  // kMarked limits the command to marked rows, while kAll takes every row.
  on(command("ac_DeleteAllMarkedFiles"), [files] { files().DeleteFiles(S::kDuplicates, R::kMarked); });
  on(command("ac_DeleteAllFiles"), [files] { files().DeleteFiles(S::kDuplicates, R::kAll); });
  on(command("ac_1DeleteAllMarkedFiles"), [files] { files().DeleteFiles(S::kSearched, R::kMarked); });
  on(command("ac_1DeleteAllFiles"), [files] { files().DeleteFiles(S::kSearched, R::kAll); });
  on(command("ac_CopyAllMarkedFilesTo"), [files] { files().CopyFiles(S::kDuplicates, R::kMarked); });
  on(command("ac_CopyAllFilesTo"), [files] { files().CopyFiles(S::kDuplicates, R::kAll); });
  on(command("ac_1CopyAllMarkedFiles"), [files] { files().CopyFiles(S::kSearched, R::kMarked); });
  on(command("ac_1CopyAllFiles"), [files] { files().CopyFiles(S::kSearched, R::kAll); });
  on(command("ac_MoveAllMarkedFilesTo"), [files] { files().MoveFiles(S::kDuplicates, R::kMarked); });
  on(command("ac_MoveAllFilesTo"), [files] { files().MoveFiles(S::kDuplicates, R::kAll); });
  on(command("ac_1MoveAllMarkedFiles"), [files] { files().MoveFiles(S::kSearched, R::kMarked); });
  on(command("ac_1MoveAllFiles"), [files] { files().MoveFiles(S::kSearched, R::kAll); });
  // Single-file commands need a focused row; FileCommands ignores a row out of range.
  on(command("ac_DeleteFile"), [files, focused] { files().DeleteFile(std::size_t(focused(true))); });
  on(command("ac_CopyFileTo"),
     [files, focused] { files().CopyFileTo(S::kDuplicates, std::size_t(focused(true))); });
  on(command("ac_CopyFileTo1"),
     [files, focused] { files().CopyFileTo(S::kSearched, std::size_t(focused(false))); });
  on(command("ac_MoveFileTo"), [files, focused] { files().MoveFileTo(std::size_t(focused(true))); });
  on(command("ac_RenameFile2"), [files, focused] { files().RenameFile(std::size_t(focused(true))); });

  // The export is given the algorithm name and byte limit recorded by the last search, so it
  // describes how those hashes were made.
  on(command("ac_ExportHashSearched"), [this] {
    ExportHashDialog dialog(results_->Searched(), algorithm_name_.toStdString(), content_limit_, language_,
                            prompts_, this);
    prompts_.Run(dialog);
  });
  on(command("ac_ExportHashDupes"), [this] {
    ExportHashDialog dialog(results_->Duplicates(), algorithm_name_.toStdString(), content_limit_, language_,
                            prompts_, this);
    prompts_.Run(dialog);
  });

  // The calculator and the batch rename dialog get the options path as a standard string.
  on(menu_item("ac_FileHashCalculator"), [this] {
    HashCalculatorDialog dialog(options_path_.toStdString(), language_, prompts_, this);
    prompts_.Run(dialog);
  });
  // The preview is cleared before the dialog opens. Its end hook only ends the bulk change and
  // reloads the lists; unlike the file commands, it does not recount totals, restore focus or mark
  // the project modified.
  on(menu_item("ac_BatchRename"), [this, shell] {
    results_->Preview()->Clear();
    BatchRenameHooks hooks{[this] { results_->SetBulkChange(true); },
                           [this] {
                             results_->SetBulkChange(false);
                             results_->ReloadLists();
                           }};
    BatchRenameDialog dialog(options_path_.toStdString(), results_->Searched(), results_->Duplicates(),
                             language_, prompts_, *shell, std::move(hooks), this);
    prompts_.Run(dialog);
  });
  // The language editor is given the settings folder rather than the loaded language table.
  on(menu_item("ac_LangEditor"), [this] {
    LanguageEditorDialog dialog(folders_.settings, prompts_, this);
    prompts_.Run(dialog);
  });
  on(menu_item("mmmAbout"), [this] {
    AboutDialog dialog(language_, this);
    prompts_.Run(dialog);
  });
}

// Hands the path to the shell helper, with this window as the parent.
void MainWindow::ShowProperties(const QString& path) { shell_->ShowProperties(path, this); }

}  // namespace orvalin::gui
