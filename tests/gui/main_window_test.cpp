#include "main_window.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace orvalin::gui {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "orvalin-gui-tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

TEST(MainWindow, NewWindowShowsTheNewProjectTitle) {
  App();
  MainWindow window;
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvalin [New project]"));
}

}  // namespace
}  // namespace orvalin::gui
