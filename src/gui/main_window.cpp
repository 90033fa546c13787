/*
 * Builds the main window: a left tab pane with three folder lists and the explorer, and right tabs
 * with Settings (inside a scroll area) and Results. Then it adds menus and the status bar,
 * connects the pages, and runs RunStartUp to load the language, the options, the look and the
 * project session. The project lives in session_->project. ControlsToProject copies the widgets
 * into it before a save, and ProjectToControls fills the widgets from it, with applying_project_
 * set so their change signals do not mark the project modified. Every project action goes through
 * RunProjectAction, which reports exceptions and renews the title. StartSearch asks for the
 * folders, sets up the columns and hands over to RunSearch, which runs the search under a progress
 * window and stores its results in the project.
 */
#include "main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "digest_cache_commands.h"
#include "explorer_page.h"
#include "file_viewer.h"
#include "folder_list_panel.h"
#include "hash_calculator_dialog.h"
#include "i18n/main_window_texts.h"
#include "i18n/text_format.h"
#include "language_editor_dialog.h"
#include "languages/language_file.h"
#include "languages/language_menu.h"
#include "languages/search_texts.h"
#include "path_text.h"
#include "platform/file_ops.h"
#include "presets_editor.h"
#include "preview_panel.h"
#include "product_info.h"
#include "progress_window.h"
#include "result_list_view.h"
#include "result_page.h"
#include "result_table_model.h"
#include "results/marking.h"
#include "results/result_columns.h"
#include "results/search_counter_texts.h"
#include "results/selection_rules.h"
#include "search/scan_phase.h"
#include "search/search_run.h"
#include "search_start_dialog.h"
#include "select_rules_dialog.h"
#include "settings_page.h"
#include "shell_actions.h"
#include "storage/project_session.h"
#include "storage/recent_lists.h"
#include "storage/startup_paths.h"
#include "themes.h"
#include "ui_text.h"
#include "user_prompts.h"

