/*
 * Drives ProjectSession through new, open, reopen, save, save-as, close and start, using scripted
 * dialogs in place of a real UI. The session is built over the fixture's recent_ vector and
 * changes it directly, so tests set and check the recent list through that vector. MakeProject
 * writes real project files into a temporary folder, which lets the tests compare the loaded
 * settings and the written files. The ScriptedUi counters and logs show which dialogs and UI
 * callbacks each action triggered.
 */
#include "storage/project_session.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "storage/atomic_file_write.h"
#include "storage/project_file.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Scripted dialogs: each call takes the next prepared answer and is recorded.
struct ScriptedUi {
  // Each queue must hold one answer for every dialog the action under test will show, because each
  // callback takes the front entry and pops it.
  std::deque<SaveAnswer> answers;
  std::deque<std::optional<std::string>> open_choices;
  std::deque<std::optional<std::string>> save_choices;
  std::vector<std::string> questions;
  std::vector<std::string> suggested_names;
  // These counters count the calls of the project_replaced, recount_totals and clear_preview
  // callbacks.
  int replaced = 0;
  int recounts = 0;
  int previews_cleared = 0;

  // The lambdas capture this, so the ScriptedUi must outlive the returned ProjectUi. The fixture
  // declares script_ before ui_ for that reason.
  ProjectUi Ui() {
    ProjectUi ui;
    ui.ask_to_save = [this](const std::string& message) {
      questions.push_back(message);
      SaveAnswer answer = answers.front();
      answers.pop_front();
      return answer;
    };
    ui.choose_file_to_open = [this] {
      auto choice = open_choices.front();
      open_choices.pop_front();
      return choice;
    };
    ui.choose_file_to_save = [this](std::string_view suggested) {
      suggested_names.emplace_back(suggested);
      auto choice = save_choices.front();
      save_choices.pop_front();
      return choice;
    };
    ui.project_replaced = [this] { ++replaced; };
    ui.recount_totals = [this] { ++recounts; };
    ui.clear_preview = [this] { ++previews_cleared; };
    return ui;
  }
};

class ProjectSessionTest : public ::testing::Test {
 protected:
  // The session uses dir_ and recent_ in its initializer, so both have to stay declared above
  // session_. The environment's first field is the temporary folder and the other three are empty.
  ProjectSessionTest() : session_(recent_, FolderEnvironment{dir_.path().string(), "", "", ""}) {}

  // A project file on disk whose mask text names it.
  std::string MakeProject(const std::string& name) {
    Project project;
    project.settings.mask_text = name;
    const std::string path = dir_.Join(name);
    SaveProjectFile(path, project);
    return path;
  }

  TempDir dir_;
  std::vector<std::string> recent_;
  ProjectSession session_;
  ScriptedUi script_;
  ProjectUi ui_ = script_.Ui();
};

TEST_F(ProjectSessionTest, TitleAndSavePromptFollowTheProject) {
  EXPECT_EQ(session_.WindowTitle(), "Orvalin [New project]");
  EXPECT_EQ(session_.SavePromptMessage(), "Save changes to project?");
  session_.Load(MakeProject("music.orvproj"));
  // A loaded project shows its file name in the title, and the prompt quotes that name.
  EXPECT_EQ(session_.WindowTitle(), "Orvalin [music.orvproj]");
  EXPECT_EQ(session_.SavePromptMessage(), "Save changes to project \"music.orvproj\" ?");
  session_.save_prompt_text = "Projekt speichern";
  // Replacing the prompt text changes only the leading words. The quoted file name and the
  // trailing " ?" stay.
  EXPECT_EQ(session_.SavePromptMessage(), "Projekt speichern \"music.orvproj\" ?");
}

TEST_F(ProjectSessionTest, SaveAsAdoptsTheSavedFile) {
  const std::string target = dir_.Join("saved");
  script_.save_choices = {target};
  session_.project_modified = true;
  ASSERT_TRUE(session_.SaveProjectAs(ui_));
  // A project with no file has the dialog suggest "New Project 1".
  EXPECT_EQ(script_.suggested_names, (std::vector<std::string>{"New Project 1"}));
  EXPECT_TRUE(fs::exists(target + ".orvproj"));  // the dialog's default extension
  EXPECT_FALSE(session_.project_modified);
  EXPECT_EQ(session_.WindowTitle(), "Orvalin [saved.orvproj]");
  EXPECT_EQ(session_.current_project_path, target + ".orvproj");
  // The next save writes the same file without asking.
  session_.project_modified = true;
  EXPECT_TRUE(session_.SaveProject(ui_));
  // The suggestion log still holds one entry, so the second save showed no dialog.
  EXPECT_EQ(script_.suggested_names.size(), 1u);
  EXPECT_FALSE(session_.project_modified);
}

