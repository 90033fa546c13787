#include <QApplication>

#include "main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orvalin"));
  orvalin::gui::MainWindow window;
  window.show();
  return QApplication::exec();
}
