// ExplorerPage: the "Explorer" tab of the left pane: a volume bar, a
// special-folder bar, a path box and a folder tree with multiple selection.
// The folders selected in the tree are the included folders of a search
// started from this tab. GUI thread only.
#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QToolBar;
class QTreeView;

namespace orvalin::gui {

class FolderTreeModel;

// The name a volume button shows: the volume's label, else the last component
// of the place it is mounted on ("/" for the root).
QString VolumeName(const QString& label, const QString& mount_point);

class ExplorerPage : public QWidget {
  Q_OBJECT
 public:
  explicit ExplorerPage(QWidget* parent = nullptr);

  // Selected folders in the tree's top-to-bottom order (paths as PathQString
  // keeps their bytes).
  QStringList SelectedFolders() const;
  // Selects exactly these folders (those that exist).
  void SelectFolders(const QStringList& folders);
  QString PathText() const;
  // Opens the tree at a remembered folder as a file manager does: the folder
  // BrowseStartFolder makes of `path` (the home folder for none) is expanded
  // down to, selected, put in the path box and scrolled into view (once the
  // tree is shown, when it is hidden now).
  void SetPathText(const QString& path);
  // Rebuilds the volume and special-folder bars (mounts come and go).
  void RebuildBars();

  QTreeView* Tree() const { return tree_; }

 signals:
  // The selection changed; `path` is the folder last selected.
  void FolderSelected(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Expands the tree down to `path` and makes it the current, selected row.
  void GoTo(const QString& path);
  // Scrolls the current row into view once the tree is shown and sized.
  void Reveal();
  bool reveal_pending_ = false;

  QToolBar* volumes_;
  QToolBar* places_;
  QComboBox* path_box_;
  QTreeView* tree_;
  FolderTreeModel* model_;
};

}  // namespace orvalin::gui