namespace orvalin::gui {

namespace {

// Shared by the project open and save choosers; the save chooser also gets "orvproj" as its
// default suffix.
const QString kProjectFilter = QStringLiteral("ORV project (*.orvproj)");

// Converts each path with PathBytes and keeps the order; an empty list gives an empty vector.
std::vector<std::string> StdPaths(const QStringList& paths) {
  std::vector<std::string> result;
  for (const QString& path : paths) result.push_back(PathBytes(path));
  return result;
}

// The status bar's counters before any search.
void ShowZeroCounters(QLabel* files_scanned, QLabel* files_skipped, const LanguageTable& texts) {
  // Empty counters give the texts for "nothing yet"; only the scanned and skipped lines are shown
  // in the status bar.
  const auto lines = SearchCounterTexts({}, texts);
  files_scanned->setText(QString::fromStdString(lines[std::size_t(SearchCounter::kFilesScanned)]));
  files_skipped->setText(QString::fromStdString(lines[std::size_t(SearchCounter::kFilesSkipped)]));
}

// The object name is the key that ApplyLanguage uses to find the action and give it a caption, so
// the action is created with no text. An empty shortcut leaves it with none.
QAction* NamedAction(QObject* parent, const char* name, const QKeySequence& shortcut = {}) {
  auto* action = new QAction(parent);
  action->setObjectName(QString::fromLatin1(name));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}

// Menus start with no title; ApplyLanguage sets it. The menu and its menu-bar action get different
// names (the second with "Item" appended), so the text table can address each of them separately.
QMenu* NamedMenu(QMenuBar* bar, const char* name) {
  QMenu* menu = bar->addMenu(QString());
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
  return menu;
}

// The casts run from the most specific type down. Any widget that is none of the listed types is
// taken to be a tab page, so its text goes to the tab that holds it.
void SetControlText(QObject* object, const ControlText& entry, const QString& text) {
  switch (entry.slot) {
    case TextSlot::kCaption:
      if (auto* action = qobject_cast<QAction*>(object))
        action->setText(text);
      else if (auto* menu = qobject_cast<QMenu*>(object))
        menu->setTitle(text);
      else if (auto* button = qobject_cast<QAbstractButton*>(object))
        button->setText(text);
      else if (auto* label = qobject_cast<QLabel*>(object))
        label->setText(text);
      else if (auto* box = qobject_cast<QGroupBox*>(object))
        box->setTitle(text);
      else if (auto* page = qobject_cast<QWidget*>(object)) {
        // A tab page: its caption lives in the tab widget around it. The
        // page may sit inside a scroll area, which is then the tab's widget.
        for (QWidget* up = page->parentWidget(); up; up = up->parentWidget()) {
          // The first QTabWidget above the page decides; the search stops there even if no tab
          // matches.
          if (auto* tabs = qobject_cast<QTabWidget*>(up)) {
            // Climbs from the page toward the tab widget until one of them is a tab there. For
            // example, the settings page sits inside the scroll area's viewport, so indexOf fails
            // for the page and the viewport and then finds the scroll area at tab 0.
            for (QWidget* inner = page; inner && inner != tabs; inner = inner->parentWidget()) {
              const int index = tabs->indexOf(inner);
              if (index >= 0) {
                tabs->setTabText(index, text);
                break;
              }
            }
            break;
          }
        }
      }
      break;
    case TextSlot::kItem:
      // The entry's index selects which item of the combo box gets the text.
      if (auto* combo = qobject_cast<QComboBox*>(object)) combo->setItemText(entry.index, text);
      break;
    case TextSlot::kColumnHeader:
      // The header text goes through the view's model, so it shows only if that model stores
      // header data.
      if (auto* view = qobject_cast<QAbstractItemView*>(object))
        view->model()->setHeaderData(entry.index, Qt::Horizontal, text);
      break;
    case TextSlot::kPresetsButton:
      // The presets button is the sibling tool button whose name is the control's name with
      // "Presets" appended; if there is no such button, nothing changes.
      if (auto* button =
              object->parent()->findChild<QToolButton*>(object->objectName() + QStringLiteral("Presets")))
        button->setText(text);
      break;
    case TextSlot::kUnitSuffix:
      // Only spin boxes take a unit suffix; any other control ignores this slot.
      if (auto* spin = qobject_cast<QSpinBox*>(object)) spin->setSuffix(text);
      break;
  }
}

}  // namespace

// own_prompts_ is created only when the caller passes no prompts, and prompts_ then refers to it.
// Because prompts_ is bound from own_prompts_ in this list, own_prompts_ must be constructed
// first.
MainWindow::MainWindow(UserPrompts* prompts, QWidget* parent)
    : QMainWindow(parent),
      own_prompts_(prompts ? nullptr : std::make_unique<QtUserPrompts>(&language_)),
      prompts_(prompts ? *prompts : *own_prompts_),
      shell_(std::make_unique<ShellActions>(prompts_)),
      session_(std::make_unique<ProjectSession>(options_.recent_projects, FolderEnvironment::FromProcess())) {
  setObjectName(QStringLiteral("fMain"));
  QApplication::setApplicationName(QStringLiteral("Orvalin"));
  resize(1100, 760);
  // Below this the settings and the lists no longer fit beside the folder pane.
  setMinimumSize(800, 560);

  main_splitter_ = new QSplitter(Qt::Horizontal, this);
  main_splitter_->setObjectName(QStringLiteral("MainSplitter"));
  // Neither side can be dragged down to zero width.
  main_splitter_->setChildrenCollapsible(false);
  main_splitter_->addWidget(BuildLeftPane());

  right_tabs_ = new QTabWidget(main_splitter_);
  right_tabs_->setObjectName(QStringLiteral("TabControlMain"));
  Project& project = session_->project;
  settings_ = new SettingsPage(language_, prompts_, project.named, right_tabs_);
  settings_->setObjectName(QStringLiteral("tsSettings"));
  results_ = new ResultPage(language_, project.searched, project.duplicates, right_tabs_);
  // The results page's mark button opens the selection rules through this window.
  connect(results_->ChangeMarks(), &QPushButton::clicked, this, [this] { SelectByRules(); });
  results_->setObjectName(QStringLiteral("tsResult"));
  // On a small screen the Settings page scrolls rather than squeezing its boxes.
  auto* settings_scroll = new QScrollArea(right_tabs_);
  settings_scroll->setObjectName(QStringLiteral("SettingsScroll"));
  settings_scroll->setWidgetResizable(true);
  settings_scroll->setFrameShape(QFrame::NoFrame);
  settings_scroll->setWidget(settings_);
  // Tab 0 is Settings (the scroll area) and tab 1 is Results; OnRightTabChanged and the
  // start-search shortcut depend on these indexes.
  right_tabs_->addTab(settings_scroll, QString());
  right_tabs_->addTab(results_, QString());
  // The clear-result button sits in the tab bar's corner, so it can be seen from both pages.
  auto* clear_result = new QToolButton(right_tabs_);
  clear_result->setObjectName(QStringLiteral("btnClearResult"));
  clear_result->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  clear_result->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
  clear_result->setAutoRaise(true);
  right_tabs_->setCornerWidget(clear_result, Qt::TopRightCorner);
  main_splitter_->addWidget(right_tabs_);
  // Extra width from resizing goes to the right pane; 280 and 820 are only the starting split.
  main_splitter_->setStretchFactor(1, 1);
  main_splitter_->setSizes({280, 820});
  setCentralWidget(main_splitter_);

  // BuildMenus takes actions from results_, so it has to run after the result page exists.
  BuildMenus();
  BuildStatusBar();

  connect(clear_result, &QToolButton::clicked, this, &MainWindow::ClearResultAsking);
  connect(right_tabs_, &QTabWidget::currentChanged, this, &MainWindow::OnRightTabChanged);
  // Tab 1 is the explorer, whose bars are rebuilt each time it becomes visible.
  connect(left_tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 1) explorer_->RebuildBars();
    MarkActiveTabsBold();
  });
  connect(settings_, &SettingsPage::Changed, this, &MainWindow::SetProjectModified);
  connect(settings_, &SettingsPage::StartRequested, this, &MainWindow::StartSearch);
  connect(settings_, &SettingsPage::PresetsMenuRequested, this, &MainWindow::ShowPresetsMenu);
  connect(settings_, &SettingsPage::OpenPathRequested, this, &MainWindow::OpenPath);
  connect(settings_, &SettingsPage::PropertiesRequested, this, &MainWindow::ShowProperties);
  connect(results_, &ResultPage::Modified, this, &MainWindow::SetProjectModified);
  connect(results_, &ResultPage::StatusText, status_label_, &QLabel::setText);
  connect(results_, &ResultPage::OpenPathRequested, this, &MainWindow::OpenPath);
  connect(results_, &ResultPage::PropertiesRequested, this, &MainWindow::ShowProperties);
  // Splitter positions are stored in the project, so dragging a splitter counts as a change.
  connect(main_splitter_, &QSplitter::splitterMoved, this, &MainWindow::SetProjectModified);
  connect(folders_splitter_, &QSplitter::splitterMoved, this, &MainWindow::SetProjectModified);
  for (FolderListPanel* panel : {included_, excluded_, protected_}) {
    connect(panel, &FolderListPanel::Changed, this, &MainWindow::SetProjectModified);
    connect(panel, &FolderListPanel::OpenFolderRequested, this, &MainWindow::OpenPath);
    connect(panel, &FolderListPanel::PropertiesRequested, this, &MainWindow::ShowProperties);
  }
  connect(explorer_, &ExplorerPage::FolderSelected, this, [this](const QString& path) {
    status_label_->setText(path);
    SetProjectModified();
  });
  WireDialogs();
  WireRemovalActions();

  // Runs last, once every widget and connection exists, so loading the options and the project
  // fills controls that are already wired.
  RunStartUp();
}

