#include "main_window.h"

namespace orvalin::gui {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Orvalin [New project]"));
  resize(1000, 700);
}

}  // namespace orvalin::gui
