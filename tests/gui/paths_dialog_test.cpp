#include "paths_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "gui_test_support.h"
#include "i18n/language_table.h"

namespace orvalin::gui {
namespace {

using testing::FakePrompts;
using testing::App;

class PathsDialogTest : public ::testing::Test {
 protected:
  PathsDialogTest() { App(); }
  LanguageTable texts_;
  FakePrompts prompts_;
  DestinationPaths paths_{"/last", {"/one", "/two", "/three"}};
};

TEST_F(PathsDialogTest, HistoryKeysPickAndRemoveEntries) {
  PathsDialog dialog(paths_, QStringLiteral("Copy to"), texts_, prompts_);
  dialog.show();
  EXPECT_EQ(dialog.path_box()->text(), QStringLiteral("/last"));
  QListWidget* history = dialog.history_list();
  history->setFocus();
  history->setCurrentRow(0);
  QTest::keyClick(history, Qt::Key_Delete);
  ASSERT_EQ(history->count(), 2);
  EXPECT_EQ(history->item(0)->text(), QStringLiteral("/two"));

  QTest::keyClick(history, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(paths_.last_path, "/two");
  EXPECT_EQ(paths_.history, (std::vector<std::string>{"/two", "/three"}));
}

TEST_F(PathsDialogTest, CancelStillRemembersTheTypedPathAtTheTopOnce) {
  PathsDialog dialog(paths_, QStringLiteral("Move to"), texts_, prompts_);
  dialog.show();
  dialog.path_box()->setText(QStringLiteral("/THREE"));  // differs in case: a new entry
  QTest::keyClick(dialog.path_box(), Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(paths_.last_path, "/THREE");
  EXPECT_EQ(paths_.history, (std::vector<std::string>{"/THREE", "/one", "/two", "/three"}));

  PathsDialog again(paths_, QStringLiteral("Move to"), texts_, prompts_);
  again.path_box()->setText(QStringLiteral("/two"));
  again.accept();
  EXPECT_EQ(paths_.history, (std::vector<std::string>{"/two", "/THREE", "/one", "/three"}));
}

TEST_F(PathsDialogTest, HistoryKeepsAtMostOneHundredEntries) {
  paths_.history.clear();
  for (int i = 0; i < 100; ++i) paths_.history.push_back("/p" + std::to_string(i));
  PathsDialog dialog(paths_, QStringLiteral("Copy to"), texts_, prompts_);
  dialog.path_box()->setText(QStringLiteral("/new"));
  dialog.accept();
  ASSERT_EQ(paths_.history.size(), 100u);
  EXPECT_EQ(paths_.history.front(), "/new");
  EXPECT_EQ(paths_.history.back(), "/p98");
}

TEST_F(PathsDialogTest, BrowseStartsInAnExistingFolderAndTakesTheChoice) {
  PathsDialog dialog(paths_, QStringLiteral("Copy to"), texts_, prompts_);
  prompts_.folders.push_back(QStringLiteral("/tmp/chosen"));
  dialog.Browse();
  EXPECT_EQ(dialog.path_box()->text(), QStringLiteral("/tmp/chosen"));
  // No answer queued: cancelled, and the box keeps its text.
  dialog.Browse();
  EXPECT_EQ(dialog.path_box()->text(), QStringLiteral("/tmp/chosen"));
}

}  // namespace
}  // namespace orvalin::gui