MainWindow::~MainWindow() = default;

QWidget* MainWindow::BuildLeftPane() {
  left_tabs_ = new QTabWidget(this);
  left_tabs_->setObjectName(QStringLiteral("TabControlFolders"));
  left_tabs_->setMinimumWidth(50);
  folders_splitter_ = new QSplitter(Qt::Vertical, left_tabs_);
  folders_splitter_->setObjectName(QStringLiteral("tsFolders"));
  // The three panels are told apart by the prefixes In, Ex and Prot, and all three get the same
  // browse start.
  included_ = new FolderListPanel(QStringLiteral("In"), prompts_, browse_start_, folders_splitter_);
  excluded_ = new FolderListPanel(QStringLiteral("Ex"), prompts_, browse_start_, folders_splitter_);
  excluded_->setObjectName(QStringLiteral("PanelExcludedFolders"));
  folders_splitter_->addWidget(included_);
  folders_splitter_->addWidget(excluded_);
  protected_ = new FolderListPanel(QStringLiteral("Prot"), prompts_, browse_start_, folders_splitter_);
  protected_->setObjectName(QStringLiteral("PanelProtectedFolders"));
  folders_splitter_->addWidget(protected_);
  // Starting heights for the included, excluded and protected panels; ProjectToControls overrides
  // them from the project.
  folders_splitter_->setSizes({400, 200, 120});
  explorer_ = new ExplorerPage(left_tabs_);
  explorer_->setObjectName(QStringLiteral("tsExplorer"));
  // Tab 0 holds the folder lists and tab 1 the explorer; ControlsToProject and StartSearch rely on
  // this order.
  left_tabs_->addTab(folders_splitter_, QString());
  left_tabs_->addTab(explorer_, QString());
  return left_tabs_;
}

void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  file_menu_ = NamedMenu(bar, "mmFile");
  QMenu* recycle = NamedMenu(bar, "mmRecycleBin");
  QMenu* view = NamedMenu(bar, "mmView");
  dupes_menu_ = NamedMenu(bar, "mmDupes");
  QMenu* tools = NamedMenu(bar, "mmTools");
  QMenu* language = NamedMenu(bar, "mmLanguage");
  QMenu* help = NamedMenu(bar, "mmHelp");

  // Items that open a dialog or tool window are connected in WireDialogs.
  const auto item = [this](QMenu* menu, const char* name, const QKeySequence& keys = {}) {
    QAction* action = NamedAction(this, name, keys);
    menu->addAction(action);
    return action;
  };
  // Like item, but also connects triggered to the handler; a handler that takes a bool receives
  // the action's checked state.
  const auto add = [this, item](QMenu* menu, const char* name, auto handler, const QKeySequence& keys = {}) {
    QAction* action = item(menu, name, keys);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  // F5 and Ctrl+Enter start a search while the Settings page is shown
  // (OnRightTabChanged); on the Result page Ctrl+Enter belongs to the lists.
  start_search_ = add(file_menu_, "ac_StartSearch", [this] { StartSearch(); });
  // Three shortcuts: F5 and Ctrl with either Return or the keypad Enter.
  start_search_->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return),
                               QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  file_menu_->addSeparator();
  add(file_menu_, "mmRunExplorer", [this] { shell_->RunFileManager(); });
  file_menu_->addSeparator();
  add(
      file_menu_, "ac_NewProject", [this] { NewProject(); }, QKeySequence(QStringLiteral("Ctrl+N")));
  add(
      file_menu_, "ac_OpenProject", [this] { OpenProject(); }, QKeySequence(QStringLiteral("Ctrl+O")));
  reopen_menu_ = file_menu_->addMenu(QString());
  reopen_menu_->setObjectName(QStringLiteral("mmReopenRroject"));
  add(
      file_menu_, "ac_SaveProject", [this] { SaveProject(); }, QKeySequence(QStringLiteral("Ctrl+S")));
  add(
      file_menu_, "ac_SaveProjectAs", [this] { SaveProjectAs(); },
      QKeySequence(QStringLiteral("Ctrl+Alt+S")));
  file_menu_->addSeparator();
  // Linux mounts shares through the file manager.
  add(file_menu_, "mmAddNetDisk", [this] { shell_->ConnectNetworkDrive(); });
  add(file_menu_, "mmDelNetDisk", [this] { shell_->DisconnectNetworkDrive(); });
  file_menu_->addSeparator();
  // The export actions belong to the results page; the File menu only shows them.
  file_menu_->addAction(results_->Action(QStringLiteral("ac_ExportHashSearched")));
  file_menu_->addAction(results_->Action(QStringLiteral("ac_ExportHashDupes")));
  file_menu_->addSeparator();
  add(file_menu_, "mmExit", [this] { close(); });
  // The reopen list is rebuilt each time the File menu opens, so it always matches
  // options_.recent_projects.
  connect(file_menu_, &QMenu::aboutToShow, this, &MainWindow::RefreshReopenMenu);

  add(recycle, "mmOpenRecycleBin", [this] { shell_->OpenTrash(); });
  add(recycle, "mmEmptyRecycleBin", [this] { shell_->EmptyTrash(this); });
  recycle->addSeparator();
  // Added to the window too, so Ctrl+Z works on every page.
  addAction(add(
      recycle, "ac_UndoLastCleanup", [this] { UndoLastCleanup(); }, QKeySequence(QKeySequence::Undo)));
  add(recycle, "ac_CleanupHistory", [this] { ShowCleanupHistory(); });

  themes_menu_ = view->addMenu(QString());
  themes_menu_->setObjectName(QStringLiteral("mmThemes"));
  // F12 shows or hides the whole left pane; the lambda gets the new checked state.
  show_folder_browser_ = add(
      view, "mmShowFolderBrowser", [this](bool shown) { left_tabs_->setVisible(shown); },
      QKeySequence(Qt::Key_F12));
  show_folder_browser_->setCheckable(true);
  show_folder_browser_->setChecked(true);

  // A null entry in the results page's list stands for a separator.
  for (QAction* action : results_->DupesMenuActions()) {
    if (action)
      dupes_menu_->addAction(action);
    else
      dupes_menu_->addSeparator();
  }
  // The open items are refreshed just before the menu shows, so they match the current row.
  connect(dupes_menu_, &QMenu::aboutToShow, this, [this] { results_->RefreshOpenItems(true); });
  // Disabled at first; OnRightTabChanged enables it only while the Result page is current.
  dupes_menu_->setEnabled(false);

  item(tools, "ac_FileHashCalculator", QKeySequence(Qt::Key_F7));
  item(tools, "ac_BatchRename", QKeySequence(Qt::Key_F6));
  tools->addSeparator();
  add(tools, "ac_ClearDigestCache", [this] { ClearDigestCacheAsking(this, language_, prompts_); });

  // A fixed English caption; RefreshLanguageMenu fills the submenu each time the menu opens.
  language_list_menu_ = language->addMenu(QStringLiteral("Languages list"));
  language_list_menu_->setObjectName(QStringLiteral("mmLangList"));
  language->addSeparator();
  item(language, "ac_LangEditor")->setText(QStringLiteral("Language Editor"));
  connect(language, &QMenu::aboutToShow, this, &MainWindow::RefreshLanguageMenu);

  add(help, "mmmHelpContent", [this] { shell_->OpenHelp(); });
  // The web items are hidden when the address constant is empty (its first character is the
  // terminating zero).
  add(help, "mmmWebHomePage", [this] { shell_->OpenHomePage(); })->setVisible(kHomePageUrl[0] != '\0');
  add(help, "mmmDownload", [this] { shell_->OpenDownloadPage(); })->setVisible(kDownloadUrl[0] != '\0');
  help->addSeparator();
  item(help, "mmmAbout");

  // Every window that could take the F12 key first gets it through the action.
  addAction(show_folder_browser_);

  // Not in the menu bar; ShowPresetsMenu refills it and pops it up beside a button.
  presets_menu_ = new QMenu(this);
  presets_menu_->setObjectName(QStringLiteral("pm_Presets"));
}

