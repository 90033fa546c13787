/*
 * Builds the result page: a vertical splitter holding the searched-files list, the duplicates list
 * and a collapsible file preview, each list with its totals, filter box and context menu. The page
 * does not own the row vectors. It wraps them in two ResultTableModels and edits marks and
 * deletion flags in them directly through the results helpers, then tells the model which rows
 * changed and brings the running totals up to date. Commands are QActions looked up by object
 * name; BuildActions creates them before the panels, which attach the menus and actions it made.
 * Keys come from the views as KeyOnRow and are dispatched in HandleKey, while opening paths,
 * properties and status text leave the page as signals.
 */
#include "result_page.h"

#include <QAction>
#include <QCheckBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "file_viewer.h"
#include "path_text.h"
#include "platform/file_ops.h"
#include "preview_panel.h"
#include "result_list_view.h"
#include "result_table_model.h"
#include "results/clear_deleted_items.h"
#include "results/duplicates_summary.h"
#include "results/marking.h"
#include "results/result_columns.h"
#include "results/result_order.h"
#include "text/display_name.h"
#include "ui_text.h"

namespace orvalin::gui {

namespace {

// The exact path of the current-file label (its tooltip shows it for people).
constexpr char kPathProperty[] = "orvalinPath";

// The current-file label: underlined and blue while the mouse is over it,
// opens its file on a click.
class FileLabel : public QLabel {
 public:
  FileLabel(QWidget* parent, std::function<void()> on_click)
      : QLabel(parent), on_click_(std::move(on_click)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void enterEvent(QEnterEvent* event) override {
    // Clearing the style sheet on leave returns the label to its inherited look.
    setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    QLabel::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    setStyleSheet(QString());
    QLabel::leaveEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Only a left-button release opens the file; the base handler still runs for every button.
    if (event->button() == Qt::LeftButton) on_click_();
    QLabel::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> on_click_;
};

// The file commands of both lists; the main window connects them to their
// windows (main_window_dialogs.cpp).
constexpr const char* kFileCommands[] = {"ac_1DeleteAllMarkedFiles",
                                         "ac_1DeleteAllFiles",
                                         "ac_CopyFileTo1",
                                         "ac_1CopyAllMarkedFiles",
                                         "ac_1CopyAllFiles",
                                         "ac_1MoveAllMarkedFiles",
                                         "ac_1MoveAllFiles",
                                         "ac_ExportHashSearched",
                                         "ac_DeleteFile",
                                         "ac_DeleteAllMarkedFiles",
                                         "ac_DeleteAllFiles",
                                         "ac_CopyFileTo",
                                         "ac_CopyAllMarkedFilesTo",
                                         "ac_CopyAllFilesTo",
                                         "ac_MoveFileTo",
                                         "ac_MoveAllMarkedFilesTo",
                                         "ac_MoveAllFilesTo",
                                         "ac_ExportHashDupes",
                                         "ac_RenameFile2"};

}  // namespace

ResultPage::ResultPage(const LanguageTable& table, SearchFileList& searched, DuplicateFileList& duplicates,
                       QWidget* parent)
    : QWidget(parent), table_(table), searched_(searched), duplicates_(duplicates) {
  // Both models keep pointers to the caller's vectors, the same ones the page edits, so those
  // vectors must outlive the page.
  searched_model_ = new ResultTableModel(ResultListKind::kSearched, table, this);
  searched_model_->SetRows(&searched_);
  duplicates_model_ = new ResultTableModel(ResultListKind::kDuplicates, table, this);
  duplicates_model_->SetRows(&duplicates_);
  // Filtering a million rows takes a moment: it waits for a pause in the typing.
  filter_timer_ = new QTimer(this);
  filter_timer_->setSingleShot(true);
  filter_timer_->setInterval(200);
  connect(filter_timer_, &QTimer::timeout, this, &ResultPage::ApplyFilters);
  // This has to run before the panels are built: they attach searched_menu_, duplicates_menu_ and
  // the group actions that it creates.
  BuildActions();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setObjectName(QStringLiteral("ResultSplitter"));
  splitter_->setChildrenCollapsible(false);
  splitter_->addWidget(BuildSearchedPanel());
  splitter_->addWidget(BuildDuplicatesPanel());
  preview_ = new PreviewPanel(splitter_);
  preview_->setObjectName(QStringLiteral("ExpandablePanelPreview"));
  preview_->setMinimumHeight(0);
  splitter_->addWidget(preview_);
  // Only the preview can collapse to zero; the two lists are kept from collapsing by the setting
  // above.
  splitter_->setCollapsible(2, true);
  // The filter sees the preview's resizes and shows, so a file that was picked while the preview
  // had no room is loaded once it does.
  preview_->installEventFilter(this);
  // The starting heights are 160, 300 and 162, and the duplicates list takes any extra height when
  // the page grows.
  splitter_->setSizes({160, 300, 162});
  splitter_->setStretchFactor(1, 1);
  layout->addWidget(splitter_);
  // Remembering the dragged height lets KeepListsReadable give the preview back no more than the
  // user chose.
  connect(splitter_, &QSplitter::splitterMoved, this, [this] {
    preview_wanted_ = splitter_->sizes().value(2);  // the user's choice, even a collapsed preview
    emit Modified();
  });

  for (ResultListView* view : {searched_view_, duplicates_view_}) {
    const bool dupes = view == duplicates_view_;
    connect(view, &ResultListView::KeyOnRow, this,
            [this, dupes](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
              HandleKey(dupes, key, modifiers, text);
            });
    connect(view, &ResultListView::RowReleased, this,
            [this, dupes](int row) { ShowCurrentFile(dupes, row); });
    // A single-row mark change updates the totals for that row alone. During a bulk command that
    // step is skipped, because the command recounts everything at its end.
    connect(view->Model(), &ResultTableModel::MarkChanged, this, [this, dupes](int row) {
      const std::size_t changed[] = {static_cast<std::size_t>(row)};
      if (!bulk_change_) RowsChanged(dupes, changed);
      emit Modified();
    });
    // A column resize also marks the page modified.
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, &ResultPage::Modified);
    connect(view, &QWidget::customContextMenuRequested, this, [this, dupes, view](const QPoint& at) {
      // The open items are refreshed before exec, so they show the row that had focus at the
      // moment of the right-click.
      RefreshOpenItems(dupes);
      (dupes ? duplicates_menu_ : searched_menu_)->exec(view->viewport()->mapToGlobal(at));
    });
  }
  // Only the searched list opens its file on a double-click.
  connect(searched_view_, &QAbstractItemView::doubleClicked, this, [this] { OpenFocusedFile(false, false); });

