/*
 * Builds the confirmation window for emptying trash folders. It adds one checkable list item per
 * folder count, with every item ticked at the start. Chosen then maps the rows that are still
 * ticked back to their trash directories. Rows and folders_ share index order because the
 * constructor appends items in the same order as the vector it copied.
 */
#include "empty_trash_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "path_text.h"

namespace orvalin::gui {

EmptyTrashDialog::EmptyTrashDialog(const std::vector<Trash::FolderCount>& folders, QWidget* parent)
    : QDialog(parent), folders_(folders), list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("TfEmptyTrash"));
  setWindowTitle(QStringLiteral("Empty Trash"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QStringLiteral("Permanently delete the items of the ticked trash folders? They cannot be restored."),
      this));
  list_->setObjectName(QStringLiteral("lbTrashFolders"));
  for (const Trash::FolderCount& folder : folders_) {
    // An empty place stands for the home trash. Any other place shows as its display path, and the
    // tooltip always shows the trash directory itself.
    const QString place = folder.place.empty() ? QStringLiteral("Home trash") : PathDisplay(folder.place);
    auto* item = new QListWidgetItem(QStringLiteral("%1: %2 item(s)").arg(place).arg(folder.items), list_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    item->setToolTip(PathDisplay(folder.trash_dir));
  }
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, this);
  // No is the default and holds the focus, so pressing Enter without a choice declines and nothing
  // is deleted.
  buttons->button(QDialogButtonBox::No)->setDefault(true);
  buttons->button(QDialogButtonBox::No)->setFocus();
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

std::vector<std::string> EmptyTrashDialog::Chosen() const {
  std::vector<std::string> chosen;
  for (int i = 0; i < list_->count(); ++i) {
    // Row i is folders_[i] because items were appended in vector order and are never re-sorted.
    // For example, with three folders and the second unticked, the result holds the first and
    // third trash_dir.
    if (list_->item(i)->checkState() == Qt::Checked)
      chosen.push_back(folders_[static_cast<std::size_t>(i)].trash_dir);
  }
  return chosen;
}

}  // namespace orvalin::gui
