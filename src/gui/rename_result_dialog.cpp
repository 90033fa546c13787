/*
 * Shows the outcome of a batch rename in a modal list: one row per entry of the given vector, in
 * the vector's order, with the old path in the first column and the new path or error text in the
 * second, each also given as a tooltip, and a default Close button that accepts the dialog. The
 * tree widget and its items belong to the dialog through Qt parenting.
 */
#include "rename_result_dialog.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "path_text.h"
#include "ui_text.h"

namespace orvalin::gui {

RenameResultDialog::RenameResultDialog(const std::vector<TRenameFilesPreview>& results,
                                       const LanguageTable& texts, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("TfRenameResult"));
  setWindowTitle(UiText(texts, TextId::kRenameResult));
  resize(900, 420);

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("vstRenameResult"));
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({UiText(texts, TextId::kOldName), UiText(texts, TextId::kNewName)});
  list_->header()->setSectionResizeMode(QHeaderView::Stretch);
  // One provider serves every row; each icon comes from the file info of that row's path.
  const QFileIconProvider icons;
  for (const TRenameFilesPreview& result : results) {
    const QString old_path = PathQString(result.OldName);
    const QString new_path = PathQString(result.NewName);
    // Giving list_ as the parent appends the item to the tree, which then owns it.
    auto* item = new QTreeWidgetItem(list_, {old_path, new_path});
    item->setIcon(0, icons.icon(QFileInfo(old_path)));
    // The old path is gone after a rename; an error text names no file.
    if (new_path.startsWith(QLatin1Char('/'))) item->setIcon(1, icons.icon(QFileInfo(new_path)));
    item->setToolTip(0, old_path);
    item->setToolTip(1, new_path);
  }

  auto* close = new QPushButton(UiText(texts, TextId::kClose), this);
  close->setObjectName(QStringLiteral("btnClose"));
  // As the default button it also answers Enter.
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
}

}  // namespace orvalin::gui
