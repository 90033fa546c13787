// "Cleanup History": the cleanups of the journal, newest first (time,
// action, files, bytes, state), with Undo for the selected one and the
// per-file results of the last undo. The journal decides what can be undone;
// this window only lists and asks. GUI thread only.
#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>
#include <vector>

#include "journal/cleanup_journal.h"

class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace orvalin::gui {

class UserPrompts;

class CleanupHistoryDialog : public QDialog {
  Q_OBJECT

 public:
  CleanupHistoryDialog(CleanupJournal& journal, UserPrompts& prompts, QWidget* parent);

  QTableWidget* table() const { return table_; }
  QPushButton* undo_button() const { return undo_; }
  QPlainTextEdit* results() const { return results_; }
  // Undoes the selected cleanup after asking; the results go below the list.
  void UndoSelected();

 private:
  void Refresh();

  CleanupJournal& journal_;
  UserPrompts& prompts_;
  std::vector<CleanupSummary> cleanups_;
  QTableWidget* table_;
  QPushButton* undo_;
  QPlainTextEdit* results_;
};

// Undoes cleanup `id` after asking (No by default) and returns the per-file
// lines, or nothing when the user said no.
std::optional<QStringList> AskAndUndo(CleanupJournal& journal, const CleanupSummary& cleanup,
                                      UserPrompts& prompts, QWidget* parent);
// "#12 trash, 40 files (1,234 bytes), 2026-12-15 07:40, done".
QString CleanupCaption(const CleanupSummary& cleanup);

}  // namespace orvalin::gui