  for (ResultListView* view : {searched_view_, duplicates_view_}) {
    const bool dupes = view == duplicates_view_;
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, dupes](int column) { SortByHeader(dupes, column); });
  }
  // Toggling the checkbox filters at once, without waiting out the typing delay.
  connect(duplicates_only_, &QCheckBox::toggled, this, &ResultPage::ApplyFilters);
  QAction* find = Action(QStringLiteral("ac_FindInList"));
  // Unlike the other actions, Find is added to the page itself with this context, so Ctrl+F works
  // while any child of the page has focus.
  find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(find);
}

QAction* ResultPage::MakeAction(const char* name, const QString& shortcut_hint) {
  auto* action = new QAction(this);
  // Action() finds actions by this name, so each name is created only once.
  action->setObjectName(QString::fromLatin1(name));
  // The lists take their keys themselves (HandleKey); the shortcut shows the
  // key in the menus and works while a menu is open.
  if (!shortcut_hint.isEmpty()) action->setShortcuts(QKeySequence::listFromString(shortcut_hint));
  action->setShortcutContext(Qt::WidgetShortcut);
  return action;
}

QAction* ResultPage::Action(const QString& name) const { return findChild<QAction*>(name); }

void ResultPage::BuildActions() {
  for (const char* name :
       {"ac_1MarkAllFiles", "ac_1UnMarkAllFiles", "ac_1InvertMarkers", "ac_ClearDeletedItems1",
        "ac_MarkDupes", "ac_MarkAllFiles", "ac_UnmarkAllFiles", "ac_InvertMarkers", "ac_ClearDeletedItems2",
        "pmPropertiesFiles2", "pmmPropertiesFiles2", "ac_SortByWaste"})
    MakeAction(name);
  // The keys the lists answer, shown beside their items.
  const std::pair<const char*, const char*> keyed[] = {{"pmMarkFile1", "M"},
                                                       {"pmUnMarkFile1", "U"},
                                                       {"ac_ToggleMark1", "Ins; Space"},
                                                       {"ac_SelectAll1", "Ctrl+A"},
                                                       {"pmPropertiesFiles1", "Ctrl+Return"},
                                                       {"pmMarkFile2", "M"},
                                                       {"pmUnMarkFile2", "U"},
                                                       {"ac_ToggleMark2", "Ins; Space"},
                                                       {"ac_SelectAll2", "Ctrl+A"},
                                                       {"ac_NextDupes", "."},
                                                       {"ac_PrevDupes", ","},
                                                       {"ac_FindInList", "Ctrl+F"},
                                                       {"ac_DeleteFile", "Del"},
                                                       {"ac_RenameFile2", "F2"},
                                                       {"ac_CopyFileTo", "C"},
                                                       {"ac_CopyFileTo1", "C"}};
  // listFromString splits on "; ", so "Ins; Space" gives two shortcuts.
  for (const auto& [name, keys] : keyed) MakeAction(name, QString::fromLatin1(keys));
  for (const char* name : kFileCommands)
    if (!Action(QString::fromLatin1(name))) MakeAction(name);
  // Index 0 belongs to the searched list and 1 to the duplicates list, the same split as filter_.
  for (int list = 0; list < 2; ++list) {
    open_folder_[list] = new QAction(this);
    open_file_[list] = new QAction(this);
    connect(open_folder_[list], &QAction::triggered, this,
            [this, list] { emit OpenPathRequested(open_folder_[list]->text()); });
    connect(open_file_[list], &QAction::triggered, this,
            [this, list] { emit OpenPathRequested(open_file_[list]->text()); });
  }
  Action(QStringLiteral("ac_NextDupes"))->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
  Action(QStringLiteral("ac_PrevDupes"))->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));

  const auto on = [this](const char* name, auto handler) {
    connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
  };
  on("pmMarkFile1", [this] { SetFocusedMark(false, true); });
  on("pmUnMarkFile1", [this] { SetFocusedMark(false, false); });
  on("pmMarkFile2", [this] { SetFocusedMark(true, true); });
  on("pmUnMarkFile2", [this] { SetFocusedMark(true, false); });
  on("ac_ToggleMark1", [this] { ToggleSelectedMarks(false); });
  on("ac_ToggleMark2", [this] { ToggleSelectedMarks(true); });
  on("ac_SelectAll1", [this] { searched_view_->selectAll(); });
  on("ac_SelectAll2", [this] { duplicates_view_->selectAll(); });
  on("ac_FindInList", [this] {
    // Ctrl+F goes to the filter of the list that has focus, and to the duplicates filter when
    // neither has.
    QLineEdit* box = filter_[FocusedList() == duplicates_view_ ? 1 : 0];
    box->setFocus(Qt::ShortcutFocusReason);
    box->selectAll();
  });
  on("ac_SortByWaste", [this] {
    ResultOrder order = duplicates_model_->Order();
    // The most space first; again, the least first.
    order.descending = order.key == ResultSortKey::kWastedBytes ? !order.descending : true;
    order.key = ResultSortKey::kWastedBytes;
    ApplyOrder(true, order);
  });
  on("ac_1MarkAllFiles", [this] { BulkMarkCommand(false, BulkMark::kMarkAll); });
  on("ac_1UnMarkAllFiles", [this] { BulkMarkCommand(false, BulkMark::kUnmarkAll); });
  on("ac_1InvertMarkers", [this] { BulkMarkCommand(false, BulkMark::kInvert); });
  on("ac_MarkDupes", [this] { BulkMarkCommand(true, BulkMark::kMarkDupes); });
  on("ac_MarkAllFiles", [this] { BulkMarkCommand(true, BulkMark::kMarkAll); });
  on("ac_UnmarkAllFiles", [this] { BulkMarkCommand(true, BulkMark::kUnmarkAll); });
  on("ac_InvertMarkers", [this] { BulkMarkCommand(true, BulkMark::kInvert); });
  on("ac_NextDupes", [this] { GoToGroup(true); });
  on("ac_PrevDupes", [this] { GoToGroup(false); });
  on("ac_ClearDeletedItems1", [this] { ClearDeleted(false); });
  on("ac_ClearDeletedItems2", [this] { ClearDeleted(true); });
  const auto properties = [this](bool dupes) {
    ResultListView* view = dupes ? duplicates_view_ : searched_view_;
    // Without a focused row nothing is requested.
    if (view->FocusedRow() >= 0) emit PropertiesRequested(view->Model()->FullPath(view->FocusedRow()));
  };
  on("pmPropertiesFiles1", [properties] { properties(false); });
  on("pmPropertiesFiles2", [properties] { properties(true); });
  on("pmmPropertiesFiles2", [properties] { properties(true); });

  const auto add_all = [this](QMenu* menu, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      // A null entry stands for a separator.
      if (name == nullptr)
        menu->addSeparator();
      else
        menu->addAction(Action(QString::fromLatin1(name)));
    }
  };
  searched_menu_ = new QMenu(this);
  searched_menu_->setObjectName(QStringLiteral("pm_SearchedFiles"));
  searched_menu_->addAction(open_folder_[0]);
  searched_menu_->addAction(open_file_[0]);
  add_all(searched_menu_, {nullptr,
                           "pmMarkFile1",
                           "pmUnMarkFile1",
                           "ac_ToggleMark1",
                           "ac_SelectAll1",
                           "ac_FindInList",
                           nullptr,
                           "ac_1MarkAllFiles",
                           "ac_1UnMarkAllFiles",
                           "ac_1InvertMarkers",
                           nullptr,
                           "ac_1DeleteAllMarkedFiles",
                           "ac_1DeleteAllFiles",
                           nullptr,
                           "ac_CopyFileTo1",
                           "ac_1CopyAllMarkedFiles",
                           "ac_1CopyAllFiles",
                           nullptr,
                           "ac_1MoveAllMarkedFiles",
                           "ac_1MoveAllFiles",
                           nullptr,
                           "ac_ExportHashSearched",
                           nullptr,
                           "ac_ClearDeletedItems1",
                           nullptr,
                           "pmPropertiesFiles1"});
  // This also runs when the toolbar button pops up the menu, so the open items follow the focused
  // row however the menu opens.
  connect(searched_menu_, &QMenu::aboutToShow, this, [this] { RefreshOpenItems(false); });

  duplicates_menu_ = new QMenu(this);
  duplicates_menu_->setObjectName(QStringLiteral("pm_DuplicateFiles"));
  duplicates_menu_->addAction(open_folder_[1]);
  duplicates_menu_->addAction(open_file_[1]);
  add_all(duplicates_menu_,
          {nullptr, "pmMarkFile2", "pmUnMarkFile2", "ac_ToggleMark2", "ac_SelectAll2", "ac_FindInList",
           nullptr, "ac_MarkDupes", "ac_MarkAllFiles", "ac_UnmarkAllFiles", "ac_InvertMarkers", nullptr});
  // BuildDuplicatesPanel later finds these submenus by their object names to make the Delete, Copy
  // and Move buttons.
  const auto submenu = [this, add_all](const char* name, std::initializer_list<const char*> names) {
    QMenu* menu = duplicates_menu_->addMenu(QString());
    menu->setObjectName(QString::fromLatin1(name));
    add_all(menu, names);
    return menu;
  };
  // "Delete All Files" takes every copy: apart from the safe items.
  submenu("mmmDeleteForDupes", {"ac_DeleteFile", "ac_DeleteAllMarkedFiles", nullptr, "ac_DeleteAllFiles"});
  submenu("mmmCopyForDupes", {"ac_CopyFileTo", "ac_CopyAllMarkedFilesTo", "ac_CopyAllFilesTo"});
  submenu("mmmMoveForDupes", {"ac_MoveFileTo", "ac_MoveAllMarkedFilesTo", "ac_MoveAllFilesTo"});
  add_all(duplicates_menu_,
          {nullptr, "ac_NextDupes", "ac_PrevDupes", "ac_SortByWaste", nullptr, "ac_ExportHashDupes", nullptr,
           "ac_ClearDeletedItems2", nullptr, "ac_RenameFile2", nullptr, "pmPropertiesFiles2"});
  connect(duplicates_menu_, &QMenu::aboutToShow, this, [this] { RefreshOpenItems(true); });
}

