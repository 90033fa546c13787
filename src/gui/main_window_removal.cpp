// The main window's commands for choosing what stays and removing the rest:
// "Select by Rules...", the three "Replace Marked with ..." actions and the
// protected-folders list. Kept apart from main_window.cpp, which builds the
// menus these commands sit in.
#include <QAction>
#include <QMenu>

#include "folder_list_panel.h"
#include "main_window.h"
#include "path_text.h"
#include "result_page.h"
#include "select_rules_dialog.h"
#include "storage/project_session.h"
#include "ui_text.h"
#include "user_prompts.h"

namespace orvalin::gui {

void MainWindow::WireRemovalActions() {
  const auto make = [this](const char* name, TextId text, auto handler) {
    auto* action = new QAction(UiText(language_, text), this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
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
  connect(protected_, &FolderListPanel::Changed, this, &MainWindow::SyncProtectedFolders);
}

void MainWindow::SyncProtectedFolders() {
  removal_.protected_folders.clear();
  for (const QString& path : protected_->Paths()) removal_.protected_folders.push_back(PathBytes(path));
  // Marks set before a folder became protected go now.
  ClearProtectedMarks(results_->Duplicates(), removal_.protected_folders);
  ClearProtectedMarks(results_->Searched(), removal_.protected_folders);
  results_->ReloadLists();
  results_->RecountTotals();
}

void MainWindow::SelectByRules() {
  std::string error;
  SelectionRules rules = ParseSelectionRules(options_.selection_rules, error)
                             .value_or(SelectionRules{{SelectionRuleKind::kFirstInList, {}}});
  // The rules take the groups the list shows, as every marking command does.
  const RowScope scope = results_->DuplicatesScope();
  SelectRulesDialog dialog(results_->Duplicates(), scope, std::move(rules), removal_.protected_folders,
                           language_, prompts_, this);
  if (prompts_.Run(dialog) != QDialog::Accepted) return;
  options_.selection_rules = SelectionRulesText(dialog.Rules());
  ShowMarkRules();
  results_->SetBulkChange(true);
  MarkByRules(results_->Duplicates(), dialog.Rules(), removal_.protected_folders, scope);
  results_->SetBulkChange(false);
  results_->ReloadLists();
  results_->RecountTotals();
  SetProjectModified();
}

void MainWindow::ReplaceMarkedWithLinks(FileOperationKind kind) {
  if (make_file_commands_) make_file_commands_().ReplaceMarkedWithLinks(kind);
}

}  // namespace orvalin::gui
