// The program's main window: folder lists, settings, results and menus.
// Lives on the GUI thread only.
#pragma once

#include <QMainWindow>

namespace orvalin::gui {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace orvalin::gui