void ResultPage::AddDuplicatesActions(const QList<QAction*>& actions) {
  duplicates_menu_->addSeparator();
  // The caller's actions go at the end of the duplicates menu, after a separator.
  for (QAction* action : actions) duplicates_menu_->addAction(action);
}

void ResultPage::SetProtectedFolders(const ProtectedFolders* folders) {
  // The pointer is kept, so the folders must stay alive while it is set. Null means that no folder
  // is protected in the mark commands.
  protected_folders_ = folders;
  searched_model_->SetProtectedFolders(folders);
  duplicates_model_->SetProtectedFolders(folders);
}

QList<QAction*> ResultPage::DupesMenuActions() const {
  // Null entries stand for separators, as in the menus.
  QList<QAction*> items{open_folder_[1], open_file_[1], nullptr};
  for (const char* name : std::initializer_list<const char*>{"pmMarkFile2",
                                                             "pmUnMarkFile2",
                                                             "ac_ToggleMark2",
                                                             "ac_SelectAll2",
                                                             "ac_FindInList",
                                                             nullptr,
                                                             "ac_MarkDupes",
                                                             "ac_MarkAllFiles",
                                                             "ac_UnmarkAllFiles",
                                                             "ac_InvertMarkers",
                                                             nullptr,
                                                             "ac_NextDupes",
                                                             "ac_PrevDupes",
                                                             "ac_SortByWaste",
                                                             nullptr,
                                                             "ac_DeleteFile",
                                                             "ac_DeleteAllMarkedFiles",
                                                             nullptr,
                                                             "ac_DeleteAllFiles",
                                                             nullptr,
                                                             "ac_CopyFileTo",
                                                             "ac_CopyAllMarkedFilesTo",
                                                             "ac_CopyAllFilesTo",
                                                             nullptr,
                                                             "ac_MoveFileTo",
                                                             "ac_MoveAllMarkedFilesTo",
                                                             "ac_MoveAllFilesTo",
                                                             nullptr,
                                                             "pmmPropertiesFiles2"})
    items << (name ? Action(QString::fromLatin1(name)) : nullptr);
  return items;
}

