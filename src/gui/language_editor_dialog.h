// TfLangEditor: the language editor. Three columns (id, English text, the new
// translation; only the last is editable), the translator's name and the
// language title, and New, Open, Save As and Close. The window only shows and
// edits a LanguageEditorModel; its own texts are fixed English.
// GUI thread only; the window lives while it is shown.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <string>

#include "languages/language_editor_model.h"

class QLineEdit;
class QPushButton;
class QTableView;

namespace orvalin::gui {

class UserPrompts;

// The rows of a LanguageEditorModel as a table; column 2 writes back to it.
class LanguageEditorTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kIdColumn, kEnglishColumn, kTranslationColumn, kColumnCount };

  explicit LanguageEditorTableModel(LanguageEditorModel& model, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // After the model changed behind the view (new, open).
  void Reload();

 private:
  LanguageEditorModel& model_;
};

class LanguageEditorDialog : public QDialog {
  Q_OBJECT
 public:
  // `settings_folder` is where the open and save dialogs start.
  LanguageEditorDialog(std::string settings_folder, UserPrompts& prompts, QWidget* parent = nullptr);

  void CreateNewLanguage();
  void OpenLanguage();
  void SaveLanguageAs();

  const LanguageEditorModel& model() const { return model_; }
  QTableView* table() const { return table_; }
  QLineEdit* translator_box() const { return translator_; }
  QLineEdit* title_box() const { return title_; }

 private:
  void ShowNameAndTitle();

  std::string settings_folder_;
  UserPrompts& prompts_;
  LanguageEditorModel model_;
  LanguageEditorTableModel* table_model_;
  QTableView* table_;
  QLineEdit* translator_;
  QLineEdit* title_;
};

}  // namespace orvalin::gui
