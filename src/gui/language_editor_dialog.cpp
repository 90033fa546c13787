/*
 * Shows a LanguageEditorModel owned by the dialog and lets the user edit it.
 * LanguageEditorTableModel reads the model's rows each time the view asks, and it writes back only
 * the translation column, through SetTranslation. The two line edits push each user edit straight
 * into the model's translator name and title. ShowNameAndTitle copies the other way, and it runs
 * after the model has been replaced by New or Open. Those two actions first reset the table with
 * Reload. Open and Save As pick their files through UserPrompts, starting in the settings folder,
 * and show the model's error text when the model reports a failure.
 */
#include "language_editor_dialog.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "user_prompts.h"

namespace orvalin::gui {
namespace {

// Short helper for the many std::string to QString conversions below; fromStdString reads the
// bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Used by both the open and the save chooser, so both offer only language files.
const QString kFilter = QStringLiteral("Language files (*.lng)");

}  // namespace

// The table keeps a reference to the editor model and does not own it; every cell is read from
// that model when the view asks for it.
LanguageEditorTableModel::LanguageEditorTableModel(LanguageEditorModel& model, QObject* parent)
    : QAbstractTableModel(parent), model_(model) {}

// A flat table: an index that has a parent has no children. The count is read from the model on
// every call, so after the rows vector changes the view only needs a reset.
int LanguageEditorTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(model_.rows().size());
}

int LanguageEditorTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant LanguageEditorTableModel::data(const QModelIndex& index, int role) const {
  // Rejects rows past the current end, for example an index the view still holds from a longer
  // list that was loaded earlier.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const LanguageEditorRow& row = model_.rows()[static_cast<std::size_t>(index.row())];
  // Display and Edit give the same value, so an editor opens holding the current translation
  // instead of an empty box.
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    switch (index.column()) {
      case kIdColumn:
        return row.id;
      case kEnglishColumn:
        return Q(row.english);
      case kTranslationColumn:
        return Q(row.translation);
      default:
        return {};
    }
  }
  // Translations stand out in green; the selection colour takes over in the focused cell.
  if (role == Qt::ForegroundRole && index.column() == kTranslationColumn) return QBrush(QColor(0, 128, 0));
  return {};
}

// Accepts only an edit of the translation column within the current rows; returning false makes
// the view drop the typed text.
bool LanguageEditorTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || index.column() != kTranslationColumn || index.row() >= rowCount()) return false;
  model_.SetTranslation(static_cast<std::size_t>(index.row()), value.toString().toStdString());
  // Reports just the one cell, so the view repaints that cell alone.
  emit dataChanged(index, index);
  return true;
}

Qt::ItemFlags LanguageEditorTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  // Matches setData: only translation cells can be edited, so the id and English columns stay
  // read-only.
  if (index.column() == kTranslationColumn) flags |= Qt::ItemIsEditable;
  return flags;
}

QVariant LanguageEditorTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only the column captions have text; the vertical header is hidden by the dialog anyway.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kIdColumn:
      return QString::fromLatin1(kEditorIdHeader);
    case kEnglishColumn:
      return QString::fromLatin1(kEditorEnglishHeader);
    case kTranslationColumn:
      return QString::fromLatin1(kEditorTranslationHeader);
    default:
      return {};
  }
}

// Nothing happens between begin and end because the model has already changed. The reset makes
// every view drop its indexes and query rowCount and data again.
void LanguageEditorTableModel::Reload() {
  beginResetModel();
  endResetModel();
}

