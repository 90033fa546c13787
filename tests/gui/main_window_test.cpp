/*
 * Builds MainWindow with scripted prompts inside a fresh XDG tree, so each test starts from a
 * first start with no options file. The tests check texts, menus, folder lists, named files, the
 * Settings page round trip and layout, looks and presets, mostly through object names looked up
 * with findChild or FindAction. MainWindowStorageTest reuses the same fixture but builds windows
 * one after another on one data folder to see what a close writes and the next window reads. Looks
 * change the application palette shared by the whole process, so a test that switches looks
 * switches back at its end.
 */
#include "main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <set>

#include "explorer_page.h"
#include "folder_list_panel.h"
#include "gui_test_support.h"
#include "hash/hash_algorithm.h"
#include "i18n/main_window_texts.h"
#include "languages/language_file.h"
#include "product_info.h"
#include "result_list_view.h"
#include "result_page.h"
#include "result_table_model.h"
#include "results/result_columns.h"
#include "settings_page.h"
#include "storage/app_folders.h"
#include "storage/project.h"
#include "themes.h"

namespace orvalin::gui {
namespace {

using testing::FakePrompts;
using testing::ScopedDataHome;

class MainWindowTest : public ::testing::Test {
 protected:
  ScopedDataHome home_;
  FakePrompts prompts_;
};

TEST_F(MainWindowTest, FirstStartOpensANewProjectWithTheDefaultExcludedFolders) {
  MainWindow window(&prompts_);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvalin [New project]"));
  QStringList defaults;
  // The expected list comes from the process environment, which ScopedDataHome has just
  // redirected.
  for (const std::string& folder : orvalin::DefaultExcludedFolders(FolderEnvironment::FromProcess()))
    defaults << QString::fromStdString(folder);
  EXPECT_FALSE(defaults.isEmpty());
  EXPECT_EQ(window.ExcludedFolders()->Paths(), defaults);
  EXPECT_TRUE(window.IncludedFolders()->Paths().isEmpty());
  EXPECT_FALSE(window.ProjectModified());
  EXPECT_TRUE(QFileInfo(home_.DataFolder() + "Settings").isDir());
  EXPECT_TRUE(QFileInfo(home_.DataFolder() + "Projects").isDir());
  // The Settings and Projects folders are created at start, but options.ini waits for the window
  // to close.
  EXPECT_FALSE(QFileInfo::exists(home_.DataFolder() + "Settings/options.ini"));
  EXPECT_EQ(window.FindAction("ac_SaveProject")->text(), QStringLiteral("Save Project"));
  EXPECT_EQ(window.RightTabs()->tabText(0), QStringLiteral("Settings"));
  EXPECT_EQ(window.findChild<QComboBox*>("cbContentsSize")->currentText(), QStringLiteral("MAX (file size)"));
}

// A control named in the text list but missing from the window would keep
// its English text after a language change; the new ones are shown too.
TEST_F(MainWindowTest, EveryControlOfTheTextListExistsAndShowsItsText) {
  MainWindow window(&prompts_);
  // Menu items made when their menu opens get their texts there.
  const std::set<std::string_view> made_on_demand = {"pmPropertiesFilesFS", "pm_PresetsEditor",
                                                     "mmmPresetAllFiles"};
  for (const ControlText& entry : MainWindowTexts()) {
    if (made_on_demand.contains(entry.control)) continue;
    const QString name = QString::fromUtf8(entry.control.data(), qsizetype(entry.control.size()));
    // An entry may name the window itself or any descendant object.
    EXPECT_TRUE(window.objectName() == name || window.findChild<QObject*>(name)) << entry.control;
  }
  EXPECT_EQ(window.FindAction("ac_ReplaceWithClones")->text(), QStringLiteral("Replace Marked with Clones"));
  EXPECT_EQ(window.findChild<QLabel*>("L_ProtclideFolders")->text(), QStringLiteral("Protected folders"));
}

TEST_F(MainWindowTest, WebItemsShowOnlyWithAnAddress) {
  MainWindow window(&prompts_);
  // An empty home-page address hides both web items; the help item is shown either way.
  const bool site = kHomePageUrl[0] != '\0';  // the build's ORVALIN_HOME_PAGE_URL
  EXPECT_TRUE(window.FindAction("mmmHelpContent")->isVisible());
  EXPECT_EQ(window.FindAction("mmmWebHomePage")->isVisible(), site);
  EXPECT_EQ(window.FindAction("mmmDownload")->isVisible(), site);
}

TEST_F(MainWindowTest, DupesMenuFollowsTheResultPage) {
  MainWindow window(&prompts_);
  QMenu* dupes = window.findChild<QMenu*>("mmDupes");
  ASSERT_NE(dupes, nullptr);
  EXPECT_FALSE(dupes->isEnabled());
  // Index 1 is the Result tab; the Dupes menu is enabled only while that tab is current.
  window.RightTabs()->setCurrentIndex(1);
  EXPECT_TRUE(dupes->isEnabled());
  window.RightTabs()->setCurrentIndex(0);
  EXPECT_FALSE(dupes->isEnabled());
}

TEST_F(MainWindowTest, F12HidesAndRestoresTheFolderPaneWithItsTab) {
  MainWindow window(&prompts_);
  // isVisible is false for any widget of a hidden window, so the window must be shown for the
  // check to mean anything.
  window.show();
  window.LeftTabs()->setCurrentIndex(1);
  QAction* toggle = window.FindAction("mmShowFolderBrowser");
  toggle->trigger();
  EXPECT_FALSE(window.LeftTabs()->isVisible());
  EXPECT_FALSE(toggle->isChecked());
  toggle->trigger();
  EXPECT_TRUE(window.LeftTabs()->isVisible());
  // Hiding and restoring the pane keeps the tab that was current.
  EXPECT_EQ(window.LeftTabs()->currentIndex(), 1);
}

TEST_F(MainWindowTest, FolderListCommandsKeepASensibleSelectionAndMarkTheProject) {
  MainWindow window(&prompts_);
  FolderListPanel* list = window.IncludedFolders();
  // Each AddPath takes the next queued folder and makes the new entry the current row.
  prompts_.folders = {"/a", "/b", "/c"};
  list->AddPath();
  list->AddPath();
  list->AddPath();
  EXPECT_EQ(list->Paths(), (QStringList{"/a", "/b", "/c"}));
  EXPECT_EQ(list->List()->currentRow(), 2);
  EXPECT_TRUE(window.ProjectModified());

  // Adding while an entry is selected starts the browse dialog there.
  list->List()->setCurrentRow(1);
  // The queue is empty, so the prompt returns an empty string, which counts as cancel. The browse
  // still starts from the selected entry.
  list->AddPath();  // cancelled: nothing changes
  EXPECT_EQ(prompts_.folder_starts.last(), QStringLiteral("/b"));
  EXPECT_EQ(list->Paths().size(), 3);

  list->List()->setCurrentRow(2);
  list->DeleteSelectedPath();
  // Deleting the last row selects the row before it; deleting row 0 selects the new row 0.
  EXPECT_EQ(list->List()->currentRow(), 1);  // the last entry went: the one before it
  list->List()->setCurrentRow(0);
  list->DeleteSelectedPath();
  EXPECT_EQ(list->Paths(), QStringList{"/b"});
  EXPECT_EQ(list->List()->currentRow(), 0);

  prompts_.folders = {"/edited"};
  // Editing replaces the selected entry with the next queued folder.
  list->EditSelectedPath();
  EXPECT_EQ(list->Paths(), QStringList{"/edited"});
  list->DeleteSelectedPath();
  EXPECT_TRUE(list->Paths().isEmpty());
  // Deleting the only entry leaves no selected item.
  EXPECT_EQ(list->List()->selectedItems().size(), 0);
}

TEST_F(MainWindowTest, FolderListKeysAddEditAndDelete) {
  MainWindow window(&prompts_);
  QListWidget* list = window.IncludedFolders()->List();
  prompts_.folders = {"/one", "/two"};
  // Insert adds, Return edits the current entry and Delete removes it. Each key consumes one
  // queued folder where it prompts.
  QTest::keyClick(list, Qt::Key_Insert);
  EXPECT_EQ(window.IncludedFolders()->Paths(), QStringList{"/one"});
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(window.IncludedFolders()->Paths(), QStringList{"/two"});
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_TRUE(window.IncludedFolders()->Paths().isEmpty());
}

TEST_F(MainWindowTest, SavePromptNamesTheProjectAndCancelKeepsTheWindowOpen) {
  MainWindow window(&prompts_);
  window.show();
  window.SetProjectModified();
  // A Cancel answer makes close() return false and keeps the window open; a No answer closes
  // without saving.
  prompts_.answers = {PromptAnswer::Cancel};
  EXPECT_FALSE(window.close());
  ASSERT_EQ(prompts_.questions.size(), 1u);
  EXPECT_EQ(prompts_.questions[0].title, QStringLiteral("Confirm"));
  EXPECT_EQ(prompts_.questions[0].text, QStringLiteral("Save changes to project?"));
  EXPECT_TRUE(window.isVisible());

  prompts_.answers = {PromptAnswer::No};
  EXPECT_TRUE(window.close());
}

TEST_F(MainWindowTest, PresetsFillTheMaskAndTheEditorChangesThem) {
  MainWindow window(&prompts_);
  // ShowPresetsMenu builds the preset actions each time it runs, so pm_Preset2 exists only after
  // this call. The names count from 1: pm_Preset2 applies presets[1].
  window.ShowPresetsMenu(nullptr);
  QAction* audio = window.findChild<QAction*>("pm_Preset2");
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->text(), QStringLiteral("Audio files"));
  audio->trigger();
  EXPECT_EQ(window.Settings()->Controls().mask->text(),
            QString::fromStdString(window.CurrentOptions().presets[1].mask));
  EXPECT_TRUE(window.ProjectModified());