QWidget* ResultPage::BuildSearchedPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("ExpandablePanelSearched"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* bar = new QHBoxLayout;
  auto* actions = new QToolButton(panel);
  actions->setObjectName(QStringLiteral("btnActionForFiles"));
  actions->setPopupMode(QToolButton::InstantPopup);
  // searched_menu_ already exists here, because BuildActions ran first.
  actions->setMenu(searched_menu_);
  actions->setToolButtonStyle(Qt::ToolButtonTextOnly);
  searched_totals_ = new QLabel(panel);
  searched_totals_->setObjectName(QStringLiteral("L_TotalSize1"));
  duplicates_only_ = new QCheckBox(panel);
  duplicates_only_->setObjectName(QStringLiteral("chkDuplicatesOnly"));
  bar->addWidget(actions);
  bar->addWidget(searched_totals_, 1);
  bar->addWidget(duplicates_only_);
  bar->addWidget(MakeFilterBox(panel, false));
  layout->addLayout(bar);
  searched_view_ = new ResultListView(searched_model_, QStringLiteral("vstFilesSearched"), panel);
  layout->addWidget(searched_view_, 1);
  return panel;
}

QWidget* ResultPage::BuildDuplicatesPanel() {
  auto* panel = new QWidget(this);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* top = new QHBoxLayout;
  summary_ = new QLabel(panel);
  summary_->setObjectName(QStringLiteral("L_Summary"));
  top->addWidget(summary_, 1);
  // The rules that set the marks are named, so no mark comes from nowhere.
  marked_by_ = new QLabel(panel);
  marked_by_->setObjectName(QStringLiteral("L_MarkedBy"));
  top->addWidget(marked_by_);
  change_marks_ = new QPushButton(panel);
  change_marks_->setObjectName(QStringLiteral("btnChangeMarks"));
  top->addWidget(change_marks_);
  top->addWidget(MakeFilterBox(panel, true));
  layout->addLayout(top);
  duplicates_view_ = new ResultListView(duplicates_model_, QStringLiteral("vstFilesDuplicates"), panel);
  layout->addWidget(duplicates_view_, 1);

  // A button with an action shows only its icon and follows the action's state; a button with a
  // menu opens that menu on any click.
  const auto button = [panel](const char* name, QAction* action, QMenu* menu) {
    auto* tool = new QToolButton(panel);
    tool->setObjectName(QString::fromLatin1(name));
    if (action) tool->setDefaultAction(action);
    if (menu) {
      tool->setMenu(menu);
      tool->setPopupMode(QToolButton::InstantPopup);
    }
    tool->setToolButtonStyle(action ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    return tool;
  };
  auto* first = new QHBoxLayout;
  first->addWidget(button("btnActionForDupes", nullptr, duplicates_menu_));
  first->addWidget(button("btnPrevDupes", Action(QStringLiteral("ac_PrevDupes")), nullptr));
  first->addWidget(button("btnNextDupes", Action(QStringLiteral("ac_NextDupes")), nullptr));
  duplicates_totals_ = new QLabel(panel);
  duplicates_totals_->setObjectName(QStringLiteral("L_TotalSize2"));
  first->addWidget(duplicates_totals_, 1);
  layout->addLayout(first);
  auto* second = new QHBoxLayout;
  for (const char* name : {"Delete", "Copy", "Move"}) {
    // Finds mmmDeleteForDupes and the two others, the submenus made in BuildActions.
    QMenu* menu =
        duplicates_menu_->findChild<QMenu*>(QStringLiteral("mmm%1ForDupes").arg(QLatin1String(name)));
    // The temporary byte array lives until the call returns, and the name is copied into a QString
    // inside it.
    second->addWidget(button(QStringLiteral("btn%1ForDupes").arg(QLatin1String(name)).toLatin1().constData(),
                             nullptr, menu));
  }
  current_file_ = new FileLabel(panel, [this] {
    const QString path = current_file_->property(kPathProperty).toString();
    // A click opens the stored path only when it is a regular file at the time of the click.
    if (IsRegularFile(PathBytes(path))) emit OpenPathRequested(path);
  });
  current_file_->setObjectName(QStringLiteral("L_File"));
  second->addWidget(current_file_, 1);
  layout->addLayout(second);
  return panel;
}

QLineEdit* ResultPage::MakeFilterBox(QWidget* parent, bool duplicates_list) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(duplicates_list ? QStringLiteral("edFilterDupes") : QStringLiteral("edFilterSearched"));
  box->setClearButtonEnabled(true);
  box->setMinimumWidth(160);
  box->setMaximumWidth(260);
  // Both boxes share one timer, so a single ApplyFilters covers edits made in either box.
  connect(box, &QLineEdit::textChanged, filter_timer_, qOverload<>(&QTimer::start));
  filter_[duplicates_list ? 1 : 0] = box;
  return box;
}

