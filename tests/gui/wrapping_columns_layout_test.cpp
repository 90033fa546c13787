#include "wrapping_columns_layout.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "gui_test_support.h"

namespace orvalin::gui {
namespace {

class FixedHint : public QWidget {
 public:
  FixedHint(int width, int height) : hint_(width, height) { setMinimumSize(width / 2, height); }
  QSize sizeHint() const override { return hint_; }

 private:
  QSize hint_;
};

TEST(WrappingColumnsLayout, ItemsWrapWhenTheirPreferredWidthsDoNotFit) {
  testing::App();
  QWidget page;
  auto* layout = new WrappingColumnsLayout(&page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  layout->addWidget(new FixedHint(200, 100));
  layout->addWidget(new FixedHint(150, 40));
  layout->addWidget(new FixedHint(100, 60));
  struct Case {
    int width;
    QList<int> rows;
    int height;
  };
  const Case cases[] = {
      {470, {3}, 100},        // 200 + 10 + 150 + 10 + 100
      {469, {2, 1}, 170},     // the last one wraps
      {250, {1, 1, 1}, 220},  // one a row
      {120, {1, 1, 1}, 220},  // below the preferred widths: still one a row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(layout->RowsAt(c.width), c.rows);
    EXPECT_EQ(layout->heightForWidth(c.width), c.height);
  }
  // As narrow as the widest item's minimum; as tall as the tallest item.
  EXPECT_EQ(layout->minimumSize(), QSize(100, 100));

  // Placed: spare width shared, a row as tall as its tallest item.
  page.resize(600, 300);
  layout->setGeometry(QRect(0, 0, 600, 300));
  const QWidget* first = layout->itemAt(0)->widget();
  const QWidget* last = layout->itemAt(2)->widget();
  EXPECT_EQ(first->geometry(), QRect(0, 0, 244, 100));
  EXPECT_EQ(last->geometry().right(), 599);
  page.resize(300, 300);
  layout->setGeometry(QRect(0, 0, 300, 300));
  EXPECT_EQ(last->geometry(), QRect(180, 110, 120, 60));  // beside the second, on the row below
}

}  // namespace
}  // namespace orvalin::gui
