// WrappingColumnsLayout: items side by side while the width gives each its
// preferred width, wrapping onto further rows where it does not (down to one
// item a row, as a narrow window stacks them). A row's spare width is shared
// equally; its items take the height of the tallest. The height follows the
// width (heightForWidth), so a scroll area holding it scrolls vertically
// only. GUI thread only.
#pragma once

#include <QLayout>
#include <QList>

namespace orvalin::gui {

class WrappingColumnsLayout : public QLayout {
 public:
  explicit WrappingColumnsLayout(QWidget* parent = nullptr);
  ~WrappingColumnsLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

  // The rows the items fall into at `width` (counts of items), for tests.
  QList<int> RowsAt(int width) const;

 private:
  // Lays the items out in `rect` (placing them when `place`); the height used.
  int Arrange(const QRect& rect, bool place, QList<int>* rows = nullptr) const;

  QList<QLayoutItem*> items_;
};

}  // namespace orvalin::gui