  auto presets = window.CurrentOptions().presets;
  presets[0].title = "";
  // The menu is built again after SetPresets to pick up the empty title.
  window.SetPresets(presets);
  window.ShowPresetsMenu(nullptr);
  QAction* first = window.findChild<QAction*>("pm_Preset1");
  EXPECT_TRUE(first->text().isEmpty());
  first->trigger();  // an empty title still applies its mask
  EXPECT_EQ(window.Settings()->Controls().mask->text(), QString::fromStdString(presets[0].mask));
}

}  // namespace
}  // namespace orvalin::gui

namespace orvalin::gui {
namespace {

// Shares MainWindowTest's fixture; the separate name groups the tests that build windows one after
// another.
class MainWindowStorageTest : public MainWindowTest {};

TEST_F(MainWindowStorageTest, OptionsAreWrittenOnlyWhenTheWindowCloses) {
  const QString options = home_.DataFolder() + "Settings/options.ini";
  {
    MainWindow window(&prompts_);
    window.show();
    EXPECT_FALSE(QFileInfo::exists(options));
    // Closing is the only point where options.ini is written.
    EXPECT_TRUE(window.close());
  }
  EXPECT_TRUE(QFileInfo(options).isFile());
  MainWindow again(&prompts_);
  // A window reading the file written by the first raises no message.
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(MainWindowStorageTest, ADamagedOptionsFileIsReportedAndTheWindowStillWorks) {
  QDir().mkpath(home_.DataFolder() + "Settings");
  QFile damaged(home_.DataFolder() + "Settings/options.ini");
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // 400 bytes of 'x' are enough for a record header to be read, and no signature is found.
  damaged.write(QByteArray(400, 'x'));  // longer than a record header, no signature
  damaged.close();
  {
    MainWindow window(&prompts_);
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvalin [New project]"));
    EXPECT_EQ(window.FindAction("ac_NewProject")->text(), QStringLiteral("New Project"));
    window.show();
    EXPECT_TRUE(window.close());
  }
  // The damaged bytes are kept aside and the options are saved afresh, so the
  // next start is quiet.
  QFile kept(home_.DataFolder() + "Settings/options.ini.damaged");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray(400, 'x'));
  // The saved copy and the fresh options file keep the count at one message across both windows.
  EXPECT_EQ(prompts_.messages.size(), 1u);
  MainWindow again(&prompts_);
  EXPECT_EQ(prompts_.messages.size(), 1u);
}

TEST_F(MainWindowStorageTest, ChoosingALanguageFileAndBackToEnglish) {
  MainWindow window(&prompts_);
  // A .lng file in the settings folder shows up as an entry of the language menu.
  const std::string path = window.Folders().settings + "test.lng";
  LanguageFile file;
  file.lines = {"27=Go finds duplicates now!", "232=Neues Projekt", "48=Alle"};
  ASSERT_TRUE(WriteLanguageFile(path, file));

  QMenu* list = window.findChild<QMenu*>("mmLangList");
  // Emitting aboutToShow fills mmLangList without opening the menu: the English entry first, then
  // one entry per file.
  QMetaObject::invokeMethod(window.findChild<QMenu*>("mmLanguage"), "aboutToShow");
  ASSERT_EQ(list->actions().size(), 2);
  EXPECT_EQ(list->actions()[0]->text(), QStringLiteral("Default (English)"));
  EXPECT_EQ(list->actions()[1]->text(), QStringLiteral("test.lng"));

  // The combo sits on index 2 before the switch; after the new language loads, it is back at 0 and
  // shows the translated text.
  window.Settings()->Controls().date_access->setCurrentIndex(2);
  list->actions()[1]->trigger();
  EXPECT_EQ(window.LanguagePath(), QString::fromStdString(path));
  EXPECT_EQ(window.Settings()->Controls().start->text(), QStringLiteral("Go finds duplicates now!"));
  EXPECT_EQ(window.FindAction("ac_NewProject")->text(), QStringLiteral("Neues Projekt"));
  EXPECT_EQ(window.Settings()->Controls().date_access->currentIndex(), 0);
  EXPECT_EQ(window.Settings()->Controls().date_access->currentText(), QStringLiteral("Alle"));
  // An id the file lacks gets empty text, not the English text.
  EXPECT_TRUE(window.FindAction("ac_OpenProject")->text().isEmpty());  // no line for it

  list->actions()[0]->trigger();
  // The English entry clears the language path and restores every built-in text.
  EXPECT_TRUE(window.LanguagePath().isEmpty());
  EXPECT_EQ(window.Settings()->Controls().start->text(), QStringLiteral("Search file duplicates now!"));
  EXPECT_EQ(window.FindAction("ac_OpenProject")->text(), QStringLiteral("Open Project"));
}

}  // namespace
}  // namespace orvalin::gui

