// FolderListPanel: one of the two folder lists of the "Folders" tab
// (included or excluded folders) with its caption, toolbar, context menu and
// keys. The start folder of the browse dialog is shared by both lists and
// owned by the main window. GUI thread only.
#pragma once

#include <QStringList>
#include <QWidget>

class QAction;
class QLabel;
class QListWidget;
class QMenu;

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

class UserPrompts;

class FolderListPanel : public QWidget {
  Q_OBJECT
 public:
  // `name_suffix` is "In" or "Ex": it names the actions (ac_AddInFolder, ...).
  FolderListPanel(const QString& name_suffix, UserPrompts& prompts, QString& browse_start,
                  QWidget* parent = nullptr);

  QStringList Paths() const;
  void SetPaths(const QStringList& paths);

  void AddPath();
  void DeleteSelectedPath();
  void EditSelectedPath();
  void DeleteAllPaths();

  QListWidget* List() const { return list_; }
  // For a list whose caption is not in the language table.
  void SetCaption(const QString& caption);

 signals:
  // Any change of the list; the project becomes modified.
  void Changed();
  void OpenFolderRequested(const QString& path);
  void PropertiesRequested(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString SelectedPath() const;
  void ShowContextMenu(const QPoint& where);

  UserPrompts& prompts_;
  QString& browse_start_;
  QLabel* caption_;
  QListWidget* list_;
  QAction* add_;
  QAction* delete_;
  QAction* edit_;
  QAction* delete_all_;
  QAction* properties_;
  QString select_path_headline_ = QStringLiteral("Select path");
};

}  // namespace orvalin::gui
