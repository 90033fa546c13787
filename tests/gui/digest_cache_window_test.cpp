// The digest cache from the window: the Settings box that turns it on, kept
// in the options, the searches that use it, and the Tools command that clears it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <thread>

#include "cache/digest_cache.h"
#include "folder_list_panel.h"
#include "gui_test_support.h"
#include "main_window.h"
#include "progress_window.h"
#include "search_start_dialog.h"
#include "settings_page.h"

namespace orvalin::gui {
namespace {

using testing::FakePrompts;
using testing::ScopedDataHome;

class DigestCacheWindowTest : public ::testing::Test {
 protected:
  DigestCacheWindowTest() {
    home_.Dir().WriteFile("tree/one.txt", "same contents");
    home_.Dir().WriteFile("tree/two.txt", "same contents");
    home_.Dir().WriteFile("tree/three.txt", "other contents");
    // Only files two seconds old are remembered.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    prompts_.run = [](QDialog& dialog) {
      if (qobject_cast<SearchStartDialog*>(&dialog)) return int(QDialog::Accepted);
      auto* progress = qobject_cast<ProgressWindow*>(&dialog);
      if (!progress) return int(QDialog::Rejected);
      progress->show();
      QElapsedTimer timer;
      timer.start();
      while (!progress->SearchFinished() && timer.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
      EXPECT_TRUE(progress->SearchFinished());
      QTest::mouseClick(progress->OkButton(), Qt::LeftButton);
      return progress->result();
    };
  }
  std::string CacheFolder() const { return home_.Dir().Join("cache/Orvalin/"); }
  // Returns -1 when the cache file does not exist, so a test can tell a cache that was never made
  // from an empty one, which reads 0. Otherwise it opens a DigestCache on the same folder and
  // reads its entry count.
  std::int64_t CachedEntries() const {
    if (!std::filesystem::exists(CacheFolder() + kDigestCacheFileName)) return -1;
    DigestCacheSettings settings;
    settings.folder = CacheFolder();
    return DigestCache(settings).Info().entries;
  }
  void Search(MainWindow& window) {
    window.IncludedFolders()->SetPaths({QString::fromStdString(home_.Dir().Join("tree"))});
    window.StartSearch();
  }

  ScopedDataHome home_;
  FakePrompts prompts_;
};

TEST_F(DigestCacheWindowTest, TheSettingsBoxIsAProgramOptionThatSearchesFollow) {
  {
    MainWindow window(&prompts_);
    QCheckBox* remember = window.Settings()->Controls().remember_digests;
    EXPECT_TRUE(remember->isChecked());
    EXPECT_EQ(remember->text(), QStringLiteral("Remember file digests between searches"));
    // The modified state is read before the box changes, so the check compares against whatever
    // the window started with rather than assuming false.
    const bool modified = window.ProjectModified();
    remember->setChecked(false);
    EXPECT_EQ(window.ProjectModified(), modified);  // not a project setting
    Search(window);
    EXPECT_EQ(CachedEntries(), -1);  // the cache file is never made
    window.show();
    prompts_.answers = {PromptAnswer::No};  // the searched project is not saved
    EXPECT_TRUE(window.close());
  }
  // The first window is destroyed at the closing brace, so this new window can only know the
  // unticked state from what was stored.
  MainWindow window(&prompts_);
  QCheckBox* remember = window.Settings()->Controls().remember_digests;
  EXPECT_FALSE(remember->isChecked());  // read back from the options
  remember->setChecked(true);
  Search(window);
  // There is one entry for each of the three files in tree, including both files with the same
  // contents.
  EXPECT_EQ(CachedEntries(), 3);
  // The streamed text is only evaluated when the check fails, which is when messages holds at
  // least one element.
  EXPECT_TRUE(prompts_.messages.empty()) << prompts_.messages[0].toStdString();
}

TEST_F(DigestCacheWindowTest, ClearingAsksWithWhatItRemovesAndTellsWhenEmpty) {
  MainWindow window(&prompts_);
  auto* clear = window.findChild<QAction*>(QStringLiteral("ac_ClearDigestCache"));
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->text(), QStringLiteral("Clear digest cache ..."));

  clear->trigger();
  EXPECT_TRUE(prompts_.questions.empty());
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0], QStringLiteral("The digest cache is empty."));
  EXPECT_EQ(CachedEntries(), -1);  // asking does not make one

  Search(window);
  ASSERT_EQ(CachedEntries(), 3);
  // The answers are used in order: the first trigger gets No and the cache stays, the second gets
  // Yes and the cache is cleared.
  prompts_.answers = {PromptAnswer::No, PromptAnswer::Yes};
  clear->trigger();
  ASSERT_EQ(prompts_.questions.size(), 1u);
  EXPECT_TRUE(prompts_.questions[0].text.startsWith(QStringLiteral("Forget the digests of 3 files")))
      << prompts_.questions[0].text.toStdString();
  EXPECT_TRUE(prompts_.questions[0].text.contains(QStringLiteral(" KB")));
  EXPECT_EQ(CachedEntries(), 3);
  clear->trigger();
  EXPECT_EQ(CachedEntries(), 0);
  // The one message is still the empty-cache notice from the first trigger, so a confirmed clear
  // adds no message.
  EXPECT_EQ(prompts_.messages.size(), 1u);
}

}  // namespace
}  // namespace orvalin::gui