namespace orvalin::gui {
namespace {

TEST_F(MainWindowTest, NamedFilesListAddsEditsAndRemovesRows) {
  MainWindow window(&prompts_);
  SettingsPage* settings = window.Settings();
  const QString first = QString::fromStdString(home_.Dir().WriteFile("one.txt", "1"));
  const QString second = QString::fromStdString(home_.Dir().WriteFile("two.txt", "22"));
  // The same file is added twice and the missing path is skipped. Numbers run 1, 2 in order of
  // adding, and the last added row is marked.
  prompts_.open_files = {{first, first, "/no/such/file"}};
  settings->AddNamedFiles();
  ASSERT_EQ(settings->NamedFiles().size(), 2u);  // the same file twice; the missing one is ignored
  EXPECT_EQ(settings->NamedFiles()[0].Data.Number, 1);
  EXPECT_EQ(settings->NamedFiles()[1].Data.Number, 2);
  EXPECT_TRUE(settings->NamedFiles()[1].Marked);
  EXPECT_TRUE(window.ProjectModified());

  settings->MarkAllNamedFiles(false);
  settings->NamedFilesView()->FocusRow(1);
  prompts_.open_files = {{second}};
  // Editing the focused row swaps in the chosen file and its size of 2 bytes, keeps its Number and
  // marks it again.
  settings->EditFocusedNamedFile();
  EXPECT_EQ(settings->NamedFiles()[1].Data.FullPath, second.toStdString());
  EXPECT_EQ(settings->NamedFiles()[1].Data.Number, 2);
  EXPECT_EQ(settings->NamedFiles()[1].Data.Size, 2);
  EXPECT_TRUE(settings->NamedFiles()[1].Marked);

  // Insert flips the mark of the focused row, here from marked to unmarked; Delete then removes
  // that row.
  QTest::keyClick(settings->NamedFilesView(), Qt::Key_Insert);
  EXPECT_FALSE(settings->NamedFiles()[1].Marked);
  QTest::keyClick(settings->NamedFilesView(), Qt::Key_Delete);
  ASSERT_EQ(settings->NamedFiles().size(), 1u);
  settings->ClearNamedFiles();
  EXPECT_TRUE(settings->NamedFiles().empty());
}

TEST_F(MainWindowTest, TagResetAndSettingsChangesMarkTheProject) {
  MainWindow window(&prompts_);
  const SettingsControls& controls = window.Settings()->Controls();
  // Ticking any tag marks the project. The reset button unchecks all sixteen boxes, from 0 to 15
  // and between.
  controls.tags[0]->setChecked(true);
  controls.tags[15]->setChecked(true);
  EXPECT_TRUE(window.ProjectModified());
  controls.tags_reset->click();
  for (QCheckBox* box : controls.tags) EXPECT_FALSE(box->isChecked());
  const SearchCriteria criteria = window.Settings()->ReadCriteria();
  // After the reset the criteria still hold the new-project mask "*.*" and contents matching.
  EXPECT_EQ(criteria.FileMasks, std::vector<std::string>{"*.*"});
  EXPECT_TRUE(criteria.MatchByContents);
}

// Every control of the Settings page is reachable without scrolling
// sideways: inside the page's width, at least its minimum size, and no group
// box lies over another.
void ExpectSettingsFitTheirWidth(MainWindow& window, const char* where) {
  // Each failure message names the window state passed in as where, and then the control checked.
  SCOPED_TRACE(where);
  auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("SettingsScroll"));
  ASSERT_NE(scroll, nullptr);
  // A horizontal maximum of 0 means the page never needs a sideways scroll.
  EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "a sideways scroll";
  SettingsPage* page = window.Settings();
  const SettingsControls& c = page->Controls();
  QWidget* const controls[] = {c.match_name, c.match_contents, c.algorithm,  c.content_limit, c.tags[0],
                               c.tags[3],    c.match_all,      c.tags_reset, c.mask,          c.presets,
                               c.use_date,   c.date_access,    c.date_kind,  c.date1,         c.date2,
                               c.use_size,   c.size_relation,  c.size_limit, c.read_only,     c.system,
                               c.only_named, c.subfolders,     c.start};
  for (QWidget* control : controls) {
    SCOPED_TRACE(control->objectName().toStdString());
    // mapTo gives the control's origin in page coordinates. A right edge beyond the viewport width
    // would need a sideways scroll to reach.
    const QRect shown(control->mapTo(page, QPoint(0, 0)), control->size());
    EXPECT_GE(shown.left(), 0);
    EXPECT_LE(shown.right(), scroll->viewport()->width());
    // A control narrower or shorter than its minimum size hint would be cut off even inside the
    // page.
    EXPECT_GE(control->width(), control->minimumSizeHint().width());
    EXPECT_GE(control->height(), control->minimumSizeHint().height());
  }
  const QList<QGroupBox*> boxes = page->findChildren<QGroupBox*>();
  for (QGroupBox* a : boxes)
    for (QGroupBox* b : boxes) {
      // Nested group boxes overlap by design, so only unrelated pairs are checked.
      if (a == b || a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
      const QRect ra(a->mapTo(page, QPoint(0, 0)), a->size());
      const QRect rb(b->mapTo(page, QPoint(0, 0)), b->size());
      EXPECT_FALSE(ra.intersects(rb))
          << a->objectName().toStdString() << " over " << b->objectName().toStdString();
    }
}

// At 800x600 the Settings page needs at most a vertical scroll; narrower (a
// wide folder pane, or the window at its smallest) its boxes go below each
// other. It keeps its tab captions.
TEST_F(MainWindowTest, TheSettingsFitTheWidthOfSmallWindows) {
  MainWindow window(&prompts_);
  window.show();
  // processEvents lets the layouts apply the new size before geometry is measured.
  window.resize(800, 600);
  QApplication::processEvents();
  EXPECT_EQ(window.RightTabs()->tabText(0), QStringLiteral("Settings"));
  EXPECT_EQ(window.RightTabs()->tabText(1), QStringLiteral("Result"));
  ExpectSettingsFitTheirWidth(window, "800x600");
  auto* splitter = window.findChild<QSplitter*>(QStringLiteral("MainSplitter"));
  // An even split leaves the Settings page about half of an 800-pixel window.
  splitter->setSizes({400, 400});
  QApplication::processEvents();
  ExpectSettingsFitTheirWidth(window, "a wide folder pane");
  window.resize(640, 480);
  QApplication::processEvents();
  // A resize below the window's minimum size is clamped, so both sides stay above 640x480.
  EXPECT_GT(window.width(), 640);  // held at its minimum (as far as the screen allows)
  EXPECT_GT(window.height(), 480);
  ExpectSettingsFitTheirWidth(window, "640x480");
  window.resize(1280, 800);
  splitter->setSizes({280, 1000});
  QApplication::processEvents();
  ExpectSettingsFitTheirWidth(window, "1280x800");
  // At 1280x800 with a 280-pixel pane, the page fits without vertical scrolling.
  EXPECT_EQ(window.findChild<QScrollArea*>(QStringLiteral("SettingsScroll"))->verticalScrollBar()->maximum(),
            0)
      << "a large window scrolls";
}

// In the dark "Night" look the tinted Size and Hash columns and the coloured
// rows keep enough contrast with their text.
TEST_F(MainWindowTest, NightLookKeepsEveryColumnReadable) {
  MainWindow window(&prompts_);
  DuplicateFileList& dupes = window.Results()->Duplicates();
  dupes.resize(2);
  dupes[0].Data.GroupNumber = 1;
  dupes[0].Data.FullPath = "/a";
  dupes[1].Data.FullPath = "/b";
  dupes[1].Data.Deleted = true;
  window.Results()->ReloadLists();
  // Row 0 starts group 1 and row 1 is marked deleted, so both the group colouring and the deleted
  // colouring get checked.
  window.SelectLook(QStringLiteral("Night"));
  ResultTableModel* model = window.Results()->DuplicatesView()->Model();
  const QColor text = QApplication::palette().color(QPalette::Text);
  const QColor base = QApplication::palette().color(QPalette::Base);
  const auto columns = ResultColumns(ResultListKind::kDuplicates);
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < int(columns.size()); ++column) {
      const QModelIndex index = model->index(row, column);
      const QVariant background = model->data(index, Qt::BackgroundRole);
      const QVariant foreground = model->data(index, Qt::ForegroundRole);
      // A role left unset falls back to the palette's Base or Text colour, which is what the view
      // would paint.
      const QColor back = background.isValid() ? background.value<QBrush>().color() : base;
      const QColor fore = foreground.isValid() ? foreground.value<QBrush>().color() : text;
      // Lightness runs from 0 to 255. Values of 30 and 200 differ by 170 and pass; 100 and 140
      // differ by 40 and fail.
      EXPECT_GE(std::abs(fore.lightness() - back.lightness()), 60) << row << "," << column;
    }
  }
  // The palette belongs to the one QApplication that all tests share, so switching back keeps
  // later tests on the default look.
  window.SelectLook(QStringLiteral("Default"));
}