void MainWindow::BuildStatusBar() {
  files_scanned_label_ = new QLabel(this);
  files_scanned_label_->setObjectName(QStringLiteral("StatusFilesScanned"));
  files_skipped_label_ = new QLabel(this);
  files_skipped_label_->setObjectName(QStringLiteral("StatusFilesSkipped"));
  status_label_ = new QLabel(this);
  status_label_->setObjectName(QStringLiteral("statusLabel"));
  statusBar()->addWidget(files_scanned_label_);
  statusBar()->addWidget(files_skipped_label_);
  // Stretch 1 gives the general status text all the width the two counters leave.
  statusBar()->addWidget(status_label_, 1);
}

// Finds the first child action with that object name, or nullptr when there is none.
QAction* MainWindow::FindAction(const QString& name) const { return findChild<QAction*>(name); }

void MainWindow::RunStartUp() {
  themes_ = std::make_unique<Themes>(QCoreApplication::applicationDirPath() + QStringLiteral("/Skins/"));
  // Starts from the built-in texts before any language file is read.
  language_.Reset();
  const FolderEnvironment environment = FolderEnvironment::FromProcess();
  // An empty path when the installer left no language.
  options_.language_path = TakeInstallerLanguage(environment).value_or(std::string());
  folders_ = ResolveAppFolders(environment, QCoreApplication::applicationDirPath().toStdString());
  options_.language_path = ExpandLanguageShortcut(options_.language_path, folders_);
  // The language is loaded once before the options so that its texts exist while the options load.
  // It is loaded again after LoadOptions, which receives options_, so the path it leaves there is
  // the one that counts.
  if (QFileInfo(LanguagePath()).isFile()) LoadLanguageFile(LanguagePath());
  // The options file path is known only after the application folders are resolved.
  options_path_ = PathQString(OptionsPath(folders_));
  LoadOptions();
  right_tabs_->setCurrentIndex(0);
  if (QFileInfo(LanguagePath()).isFile()) LoadLanguageFile(LanguagePath());
  ApplyLanguage();
  // Builds the looks menu for the look that LoadOptions selected.
  OnLookChanged();
  BuildProjectUi();
  // Starting the session goes through RunProjectAction, so a failure is reported and the title is
  // still set.
  RunProjectAction([this] {
    session_->Start(options_.current_project, project_ui_);
    return true;
  });
  ShowZeroCounters(files_scanned_label_, files_skipped_label_, language_);
  MarkActiveTabsBold();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first show syncs the preview controls; later shows return here.
  if (first_show_done_) return;
  first_show_done_ = true;
  results_->Preview()->SyncControls(false);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The picture info is refreshed only while the Result page is current.
  if (right_tabs_ && right_tabs_->currentWidget() == results_)
    results_->Preview()->Viewer()->RefreshPictureInfo();
}

void MainWindow::SetProjectModified() {
  // Ignored while ProjectToControls fills the widgets, because the change signals fired by that
  // fill are not user edits.
  if (!applying_project_) session_->project_modified = true;
}

bool MainWindow::ProjectModified() const { return session_->project_modified; }
QString MainWindow::CurrentProjectPath() const { return PathQString(session_->current_project_path); }
QString MainWindow::ProjectName() const { return QString::fromStdString(session_->project_name); }

void MainWindow::SetTitle() { setWindowTitle(QString::fromStdString(session_->WindowTitle())); }

