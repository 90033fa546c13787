/*
 * Shows the file-mask presets in an editable table, one row per preset with its title and mask.
 * The constructor creates every cell item, and Result reads those same items back into a fresh
 * Presets, so it relies on the table keeping one item per cell. Text passes through UTF-8 in both
 * directions, so an untouched row comes back with the same title and mask. Calling Result after
 * Cancel is left to the caller.
 */
#include "presets_editor.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui_text.h"

namespace orvalin::gui {

PresetsEditor::PresetsEditor(const LanguageTable& table, const Presets& presets, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("fPresetsEditor"));
  setWindowTitle(UiText(table, TextId::kPresetsEditor));
  resize(620, 400);
  auto* layout = new QVBoxLayout(this);
  // Row i shows presets[i]: the title in column 0 and the mask in column 1.
  table_ = new QTableWidget(12, 2, this);
  table_->setObjectName(QStringLiteral("vstPresets"));
  table_->setHorizontalHeaderLabels(
      {UiText(table, TextId::kPresetTitle), UiText(table, TextId::kPresetMask)});
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setColumnWidth(0, 160);
  // Editing starts only on the edit key or on a click on a cell that is already selected. A
  // double-click or plain typing does not open the editor.
  table_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  for (int row = 0; row < 12; ++row) {
    table_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(presets[row].title)));
    table_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(presets[row].mask)));
  }
  layout->addWidget(table_, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(UiText(table, TextId::kPresetEditHint), this));
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(UiText(table, TextId::kOk), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  buttons->addButton(UiText(table, TextId::kCancel), QDialogButtonBox::RejectRole);
  bottom->addWidget(buttons, 1);
  layout->addLayout(bottom);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Reads the cells as they stand, whether or not the dialog was accepted.
Presets PresetsEditor::Result() const {
  Presets presets;
  for (int row = 0; row < kPresetCount; ++row) {
    presets[row].title = table_->item(row, 0)->text().toStdString();
    presets[row].mask = table_->item(row, 1)->text().toStdString();
  }
  return presets;
}

}  // namespace orvalin::gui
