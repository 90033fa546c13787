// "Select by Rules...": edits the ordered list of selection rules that choose
// the file each duplicate group keeps, and shows how many files and bytes
// the rules would mark. The rules and the count come from the core
// (results/selection_rules.h); the caller applies the rules after OK, to the
// groups of the same scope (the groups the list shows).
// GUI thread only; the dialog lives for one command.
#pragma once

#include <QDialog>

#include "i18n/language_table.h"
#include "results/selection_rules.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace orvalin::gui {

class UserPrompts;

class SelectRulesDialog : public QDialog {
  Q_OBJECT
 public:
  SelectRulesDialog(const DuplicateFileList& rows, RowScope scope, SelectionRules rules,
                    ProtectedFolders protected_folders, const LanguageTable& texts, UserPrompts& prompts,
                    QWidget* parent = nullptr);

  const SelectionRules& Rules() const { return rules_; }

  // Adds a rule of the kind chosen in the list; for the folder rules the
  // folder is asked for (nothing is added when that is cancelled).
  void AddChosenRule();
  void RemoveCurrentRule();
  // Moves the current rule up (-1) or down (+1).
  void MoveCurrentRule(int step);

  QComboBox* kind_box() const { return kind_; }
  QListWidget* rule_list() const { return list_; }
  QLabel* count_label() const { return count_; }
  QPushButton* apply_button() const { return apply_; }

 private:
  void Refresh(int current);

  const DuplicateFileList& rows_;
  RowScope scope_;
  SelectionRules rules_;
  ProtectedFolders protected_folders_;
  const LanguageTable& texts_;
  UserPrompts& prompts_;
  QComboBox* kind_;
  QListWidget* list_;
  QLabel* count_;
  QPushButton* apply_;
};

// A rule as the dialog lists it, e.g. "Newest modification time".
QString SelectionRuleLabel(const SelectionRule& rule, const LanguageTable& texts);

}  // namespace orvalin::gui