void MainWindow::BuildProjectUi() {
  project_ui_.ask_to_save = [this](const std::string& message) {
    // Yes and No map directly; Cancel, or any other answer, gives kCancel.
    switch (prompts_.Ask(this, UiText(language_, TextId::kConfirm), QString::fromStdString(message), true)) {
      case PromptAnswer::Yes:
        return SaveAnswer::kYes;
      case PromptAnswer::No:
        return SaveAnswer::kNo;
      case PromptAnswer::Cancel:
        break;
    }
    return SaveAnswer::kCancel;
  };
  project_ui_.choose_file_to_open = [this]() -> std::optional<std::string> {
    const QStringList chosen = prompts_.ChooseFilesToOpen(
        this, UiText(language_, TextId::kOpenProject), PathQString(folders_.projects), kProjectFilter, false);
    if (chosen.isEmpty()) return std::nullopt;
    return PathBytes(chosen.first());
  };
  project_ui_.choose_file_to_save = [this](std::string_view suggested) -> std::optional<std::string> {
    const QString path = prompts_.ChooseFileToSave(
        this, UiText(language_, TextId::kSaveProjectAs),
        PathQString(folders_.projects) + QString::fromUtf8(suggested.data(), qsizetype(suggested.size())),
        kProjectFilter, QStringLiteral("orvproj"));
    if (path.isEmpty()) return std::nullopt;
    return PathBytes(path);
  };
  // The session calls this before it writes, so the file gets the current state of the widgets.
  project_ui_.before_save = [this] { ControlsToProject(); };
  project_ui_.project_replaced = [this] { ProjectToControls(); };
  project_ui_.clear_preview = [this] { results_->Preview()->Clear(); };
  project_ui_.recount_totals = [this] { results_->RecountTotals(); };
}

// On an exception, the controls are reloaded from whatever project the session now holds, the
// error is shown, and the result is false. Otherwise the title is renewed and the action's own
// result is returned.
bool MainWindow::RunProjectAction(const std::function<bool()>& action) {
  bool done = false;
  try {
    done = action();
  } catch (const std::exception& error) {
    // The window shows whatever project the session now holds.
    ProjectToControls();
    ReportError(QString::fromStdString(error.what()));
    return false;
  }
  SetTitle();
  return done;
}

void MainWindow::ControlsToProject() {
  ProjectSettings& settings = session_->project.settings;
  // Each list is replaced, not merged, so paths removed in a panel disappear from the project.
  settings.included_folders.clear();
  for (const QString& path : included_->Paths()) settings.included_folders.push_back(PathBytes(path));
  settings.excluded_folders.clear();
  for (const QString& path : excluded_->Paths()) settings.excluded_folders.push_back(PathBytes(path));
  settings.protected_folders.clear();
  for (const QString& path : protected_->Paths()) settings.protected_folders.push_back(PathBytes(path));
  settings.browse_dialog_folder = PathBytes(browse_start_);
  // Both flags come from one index, so at most one of them is true.
  settings.folders_tab_active = left_tabs_->currentIndex() == 0;
  settings.explorer_tab_active = left_tabs_->currentIndex() == 1;
  settings.explorer_path = PathBytes(explorer_->PathText());
  settings_->WriteTo(settings);
  settings.hash_name = algorithm_name_.toStdString();
  settings.preview_actual_size = results_->Preview()->FullSizeBox()->isChecked();
  const QList<int> result_sizes = results_->Splitter()->sizes();
  // The result splitter's first and third panes; value() gives 0 when a pane is missing.
  settings.searched_panel_height = result_sizes.value(0);
  settings.preview_panel_height = result_sizes.value(2);
  settings.tab_pane_width = main_splitter_->sizes().value(0);
  settings.excluded_panel_height = folders_splitter_->sizes().value(1);
  settings.searched_columns = results_->SearchedView()->Layout();
  settings.duplicates_columns = results_->DuplicatesView()->Layout();
}

void MainWindow::ProjectToControls() {
  // Blocks SetProjectModified until the end of this method.
  applying_project_ = true;
  const ProjectSettings& settings = session_->project.settings;
  QStringList included;
  for (const std::string& path : settings.included_folders) included << PathQString(path);
  included_->SetPaths(included);
  QStringList excluded;
  for (const std::string& path : settings.excluded_folders) excluded << PathQString(path);
  excluded_->SetPaths(excluded);
  QStringList protected_paths;
  for (const std::string& path : settings.protected_folders) protected_paths << PathQString(path);
  protected_->SetPaths(protected_paths);
  SyncProtectedFolders();
  browse_start_ = PathQString(settings.browse_dialog_folder);
  // The explorer tab is chosen only when its flag is set and the folders flag is not; every other
  // combination shows the folder lists.
  left_tabs_->setCurrentIndex(settings.explorer_tab_active && !settings.folders_tab_active ? 1 : 0);
  explorer_->SetPathText(PathQString(settings.explorer_path));
  settings_->ReadFrom(settings);
  algorithm_name_ = QString::fromStdString(settings.hash_name);
  content_limit_ = ContentLimitOfIndex(settings.content_limit_index);
  // The removal step compares the same number of bytes that the search used.
  removal_.compared_bytes = content_limit_;
  results_->Preview()->FullSizeBox()->setChecked(settings.preview_actual_size);
  results_->SetPanelHeights(settings.searched_panel_height, settings.preview_panel_height);
  // At least 800 wide, so the split makes sense before the window is laid out. For example, width
  // 0 and a saved pane width of 280 give {280, 520}.
  const int width = std::max(800, main_splitter_->width());
  main_splitter_->setSizes({settings.tab_pane_width, width - settings.tab_pane_width});
  const int height = std::max(400, folders_splitter_->height());
  // The protected panel keeps at least 80 pixels. For example, height 400, a saved excluded height
  // of 200 and protected 80 give {120, 200, 80}.
  const int protected_height = std::max(80, folders_splitter_->sizes().value(2));
  folders_splitter_->setSizes({height - settings.excluded_panel_height - protected_height,
                               settings.excluded_panel_height, protected_height});
  results_->SearchedView()->ApplyLayout(settings.searched_columns);
  results_->DuplicatesView()->ApplyLayout(settings.duplicates_columns);
  // The lists are reloaded before the current file is dropped and the totals are recounted, so the
  // totals describe the new rows.
  results_->ReloadLists();
  results_->ForgetCurrentFile();  // a path of the previous project
  results_->RecountTotals();
  SetTitle();
  // Cleared last, after every widget has taken its value.
  applying_project_ = false;
}

