/*
 * Builds the rule editor: a combo of rule kinds, the ordered rule list with add, remove and move
 * buttons, and a live count of what the rules would mark. Every edit changes rules_ first and then
 * calls Refresh. Refresh rebuilds the list widget from rules_ and recounts with CountRuleMarks
 * over the rows, protected folders and scope. The dialog keeps its own copies of the rules,
 * protected folders and scope, while the rows, texts and prompts are held by reference and must
 * outlive it.
 */
#include "select_rules_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "path_text.h"
#include "ui_text.h"
#include "user_prompts.h"

namespace orvalin::gui {

namespace {

// Sets the order of kinds in the combo box. Each entry stores its kind as int data, which
// AddChosenRule casts back.
constexpr SelectionRuleKind kKinds[] = {
    SelectionRuleKind::kNewest,      SelectionRuleKind::kOldest,        SelectionRuleKind::kShortestPath,
    SelectionRuleKind::kLongestPath, SelectionRuleKind::kShallowest,    SelectionRuleKind::kDeepest,
    SelectionRuleKind::kInFolder,    SelectionRuleKind::kOutsideFolder, SelectionRuleKind::kOriginalName,
    SelectionRuleKind::kFirstInList,
};

TextId KindText(SelectionRuleKind kind) {
  switch (kind) {
    case SelectionRuleKind::kNewest:
      return TextId::kRuleNewest;
    case SelectionRuleKind::kOldest:
      return TextId::kRuleOldest;
    case SelectionRuleKind::kShortestPath:
      return TextId::kRuleShortestPath;
    case SelectionRuleKind::kLongestPath:
      return TextId::kRuleLongestPath;
    case SelectionRuleKind::kShallowest:
      return TextId::kRuleShallowest;
    case SelectionRuleKind::kDeepest:
      return TextId::kRuleDeepest;
    case SelectionRuleKind::kInFolder:
      return TextId::kRuleInFolder;
    case SelectionRuleKind::kOutsideFolder:
      return TextId::kRuleOutsideFolder;
    case SelectionRuleKind::kOriginalName:
      return TextId::kRuleOriginalName;
    case SelectionRuleKind::kFirstInList:
      return TextId::kRuleFirstInList;
  }
  // Reached only for a value outside the listed enumerators; it falls back to the first-in-list
  // text.
  return TextId::kRuleFirstInList;
}

QString KindLabel(SelectionRuleKind kind, const LanguageTable& texts) {
  return UiText(texts, KindText(kind));
}

}  // namespace

QString SelectionRuleLabel(const SelectionRule& rule, const LanguageTable& texts) {
  QString label = KindLabel(rule.kind, texts);
  // Folder rules append a space and the folder in display form after the kind label.
  if (rule.kind == SelectionRuleKind::kInFolder || rule.kind == SelectionRuleKind::kOutsideFolder)
    label += QLatin1Char(' ') + PathDisplay(rule.folder);
  return label;
}

SelectRulesDialog::SelectRulesDialog(const DuplicateFileList& rows, RowScope scope, SelectionRules rules,
                                     ProtectedFolders protected_folders, const LanguageTable& texts,
                                     UserPrompts& prompts, QWidget* parent)
    : QDialog(parent),
      rows_(rows),
      scope_(std::move(scope)),
      rules_(std::move(rules)),
      protected_folders_(std::move(protected_folders)),
      texts_(texts),
      prompts_(prompts) {
  setObjectName(QStringLiteral("TfSelectRules"));
  setWindowTitle(UiText(texts, TextId::kSelectByRulesTitle));
  resize(520, 380);

  auto* intro = new QLabel(UiText(texts, TextId::kSelectByRulesHelp), this);
  intro->setWordWrap(true);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("lstRules"));
  kind_ = new QComboBox(this);
  kind_->setObjectName(QStringLiteral("cbRuleKind"));
  for (SelectionRuleKind kind : kKinds) kind_->addItem(KindLabel(kind, texts_), static_cast<int>(kind));
  auto* add = new QPushButton(UiText(texts, TextId::kAdd), this);
  add->setObjectName(QStringLiteral("btnAddRule"));
  auto* remove = new QPushButton(UiText(texts, TextId::kRemove), this);
  remove->setObjectName(QStringLiteral("btnRemoveRule"));
  auto* up = new QPushButton(UiText(texts, TextId::kRuleUp), this);
  up->setObjectName(QStringLiteral("btnRuleUp"));
  auto* down = new QPushButton(UiText(texts, TextId::kRuleDown), this);
  down->setObjectName(QStringLiteral("btnRuleDown"));
  connect(add, &QPushButton::clicked, this, &SelectRulesDialog::AddChosenRule);
  connect(remove, &QPushButton::clicked, this, &SelectRulesDialog::RemoveCurrentRule);
  connect(up, &QPushButton::clicked, this, [this] { MoveCurrentRule(-1); });
  connect(down, &QPushButton::clicked, this, [this] { MoveCurrentRule(1); });

  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("L_RuleCount"));
  apply_ = new QPushButton(UiText(texts, TextId::kMarkByRules), this);
  apply_->setObjectName(QStringLiteral("btnApplyRules"));
  apply_->setDefault(true);
  auto* cancel = new QPushButton(UiText(texts, TextId::kCancel), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  // Only the apply button may act as default, so Enter in the dialog applies the rules rather than
  // pressing another button.
  for (QPushButton* button : {add, remove, up, down, cancel}) button->setAutoDefault(false);
  connect(apply_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* adding = new QHBoxLayout;
  adding->addWidget(kind_, 1);
  adding->addWidget(add);
  auto* editing = new QHBoxLayout;
  editing->addWidget(remove);
  editing->addWidget(up);
  editing->addWidget(down);
  editing->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(count_, 1);
  buttons->addWidget(apply_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addWidget(list_, 1);
  layout->addLayout(adding);
  layout->addLayout(editing);
  layout->addLayout(buttons);
  // Fills the list and the count from the rules passed in, and selects the first rule if there is
  // one.
  Refresh(0);
}

void SelectRulesDialog::AddChosenRule() {
  SelectionRule rule;
  rule.kind = static_cast<SelectionRuleKind>(kind_->currentData().toInt());
  if (rule.kind == SelectionRuleKind::kInFolder || rule.kind == SelectionRuleKind::kOutsideFolder) {
    // Folder rules need a folder, so an empty answer from the chooser adds nothing.
    const QString folder = prompts_.ChooseFolder(this, KindLabel(rule.kind, texts_), QString());
    if (folder.isEmpty()) return;
    rule.folder = PathBytes(folder);
  }
  // AddSelectionRule returns the index the rule landed at, which becomes the current row after the
  // refresh.
  Refresh(static_cast<int>(AddSelectionRule(rules_, std::move(rule))));
}

void SelectRulesDialog::RemoveCurrentRule() {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(rules_.size())) return;
  rules_.erase(rules_.begin() + row);
  // Keeps the selection near the removed row. Removing row 2 of 3 leaves 2 rules and selects row
  // 1; removing the only rule gives -1, and Refresh then selects nothing.
  Refresh(std::min(row, static_cast<int>(rules_.size()) - 1));
}

void SelectRulesDialog::MoveCurrentRule(int step) {
  const int row = list_->currentRow();
  const int target = row + step;
  // Ignores moves past either end and calls made with no current row.
  if (row < 0 || target < 0 || target >= static_cast<int>(rules_.size())) return;
  std::swap(rules_[std::size_t(row)], rules_[std::size_t(target)]);
  Refresh(target);
}

void SelectRulesDialog::Refresh(int current) {
  // Rebuilds the whole list from rules_, so list rows and rule indexes always match.
  list_->clear();
  for (const SelectionRule& rule : rules_) list_->addItem(SelectionRuleLabel(rule, texts_));
  if (current >= 0 && current < list_->count()) list_->setCurrentRow(current);
  // Recounted on every refresh, so the label follows each add, remove and move.
  const RuleMarkCount count = CountRuleMarks(rows_, rules_, protected_folders_, scope_);
  count_->setText(QString::fromStdString(RuleMarkCountText(count, texts_)));
}

}  // namespace orvalin::gui
