// ResultTableModel: a Qt table model that forwards to one of the main
// window's row vectors (searched files, named files or duplicates). It owns
// no rows; whoever changes the vector tells the model (RowsChanged, Reset).
// Check boxes in column 0 are the rows' marks.
//
// The model shows the rows in the core's order and filter (ShownRows): a
// view row is looked up, never sorted per paint. Every function here but
// data() and the Qt overrides takes a list row, the index into the vector;
// ListRow and ViewRow translate. GUI thread only.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QStringList>

#include "results/date_time_text.h"
#include "results/protected_folders.h"
#include "results/result_columns.h"
#include "results/result_order.h"
#include "results/row_scope.h"
#include "search/file_records.h"

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

class ResultTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  ResultTableModel(ResultListKind kind, const LanguageTable& table, QObject* parent = nullptr);

  // The rows shown; the vector must outlive the model.
  void SetRows(SearchFileList* rows);
  void SetRows(DuplicateFileList* rows);
  ResultListKind Kind() const { return kind_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

  // The order and filter shown; setting them re-reads the vector.
  const ResultOrder& Order() const { return order_; }
  void SetOrder(const ResultOrder& order);
  const ShownRows& Shown() const { return shown_; }
  // The list row of a view row, -1 when out of range; the view row of a list
  // row, -1 when the filter hides it.
  int ListRow(int view_row) const;
  int ViewRow(int list_row) const;
  // The rows a marking command may touch: the shown ones when a filter hides some.
  RowScope Scope() const;
  // The list row with the largest size (its cell is the widest), -1 when empty.
  int LargestRow() const;

  bool IsMarked(int row) const;
  // Rows in these folders show a lock and cannot be marked through the model.
  // The list must outlive the model; null for none.
  void SetProtectedFolders(const ProtectedFolders* folders) { protected_folders_ = folders; }
  bool IsProtected(int row) const;
  // Sets one mark and emits MarkChanged when it changed.
  void SetMarked(int row, bool marked);
  // The row's path as a QString that turns back into its exact bytes
  // (PathBytes); PathDisplay gives it for people.
  QString FullPath(int row) const;
  // Repaints list rows after their records or marks changed in the vector.
  void RowsChanged(int first, int last);
  // Re-reads the whole vector (after a search, a load or a bulk change) and
  // shows it in the current order and filter.
  void Reset();

 signals:
  // A single mark changed through the model (check box, key, menu).
  void MarkChanged(int row);

 private:
  int ListSize() const;
  void Reorder();
  QIcon FileIcon(const QString& path) const;
  QVariant StyleData(const CellStyle& style, int role) const;

  ResultListKind kind_;
  const LanguageTable& table_;
  DateTimeText dates_;
  SearchFileList* files_ = nullptr;
  DuplicateFileList* duplicates_ = nullptr;
  QStringList headers_;
  const ProtectedFolders* protected_folders_ = nullptr;
  ResultOrder order_;
  ShownRows shown_;
  mutable QHash<QString, QIcon> icons_by_suffix_;
};

}  // namespace orvalin::gui
