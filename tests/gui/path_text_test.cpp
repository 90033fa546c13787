// Names that are not UTF-8 reach the right file from every window: the path
// a window holds turns back into the exact bytes, and is shown escaped.
#include "path_text.h"

#include <gtest/gtest.h>

#include "file_properties_dialog.h"
#include "file_viewer.h"
#include "gui_test_support.h"
#include "shell_actions.h"

namespace orvalin::gui {
namespace {

using testing::App;
using testing::FakePrompts;

const std::string kAwkwardNames[] = {"bad\xff.txt", "bad\xfe.txt", "bad\xef\xbf\xbd.txt", "new\nline"};

TEST(PathText, QStringRoundTripKeepsTheBytes) {
  for (const std::string& name : kAwkwardNames) {
    const QString text = PathQString("/d/" + name);
    EXPECT_EQ(PathBytes(text), "/d/" + name);
    EXPECT_FALSE(PathDisplay(text).contains(QLatin1Char('\n')));
  }
  EXPECT_NE(PathQString("bad\xff"), PathQString("bad\xef\xbf\xbd"));
  EXPECT_EQ(PathDisplay(std::string("bad\xff")), QStringLiteral("bad\\xFF"));
  EXPECT_EQ(PathUrl("/d/bad\xff x").toEncoded(), QByteArray("file:///d/bad%FF%20x"));
}

TEST(PathText, WindowsActOnTheExactFile) {
  App();
  orvalin::testing::TempDir dir;
  // Each file has its own length, so the size shown tells which one was read.
  for (std::size_t i = 0; i < std::size(kAwkwardNames); ++i) {
    dir.WriteFile(kAwkwardNames[i], std::string(10 + i, 'a'));
  }
  FakePrompts prompts;
  QList<QUrl> opened;
  ShellActions shell(prompts, [&](const QUrl& url) {
    opened << url;
    return true;
  });
  for (std::size_t i = 0; i < std::size(kAwkwardNames); ++i) {
    SCOPED_TRACE(i);
    const std::string bytes = dir.Join(kAwkwardNames[i]);
    const QString path = PathQString(bytes);

    FileViewer viewer;
    ASSERT_TRUE(viewer.Open(path));
    EXPECT_EQ(viewer.FileSize(), static_cast<qint64>(10 + i));

    FilePropertiesDialog properties(path);
    EXPECT_TRUE(properties.Value(QStringLiteral("Size")).contains(QString::number(10 + i) + " bytes"));
    EXPECT_EQ(properties.Value(QStringLiteral("Path")), PathDisplay(bytes));

    shell.OpenFile(path);
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.last().toEncoded(QUrl::FullyEncoded), PathUrl(bytes).toEncoded());
    EXPECT_EQ(QByteArray::fromPercentEncoding(opened.last().toEncoded().mid(7)).toStdString(), bytes);
  }
  EXPECT_EQ(opened.size(), static_cast<qsizetype>(std::size(kAwkwardNames)));
}

}  // namespace
}  // namespace orvalin::gui
