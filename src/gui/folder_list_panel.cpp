/*
 * Builds a panel made of a bold caption, an icon toolbar and a single-selection list of folder
 * paths. Four edit actions can be reached from the toolbar, the context menu, a double-click, or
 * the Return, Enter, Insert and Delete keys. Add and edit ask UserPrompts for a folder, and each
 * action emits Changed only when it really alters the list, so a cancelled dialog or a missing
 * selection emits nothing. The browse start is held by reference, so the entry the user last
 * touches becomes visible to the owner of that string.
 */
#include "folder_list_panel.h"

#include <QAction>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui_text.h"
#include "user_prompts.h"

namespace orvalin::gui {

// Every object name is built from name_suffix; for example, "In" gives ac_AddInFolder and
// lbInFolders.
FolderListPanel::FolderListPanel(const QString& name_suffix, UserPrompts& prompts, QString& browse_start,
                                 QWidget* parent)
    : QWidget(parent), prompts_(prompts), browse_start_(browse_start) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  caption_ = new QLabel(this);
  caption_->setObjectName(QStringLiteral("L_%1clideFolders").arg(name_suffix));
  QFont bold = caption_->font();
  bold.setBold(true);
  caption_->setFont(bold);
  layout->addWidget(caption_);

  auto* toolbar = new QToolBar(this);
  toolbar->setIconSize(QSize(16, 16));
  toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // The actions are parented to the panel and carry no text. The context menu can therefore add
  // these same QAction objects again, and both places trigger the same slots.
  const auto make = [&](const QString& name, QStyle::StandardPixmap icon) {
    auto* action = new QAction(style()->standardIcon(icon), QString(), this);
    action->setObjectName(name);
    toolbar->addAction(action);
    return action;
  };
  add_ = make(QStringLiteral("ac_Add%1Folder").arg(name_suffix), QStyle::SP_FileDialogNewFolder);
  delete_ = make(QStringLiteral("ac_Del%1Folder").arg(name_suffix), QStyle::SP_DialogDiscardButton);
  edit_ = make(QStringLiteral("ac_Edit%1Folder").arg(name_suffix), QStyle::SP_FileDialogDetailedView);
  delete_all_ = make(QStringLiteral("ac_DelAll%1Folders").arg(name_suffix), QStyle::SP_TrashIcon);
  toolbar->addSeparator();
  properties_ =
      make(QStringLiteral("btn_Properties%1Folder").arg(name_suffix), QStyle::SP_FileDialogInfoView);
  layout->addWidget(toolbar);

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("lb%1Folders").arg(name_suffix));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The filter goes on the list and on its viewport because key presses reach the list itself
  // while mouse releases reach the viewport; eventFilter needs both.
  list_->installEventFilter(this);
  list_->viewport()->installEventFilter(this);
  layout->addWidget(list_, 1);

  connect(add_, &QAction::triggered, this, &FolderListPanel::AddPath);
  connect(delete_, &QAction::triggered, this, &FolderListPanel::DeleteSelectedPath);
  connect(edit_, &QAction::triggered, this, &FolderListPanel::EditSelectedPath);
  connect(delete_all_, &QAction::triggered, this, &FolderListPanel::DeleteAllPaths);
  // Properties are requested only while an entry is selected.
  connect(properties_, &QAction::triggered, this, [this] {
    if (!SelectedPath().isEmpty()) emit PropertiesRequested(SelectedPath());
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { EditSelectedPath(); });
  connect(list_, &QListWidget::customContextMenuRequested, this, &FolderListPanel::ShowContextMenu);
}

void FolderListPanel::SetCaption(const QString& caption) { caption_->setText(caption); }

QStringList FolderListPanel::Paths() const {
  QStringList paths;
  for (int row = 0; row < list_->count(); ++row) paths << list_->item(row)->text();
  return paths;
}

// Replaces the whole list without emitting Changed.
void FolderListPanel::SetPaths(const QStringList& paths) {
  list_->clear();
  list_->addItems(paths);
}

// The list can have a current item that is not selected, so both conditions are checked. The empty
// result stands for no selection, and every action uses it as its guard.
QString FolderListPanel::SelectedPath() const {
  const auto* item = list_->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

void FolderListPanel::AddPath() {
  // Browsing starts from the selected entry, or from the shared start folder when nothing is
  // selected.
  const QString start = SelectedPath().isEmpty() ? browse_start_ : SelectedPath();
  const QString folder = prompts_.ChooseFolder(this, select_path_headline_, start);
  // An empty result means the user cancelled the dialog, so the list stays unchanged.
  if (folder.isEmpty()) return;
  list_->addItem(folder);
  // Selecting the new row lets the next Delete or Edit act on it.
  list_->setCurrentRow(list_->count() - 1);
  emit Changed();
}

void FolderListPanel::DeleteSelectedPath() {
  if (SelectedPath().isEmpty()) return;
  const int row = list_->currentRow();
  // takeItem hands over ownership of the item, so it is deleted here.
  delete list_->takeItem(row);
  // The row at the same position is selected again, clamped to the new last row. Removing row 2 of
  // 3 leaves rows 0 and 1, and min(2, 1) selects row 1. Removing row 1 of 3 selects the entry that
  // was at row 2.
  if (list_->count() > 0)
    list_->setCurrentRow(std::min(row, list_->count() - 1));
  else
    list_->setCurrentRow(-1);
  emit Changed();
}

void FolderListPanel::EditSelectedPath() {
  const QString current = SelectedPath();
  if (current.isEmpty()) return;
  const QString folder = prompts_.ChooseFolder(this, select_path_headline_, current);
  if (folder.isEmpty()) return;
  // currentItem is not null here because SelectedPath returned text.
  list_->currentItem()->setText(folder);
  emit Changed();
}

void FolderListPanel::DeleteAllPaths() {
  // An empty list emits no Changed.
  if (list_->count() == 0) return;
  list_->clear();
  emit Changed();
}

void FolderListPanel::ShowContextMenu(const QPoint& where) {
  QMenu menu(this);
  const QString path = SelectedPath();
  if (!path.isEmpty()) {
    // The open entry appears only with a selection. The path is captured by value, so the lambda
    // keeps its own copy.
    QAction* open = menu.addAction(QFileIconProvider().icon(QFileInfo(path)), path);
    connect(open, &QAction::triggered, this, [this, path] { emit OpenFolderRequested(path); });
    menu.addSeparator();
  }
  menu.addAction(add_);
  menu.addAction(delete_);
  menu.addAction(edit_);
  menu.addAction(delete_all_);
  menu.addSeparator();
  menu.addAction(properties_);
  // `where` is in viewport coordinates and is mapped to the screen; exec blocks until the menu
  // closes.
  menu.exec(list_->viewport()->mapToGlobal(where));
}

bool FolderListPanel::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes these keys, so the list does not also handle them itself.
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const auto key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      EditSelectedPath();
      return true;
    }
    if (key == Qt::Key_Insert) {
      AddPath();
      return true;
    }
    if (key == Qt::Key_Delete) {
      DeleteSelectedPath();
      return true;
    }
  }
  // The entry the user last touched becomes the next browse dialog's start.
  if ((event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease) &&
      !SelectedPath().isEmpty())
    browse_start_ = SelectedPath();
  return QWidget::eventFilter(watched, event);
}

}  // namespace orvalin::gui
