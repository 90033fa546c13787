// Folders whose names are not UTF-8 are the same folders in the Explorer tab
// and after a file dialog: the tree and the dialogs hand back the exact bytes.
#include "explorer_page.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "chosen_path.h"
#include "folder_tree_model.h"
#include "gui_test_support.h"
#include "path_text.h"

namespace orvalin::gui {
namespace {

using testing::App;

// The path as a Qt file dialog reports it: each name decoded by Qt.
QString AsQtDecodes(const std::string& bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

TEST(FolderTreeModel, ListsFoldersWithTheirExactBytes) {
  App();
  orvalin::testing::TempDir dir;
  dir.MakeDir("top/bad\xff");
  dir.MakeDir("top/bad\xfe");
  dir.MakeDir("top/Plain");
  dir.WriteFile("top/file.txt", "not a folder");
  FolderTreeModel model;
  const QModelIndex top = model.IndexOf(dir.Join("top"));
  ASSERT_TRUE(top.isValid());
  EXPECT_EQ(model.PathOf(top), dir.Join("top"));
  ASSERT_TRUE(model.canFetchMore(top));  // listed when a view expands it
  model.fetchMore(top);
  ASSERT_EQ(model.rowCount(top), 3);
  QStringList shown;
  for (int row = 0; row < 3; ++row) {
    const QModelIndex child = model.index(row, 0, top);
    shown << child.data().toString();
    EXPECT_EQ(model.IndexOf(model.PathOf(child)), child);
  }
  EXPECT_EQ(shown, (QStringList{"bad\\xFE", "bad\\xFF", "Plain"}));
  EXPECT_EQ(model.PathOf(model.index(1, 0, top)), dir.Join("top/bad\xff"));
  EXPECT_FALSE(model.IndexOf(dir.Join("top/file.txt")).isValid());
  EXPECT_FALSE(model.IndexOf(dir.Join("top/bad\xef\xbf\xbd")).isValid());
}

TEST(ExplorerPage, SelectionAndCurrentFolderKeepTheBytes) {
  App();
  orvalin::testing::TempDir dir;
  const std::string odd = dir.MakeDir("a/bad\xff");
  const std::string plain = dir.MakeDir("b");
  ExplorerPage page;
  page.SelectFolders({PathQString(plain), PathQString(odd)});
  const QStringList selected = page.SelectedFolders();
  ASSERT_EQ(selected.size(), 2);
  EXPECT_EQ(PathBytes(selected[0]), odd);  // the tree's order
  EXPECT_EQ(PathBytes(selected[1]), plain);

  QSignalSpy chosen(&page, &ExplorerPage::FolderSelected);
  page.SetPathText(PathQString(odd));
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(PathBytes(chosen.front().front().toString()), odd);
  EXPECT_EQ(page.Tree()->currentIndex().data().toString(), QStringLiteral("bad\\xFF"));
}

// The folders from the top of the tree down to `index`'s parent.
std::vector<QModelIndex> Above(QModelIndex index) {
  std::vector<QModelIndex> above;
  for (index = index.parent(); index.isValid(); index = index.parent()) above.push_back(index);
  return above;
}

// As a file manager opens: the remembered folder expanded down to, selected
// and in view, even when the tree was hidden when it was set; the home folder
// when there is none.
TEST(ExplorerPage, OpensAtTheRememberedFolderExpandedSelectedAndInView) {
  App();
  orvalin::testing::TempDir dir;
  for (int i = 0; i < 60; ++i) dir.MakeDir("many/s" + std::to_string(10 + i));
  const std::string target = dir.MakeDir("many/s65/deep/bad\xff");
  dir.MakeDir("many/s65/deep/bad\xff/inside");

  ExplorerPage page;
  page.resize(260, 260);
  page.SetPathText(PathQString(target));  // not shown yet
  page.show();
  QApplication::processEvents();
  QTreeView* tree = page.Tree();
  const auto* model = static_cast<const FolderTreeModel*>(tree->model());
  const QModelIndex current = tree->currentIndex();
  ASSERT_EQ(model->PathOf(current), target);
  EXPECT_EQ(tree->selectionModel()->selectedRows(), QModelIndexList{current});
  EXPECT_EQ(PathBytes(page.PathText()), target);
  EXPECT_TRUE(tree->isExpanded(current));
  for (const QModelIndex& above : Above(current)) EXPECT_TRUE(tree->isExpanded(above));
  EXPECT_TRUE(tree->viewport()->rect().contains(tree->visualRect(current))) << "not scrolled into view";

  // A folder typed into the path box while the tree is shown.
  const std::string typed = dir.Join("many/s12");
  auto* box = page.findChild<QComboBox*>(QStringLiteral("VEC1"));
  box->setEditText(PathQString(typed));
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(model->PathOf(tree->currentIndex()), typed);
  EXPECT_TRUE(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));

  // No remembered folder, or one that is gone: the home folder, or the
  // nearest folder above the one that went.
  const QByteArray old_home = qgetenv("HOME");
  const std::string home = dir.MakeDir("home");
  qputenv("HOME", QByteArray::fromStdString(home));
  ExplorerPage fresh;
  fresh.SetPathText(QString());
  EXPECT_EQ(static_cast<const FolderTreeModel*>(fresh.Tree()->model())->PathOf(fresh.Tree()->currentIndex()),
            home);
  fresh.SetPathText(PathQString(target + "/gone"));
  EXPECT_EQ(PathBytes(fresh.PathText()), target);
  qputenv("HOME", old_home);
}

TEST(ExplorerPage, VolumeButtonsShowTheVolumeName) {
  const std::tuple<QString, QString, QString> cases[] = {
      {"DATA", "/media/me/sdb1", "DATA"},
      {"", "/media/me/USB STICK", "USB STICK"},
      {"", "/mnt/backup/", "backup"},
      {"", "/", "/"},
  };
  for (const auto& [label, mount_point, name] : cases) EXPECT_EQ(VolumeName(label, mount_point), name);

  App();
  ExplorerPage page;
  auto* bar = page.findChild<QToolBar*>(QStringLiteral("VolumeBar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  ASSERT_FALSE(bar->actions().isEmpty());  // the root at least
  for (QAction* action : bar->actions())
    EXPECT_FALSE(action->text().isEmpty()) << action->toolTip().toStdString();
}

TEST(ChosenPath, DialogAnswersMapBackToTheExactBytes) {
  App();
  orvalin::testing::TempDir dir;
  dir.WriteFile("one/bad\xff/file.txt", "x");
  dir.MakeDir("two/bad\xff");
  dir.MakeDir("two/bad\xfe");
  dir.MakeDir("three/bad\xef\xbf\xbd");  // really U+FFFD
  dir.MakeDir("three/bad\xff");
  dir.MakeDir("four/caf\xc3\xa9");

  struct Case {
    std::string bytes;  // what the dialog showed
    bool may_be_new;
    ChosenPathStatus status;
    std::string exact;
  };
  const Case cases[] = {
      {dir.Join("one/bad\xff/file.txt"), false, ChosenPathStatus::kFound, dir.Join("one/bad\xff/file.txt")},
      {dir.Join("one/bad\xff"), false, ChosenPathStatus::kFound, dir.Join("one/bad\xff")},
      {dir.Join("four/caf\xc3\xa9"), false, ChosenPathStatus::kFound, dir.Join("four/caf\xc3\xa9")},
      {dir.Join("two/bad\xff"), false, ChosenPathStatus::kAmbiguous, ""},
      {dir.Join("three/bad\xff"), false, ChosenPathStatus::kAmbiguous, ""},
      {dir.Join("one/new\xfe"), false, ChosenPathStatus::kAbsent, ""},
      // A new name to save under is taken as typed.
      {dir.Join("one/bad\xff/new\xfe"), true, ChosenPathStatus::kFound,
       dir.Join("one/bad\xff/new\xef\xbf\xbd")},
      {dir.Join("one/gone\xfe/new"), true, ChosenPathStatus::kAbsent, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(PathDisplay(c.bytes).toStdString());
    const ChosenPath path = ResolveChosenPath(AsQtDecodes(c.bytes), c.may_be_new);
    EXPECT_EQ(path.status, c.status);
    if (c.status == ChosenPathStatus::kFound) {
      EXPECT_EQ(path.bytes, c.exact);
    }
  }
}

}  // namespace
}  // namespace orvalin::gui