void MainWindow::OnRightTabChanged(int index) {
  // The Dupes menu works only on the Result page, and searching (with its F5 and Ctrl+Enter keys)
  // only on the Settings page.
  dupes_menu_->setEnabled(index == 1);
  start_search_->setEnabled(index == 0);
  MarkActiveTabsBold();
}

void MainWindow::MarkActiveTabsBold() {
  for (QTabWidget* tabs : {left_tabs_, right_tabs_}) {
    QTabBar* bar = tabs->tabBar();
    // The tab bar has no per-tab font; a style sheet on the selected tab does it.
    bar->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
  }
}

void MainWindow::OpenPath(const QString& path) {
  // A folder opens in the folder opener, and anything else opens as a file.
  if (IsDirectory(PathBytes(path)))
    shell_->OpenFolder(path);
  else
    shell_->OpenFile(path);
}

void MainWindow::ApplyLanguage() {
  // For each text entry, the window itself and every descendant with that object name get the
  // text, so several controls can share one entry.
  for (const ControlText& entry : MainWindowTexts()) {
    const QString name = QString::fromUtf8(entry.control.data(), qsizetype(entry.control.size()));
    const QString text = QString::fromStdString(ControlTextValue(language_, entry));
    if (objectName() == name) SetControlText(this, entry, text);
    for (QObject* object : findChildren<QObject*>(name)) SetControlText(object, entry, text);
  }
  // These combo boxes go back to their first item once their texts are replaced.
  for (std::string_view name : ComboBoxesResetByLanguage())
    if (auto* combo = findChild<QComboBox*>(QString::fromUtf8(name.data(), qsizetype(name.size()))))
      combo->setCurrentIndex(0);
  results_->ApplyLanguage(language_);
  start_search_->setText(UiText(language_, TextId::kSearchDuplicatesNow));
  // The session keeps the translated save prompt for its own questions.
  session_->save_prompt_text = language_.LookupText(TextId::kSaveChangesToProject);
  // The "Hash" header keeps the algorithm of the search it shows.
  if (!algorithm_name_.isEmpty()) {
    for (ResultListView* view : {results_->SearchedView(), results_->DuplicatesView()})
      view->model()->setHeaderData(
          HashColumnOf(view->Model()->Kind()), Qt::Horizontal,
          QString::fromStdString(HashColumnHeader(algorithm_name_.toStdString(), language_)));
  }
  // Resets the counters to their zero texts in the new language, even after a search.
  ShowZeroCounters(files_scanned_label_, files_skipped_label_, language_);
}

// Rebuilt each time from the language files in the settings folder; each item captures its own
// path by value.
void MainWindow::RefreshLanguageMenu() {
  language_list_menu_->clear();
  for (const LanguageMenuItem& entry : ListLanguages(folders_.settings)) {
    QAction* item = language_list_menu_->addAction(QString::fromStdString(entry.caption));
    const QString path = PathQString(entry.path);
    item->setToolTip(path);
    connect(item, &QAction::triggered, this, [this, path] { ChooseLanguage(path); });
  }
}

void MainWindow::ChooseLanguage(const QString& path) {
  const LanguageFileResult result =
      orvalin::ChooseLanguage(PathBytes(path), language_, options_.language_path);
  // On failure the current language stays and only the error is shown.
  if (!result) {
    ReportError(QString::fromStdString(result.error));
    return;
  }
  ApplyLanguage();
  // Switching to Result and back runs the tab-change handlers again and leaves the window on
  // Settings.
  right_tabs_->setCurrentIndex(1);
  right_tabs_->setCurrentIndex(0);
}

// The error is shown here; the return value only tells the caller whether the file was loaded.
bool MainWindow::LoadLanguageFile(const QString& path) {
  const LanguageFileResult result = orvalin::LoadLanguageFile(path.toStdString(), language_);
  if (!result) ReportError(QString::fromStdString(result.error));
  return bool(result);
}

void MainWindow::ReportError(const QString& text) {
  prompts_.Tell(this, QStringLiteral("Orvalin"), text, true);
}

void MainWindow::ShowPresetsMenu(QToolButton* button) {
  // Rebuilt on each call: All files first, then every preset, then the editor item. Each item's
  // mask is captured by value.
  presets_menu_->clear();
  QAction* all = presets_menu_->addAction(UiText(language_, TextId::kAllFilesPreset));
  all->setObjectName(QStringLiteral("mmmPresetAllFiles"));
  all->setToolTip(QStringLiteral("*.*"));
  connect(all, &QAction::triggered, this, [this] { ApplyPreset(QStringLiteral("*.*")); });
  presets_menu_->addSeparator();
  for (int i = 0; i < kPresetCount; ++i) {
    const Preset& preset = options_.presets[std::size_t(i)];
    QAction* item = presets_menu_->addAction(QString::fromStdString(preset.title));
    item->setObjectName(QStringLiteral("pm_Preset%1").arg(i + 1));
    const QString mask = QString::fromStdString(preset.mask);
    item->setToolTip(mask);
    connect(item, &QAction::triggered, this, [this, mask] { ApplyPreset(mask); });
  }
  presets_menu_->addSeparator();
  QAction* editor = presets_menu_->addAction(UiText(language_, TextId::kCustomizePresets));
  editor->setObjectName(QStringLiteral("pm_PresetsEditor"));
  connect(editor, &QAction::triggered, this, &MainWindow::EditPresets);
  // Without a button the menu is only rebuilt, not shown. With one, the menu's right edge lines up
  // with the button's bottom-right corner. For example, a corner at (430, 70) and a menu 150 wide
  // give the position (280, 70).
  if (button) {
    const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height()));
    presets_menu_->popup(corner - QPoint(presets_menu_->sizeHint().width(), 0));
  }
}

