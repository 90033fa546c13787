/*
 * Lists the journal's cleanups in a table and undoes the selected one. UndoSelected maps the
 * current row to the same index of cleanups_ and hands that entry to AskAndUndo. AskAndUndo
 * refuses cleanups that cannot be undone, asks the user, runs UndoCleanup and turns the report
 * into text lines. Refresh then reloads the list from the journal, so the table shows each
 * cleanup's new state.
 */
#include "cleanup_history_dialog.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "journal/cleanup_undo.h"
#include "path_text.h"
#include "user_prompts.h"

namespace orvalin::gui {
namespace {

// The journal keeps nanoseconds and Qt takes milliseconds, so the division drops the
// sub-millisecond part; the time is shown in local time.
QString TimeText(std::int64_t ns) {
  return QDateTime::fromMSecsSinceEpoch(ns / 1'000'000).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

// kSkipped, and any value the switch does not return for, ends in the "skipped" line after the
// switch, with the reason attached.
QString ResultLine(const UndoFileResult& file) {
  switch (file.outcome) {
    case UndoOutcome::kRestored:
      return QStringLiteral("restored ") + PathDisplay(file.path);
    case UndoOutcome::kCannotUndo:
      return QStringLiteral("cannot undo a permanent delete: ") + PathDisplay(file.path);
    case UndoOutcome::kFailed:
      return QStringLiteral("failed ") + PathDisplay(file.path) + QStringLiteral(": ") +
             QString::fromStdString(file.reason);
    case UndoOutcome::kSkipped:
      break;
  }
  return QStringLiteral("skipped ") + PathDisplay(file.path) + QStringLiteral(": ") +
         QString::fromStdString(file.reason);
}

}  // namespace

// The arg() calls fill %1 to %6 in order: id, action name, file count, byte count, start time,
// state.
QString CleanupCaption(const CleanupSummary& cleanup) {
  return QStringLiteral("#%1 %2, %3 file(s) (%4 bytes), %5, %6")
      .arg(cleanup.id)
      .arg(QString::fromLatin1(JournalActionName(cleanup.action)))
      .arg(cleanup.files)
      .arg(cleanup.bytes)
      .arg(TimeText(cleanup.started_ns))
      .arg(QString::fromLatin1(CleanupStateName(cleanup.state)));
}

std::optional<QStringList> AskAndUndo(CleanupJournal& journal, const CleanupSummary& cleanup,
                                      UserPrompts& prompts, QWidget* parent) {
  const QString title = QStringLiteral("Undo Cleanup");
  // A cleanup that cannot be undone is only explained, and the caller gets nothing back, so no
  // results are shown.
  if (!cleanup.Undoable()) {
    prompts.Tell(
        parent, title,
        QStringLiteral("%1\nFiles deleted for good cannot be brought back.").arg(CleanupCaption(cleanup)),
        true);
    return std::nullopt;
  }
  if (prompts.Ask(parent, title,
                  QStringLiteral("Undo this cleanup?\n%1\nNothing that took a file's place since is "
                                 "overwritten; such files are skipped.")
                      .arg(CleanupCaption(cleanup)),
                  false) != PromptAnswer::Yes)
    return std::nullopt;
  // The undo runs only after an explicit Yes; any other answer returns nothing above.
  const UndoReport report = UndoCleanup(journal, cleanup.id);
  QStringList lines;
  // A report-wide error comes first, then one line per file. With no error and no files the list
  // is empty but still returned, so the results box is cleared.
  if (!report.error.empty()) lines << QString::fromStdString(report.error);
  for (const UndoFileResult& file : report.files) lines << ResultLine(file);
  return lines;
}

CleanupHistoryDialog::CleanupHistoryDialog(CleanupJournal& journal, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent),
      journal_(journal),
      prompts_(prompts),
      table_(new QTableWidget(this)),
      undo_(new QPushButton(QStringLiteral("&Undo"), this)),
      results_(new QPlainTextEdit(this)) {
  // The object names give each widget a fixed name to be found by.
  setObjectName(QStringLiteral("TfCleanupHistory"));
  setWindowTitle(QStringLiteral("Cleanup History"));
  resize(720, 480);
  table_->setObjectName(QStringLiteral("tbCleanups"));
  table_->setColumnCount(5);
  table_->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Action"),
                                     QStringLiteral("Files"), QStringLiteral("Bytes"),
                                     QStringLiteral("State")});
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setTabKeyNavigation(false);
  undo_->setObjectName(QStringLiteral("btnUndoCleanup"));
  results_->setObjectName(QStringLiteral("meUndoResults"));
  results_->setReadOnly(true);
  auto* close = new QPushButton(QStringLiteral("&Close"), this);
  connect(undo_, &QPushButton::clicked, this, &CleanupHistoryDialog::UndoSelected);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(undo_);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_, 2);
  layout->addLayout(buttons);
  layout->addWidget(new QLabel(QStringLiteral("Results of the last undo:"), this));
  layout->addWidget(results_, 1);
  Refresh();
}

// Rebuilds the whole table from a fresh journal list. setRowCount drops rows left over from a
// longer list, and setItem replaces the cells of the rows that remain.
void CleanupHistoryDialog::Refresh() {
  cleanups_ = journal_.List();
  table_->setRowCount(static_cast<int>(cleanups_.size()));
  for (int row = 0; row < static_cast<int>(cleanups_.size()); ++row) {
    const CleanupSummary& c = cleanups_[static_cast<std::size_t>(row)];
    const QString action = c.Undoable() ? QString::fromLatin1(JournalActionName(c.action))
                                        : QStringLiteral("permanent delete (cannot be undone)");
    const QStringList cells{TimeText(c.started_ns), action, QString::number(c.files),
                            QString::number(c.bytes), QString::fromLatin1(CleanupStateName(c.state))};
    for (int column = 0; column < cells.size(); ++column)
      table_->setItem(row, column, new QTableWidgetItem(cells[column]));
  }
  // The first row is selected so that Undo has a target at once; with no cleanups the button is
  // disabled instead.
  if (!cleanups_.empty()) table_->selectRow(0);
  undo_->setEnabled(!cleanups_.empty());
}

void CleanupHistoryDialog::UndoSelected() {
  const int row = table_->currentRow();
  // currentRow is -1 when nothing is selected, and the bounds check also guards against a table
  // that is out of step with cleanups_.
  if (row < 0 || row >= static_cast<int>(cleanups_.size())) return;
  const std::optional<QStringList> lines =
      AskAndUndo(journal_, cleanups_[static_cast<std::size_t>(row)], prompts_, this);
  // When the user declined, the previous results and the table are left as they were.
  if (!lines) return;
  results_->setPlainText(lines->join(QLatin1Char('\n')));
  // Refresh replaces cleanups_, so it must come after the selected entry has been used.
  Refresh();
}

}  // namespace orvalin::gui