void ResultPage::ApplyFilters() {
  // The timer is stopped first, because the checkbox calls this directly while a typed change may
  // still be pending.
  filter_timer_->stop();
  for (const bool dupes : {false, true}) {
    ResultOrder order = (dupes ? duplicates_model_ : searched_model_)->Order();
    // Each list gets the current text of its own box, and a list whose order came out unchanged is
    // left alone, so editing one box does not refilter the other.
    order.filter = PathBytes(filter_[dupes ? 1 : 0]->text());
    // Only the searched list has the duplicates-only switch.
    if (!dupes) order.duplicates_only = duplicates_only_->isChecked();
    if (order != (dupes ? duplicates_model_ : searched_model_)->Order()) ApplyOrder(dupes, order);
  }
}

void ResultPage::SortByHeader(bool dupes, int column) {
  ResultTableModel* model = dupes ? duplicates_model_ : searched_model_;
  ResultOrder order = model->Order();
  SortByColumn(order, model->Kind(), column);
  ApplyOrder(dupes, order);
}

void ResultPage::ApplyOrder(bool dupes, const ResultOrder& order) {
  ResultListView* view = dupes ? duplicates_view_ : searched_view_;
  // The focused list row is read before the model reorders, since view rows mean other files
  // afterwards.
  const int focused = view->FocusedRow();
  view->Model()->SetOrder(order);
  QHeaderView* header = view->horizontalHeader();
  const int column = ColumnOfSortKey(view->Model()->Kind(), order.key, order.tag_index);
  // Ascending list order is the unsorted state, so no arrow is shown for it; a negative column
  // hides the arrow as well.
  const bool plain = order.key == ResultSortKey::kListOrder && !order.descending;
  header->setSortIndicatorShown(column >= 0 && !plain);
  if (column >= 0)
    header->setSortIndicator(column, order.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  // The focused file stays focused where it went, when it is still shown.
  if (focused >= 0) view->FocusRow(focused);
}

RowScope ResultPage::DuplicatesScope() const { return duplicates_model_->Scope(); }

ResultListView* ResultPage::FocusedList() const {
  for (ResultListView* view : {searched_view_, duplicates_view_})
    if (view->hasFocus() || filter_[view == duplicates_view_ ? 1 : 0]->hasFocus()) return view;
  return duplicates_view_;
}

void ResultPage::FitColumnsToResult() {
  searched_view_->FitColumnsToContents();
  duplicates_view_->FitColumnsToContents();
}

void ResultPage::RefreshOpenItems(bool duplicates_list) {
  const int list = duplicates_list ? 1 : 0;
  ResultListView* view = duplicates_list ? duplicates_view_ : searched_view_;
  const int row = view->FocusedRow();
  // Without a focused row both open items are hidden and keep their old texts.
  const bool shown = row >= 0;
  open_folder_[list]->setVisible(shown);
  open_file_[list]->setVisible(shown);
  if (!shown) return;
  const QString path = view->Model()->FullPath(row);
  const QString folder = PathQString(FolderOfPath(PathBytes(path)));
  QFileIconProvider icons;
  // The items show the paths for people and carry the exact ones.
  open_folder_[list]->setText(PathDisplay(folder));
  open_folder_[list]->setData(folder);
  open_folder_[list]->setIcon(icons.icon(QFileIconProvider::Folder));
  open_file_[list]->setText(PathDisplay(path));
  open_file_[list]->setData(path);
  open_file_[list]->setIcon(icons.icon(QFileInfo(path)));
}

void ResultPage::RecountTotals() {
  // Recounts both vectors in full; RowsChanged below adjusts the totals for the given rows only.
  totals_.Recount(searched_, duplicates_);
  ShowTotals();
}

void ResultPage::RowsChanged(bool dupes, std::span<const std::size_t> rows) {
  if (dupes)
    totals_.DuplicatesRowsChanged(duplicates_, rows);
  else
    totals_.SearchedRowsChanged(searched_, rows);
  ShowTotals();
}

void ResultPage::ShowTotals() {
  // The texts are built from the cached totals, not from the rows.
  searched_totals_->setText(QString::fromStdString(SearchedTotalsText(totals_.Searched(), table_)));
  duplicates_totals_->setText(QString::fromStdString(DuplicatesTotalsText(totals_.Duplicates(), table_)));
  summary_->setText(QString::fromStdString(DuplicatesSummaryText(totals_.Summary(), table_)));
}

void ResultPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Runs on every resize, so a shrinking page takes room from the preview before the duplicates
  // list drops below five rows.
  KeepListsReadable();
}