void MainWindow::ApplyPreset(const QString& mask) {
  // The chosen mask replaces the mask text; it is not added to it.
  settings_->Controls().mask->setText(mask);
  SetProjectModified();
}

void MainWindow::EditPresets() {
  PresetsEditor editor(language_, options_.presets, this);
  // Only an accepted editor replaces the presets.
  if (prompts_.Run(editor) != QDialog::Accepted) return;
  options_.presets = editor.Result();
  SetProjectModified();
}

void MainWindow::SelectLook(const QString& name) {
  // The looks menu and the headers are rebuilt only when the selection succeeds.
  if (themes_->Select(name)) OnLookChanged();
}

void MainWindow::OnLookChanged() {
  themes_menu_->clear();
  // The group makes the look items exclusive, so exactly the current one stays checked.
  auto* group = new QActionGroup(themes_menu_);
  for (const QString& name : themes_->Names()) {
    QAction* item = themes_menu_->addAction(name);
    item->setCheckable(true);
    item->setChecked(name == themes_->Current());
    group->addAction(item);
    connect(item, &QAction::triggered, this, [this, name] { SelectLook(name); });
  }
  // Headers are laid out anew so the look's header metrics take effect.
  for (QTableView* view : findChildren<QTableView*>()) {
    view->horizontalHeader()->hide();
    view->horizontalHeader()->show();
  }
  explorer_->RebuildBars();
}

// ---- Projects -------------------------------------------------------------

bool MainWindow::ConfirmUnsavedChanges() {
  // True means the close may go ahead; a cancelled save prompt or a failure gives false.
  return RunProjectAction([this] { return session_->MayClose(project_ui_); });
}

void MainWindow::NewProject() {
  RunProjectAction([this] { return session_->NewProject(project_ui_); });
}

void MainWindow::OpenProject() {
  RunProjectAction([this] { return session_->OpenProject(project_ui_); });
}

void MainWindow::SaveProject() {
  RunProjectAction([this] { return session_->SaveProject(project_ui_); });
}

void MainWindow::SaveProjectAs() {
  RunProjectAction([this] { return session_->SaveProjectAs(project_ui_); });
}

void MainWindow::ReopenProject(const QString& path) {
  RunProjectAction([this, path] { return session_->ReopenProject(path.toStdString(), project_ui_); });
}

void MainWindow::RefreshReopenMenu() {
  reopen_menu_->clear();
  // Captions and recent paths are paired by index.
  const std::vector<std::string> captions = ReopenCaptions(options_.recent_projects);
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const QString path = PathQString(options_.recent_projects[i]);
    QAction* item = reopen_menu_->addAction(QString::fromStdString(captions[i]));
    item->setToolTip(path);
    connect(item, &QAction::triggered, this, [this, path] { ReopenProject(path); });
  }
}

void MainWindow::LoadOptions() {
  std::vector<std::string> looks;
  for (const QString& name : themes_->Names()) looks.push_back(name.toStdString());
  // The current look is placed in options_ before loading, so it stays when the file names none.
  // The list of available looks goes to the loader as well.
  options_.theme = themes_->Current().toStdString();
  const std::string problem = LoadOptionsSettingDamageAside(options_path_.toStdString(), options_, looks);
  // A non-empty text describes a damaged options file; loading still continues with what options_
  // now holds.
  if (!problem.empty()) ReportError(QString::fromStdString(problem));
  themes_->Select(QString::fromStdString(options_.theme));
  setWindowState(options_.maximized ? Qt::WindowMaximized : Qt::WindowNoState);
  settings_->Controls().remember_digests->setChecked(options_.remember_digests);
  settings_->Controls().mark_after_search->setChecked(options_.mark_after_search);
  ShowMarkRules();
}

void MainWindow::ClearResultAsking() {
  // Marks in both lists count. With none, the result is cleared without asking; otherwise only Yes
  // clears it.
  const std::uint64_t marks =
      CountMarked(results_->Duplicates()).marked + CountMarked(results_->Searched()).marked;
  if (marks > 0 &&
      prompts_.Ask(this, QStringLiteral("Orvalin"),
                   QStringLiteral("Clear the result? The marks of %1 file(s) are lost with it.").arg(marks),
                   false) != PromptAnswer::Yes)
    return;
  results_->ClearResult();
}

void MainWindow::ShowMarkRules() {
  // Without mark-after-search the label reads "marked by nothing"; otherwise the rule labels,
  // joined by commas, replace "%s" in the text.
  QString text = UiText(language_, TextId::kMarkedByNothing);
  if (options_.mark_after_search) {
    QStringList labels;
    for (const SelectionRule& rule : SelectionRulesOrFirst(options_.selection_rules))
      labels << SelectionRuleLabel(rule, language_);
    text =
        UiText(language_, TextId::kMarkedBy).replace(QStringLiteral("%s"), labels.join(QStringLiteral(", ")));
  }
  results_->MarkedBy()->setText(text);
}

