/*
 * Builds the rename window: the folder and old name as labels, the new name in an edit box, and
 * buttons that accept or reject. NewName then gives the box's text.
 */
#include "file_rename_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui_text.h"

namespace orvalin::gui {

FileRenameDialog::FileRenameDialog(const QString& folder, const QString& old_name, const LanguageTable& texts,
                                   QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("TfFileRename"));
  setWindowTitle(UiText(texts, TextId::kRenameFileTitle));

  auto* folder_label = new QLabel(folder, this);
  folder_label->setObjectName(QStringLiteral("L_Folder"));
  auto* old_label = new QLabel(old_name, this);
  old_label->setObjectName(QStringLiteral("L_OldFileName"));
  // Selectable, so the old name can be copied.
  old_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  new_name_ = new QLineEdit(old_name, this);
  new_name_->setObjectName(QStringLiteral("edNewFileName"));
  new_name_->setMinimumWidth(360);
  // The whole old name starts selected, so typing replaces it.
  new_name_->selectAll();

  auto* rename = new QPushButton(UiText(texts, TextId::kRenameNow), this);
  rename->setObjectName(QStringLiteral("btnRenameNow"));
  // As default button it takes Enter from the edit box.
  rename->setDefault(true);
  auto* cancel = new QPushButton(UiText(texts, TextId::kCancel), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(rename, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->addRow(folder_label);
  form->addRow(UiText(texts, TextId::kOldFileName), old_label);
  form->addRow(UiText(texts, TextId::kNewFileName), new_name_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(rename);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Returned as typed: it may be empty or equal to the old name, and the caller has to handle that.
QString FileRenameDialog::NewName() const { return new_name_->text(); }

}  // namespace orvalin::gui
