// ResultListView: the table view of a result list (searched files, named
// files or duplicates): fixed row height so a million rows scroll at once,
// full-row selection of many rows, movable and resizable columns, and the
// keys of the lists turned into signals. Rows given to and returned by its
// functions are list rows (indexes into the model's vector), whatever the
// order shown. GUI thread only.
#pragma once

#include <QTableView>
#include <cstddef>
#include <vector>

#include "storage/project.h"

namespace orvalin::gui {

class ResultTableModel;

class ResultListView : public QTableView {
  Q_OBJECT
 public:
  ResultListView(ResultTableModel* model, const QString& object_name, QWidget* parent = nullptr);

  ResultTableModel* Model() const { return model_; }
  // The focused list row, or -1.
  int FocusedRow() const;
  // Focuses and selects a list row; false when it is not shown.
  bool FocusRow(int row);
  // The selected list rows, in the order shown.
  std::vector<std::size_t> SelectedRows() const;
  // Fits the columns of numbers, sizes, dates, hashes and statuses to their
  // texts (the shown rows at the top and the largest size), after a search.
  void FitColumnsToContents();
  // Widths, display positions and visibility of the columns, for projects.
  ColumnLayout Layout() const;
  void ApplyLayout(const ColumnLayout& layout);

 signals:
  // A letter, Space, Insert, Delete, F2 or Enter on the focused row. `key` is the Qt
  // key; `text` the typed character (for "," "<" "." ">" and letters).
  void KeyOnRow(int key, Qt::KeyboardModifiers modifiers, const QString& text);
  // A key or mouse button was released: the focused row becomes the current file.
  void RowReleased(int row);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ResultTableModel* model_;
};

}  // namespace orvalin::gui
