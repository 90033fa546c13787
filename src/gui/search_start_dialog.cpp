/*
 * Builds a modal dialog that lists folders, each with a tick, plus a subfolders option. The caller
 * fills it with AddFolder and SetProcessSubfolders, runs it, then reads Folders and
 * ProcessSubfolders. The button box drives accept and reject, and a double click toggles a
 * folder's tick.
 */
#include "search_start_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "path_text.h"
#include "search/scan_phase.h"
#include "ui_text.h"

namespace orvalin::gui {

SearchStartDialog::SearchStartDialog(const LanguageTable& table, const QString& subfolders_caption,
                                     QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("fSearchStart"));
  setWindowTitle(UiText(table, TextId::kSearchInFolders));
  setModal(true);
  resize(480, 320);
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(UiText(table, TextId::kSearchInFolders), this);
  layout->addWidget(caption);
  folders_ = new QListWidget(this);
  folders_->setObjectName(QStringLiteral("lbFolders"));
  layout->addWidget(folders_, 1);
  subfolders_ = new QCheckBox(subfolders_caption, this);
  subfolders_->setObjectName(QStringLiteral("cbProcessSubfolders"));
  layout->addWidget(subfolders_);
  auto* buttons = new QDialogButtonBox(this);
  // The accept button is the default and shown bold, so Enter starts the search.
  QPushButton* ok = buttons->addButton(UiText(table, TextId::kSearchNow), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOk"));
  ok->setDefault(true);
  QFont bold = ok->font();
  bold.setBold(true);
  ok->setFont(bold);
  QPushButton* cancel = buttons->addButton(UiText(table, TextId::kCancel), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double click toggles the tick as well as a click on the box itself.
  connect(folders_, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* item) {
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
}

void SearchStartDialog::AddFolder(const QString& path) {
  // Items are added checkable and ticked, so every folder is included until the user clears it.
  auto* item = new QListWidgetItem(path, folders_);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Checked);
}

void SearchStartDialog::SetProcessSubfolders(bool on) { subfolders_->setChecked(on); }
bool SearchStartDialog::ProcessSubfolders() const { return subfolders_->isChecked(); }

void SearchStartDialog::SetTicked(int row, bool ticked) {
  // QListWidget::item returns null for an out-of-range row, so such calls are ignored.
  if (auto* item = folders_->item(row)) item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

std::vector<IncludedFolder> SearchStartDialog::Folders() const {
  std::vector<IncludedFolder> folders;
  // Turns each item's text back into path bytes with PathBytes, keeping list order and the tick
  // state.
  for (int row = 0; row < folders_->count(); ++row)
    folders.push_back(
        {PathBytes(folders_->item(row)->text()), folders_->item(row)->checkState() == Qt::Checked});
  return folders;
}

}  // namespace orvalin::gui