TEST_F(ProjectSessionTest, NewProjectAsksBeforeLosingChanges) {
  const std::string path = MakeProject("p.orvproj");
  session_.Load(path);
  session_.project.settings.mask_text = "edited";

  session_.project_modified = true;
  script_.answers = {SaveAnswer::kCancel};
  // Cancel makes NewProject return false and leaves the edited project and its path as they were.
  EXPECT_FALSE(session_.NewProject(ui_));
  EXPECT_EQ(session_.project.settings.mask_text, "edited");
  EXPECT_EQ(session_.current_project_path, path);

  script_.answers = {SaveAnswer::kYes};
  EXPECT_EQ(script_.previews_cleared, 0);
  EXPECT_TRUE(session_.NewProject(ui_));
  EXPECT_EQ(script_.previews_cleared, 1);  // the old project's file leaves the preview
  EXPECT_EQ(session_.WindowTitle(), "Orvalin [New project]");
  EXPECT_EQ(session_.project.settings.mask_text, "*.*");
  // The new project gets the default excluded folders of the session's own environment.
  EXPECT_EQ(session_.project.settings.excluded_folders,
            DefaultExcludedFolders({dir_.path().string(), "", "", ""}));
  Project saved;
  LoadProjectFile(path, saved);
  EXPECT_EQ(saved.settings.mask_text, "edited");  // Yes saved to the project's own file first
  // Both questions quote the project's file: one for the cancelled call and one for the Yes call.
  EXPECT_EQ(script_.questions, (std::vector<std::string>(2, "Save changes to project \"p.orvproj\" ?")));

  // A new project has no file: Yes goes through Save As, and a cancelled dialog goes on.
  session_.project_modified = true;
  script_.answers = {SaveAnswer::kYes};
  // A nullopt choice means the Save As dialog was cancelled. NewProject still returns true here.
  script_.save_choices = {std::nullopt};
  EXPECT_TRUE(session_.NewProject(ui_));
  EXPECT_EQ(script_.questions.back(), "Save changes to project?");
  EXPECT_EQ(script_.recounts, 2);
}

TEST_F(ProjectSessionTest, OpenLoadsAndPutsTheFileOnTopOfTheRecentList) {
  const std::string a = MakeProject("a.orvproj");
  const std::string b = MakeProject("b.orvproj");
  recent_ = {b};
  script_.open_choices = {std::nullopt, a};
  // With a cancelled open dialog, OpenProject returns false and loads nothing.
  EXPECT_FALSE(session_.OpenProject(ui_));
  EXPECT_TRUE(session_.OpenProject(ui_));
  EXPECT_EQ(session_.project.settings.mask_text, "a.orvproj");
  EXPECT_EQ(session_.current_project_path, a);
  // The opened file goes on top of the recent list, and b stays below it.
  EXPECT_EQ(recent_, (std::vector<std::string>{a, b}));
  // Only the successful open cleared the preview.
  EXPECT_EQ(script_.previews_cleared, 1);
  EXPECT_FALSE(session_.project_modified);
}

TEST_F(ProjectSessionTest, ReopeningAVanishedProjectDropsItAndStartsEmpty) {
  const std::string a = MakeProject("a.orvproj");
  const std::string gone = dir_.Join("gone.orvproj");
  recent_ = {a, gone};
  session_.project.searched.resize(3);
  // Reopening a missing file still returns true. It drops that path from the recent list and
  // resets to an empty new project.
  ASSERT_TRUE(session_.ReopenProject(gone, ui_));
  EXPECT_EQ(recent_, (std::vector<std::string>{a}));
  EXPECT_TRUE(session_.project.searched.empty());
  EXPECT_EQ(session_.WindowTitle(), "Orvalin [New project]");

  recent_ = {MakeProject("b.orvproj"), a};
  // Reopening an existing file moves it to the front of the recent list and loads it.
  ASSERT_TRUE(session_.ReopenProject(a, ui_));
  EXPECT_EQ(recent_.front(), a);
  EXPECT_EQ(session_.project.settings.mask_text, "a.orvproj");
}