bool ResultPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == preview_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
    CatchUpPreview();
  return QWidget::eventFilter(watched, event);
}

// A preview 50 pixels tall or less counts as collapsed, and no file is loaded into it.
bool ResultPage::PreviewHasRoom() const { return preview_->isVisible() && preview_->height() > 50; }

void ResultPage::CatchUpPreview() {
  // Loads only a file that was picked while the preview had no room, and only once.
  if (!preview_behind_ || !PreviewHasRoom()) return;
  preview_behind_ = false;
  const QString path = current_file_->property(kPathProperty).toString();
  if (!path.isEmpty() && IsRegularFile(PathBytes(path))) preview_->Load(path);
}

void ResultPage::KeepListsReadable() {
  QList<int> sizes = splitter_->sizes();
  if (sizes.size() != 3) return;
  // Five rows plus the header: with a 16-pixel font, 5 × 20 + 22 = 122 pixels.
  const int wanted = duplicates_view_->verticalHeader()->defaultSectionSize() * 5 +
                     duplicates_view_->horizontalHeader()->height();
  // With the list at 100 pixels and the preview at 150, the shortfall of 22 moves 22 pixels from
  // the preview to the list; a preview of only 10 pixels gives all 10.
  const int shortfall = wanted - sizes[1];
  if (shortfall > 0 && sizes[2] > 0) {
    const int taken = std::min(shortfall, sizes[2]);
    sizes[2] -= taken;
    sizes[1] += taken;
  } else if (shortfall < 0 && sizes[2] < preview_wanted_) {
    // Room again: the preview gets back what the lists borrowed.
    const int given = std::min(-shortfall, preview_wanted_ - sizes[2]);
    sizes[2] += given;
    sizes[1] -= given;
  } else {
    return;
  }
  splitter_->setSizes(sizes);
}

void ResultPage::SetPanelHeights(int searched, int preview) {
  preview_wanted_ = preview;
  const QList<int> sizes = splitter_->sizes();
  // The page counts as at least 600 pixels tall. With 700, a searched height of 160 and a preview
  // of 162, the duplicates list gets 378, and never less than 50.
  const int total = std::max(600, sizes.value(0) + sizes.value(1) + sizes.value(2));
  splitter_->setSizes({searched, std::max(50, total - searched - preview), preview});
  KeepListsReadable();
}

