/*
 * Lays the items out in rows that wrap by width. Arrange is the one routine behind heightForWidth,
 * RowsAt and setGeometry: it only measures unless told to place, and then sets each item's
 * geometry. The layout deletes its remaining items on destruction, while takeAt hands an item back
 * to the caller. Adding or taking an item invalidates the layout so it is laid out again. sizeHint
 * measures everything on one row and minimumSize one item a row.
 */
#include "wrapping_columns_layout.h"

#include <QWidget>
#include <algorithm>

namespace orvalin::gui {
namespace {

// Preferred width, raised to the minimum width where that is larger.
int WantedWidth(const QLayoutItem* item) { return item->sizeHint().expandedTo(item->minimumSize()).width(); }

int HeightAt(const QLayoutItem* item, int width) {
  const int wanted = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
  return std::max(wanted, item->minimumSize().height());
}

}  // namespace

WrappingColumnsLayout::WrappingColumnsLayout(QWidget* parent) : QLayout(parent) {}

WrappingColumnsLayout::~WrappingColumnsLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrappingColumnsLayout::addItem(QLayoutItem* item) {
  items_.append(item);
  invalidate();
}

int WrappingColumnsLayout::count() const { return static_cast<int>(items_.size()); }

// QList::value gives nullptr for an index out of range, as itemAt must.
QLayoutItem* WrappingColumnsLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem* WrappingColumnsLayout::takeAt(int index) {
  // Out of range gives nullptr, which also ends the destructor's loop.
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem* item = items_.takeAt(index);
  invalidate();
  return item;
}

Qt::Orientations WrappingColumnsLayout::expandingDirections() const { return Qt::Horizontal; }

int WrappingColumnsLayout::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), false); }

QSize WrappingColumnsLayout::minimumSize() const {
  // One item a row: as narrow as the widest item allows. The height comes
  // from heightForWidth.
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize WrappingColumnsLayout::sizeHint() const {
  // Every item in one row at its preferred width.
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : items_) {
    width += WantedWidth(item) + (width > 0 ? spacing() : 0);
    height = std::max(height, HeightAt(item, WantedWidth(item)));
  }
  const QMargins margins = contentsMargins();
  return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void WrappingColumnsLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

QList<int> WrappingColumnsLayout::RowsAt(int width) const {
  QList<int> rows;
  Arrange(QRect(0, 0, width, 0), false, &rows);
  return rows;
}

int WrappingColumnsLayout::Arrange(const QRect& rect, bool place, QList<int>* rows) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  // A negative spacing counts as no gap.
  const int gap = std::max(0, spacing());
  int y = area.top();
  qsizetype first = 0;
  while (first < items_.size()) {
    // As many items as fit at their preferred widths; at least one.
    qsizetype end = first + 1;
    int used = WantedWidth(items_[first]);
    // Example: area 300 wide, gap 10, wanted widths 100, 120 and 90. 100 + 10 + 120 = 230 fits,
    // but adding 10 + 90 makes 330, so the row holds two and 90 starts the next row.
    while (end < items_.size() && used + gap + WantedWidth(items_[end]) <= area.width()) {
      used += gap + WantedWidth(items_[end]);
      ++end;
    }
    const int count = static_cast<int>(end - first);
    const int spare = std::max(0, area.width() - used);
    QList<int> widths;
    int height = 0;
    for (qsizetype i = first; i < end; ++i) {
      // The spare width shared equally; one item alone takes the whole row.
      int width = WantedWidth(items_[i]) + spare / count + (i - first < spare % count ? 1 : 0);
      // This also squeezes an item wider than the area down to its width.
      if (count == 1) width = area.width();
      widths.append(width);
      height = std::max(height, HeightAt(items_[i], width));
    }
    if (place) {
      int x = area.left();
      for (qsizetype i = first; i < end; ++i) {
        items_[i]->setGeometry(QRect(x, y, widths[i - first], height));
        x += widths[i - first] + gap;
      }
    }
    if (rows) rows->append(count);
    y += height + gap;
    first = end;
  }
  // Drops the gap added after the last row. With no items, only the margins remain.
  const int used_height = y - area.top() - (items_.isEmpty() ? 0 : gap);
  return used_height + contentsMargins().top() + contentsMargins().bottom();
}

}  // namespace orvalin::gui