// Every setting the page shows goes to its control and back unchanged, and
// the criteria read from the page are those the settings describe.
TEST_F(MainWindowTest, SettingsPageKeepsEveryProjectSetting) {
  MainWindow window(&prompts_);
  SettingsPage* page = window.Settings();
  ProjectSettings in;  // each value away from both the load default and the new-project state
  in.process_subfolders = false;
  in.match_by_name = false;
  in.match_by_size = false;
  in.match_by_contents = true;
  in.content_algorithm_index = 8;
  in.content_limit_index = 3;
  in.size_limit = 4096;
  in.date1 = 45000;
  in.date2 = 45010;
  in.mask_text = "*.mp3;*.ogg";
  in.date_access_kind_index = 2;
  in.date_filter_kind_index = 3;
  in.size_relation_index = 1;
  in.tag_choices[kId3v2Title] = in.tag_choices[kOggComment] = true;
  in.search_only_for_files = true;
  in.use_date_filter = true;
  in.use_size_filter = true;
  in.skip_zero_length = false;
  in.allow_read_only = false;
  in.allow_hidden = false;
  in.allow_archive = false;
  in.allow_system = true;
  // ReadFrom pushes every field into its control; WriteTo fills a fresh struct only from the
  // controls.
  page->ReadFrom(in);
  ProjectSettings out;
  page->WriteTo(out);
  EXPECT_EQ(out.process_subfolders, in.process_subfolders);
  EXPECT_EQ(out.match_by_name, in.match_by_name);
  EXPECT_EQ(out.match_by_size, in.match_by_size);
  EXPECT_EQ(out.match_by_contents, in.match_by_contents);
  EXPECT_EQ(out.content_algorithm_index, in.content_algorithm_index);
  EXPECT_EQ(out.content_limit_index, in.content_limit_index);
  EXPECT_EQ(out.size_limit, in.size_limit);
  EXPECT_EQ(out.date1, in.date1);
  EXPECT_EQ(out.date2, in.date2);
  EXPECT_EQ(out.mask_text, in.mask_text);
  EXPECT_EQ(out.date_access_kind_index, in.date_access_kind_index);
  EXPECT_EQ(out.date_filter_kind_index, in.date_filter_kind_index);
  EXPECT_EQ(out.size_relation_index, in.size_relation_index);
  EXPECT_EQ(out.tag_choices, in.tag_choices);
  EXPECT_EQ(out.search_only_for_files, in.search_only_for_files);
  EXPECT_EQ(out.use_date_filter, in.use_date_filter);
  EXPECT_EQ(out.use_size_filter, in.use_size_filter);
  EXPECT_EQ(out.skip_zero_length, in.skip_zero_length);
  EXPECT_EQ(out.allow_read_only, in.allow_read_only);
  EXPECT_EQ(out.allow_hidden, in.allow_hidden);
  EXPECT_EQ(out.allow_archive, in.allow_archive);
  EXPECT_EQ(out.allow_system, in.allow_system);

  // ReadCriteria turns list indices into values: algorithm 8 and limit 3 through their lookup
  // functions, date filter kind 3 to dfkSame, and the mask split at ";" into two masks.
  const SearchCriteria criteria = page->ReadCriteria();
  EXPECT_EQ(criteria.ContentAlgorithm, HashAlgorithmFromListIndex(8));
  EXPECT_EQ(criteria.ContentLimit, ContentLimitOfIndex(3));
  EXPECT_EQ(criteria.FileMasks, (std::vector<std::string>{"*.mp3", "*.ogg"}));
  EXPECT_EQ(criteria.DateFilterKind, TDateFilterKind::dfkSame);
  EXPECT_EQ(criteria.Date2, 45010);
  EXPECT_EQ(criteria.SizeLimit, 4096);
  EXPECT_TRUE(criteria.AllowSystem);
  EXPECT_FALSE(criteria.SkipZeroLength);
}

}  // namespace
}  // namespace orvalin::gui