void MainWindow::SaveOptions() {
  // The window and removal state are copied into options_ just before writing. A write failure is
  // shown and not passed on.
  options_.theme = themes_->Current().toStdString();
  options_.maximized = isMaximized();
  options_.delete_to_trash = removal_.delete_to_trash;
  options_.verify_contents = removal_.verify_contents;
  options_.remember_digests = settings_->Controls().remember_digests->isChecked();
  options_.mark_after_search = settings_->Controls().mark_after_search->isChecked();
  options_.current_project = session_->current_project_path;
  try {
    orvalin::SaveOptions(options_path_.toStdString(), options_);
  } catch (const std::exception& error) {
    ReportError(QString::fromStdString(error.what()));
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open, and the options are saved only when the close goes
  // ahead.
  if (!ConfirmUnsavedChanges()) {
    event->ignore();
    return;
  }
  SaveOptions();
  event->accept();
}

// ---- Search ---------------------------------------------------------------

void MainWindow::RunSearch(SearchCriteria criteria) {
  // The lists stay empty (and unpainted) while the run owns the new rows.
  ContentPassOptions content;
  // Shared with the digest memory, which adds its lines under the mutex; they are read after the
  // run.
  auto cache_notes = std::make_shared<DigestCacheNotes>();
  options_.remember_digests = settings_->Controls().remember_digests->isChecked();
  // The digest memory is opened only when digests are to be remembered and files are compared by
  // contents.
  if (options_.remember_digests && criteria.MatchByContents)
    content.memory = OpenSearchDigestMemory(cache_notes);
  SearchRun run(std::move(criteria), SearchTextsFromTable(language_), std::move(content));
  {
    // The progress window lives in this block, so it is destroyed before Wait and before the
    // results are moved.
    ProgressWindow progress(language_, run, prompts_, this);
    connect(&progress, &ProgressWindow::CountersRefreshed, this,
            [this](const QString& scanned, const QString& skipped) {
              files_scanned_label_->setText(scanned);
              files_skipped_label_->setText(skipped);
            });
    // Stopping a search switches to the Result page.
    connect(&progress, &ProgressWindow::Stopped, this, [this] { right_tabs_->setCurrentWidget(results_); });
    // Starting a search changes what the project would store.
    SetProjectModified();
    // The algorithm and content limit are taken at search start; the Hash header and later
    // removals use these values.
    algorithm_name_ = settings_->AlgorithmName();
    content_limit_ = ContentLimitOfIndex(settings_->Controls().content_limit->currentIndex());
    removal_.compared_bytes = content_limit_;
    prompts_.Run(progress);
  }
  // The results are taken only after the run has finished.
  run.Wait();
  Project& project = session_->project;
  project.searched = std::move(run.Results().Files);
  project.duplicates = std::move(run.Results().Duplicates);
  // The named-files list is replaced only by a search that looks for files only.
  if (run.Criteria().SearchOnlyForFiles) {
    project.named = std::move(run.Results().NamedFiles);
    settings_->NamedFilesReplaced();
  }
  // The marks come from the rules named above the results, or there are none.
  options_.mark_after_search = settings_->Controls().mark_after_search->isChecked();
  MarkAfterSearch(project.duplicates, SelectionRulesOrFirst(options_.selection_rules),
                  options_.mark_after_search, removal_.protected_folders);
  ShowMarkRules();
  results_->ReloadLists();
  results_->FitColumnsToResult();
  for (ResultListView* view : {results_->SearchedView(), results_->DuplicatesView()})
    if (view->model()->rowCount() > 0) view->FocusRow(view->Model()->ListRow(0));
  std::vector<std::string> problems = run.Monitor().Problems();
  {
    // The cache notes are appended after the run's own problems, under their mutex, and all of
    // them are shown in one message.
    std::lock_guard lock(cache_notes->mutex);
    problems.insert(problems.end(), cache_notes->lines.begin(), cache_notes->lines.end());
  }
  if (!problems.empty()) {
    QStringList lines;
    for (const std::string& problem : problems) lines << QString::fromStdString(problem);
    ReportError(lines.join(QLatin1Char('\n')));
  }
}

void MainWindow::StartSearch() {
  results_->Preview()->Clear();
  // Set for the whole attempt and reset below, whether the dialog is accepted or not.
  search_running_ = true;
  results_->SetBulkChange(true);
  SearchStartDialog dialog(language_, settings_->Controls().subfolders->text(), this);
  dialog.SetProcessSubfolders(settings_->Controls().subfolders->isChecked());
  // The explorer's selected folders are used when the explorer tab is current; otherwise the
  // included folders minus the excluded ones.
  const bool from_explorer = left_tabs_->currentWidget() == explorer_;
  if (from_explorer) {
    for (const QString& folder : explorer_->SelectedFolders()) dialog.AddFolder(folder);
  } else {
    for (const std::string& folder :
         FoldersLessExcluded(StdPaths(included_->Paths()), StdPaths(excluded_->Paths())))
      dialog.AddFolder(PathQString(folder));
  }
  if (prompts_.Run(dialog) == QDialog::Accepted) {
    SearchCriteria criteria = settings_->ReadCriteria();
    criteria.FolderSource = from_explorer ? TFolderSource::fsExplorerTree : TFolderSource::fsFolderLists;
    criteria.IncludedFolders = dialog.Folders();
    criteria.ProcessSubfolders = dialog.ProcessSubfolders();
    criteria.ExcludedFolders = StdPaths(excluded_->Paths());
    // The old result is cleared before the columns are set up for the new search.
    results_->ClearResult();
    for (ResultListView* view : {results_->SearchedView(), results_->DuplicatesView()}) {
      const std::vector<ColumnShown> columns = ColumnsShownAfterSearch(
          view->Model()->Kind(), criteria, settings_->AlgorithmName().toStdString(), language_);
      // Each column's visibility follows the criteria; a non-empty header, such as the one for the
      // chosen algorithm, replaces the caption.
      for (std::size_t column = 0; column < columns.size(); ++column) {
        const int index = static_cast<int>(column);
        view->setColumnHidden(index, !columns[column].visible);
        if (!columns[column].header.empty())
          view->model()->setHeaderData(index, Qt::Horizontal, QString::fromStdString(columns[column].header));
      }
    }
    right_tabs_->setCurrentWidget(results_);
    // Lets the Result page paint before the modal progress window takes over.
    QApplication::processEvents();
    RunSearch(std::move(criteria));
  }
  search_running_ = false;
  results_->SetBulkChange(false);
  // Runs even after a cancelled dialog, so the totals match the lists.
  results_->RecountTotals();
}

}  // namespace orvalin::gui
