/*
 * Builds the confirmation window and keeps its counters current. Each entry is a checkable item. A
 * tick change emits tickChanged first, so the command can update its own state, and then Refresh
 * asks the counter callbacks again. Refresh also makes Cancel the Enter button whenever some
 * duplicate group would lose all its files. The command reads Ticks and the box getters after the
 * window closes.
 */
#include "delete_files_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui_text.h"

namespace orvalin::gui {

DeleteFilesDialog::DeleteFilesDialog(ResultSide tag, FileOperationKind kind, const QString& title,
                                     const QString& button_text, const LanguageTable& texts, QWidget* parent)
    : QDialog(parent), tag_(tag), kind_(kind) {
  setObjectName(QStringLiteral("TfDeleteFiles"));
  setWindowTitle(title);
  resize(640, 460);

  files_ = new QListWidget(this);
  files_->setObjectName(QStringLiteral("FilesList"));
  // A double-click flips the tick. That fires itemChanged, so it takes the same path as clicking
  // the box.
  connect(files_, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* item) {
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  connect(files_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // The signal goes out before Refresh, so the callbacks already see the new tick when they are
    // asked.
    emit tickChanged(files_->row(item), item->checkState() == Qt::Checked);
    Refresh();
  });

  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("L_FilesCount"));
  warning_ = new QLabel(this);
  warning_->setObjectName(QStringLiteral("L_GroupsLost"));
  warning_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
  warning_->setWordWrap(true);
  // Hidden until Refresh finds at least one group that would lose every file.
  warning_->hide();

  confirm_ = new QPushButton(button_text, this);
  auto* confirm = confirm_;
  confirm->setObjectName(QStringLiteral("btnDeleteNow"));
  // This is only the starting choice; Refresh sets the default button again each time it runs.
  confirm->setDefault(true);
  QFont bold = confirm->font();
  bold.setBold(true);
  confirm->setFont(bold);
  cancel_ = new QPushButton(UiText(texts, TextId::kCancel), this);
  auto* cancel = cancel_;
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  use_system_ = new QCheckBox(QStringLiteral("Use System Function"), this);
  use_system_->setObjectName(QStringLiteral("cbUseSystemFunction"));
  to_recycle_bin_ = new QCheckBox(UiText(texts, TextId::kDeleteToRecycleBin), this);
  to_recycle_bin_->setObjectName(QStringLiteral("cbDelToRecycleBin"));
  // Our own worker trashes as well as deletes, so the box counts on every delete.
  to_recycle_bin_->setChecked(true);
  // The box is hidden for copy and move, and DeleteToRecycleBin also checks the kind, so a hidden
  // ticked box never counts.
  to_recycle_bin_->setVisible(kind == FileOperationKind::kDelete);
  verify_contents_ = new QCheckBox(QStringLiteral("Verify contents before removing"), this);
  verify_contents_->setObjectName(QStringLiteral("cbVerifyContents"));
  verify_contents_->setChecked(true);
  // Hidden for copy and move, but VerifyContents still reports the box's state, which is ticked by
  // default.
  verify_contents_->setVisible(kind != FileOperationKind::kCopy && kind != FileOperationKind::kMove);
  from_list_ = new QCheckBox(UiText(texts, TextId::kDeleteFromList), this);
  from_list_->setObjectName(QStringLiteral("cbDeleteFilesFromList"));

  auto* open_bin = new QPushButton(UiText(texts, TextId::kOpenRecycleBin), this);
  open_bin->setObjectName(QStringLiteral("btnOpenRecycleBin"));
  auto* empty_bin = new QPushButton(UiText(texts, TextId::kEmptyRecycleBin), this);
  empty_bin->setObjectName(QStringLiteral("btnEmptyRecycleBin"));
  // Only the confirm button may answer Enter.
  for (QPushButton* button : {cancel, open_bin, empty_bin}) button->setAutoDefault(false);
  connect(open_bin, &QPushButton::clicked, this, &DeleteFilesDialog::openRecycleBinClicked);
  connect(empty_bin, &QPushButton::clicked, this, &DeleteFilesDialog::emptyRecycleBinClicked);

  auto* options = new QVBoxLayout;
  options->addWidget(use_system_);
  options->addWidget(to_recycle_bin_);
  options->addWidget(verify_contents_);
  options->addWidget(from_list_);
  auto* bin_buttons = new QVBoxLayout;
  bin_buttons->addWidget(open_bin);
  bin_buttons->addWidget(empty_bin);
  auto* lower = new QHBoxLayout;
  lower->addLayout(options);
  lower->addStretch();
  lower->addLayout(bin_buttons);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(count_);
  buttons->addStretch();
  buttons->addWidget(confirm);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(files_, 1);
  layout->addWidget(warning_);
  layout->addLayout(lower);
  layout->addLayout(buttons);
}

void DeleteFilesDialog::AddEntry(const QString& path) {
  // The blocker keeps setCheckState from firing itemChanged, so adding an entry emits no
  // tickChanged and runs no Refresh.
  QSignalBlocker quiet(files_);
  auto* item = new QListWidgetItem(path, files_);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Checked);
}

// Only stored here; the callbacks are first asked when the window shows.
void DeleteFilesDialog::SetCounters(std::function<std::string()> count_text,
                                    std::function<std::size_t()> groups_losing_every_file) {
  count_text_ = std::move(count_text);
  groups_lost_ = std::move(groups_losing_every_file);
}

// Returns one flag per entry in row order, which is the order of the AddEntry calls.
std::vector<bool> DeleteFilesDialog::Ticks() const {
  std::vector<bool> ticks;
  ticks.reserve(static_cast<std::size_t>(files_->count()));
  for (int i = 0; i < files_->count(); ++i) ticks.push_back(files_->item(i)->checkState() == Qt::Checked);
  return ticks;
}

bool DeleteFilesDialog::UseSystemFunction() const { return use_system_->isChecked(); }
bool DeleteFilesDialog::DeleteToRecycleBin() const {
  return to_recycle_bin_->isChecked() && kind_ == FileOperationKind::kDelete;
}
bool DeleteFilesDialog::VerifyContents() const { return verify_contents_->isChecked(); }

void DeleteFilesDialog::SetRemovalChoices(bool to_recycle_bin, bool verify_contents) {
  to_recycle_bin_->setChecked(to_recycle_bin);
  verify_contents_->setChecked(verify_contents);
}
bool DeleteFilesDialog::DeleteFilesFromList() const { return from_list_->isChecked(); }

// Refresh runs before the base class handles the show, so the first paint already has the count
// and the warning.
void DeleteFilesDialog::showEvent(QShowEvent* event) {
  Refresh();
  QDialog::showEvent(event);
}

// Either callback may be unset. With no count callback the label keeps its text, and with no group
// callback nothing counts as lost.
void DeleteFilesDialog::Refresh() {
  if (count_text_) count_->setText(QString::fromStdString(count_text_()));
  const std::size_t lost = groups_lost_ ? groups_lost_() : 0;
  warning_->setVisible(lost > 0);
  // Enter must not remove the last copies of a group: Cancel is the default then.
  confirm_->setDefault(lost == 0);
  cancel_->setDefault(lost > 0);
  // When groups would be lost, auto-default is also turned off, so moving focus onto the confirm
  // button does not make Enter confirm. For example, with 2 lost groups the warning shows and
  // Enter cancels.
  confirm_->setAutoDefault(lost == 0);
  if (lost > 0)
    warning_->setText(QStringLiteral("Warning: this removes every file of %1 duplicate group(s); no copy of "
                                     "those files stays in its place.")
                          .arg(lost));
}

}  // namespace orvalin::gui