namespace orvalin::gui {
namespace {

TEST_F(MainWindowStorageTest, TheChosenLookAndThePresetsSurviveARestart) {
  {
    MainWindow window(&prompts_);
    // A first start picks this look. Changing it is kept only through the options written on
    // close.
    EXPECT_EQ(window.Looks().Current(), QStringLiteral("Office 2007 Blue"));  // first start
    EXPECT_TRUE(window.Looks().Names().contains(QStringLiteral("Default")));
    window.SelectLook(QStringLiteral("Dream"));
    // An unknown look name leaves the current look as it was, Dream.
    window.SelectLook(QStringLiteral("No such look"));  // ignored
    auto presets = window.CurrentOptions().presets;
    // Preset 6 is replaced, and the next window must read it back from the options written at
    // close.
    presets[6] = {"Pictures", "*.png"};
    window.SetPresets(presets);
    window.show();
    EXPECT_TRUE(window.close());
  }
  MainWindow window(&prompts_);
  EXPECT_EQ(window.Looks().Current(), QStringLiteral("Dream"));
  EXPECT_EQ(window.CurrentOptions().presets[6].title, "Pictures");
  window.SelectLook(QStringLiteral("Default"));
  EXPECT_EQ(window.Looks().Current(), QStringLiteral("Default"));
}

TEST_F(MainWindowTest, ExplorerSelectionGivesTheFoldersOfASearch) {
  MainWindow window(&prompts_);
  const QString a = QString::fromStdString(home_.Dir().MakeDir("pick/a"));
  const QString b = QString::fromStdString(home_.Dir().MakeDir("pick/b"));
  window.LeftTabs()->setCurrentWidget(window.Explorer());
  // The folders go in as b, a and come back as a, b with cleaned paths.
  window.Explorer()->SelectFolders({b, a});
  EXPECT_EQ(window.Explorer()->SelectedFolders(), (QStringList{QDir::cleanPath(a), QDir::cleanPath(b)}));
}

}  // namespace
}  // namespace orvalin::gui
