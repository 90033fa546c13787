// The main window's commands for choosing what stays and removing the rest:
// "Select by Rules...", the three "Replace Marked with ..." actions and the
// protected-folders list. Kept apart from main_window.cpp, which builds the
// menus these commands sit in.
#include <QAction>
#include <QMenu>

#include "cleanup_history_dialog.h"
#include "folder_list_panel.h"
#include "main_window.h"
#include "path_text.h"
#include "result_page.h"
#include "results/single_file_actions.h"
#include "select_rules_dialog.h"
#include "storage/project_session.h"
#include "ui_text.h"
#include "user_prompts.h"

namespace orvalin::gui {

// Creates the four removal actions, adds them after a separator to the duplicates menu and hands
// the same QAction objects to the results page, so each action serves both places. The page gets a
// pointer to removal_.protected_folders, which SyncProtectedFolders later refills in place, so the
// page sees each change without being told again.
void MainWindow::WireRemovalActions() {
  // Each action is parented to the window, which owns it; the object name lets other code find the
  // action by name, and the handler runs with the window as its context.
  const auto make = [this](const char* name, TextId text, auto handler) {
    auto* action = new QAction(UiText(language_, text), this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  // Menu order follows this list; the last three share one handler that differs only by
  // FileOperationKind.
  QList<QAction*> actions{
      make("ac_SelectByRules", TextId::kSelectByRulesAction, [this] { SelectByRules(); }),
      make("ac_ReplaceWithHardLinks", TextId::kReplaceWithHardLinks,
           [this] { ReplaceMarkedWithLinks(FileOperationKind::kHardLink); }),
      make("ac_ReplaceWithSymbolicLinks", TextId::kReplaceWithSymbolicLinks,
           [this] { ReplaceMarkedWithLinks(FileOperationKind::kSymbolicLink); }),
      make("ac_ReplaceWithClones", TextId::kReplaceWithClones,
           [this] { ReplaceMarkedWithLinks(FileOperationKind::kClone); }),
  };
  dupes_menu_->addSeparator();
  dupes_menu_->addActions(actions);
  results_->AddDuplicatesActions(actions);
  results_->SetProtectedFolders(&removal_.protected_folders);
  // From here on, every edit of the protected-folders panel reruns SyncProtectedFolders.
  connect(protected_, &FolderListPanel::Changed, this, &MainWindow::SyncProtectedFolders);
}

// Rebuilds the list from the panel, with PathBytes keeping names that are not UTF-8 exact. Because
// the list is cleared first, a folder taken off the panel stops being protected, but marks removed
// earlier are not restored.
void MainWindow::SyncProtectedFolders() {
  removal_.protected_folders.clear();
  for (const QString& path : protected_->Paths()) removal_.protected_folders.push_back(PathBytes(path));
  // Marks set before a folder became protected go now.
  ClearProtectedMarks(results_->Duplicates(), removal_.protected_folders);
  ClearProtectedMarks(results_->Searched(), removal_.protected_folders);
  // The lists are reloaded before the recount, so the totals come from the marks as they now
  // stand.
  results_->ReloadLists();
  results_->RecountTotals();
}

// On OK, saves the dialog's rules to the options as text, marks the duplicates, refreshes the
// lists and flags the project as modified. Cancel leaves options, marks and project untouched.
void MainWindow::SelectByRules() {
  std::string error;
  // Missing or unparsable rule text falls back to the single rule "first in list"; the parse error
  // is not shown.
  SelectionRules rules = ParseSelectionRules(options_.selection_rules, error)
                             .value_or(SelectionRules{{SelectionRuleKind::kFirstInList, {}}});
  // The rules take the groups the list shows, as every marking command does.
  const RowScope scope = results_->DuplicatesScope();
  SelectRulesDialog dialog(results_->Duplicates(), scope, std::move(rules), removal_.protected_folders,
                           language_, prompts_, this);
  if (prompts_.Run(dialog) != QDialog::Accepted) return;
  options_.selection_rules = SelectionRulesText(dialog.Rules());
  ShowMarkRules();
  // Marking runs inside bulk-change mode, and the lists are reloaded only after that mode ends.
  results_->SetBulkChange(true);
  MarkByRules(results_->Duplicates(), dialog.Rules(), removal_.protected_folders, scope);
  results_->SetBulkChange(false);
  results_->ReloadLists();
  results_->RecountTotals();
  SetProjectModified();
}

// Opens the journal on first use, at most once per window: journal_opened_ is set before the
// attempt, so a journal that failed stays null and both callers report it as unusable.
CleanupJournal* MainWindow::Journal() {
  if (!journal_opened_) {
    journal_opened_ = true;
    CleanupJournalSettings settings;
    settings.folder = DefaultJournalFolder();
    std::string note;
    // The callback keeps only the last line it receives, so at most one message is reported after
    // construction.
    settings.log = [&note](const std::string& line) { note = line; };
    journal_ = std::make_unique<CleanupJournal>(std::move(settings));
    if (!note.empty()) ReportError(QString::fromStdString(note));
    // A journal that was built but is not Usable is dropped, so callers see null.
    if (!journal_->Usable()) journal_.reset();
  }
  return journal_.get();
}

void MainWindow::UndoLastCleanup() {
  CleanupJournal* journal = Journal();
  const QString title = UiText(language_, TextId::kUndoLastCleanup);
  if (!journal) {
    prompts_.Tell(this, title, QStringLiteral("The journal of cleanups cannot be used."), true);
    return;
  }
  for (const CleanupSummary& cleanup : journal->List()) {
    if (cleanup.state == CleanupState::kUndone || cleanup.state == CleanupState::kRunning) continue;
    // Acts on the first entry of List() that is neither undone nor running. An empty result ends
    // the command with no message and no refresh; otherwise its lines are shown one per line and
    // the rows are refreshed.
    const std::optional<QStringList> lines = AskAndUndo(*journal, cleanup, prompts_, this);
    if (!lines) return;
    prompts_.Tell(this, title, lines->join(QLatin1Char('\n')), false);
    RefreshAfterUndo();
    return;
  }
  // Reached when the journal lists nothing, or when every entry is undone or still running.
  prompts_.Tell(this, title, QStringLiteral("No cleanup is left to undo."), false);
}

void MainWindow::ShowCleanupHistory() {
  CleanupJournal* journal = Journal();
  if (!journal) {
    prompts_.Tell(this, UiText(language_, TextId::kCleanupHistory),
                  QStringLiteral("The journal of cleanups cannot be used."), true);
    return;
  }
  CleanupHistoryDialog dialog(*journal, prompts_, this);
  prompts_.Run(dialog);
  // Refreshes after any close, because undos made inside the dialog may have brought files back.
  RefreshAfterUndo();
}

void MainWindow::RefreshAfterUndo() {
  // Rows whose files are back lose their deleted status.
  results_->SetBulkChange(true);
  // Both the duplicate and the search lists are rechecked, inside bulk-change mode.
  for (DuplicateFileRow& row : results_->Duplicates()) RefreshDeletedStatus(row.Data);
  for (SearchFileRow& row : results_->Searched()) RefreshDeletedStatus(row.Data);
  results_->SetBulkChange(false);
  results_->ReloadLists();
  results_->RecountTotals();
}

// Builds a fresh file-commands object for each call; with no factory set, the command does
// nothing.
void MainWindow::ReplaceMarkedWithLinks(FileOperationKind kind) {
  if (make_file_commands_) make_file_commands_().ReplaceMarkedWithLinks(kind);
}

}  // namespace orvalin::gui
