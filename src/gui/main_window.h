// MainWindow (TfMain): the program's only long-lived window. It owns the
// application-wide values (folders, language table, language and project
// paths, recent projects, the project-modified state), builds the menus, the
// left folder pane and the "Settings" and "Result" pages, and runs start-up,
// searches, project actions and closing. GUI thread only.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "file_commands.h"
#include "i18n/language_table.h"
#include "journal/cleanup_journal.h"
#include "search/file_records.h"
#include "storage/app_folders.h"
#include "storage/options.h"
#include "storage/project_session.h"

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;

namespace orvalin::gui {

class ExplorerPage;
class FolderListPanel;
class ResultPage;
class SettingsPage;
class ShellActions;
class Themes;
class UserPrompts;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // `prompts` answers every question and dialog; null means the real dialogs.
  explicit MainWindow(UserPrompts* prompts = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Parts, for the flows that drive the window.
  SettingsPage* Settings() const { return settings_; }
  ResultPage* Results() const { return results_; }
  FolderListPanel* IncludedFolders() const { return included_; }
  FolderListPanel* ExcludedFolders() const { return excluded_; }
  FolderListPanel* ProtectedFolderList() const { return protected_; }
  // The delete defaults and the protected folders every removing command uses.
  const RemovalPreferences& Removal() const { return removal_; }
  ExplorerPage* Explorer() const { return explorer_; }
  QTabWidget* LeftTabs() const { return left_tabs_; }
  QTabWidget* RightTabs() const { return right_tabs_; }
  QAction* FindAction(const QString& name) const;
  const AppFolders& Folders() const { return folders_; }
  const LanguageTable& Language() const { return language_; }
  Themes& Looks() const { return *themes_; }

  bool ProjectModified() const;
  void SetProjectModified();
  QString CurrentProjectPath() const;
  QString ProjectName() const;
  QString LanguagePath() const { return QString::fromStdString(options_.language_path); }
  const Options& CurrentOptions() const { return options_; }
  void SetPresets(const orvalin::Presets& presets) { options_.presets = presets; }

  // Commands (also reachable through the menus).
  void StartSearch();
  void NewProject();
  void OpenProject();
  void SaveProject();
  void SaveProjectAs();
  void ReopenProject(const QString& path);
  void ChooseLanguage(const QString& path);
  void ApplyLanguage();
  void ShowPresetsMenu(QToolButton* button);
  void EditPresets();
  void ApplyPreset(const QString& mask);
  void SelectLook(const QString& name);
  // The save prompt: false when the user cancelled.
  bool ConfirmUnsavedChanges();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildMenus();
  QWidget* BuildLeftPane();
  void BuildStatusBar();
  void RunStartUp();
  void BuildProjectUi();
  // Runs a project action; a failed load or save is told, never thrown.
  bool RunProjectAction(const std::function<bool()>& action);
  void ControlsToProject();
  void ProjectToControls();
  void SetTitle();
  void RefreshReopenMenu();
  void RefreshLanguageMenu();
  void OnRightTabChanged(int index);
  void MarkActiveTabsBold();
  void OpenPath(const QString& path);
  void ShowProperties(const QString& path);
  // main_window_dialogs.cpp: the commands that open the dialog and tool windows.
  void WireDialogs();
  // main_window_removal.cpp: selection rules, link replacement, protected folders.
  void WireRemovalActions();
  void SelectByRules();
  // "Undo Last Cleanup" (Ctrl+Z) and "Cleanup History ...".
  void UndoLastCleanup();
  void ShowCleanupHistory();
  CleanupJournal* Journal();
  void RefreshAfterUndo();
  // "Marked by: ..." above the results, from the options.
  void ShowMarkRules();
  // "Clear result": asks first when marks would be lost.
  void ClearResultAsking();
  void ReplaceMarkedWithLinks(FileOperationKind kind);
  // The protected-folders list into removal_ (after any change of the list).
  void SyncProtectedFolders();
  void LoadOptions();
  void SaveOptions();
  bool LoadLanguageFile(const QString& path);
  void ReportError(const QString& text);
  void OnLookChanged();
  // Runs a confirmed search behind the progress window and shows its lists.
  void RunSearch(SearchCriteria criteria);

  std::unique_ptr<UserPrompts> own_prompts_;
  UserPrompts& prompts_;
  std::unique_ptr<ShellActions> shell_;
  // The journal of cleanups, opened when first needed; null when unusable.
  std::unique_ptr<CleanupJournal> journal_;
  bool journal_opened_ = false;
  LanguageTable language_;
  AppFolders folders_;
  std::unique_ptr<Themes> themes_;
  Options options_;  // language path, look, presets, recent projects
  QString options_path_;
  QString browse_start_;
  QString algorithm_name_;                   // of the last search, for the hash export
  std::int64_t content_limit_ = 0;           // bytes of each file the last search digested (0 = all)
  std::unique_ptr<ProjectSession> session_;  // after options_: it keeps the recent list
  ProjectUi project_ui_;
  bool applying_project_ = false;
  bool search_running_ = false;
  bool first_show_done_ = false;

  QMenu* file_menu_ = nullptr;
  QMenu* reopen_menu_ = nullptr;
  QMenu* dupes_menu_ = nullptr;
  QMenu* themes_menu_ = nullptr;
  QMenu* language_list_menu_ = nullptr;
  QMenu* presets_menu_ = nullptr;
  QAction* show_folder_browser_ = nullptr;
  QAction* start_search_ = nullptr;
  QSplitter* main_splitter_ = nullptr;
  QSplitter* folders_splitter_ = nullptr;
  QTabWidget* left_tabs_ = nullptr;
  QTabWidget* right_tabs_ = nullptr;
  FolderListPanel* included_ = nullptr;
  FolderListPanel* excluded_ = nullptr;
  FolderListPanel* protected_ = nullptr;
  RemovalPreferences removal_;
  std::function<FileCommands()> make_file_commands_;  // set by WireDialogs
  ExplorerPage* explorer_ = nullptr;
  SettingsPage* settings_ = nullptr;
  ResultPage* results_ = nullptr;
  QLabel* files_scanned_label_ = nullptr;
  QLabel* files_skipped_label_ = nullptr;
  QLabel* status_label_ = nullptr;
};

}  // namespace orvalin::gui
