// ResultPage: the "Result" page: the searched-files panel, the duplicates
// list with its bar (actions, group navigation, totals, current file) and the
// preview panel, separated by splitters. Each list has a filter box and sorts
// by a click on a column header (the core decides the order, results/
// result_order.h); the summary line tells the groups, their files and what
// removing the marked ones frees. It owns the rows of both result lists and
// the actions that act on them; marking commands act on the rows shown.
// GUI thread only.
#pragma once

#include <QWidget>
#include <span>

#include "results/protected_folders.h"
#include "results/result_totals.h"
#include "results/row_scope.h"
#include "search/file_records.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;
class QMenu;
class QSplitter;
class QPushButton;
class QToolButton;

namespace orvalin {
class LanguageTable;
struct ResultOrder;
}  // namespace orvalin

namespace orvalin::gui {

class PreviewPanel;
class ResultListView;
class ResultTableModel;

enum class BulkMark { kMarkDupes, kMarkAll, kUnmarkAll, kInvert };

class ResultPage : public QWidget {
  Q_OBJECT
 public:
  // The rows belong to the current project; the page shows and changes them.
  ResultPage(const LanguageTable& table, SearchFileList& searched, DuplicateFileList& duplicates,
             QWidget* parent = nullptr);

  SearchFileList& Searched() { return searched_; }
  DuplicateFileList& Duplicates() { return duplicates_; }
  ResultListView* SearchedView() const { return searched_view_; }
  ResultListView* DuplicatesView() const { return duplicates_view_; }
  PreviewPanel* Preview() const { return preview_; }
  QSplitter* Splitter() const { return splitter_; }
  // The heights the project keeps for the searched list and the preview; the
  // duplicates list takes the rest. A short page borrows from the preview and
  // gives it back when there is room again.
  void SetPanelHeights(int searched, int preview);
  QLabel* SearchedTotals() const { return searched_totals_; }
  QLabel* DuplicatesTotals() const { return duplicates_totals_; }
  QLabel* CurrentFileLabel() const { return current_file_; }
  QLabel* Summary() const { return summary_; }
  // "Marked by: first in list" and its "Change ..." button, which opens Select by Rules.
  QLabel* MarkedBy() const { return marked_by_; }
  QPushButton* ChangeMarks() const { return change_marks_; }
  QLineEdit* FilterBox(bool duplicates_list) const { return filter_[duplicates_list ? 1 : 0]; }
  QCheckBox* DuplicatesOnlyBox() const { return duplicates_only_; }
  // Applies the filter boxes now rather than after the typing pause.
  void ApplyFilters();
  // A click on a column header of a list: sorts by it, or reverses.
  void SortByHeader(bool duplicates_list, int column);
  // The action with this object name (ac_MarkDupes, ...), or null.
  QAction* Action(const QString& name) const;
  // Items of the main menu "Dupes", in order (null for a separator).
  QList<QAction*> DupesMenuActions() const;
  // Appends actions made elsewhere (selection rules, link replacement) to the
  // duplicates list's Actions menu, after a separator.
  void AddDuplicatesActions(const QList<QAction*>& actions);
  // Files in these folders are never marked by the bulk commands and cannot
  // be ticked. The list must outlive the page.
  void SetProtectedFolders(const ProtectedFolders* folders);
  // Refreshes a menu's open-folder and open-file items from the focused row.
  void RefreshOpenItems(bool duplicates_list);

  // While set (a search or a bulk command), mark changes do not recount.
  void SetBulkChange(bool on) { bulk_change_ = on; }
  bool BulkChange() const { return bulk_change_; }
  // The marked totals and the summary line, counted over every row as they
  // are now: after a command that changed many rows or the lists themselves.
  void RecountTotals();
  const ResultTotals& Totals() const { return totals_; }
  // The models re-read their vectors (after a search or a project load).
  void ReloadLists();
  // After a search: the columns of numbers, sizes and dates fit their texts.
  void FitColumnsToResult();
  // The duplicates rows a marking command may touch (the shown ones).
  RowScope DuplicatesScope() const;
  // Both lists emptied, the preview and the shown file forgotten, totals recounted.
  void ClearResult();
  // Forgets the shown file: the "File:" label and the status bar's path.
  void ForgetCurrentFile();
  void ApplyLanguage(const LanguageTable& table);

  void ShowCurrentFile(bool duplicates_list, int row);
  void GoToGroup(bool forward);

 signals:
  // A change a project stores (marks, column widths, splitters).
  void Modified();
  // A text for the status bar's label.
  void StatusText(const QString& text);
  void OpenPathRequested(const QString& path);
  void PropertiesRequested(const QString& path);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // On a short page the preview gives up height before the duplicates list
  // drops below a few rows.
  void KeepListsReadable();
  // Whether the preview is tall enough to be worth loading a file into.
  bool PreviewHasRoom() const;
  // A preview that had no room when the current file changed shows that
  // file once it has room again (dragged open, or the page grew).
  void CatchUpPreview();
  bool preview_behind_ = false;  // the current file was chosen while the preview had no room
  int preview_wanted_ = 0;       // the preview's height as last set or dragged; 0: none
  QAction* MakeAction(const char* name, const QString& shortcut_hint = {});
  void BuildActions();
  QWidget* BuildSearchedPanel();
  QWidget* BuildDuplicatesPanel();
  QLineEdit* MakeFilterBox(QWidget* parent, bool duplicates_list);
  void HandleKey(bool duplicates_list, int key, Qt::KeyboardModifiers modifiers, const QString& text);
  void SetFocusedMark(bool duplicates_list, bool marked);
  // Space and Insert: the selected rows all marked, or all unmarked when they were.
  void ToggleSelectedMarks(bool duplicates_list);
  void ApplyOrder(bool duplicates_list, const ResultOrder& order);
  ResultListView* FocusedList() const;
  void BulkMarkCommand(bool duplicates_list, BulkMark rule);
  void ClearDeleted(bool duplicates_list);
  void OpenFocusedFile(bool duplicates_list, bool folder);
  // The figures after a change of these rows only (a click), then the labels.
  void RowsChanged(bool duplicates_list, std::span<const std::size_t> rows);
  void ShowTotals();

  const LanguageTable& table_;
  SearchFileList& searched_;
  DuplicateFileList& duplicates_;
  ResultTableModel* searched_model_;
  ResultTableModel* duplicates_model_;
  ResultListView* searched_view_;
  ResultListView* duplicates_view_;
  PreviewPanel* preview_;
  QSplitter* splitter_;
  QLabel* searched_totals_;
  QLabel* duplicates_totals_;
  QLabel* current_file_;
  QLabel* summary_;
  QLabel* marked_by_;
  QPushButton* change_marks_;
  QLineEdit* filter_[2];
  QCheckBox* duplicates_only_;
  QTimer* filter_timer_;
  QMenu* searched_menu_;
  QMenu* duplicates_menu_;
  const ProtectedFolders* protected_folders_ = nullptr;
  QAction* open_folder_[2];
  QAction* open_file_[2];
  bool bulk_change_ = false;
  ResultTotals totals_;
};

}  // namespace orvalin::gui
