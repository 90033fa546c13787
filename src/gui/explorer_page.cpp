/*
 * Builds the explorer tab: toolbars for mounted volumes and standard places, an editable path box,
 * and a folder tree over FolderTreeModel. The path box, a bar button and SetPathText all lead to
 * GoTo, which expands and selects the row. The tree's currentChanged then writes the path back
 * into the box and emits FolderSelected. Scrolling waits on reveal_pending_ until the tree is
 * visible, and the event filter retries on Show and Resize. SelectedFolders returns the selection
 * sorted into tree order and keeps only folders that exist.
 */
#include "explorer_page.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "folder_tree_model.h"
#include "path_text.h"
#include "platform/file_ops.h"
#include "platform/folder_listing.h"

namespace orvalin::gui {
namespace {

// Rows from the top of the tree down to `index`: the tree's order.
std::vector<int> RowsFromTop(QModelIndex index) {
  std::vector<int> rows;
  // Walks up the parents to the invalid root and inserts each row at the front. A row 2 under
  // child row 1 of top row 0 gives {0,1,2}. Vectors compare lexicographically, so a parent {0}
  // sorts before its child {0,1}, which is the order on screen.
  for (; index.isValid(); index = index.parent()) rows.insert(rows.begin(), index.row());
  return rows;
}

}  // namespace

QString VolumeName(const QString& label, const QString& mount_point) {
  if (!label.isEmpty()) return label;
  // With -1 and SectionSkipEmpty this takes the last non-empty part: "/media/disk" and
  // "/media/disk/" both give "disk". "/" has no such part, so the mount point itself is returned.
  const QString last = mount_point.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
  return last.isEmpty() ? mount_point : last;
}

ExplorerPage::ExplorerPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  volumes_ = new QToolBar(this);
  volumes_->setObjectName(QStringLiteral("VolumeBar"));
  volumes_->setIconSize(QSize(16, 16));
  volumes_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  places_ = new QToolBar(this);
  places_->setObjectName(QStringLiteral("SpecialFolderBar"));
  places_->setIconSize(QSize(16, 16));
  places_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  path_box_ = new QComboBox(this);
  path_box_->setObjectName(QStringLiteral("VEC1"));
  path_box_->setEditable(true);
  // NoInsert keeps typed paths from piling up as list entries.
  path_box_->setInsertPolicy(QComboBox::NoInsert);

  model_ = new FolderTreeModel(this);
  tree_ = new QTreeView(this);
  tree_->setObjectName(QStringLiteral("VirtualExplorerTreeview"));
  tree_->setModel(model_);
  tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree_->setAcceptDrops(false);
  tree_->setDragDropMode(QAbstractItemView::NoDragDrop);
  tree_->header()->hide();
  // The filter receives the tree's Show and Resize events, so a reveal that had to wait can run
  // then.
  tree_->installEventFilter(this);

  layout->addWidget(volumes_);
  layout->addWidget(places_);
  layout->addWidget(path_box_);
  layout->addWidget(tree_, 1);

  // Pressing Return and picking a list entry both navigate to the box's current text.
  connect(path_box_->lineEdit(), &QLineEdit::returnPressed, this, [this] { GoTo(path_box_->currentText()); });
  connect(path_box_, &QComboBox::activated, this, [this](int) { GoTo(path_box_->currentText()); });
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            // An invalid current index, as after a reset, neither changes the box nor emits the
            // signal.
            if (!current.isValid()) return;
            const QString path = PathQString(model_->PathOf(current));
            path_box_->setEditText(path);
            emit FolderSelected(path);
          });
  RebuildBars();
}

QStringList ExplorerPage::SelectedFolders() const {
  QModelIndexList rows = tree_->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return RowsFromTop(a) < RowsFromTop(b); });
  QStringList folders;
  for (const QModelIndex& row : rows) {
    const std::string path = model_->PathOf(row);
    // A selected row whose path is no longer a directory is left out.
    if (IsDirectory(path)) folders << PathQString(path);
  }
  return folders;
}

void ExplorerPage::SelectFolders(const QStringList& folders) {
  // The selection is cleared first so that only the given folders end up selected. Folders the
  // model cannot find are skipped silently.
  tree_->selectionModel()->clearSelection();
  for (const QString& folder : folders) {
    // cleanPath makes "/home/u/" and "/home/u/./" look up the same row as "/home/u".
    const QModelIndex index = model_->IndexOf(PathBytes(QDir::cleanPath(folder)));
    if (index.isValid())
      tree_->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

QString ExplorerPage::PathText() const { return path_box_->currentText(); }

void ExplorerPage::SetPathText(const QString& path) {
  const QString start = PathQString(BrowseStartFolder(PathBytes(path), PathBytes(QDir::homePath())));
  // The box shows the start folder even when GoTo finds no row for it and returns early.
  path_box_->setEditText(start);
  GoTo(start);
}

void ExplorerPage::GoTo(const QString& path) {
  const QModelIndex index = model_->IndexOf(PathBytes(QDir::cleanPath(path)));
  // For a path with no row in the model, the tree, the box and the pending reveal all stay as they
  // were.
  if (!index.isValid()) return;
  // A hidden tree does not expand the way down when it scrolls: done here.
  for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) tree_->expand(above);
  tree_->expand(index);
  // setCurrentIndex fires currentChanged, which updates the path box and emits FolderSelected.
  tree_->setCurrentIndex(index);
  reveal_pending_ = true;
  Reveal();
}

void ExplorerPage::Reveal() {
  // A tree not shown yet has no height to scroll in; it scrolls when shown.
  if (!reveal_pending_ || !tree_->isVisible() || !tree_->currentIndex().isValid()) return;
  // The flag is cleared before scrolling, so later resizes do not re-center the row after the user
  // has scrolled away.
  reveal_pending_ = false;
  tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
}

bool ExplorerPage::eventFilter(QObject* watched, QEvent* event) {
  // Events are only observed here and always passed on.
  if (watched == tree_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize)) Reveal();
  return QWidget::eventFilter(watched, event);
}

void ExplorerPage::RebuildBars() {
  QFileIconProvider icons;
  volumes_->clear();
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    // Volumes that are invalid or not ready get no button.
    if (!volume.isValid() || !volume.isReady()) continue;
    const QString root = volume.rootPath();
    // Pseudo file systems are no place to look for duplicates.
    if (root.startsWith(QStringLiteral("/proc")) || root.startsWith(QStringLiteral("/sys")) ||
        root.startsWith(QStringLiteral("/dev")) || root.startsWith(QStringLiteral("/run")))
      continue;
    QAction* action =
        volumes_->addAction(icons.icon(QFileIconProvider::Drive), VolumeName(volume.name(), root));
    action->setToolTip(root);
    // root is captured by value, so each button goes to its own mount point.
    connect(action, &QAction::triggered, this, [this, root] { GoTo(root); });
  }
  places_->clear();
  const QStandardPaths::StandardLocation kPlaces[] = {
      QStandardPaths::HomeLocation,     QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
      QStandardPaths::PicturesLocation, QStandardPaths::MusicLocation,   QStandardPaths::DownloadLocation};
  for (const auto place : kPlaces) {
    const QString path = QStandardPaths::writableLocation(place);
    // A standard location with no path, or whose folder does not exist, gets no button.
    if (path.isEmpty() || !QFileInfo(path).isDir()) continue;
    QAction* action = places_->addAction(icons.icon(QFileInfo(path)), QStandardPaths::displayName(place));
    action->setToolTip(path);
    connect(action, &QAction::triggered, this, [this, path] { GoTo(path); });
  }
}

}  // namespace orvalin::gui