TEST_F(ProjectSessionTest, ClosingAsksOnlyWithUnsavedChanges) {
  // Without unsaved changes, closing is allowed and no question is asked.
  EXPECT_TRUE(session_.MayClose(ui_));
  EXPECT_TRUE(script_.questions.empty());
  session_.project_modified = true;
  script_.answers = {SaveAnswer::kCancel, SaveAnswer::kNo};
  // With unsaved changes, Cancel blocks the close. The second call answers No, which allows the
  // close.
  EXPECT_FALSE(session_.MayClose(ui_));
  EXPECT_TRUE(session_.MayClose(ui_));
}

TEST_F(ProjectSessionTest, FailedSaveKeepsTheModifiedFlag) {
  session_.project_modified = true;
  // A save into a folder that does not exist throws FileWriteError and keeps the modified flag
  // set.
  EXPECT_THROW(session_.Save(dir_.Join("no/such/folder/p.orvproj"), ui_), FileWriteError);
  EXPECT_TRUE(session_.project_modified);

  // A failed save from the question stops the action: nothing is lost.
  session_.Load(MakeProject("p.orvproj"));
  session_.project_modified = true;
  session_.project.settings.mask_text = "precious";
  fs::remove(session_.current_project_path);
  // A directory now sits at the project path, so the Yes answer inside NewProject fails. The
  // exception leaves both the edits and the modified flag in place.
  fs::create_directory(session_.current_project_path);  // cannot be replaced by a file
  script_.answers = {SaveAnswer::kYes};
  EXPECT_ANY_THROW(session_.NewProject(ui_));
  EXPECT_EQ(session_.project.settings.mask_text, "precious");
  EXPECT_TRUE(session_.project_modified);
}

TEST_F(ProjectSessionTest, FailedLoadKeepsTheFileUnnamed) {
  // One hundred 'x' bytes are not a readable project file, so the open throws.
  const std::string damaged = dir_.WriteFile("damaged.orvproj", std::string(100, 'x'));
  script_.open_choices = {damaged};
  EXPECT_ANY_THROW(session_.OpenProject(ui_));
  // After the failed load the session still has no file name, and the recent list gets no entry.
  EXPECT_TRUE(session_.current_project_path.empty());
  EXPECT_EQ(session_.WindowTitle(), "Orvalin [New project]");
  EXPECT_TRUE(recent_.empty());
}

TEST_F(ProjectSessionTest, StartLoadsTheLastProjectOrStartsANewOne) {
  Project stored;
  stored.searched.resize(2);
  const std::string path = dir_.Join("last.orvproj");
  SaveProjectFile(path, stored);
  session_.Start(path, ui_);
  EXPECT_EQ(session_.current_project_path, path);
  // The excluded folders come back empty, as they were stored, and not as the environment
  // defaults. That shows the file was loaded.
  EXPECT_TRUE(session_.project.settings.excluded_folders.empty());

  ProjectSession fresh(recent_, FolderEnvironment{dir_.path().string(), "", "", ""});
  // A last-project path that no longer exists leads to a new project with the default excluded
  // folders.
  fresh.Start(dir_.Join("deleted.orvproj"), ui_);
  EXPECT_EQ(fresh.WindowTitle(), "Orvalin [New project]");
  EXPECT_EQ(fresh.project.settings.excluded_folders,
            DefaultExcludedFolders({dir_.path().string(), "", "", ""}));
}

TEST(DefaultExcludedFolders, ListsExistingSystemFoldersThenTheCache) {
  TempDir dir;
  const std::string cache = dir.MakeDir("cache");
  // Only the fourth environment field is set: a folder that exists.
  const std::vector<std::string> folders = DefaultExcludedFolders({"", "", "", cache});
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.back(), cache);
  if (fs::is_directory("/usr")) {
    // /usr is checked only where it exists, because the list holds existing folders only.
    EXPECT_EQ(folders.front(), "/usr");
  }
  for (const std::string& folder : folders) EXPECT_TRUE(fs::is_directory(folder)) << folder;
  // A missing fourth folder is left out, so the list shrinks by exactly one.
  EXPECT_EQ(DefaultExcludedFolders({"", "", "", dir.Join("missing")}).size(), folders.size() - 1);
}

}  // namespace
}  // namespace orvalin