void ResultPage::ReloadLists() {
  // A reset makes each view read its vector again, which is needed after rows are added, removed
  // or replaced.
  searched_model_->Reset();
  duplicates_model_->Reset();
}

void ResultPage::ClearResult() {
  // The vectors are emptied before the models reset, so the views never read rows that are gone.
  searched_.clear();
  duplicates_.clear();
  ReloadLists();
  preview_->Clear();
  ForgetCurrentFile();
  RecountTotals();
}

void ResultPage::ForgetCurrentFile() {
  preview_behind_ = false;
  current_file_->setProperty(kPathProperty, QString());
  current_file_->setToolTip(QString());
  current_file_->clear();
  // The status text is emptied together with the label.
  emit StatusText(QString());
}

void ResultPage::ApplyLanguage(const LanguageTable& table) {
  preview_->ApplyLanguage(table);
  for (QLineEdit* box : filter_) box->setPlaceholderText(UiText(table, TextId::kFilterByPath));
  duplicates_only_->setText(UiText(table, TextId::kDuplicatesOnly));
  Action(QStringLiteral("ac_SortByWaste"))->setText(UiText(table, TextId::kSortGroupsByWastedSpace));
  for (const char* name : {"ac_ToggleMark1", "ac_ToggleMark2"})
    Action(QString::fromLatin1(name))->setText(UiText(table, TextId::kToggleMark));
  for (const char* name : {"ac_SelectAll1", "ac_SelectAll2"})
    Action(QString::fromLatin1(name))->setText(UiText(table, TextId::kSelectAllRows));
  Action(QStringLiteral("ac_FindInList"))->setText(UiText(table, TextId::kFindInList));
  // The current-file label is rebuilt from the exact path kept in its property, when there is one.
  const QString path = current_file_->property(kPathProperty).toString();
  if (!path.isEmpty())
    current_file_->setText(QString::fromStdString(CurrentFileLabelText(PathBytes(path), table)));
  ShowTotals();
}

void ResultPage::HandleKey(bool dupes, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  ResultListView* view = dupes ? duplicates_view_ : searched_view_;
  const int row = view->FocusedRow();
  if (row < 0) return;
  // Lowercased, so M and m act alike whether Shift or Caps Lock is on.
  const QString letter = text.toLower();
  // Insert and Space toggle the whole selection. The letter tests come next, so M, U and C work in
  // both lists.
  if (key == Qt::Key_Insert || key == Qt::Key_Space) {
    ToggleSelectedMarks(dupes);
  } else if (letter == QLatin1String("m")) {
    SetFocusedMark(dupes, true);
  } else if (letter == QLatin1String("u")) {
    SetFocusedMark(dupes, false);
  } else if (letter == QLatin1String("c")) {
    Action(QString::fromLatin1(dupes ? "ac_CopyFileTo" : "ac_CopyFileTo1"))->trigger();
  } else if (dupes) {
    // Delete, F2 and the group keys work only in the duplicates list; "<" and ">" count as "," and
    // ".", so holding Shift does not change them.
    if (key == Qt::Key_Delete)
      Action(QStringLiteral("ac_DeleteFile"))->trigger();
    else if (key == Qt::Key_F2)
      Action(QStringLiteral("ac_RenameFile2"))->trigger();
    else if (text == QLatin1String(",") || text == QLatin1String("<"))
      GoToGroup(false);
    else if (text == QLatin1String(".") || text == QLatin1String(">"))
      GoToGroup(true);
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // On the searched list Return opens the file and Ctrl+Return shows its properties; in the
    // duplicates list these keys do nothing here.
    if (modifiers & Qt::ControlModifier)
      Action(QStringLiteral("pmPropertiesFiles1"))->trigger();
    else
      OpenFocusedFile(false, false);
  }
}

void ResultPage::SetFocusedMark(bool dupes, bool marked) {
  ResultListView* view = dupes ? duplicates_view_ : searched_view_;
  view->Model()->SetMarked(view->FocusedRow(), marked);
}

void ResultPage::ToggleSelectedMarks(bool dupes) {
  ResultListView* view = dupes ? duplicates_view_ : searched_view_;
  std::vector<std::size_t> rows = view->SelectedRows();
  // With no selection, only the focused row is toggled.
  if (rows.empty() && view->FocusedRow() >= 0) rows.push_back(static_cast<std::size_t>(view->FocusedRow()));
  if (rows.empty()) return;
  const ProtectedFolders none;
  // When no folders were set, an empty set is passed.
  const ProtectedFolders& folders = protected_folders_ ? *protected_folders_ : none;
  if (dupes)
    ToggleMarks(duplicates_, rows, folders);
  else
    ToggleMarks(searched_, rows, folders);
  // A single row refreshes only itself; with several rows the whole list is refreshed, not each
  // range.
  if (rows.size() == 1)
    view->Model()->RowsChanged(int(rows.front()), int(rows.front()));
  else
    view->Model()->RowsChanged(0, view->Model()->rowCount() - 1);
  RowsChanged(dupes, rows);
  emit Modified();
}