LanguageEditorDialog::LanguageEditorDialog(std::string settings_folder, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), settings_folder_(std::move(settings_folder)), prompts_(prompts) {
  setObjectName(QStringLiteral("TfLangEditor"));
  setWindowTitle(QString::fromLatin1(kLanguageEditorTitle));
  resize(820, 600);

  // textEdited fires only for typing, not for setText, so ShowNameAndTitle can fill the box
  // without writing the value back into the model.
  translator_ = new QLineEdit(this);
  translator_->setObjectName(QStringLiteral("edTranslatorName"));
  connect(translator_, &QLineEdit::textEdited, this,
          [this](const QString& text) { model_.set_translator_name(text.toStdString()); });
  title_ = new QLineEdit(this);
  title_->setObjectName(QStringLiteral("edLangTitle"));
  connect(title_, &QLineEdit::textEdited, this,
          [this](const QString& text) { model_.set_title(text.toStdString()); });

  // The table model is a child of the dialog and wraps the dialog's own model_ member.
  table_model_ = new LanguageEditorTableModel(model_, this);
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("vstLang"));
  table_->setModel(table_model_);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Editing starts on a click into the already selected cell, on the edit key, or when typing
  // starts; with single selection, typing goes to the one focused cell.
  table_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  table_->verticalHeader()->hide();
  // Two hundred and forty texts: one line each keeps many in view.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->setColumnWidth(LanguageEditorTableModel::kIdColumn, 60);
  table_->setColumnWidth(LanguageEditorTableModel::kEnglishColumn, 330);
  table_->horizontalHeader()->setStretchLastSection(true);

  auto* new_button = new QPushButton(QStringLiteral("Create new language"), this);
  new_button->setObjectName(QStringLiteral("btnLangNew"));
  auto* open_button = new QPushButton(QStringLiteral("Open language from file ..."), this);
  open_button->setObjectName(QStringLiteral("btnLangOpen"));
  auto* save_button = new QPushButton(QStringLiteral("Save language as file ..."), this);
  save_button->setObjectName(QStringLiteral("btnLangSaveAs"));
  auto* close_button = new QPushButton(QStringLiteral("Close"), this);
  close_button->setObjectName(QStringLiteral("btnClose"));
  // Enter edits the focused translation; it must not close the editor.
  for (QPushButton* button : {new_button, open_button, save_button, close_button})
    button->setAutoDefault(false);
  connect(new_button, &QPushButton::clicked, this, &LanguageEditorDialog::CreateNewLanguage);
  connect(open_button, &QPushButton::clicked, this, &LanguageEditorDialog::OpenLanguage);
  connect(save_button, &QPushButton::clicked, this, &LanguageEditorDialog::SaveLanguageAs);
  connect(close_button, &QPushButton::clicked, this, &QDialog::accept);

  auto* boxes = new QVBoxLayout;
  boxes->addWidget(new QLabel(QString::fromLatin1(kEditorTranslatorLabel), this));
  boxes->addWidget(translator_);
  boxes->addWidget(new QLabel(QString::fromLatin1(kEditorTitleLabel), this));
  boxes->addWidget(title_);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {new_button, open_button, save_button}) buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(close_button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(boxes);
  layout->addWidget(table_, 1);
  layout->addLayout(buttons);

  // Fills the two boxes from the model as constructed, before the user does anything.
  ShowNameAndTitle();
}

void LanguageEditorDialog::ShowNameAndTitle() {
  translator_->setText(Q(model_.translator_name()));
  title_->setText(Q(model_.title()));
}

// Order matters: the model changes first, then the view resets, then the boxes show the new name
// and title.
void LanguageEditorDialog::CreateNewLanguage() {
  model_.CreateNewLanguage();
  table_model_->Reload();
  ShowNameAndTitle();
}

void LanguageEditorDialog::OpenLanguage() {
  // Only the first chosen path is used.
  const QStringList chosen = prompts_.ChooseFilesToOpen(this, QStringLiteral("Open language from file ..."),
                                                        Q(settings_folder_), kFilter, false);
  // An empty list means the user cancelled, and the editor stays as it was.
  if (chosen.isEmpty()) return;
  const LanguageFileResult result = model_.Open(chosen.first().toStdString());
  // On failure the error is shown and the table is not reloaded.
  if (!result) {
    prompts_.Tell(this, windowTitle(), Q(result.error), true);
    return;
  }
  table_model_->Reload();
  ShowNameAndTitle();
}

void LanguageEditorDialog::SaveLanguageAs() {
  // Moving the focus commits an edit still open in the table: it belongs to what the user saves.
  table_->setFocus();
  const QString path = prompts_.ChooseFileToSave(this, QStringLiteral("Save language as file ..."),
                                                 Q(settings_folder_), kFilter, QStringLiteral("lng"));
  // An empty path means the chooser was cancelled.
  if (path.isEmpty()) return;
  const LanguageFileResult result = model_.SaveAs(path.toStdString());
  // Only a failure gives a message; a successful save is silent.
  if (!result) prompts_.Tell(this, windowTitle(), Q(result.error), true);
}

}  // namespace orvalin::gui