void ResultPage::BulkMarkCommand(bool dupes, BulkMark rule) {
  // Only the rows shown: a filter hides what the user did not choose.
  const RowScope scope = (dupes ? duplicates_model_ : searched_model_)->Scope();
  // While this is set, the MarkChanged handler skips its per-row totals update; the full recount
  // below takes its place.
  bulk_change_ = true;
  switch (rule) {
    case BulkMark::kMarkDupes:
      // Mark Dupes always works on the duplicates list, whichever flag was passed.
      MarkDupes(duplicates_, scope);
      break;
    case BulkMark::kMarkAll:
      dupes ? MarkAll(duplicates_, scope) : MarkAll(searched_, scope);
      break;
    case BulkMark::kUnmarkAll:
      dupes ? UnmarkAll(duplicates_, scope) : UnmarkAll(searched_, scope);
      break;
    case BulkMark::kInvert:
      dupes ? InvertMarks(duplicates_, scope) : InvertMarks(searched_, scope);
      break;
  }
  // Protected marks are cleared in both lists after any rule, so no bulk command leaves a file in
  // a protected folder marked.
  if (protected_folders_) {
    ClearProtectedMarks(duplicates_, *protected_folders_);
    ClearProtectedMarks(searched_, *protected_folders_);
  }
  bulk_change_ = false;
  ResultTableModel* model = (dupes ? duplicates_view_ : searched_view_)->Model();
  // The whole list refreshes, since any shown row may have changed.
  model->RowsChanged(0, model->rowCount() - 1);
  RecountTotals();
  emit Modified();
}

void ResultPage::ClearDeleted(bool dupes) {
  // The preview is emptied in every case, before anything is removed.
  preview_->Clear();
  ResultListView* view = dupes ? duplicates_view_ : searched_view_;
  const std::size_t removed = dupes ? ClearDeletedItems(duplicates_) : ClearDeletedItems(searched_);
  // A list with no deleted or moved rows keeps its model and its current file; the totals are
  // recounted either way.
  if (removed > 0) {
    view->Model()->Reset();
    ForgetCurrentFile();  // it may have been one of the rows removed
  }
  RecountTotals();
  emit Modified();
}

void ResultPage::OpenFocusedFile(bool dupes, bool folder) {
  // Refreshed first, so the item holds the focused row's path. With no focused row, or a path that
  // is neither a file nor a folder, nothing opens.
  RefreshOpenItems(dupes);
  QAction* item = folder ? open_folder_[dupes ? 1 : 0] : open_file_[dupes ? 1 : 0];
  const QString path = item->data().toString();
  const std::string bytes = PathBytes(path);
  if (item->isVisible() && (IsRegularFile(bytes) || IsDirectory(bytes))) emit OpenPathRequested(path);
}

void ResultPage::ShowCurrentFile(bool dupes, int row) {
  ResultListView* view = dupes ? duplicates_view_ : searched_view_;
  if (row < 0 || row >= view->Model()->rowCount()) return;
  const QString path = view->Model()->FullPath(row);
  const std::string bytes = PathBytes(path);
  emit StatusText(PathDisplay(bytes));
  current_file_->setToolTip(PathDisplay(bytes));
  current_file_->setProperty(kPathProperty, path);
  current_file_->setText(QString::fromStdString(CurrentFileLabelText(bytes, table_)));
  // While the preview has no room the file is only remembered for CatchUpPreview, and the deleted
  // flag below is left as it is.
  preview_behind_ = !PreviewHasRoom();
  if (!preview_behind_ && IsRegularFile(bytes)) {
    // The file is there again (restored from the trash, say): its group counts it again.
    const bool deleted = dupes ? duplicates_[row].Data.Deleted : searched_[row].Data.Deleted;
    if (deleted) {
      if (dupes) {
        duplicates_[row].Data.Deleted = false;
      } else {
        searched_[row].Data.Deleted = false;
      }
      // The row is repainted and its totals are updated at once.
      view->Model()->RowsChanged(row, row);
      const std::size_t changed[] = {static_cast<std::size_t>(row)};
      RowsChanged(dupes, changed);
    }
    preview_->Load(path);
  } else {
    preview_->Clear();
  }
}

void ResultPage::GoToGroup(bool forward) {
  // Groups as shown: in the order and through the filter of the list.
  const int from = duplicates_model_->ViewRow(duplicates_view_->FocusedRow());
  if (from < 0) return;
  const ShownRows& shown = duplicates_model_->Shown();
  // The search runs over view positions, so the next group is the next one the user sees, not the
  // next one in the vector.
  const auto found =
      forward ? shown.NextGroupStart(std::size_t(from)) : shown.PreviousGroupStart(std::size_t(from));
  if (!found) return;
  // Converted back to a list row, because FocusRow and ShowCurrentFile take list rows.
  const int target = duplicates_model_->ListRow(static_cast<int>(*found));
  duplicates_view_->FocusRow(target);
  // Moving by keys also shows the file, the same as a key release on the row would.
  ShowCurrentFile(true, target);
}

}  // namespace orvalin::gui
