// The main window's project state and the File menu's project actions: New,
// Open, Save, Save As, Reopen and the question before closing. The dialogs
// and the save question come in through ProjectUi, so the flows run (and are
// tested) without a GUI. User-interface thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/app_folders.h"
#include "storage/project.h"

namespace orvalin {

enum class SaveAnswer { kYes, kNo, kCancel };

// What the flows need from the window. Empty callbacks are skipped; a missing
// question counts as No and a missing dialog as cancelled.
struct ProjectUi {
  // The Yes/No/Cancel question; the title is TextId::kConfirm "Confirm".
  std::function<SaveAnswer(const std::string& message)> ask_to_save;
  // The open dialog (an existing ".orvproj" file); nothing when cancelled.
  std::function<std::optional<std::string>()> choose_file_to_open;
  // The save dialog, starting with `suggested_name`; nothing when cancelled.
  std::function<std::optional<std::string>(std::string_view suggested_name)> choose_file_to_save;
  // Copies the controls into the project just before it is saved.
  std::function<void()> before_save;
  // The project was reset or loaded: show it (controls, title, explorer path).
  std::function<void()> project_replaced;
  std::function<void()> clear_preview;
  std::function<void()> recount_totals;
};

inline constexpr std::string_view kSavePromptText =
    "Save changes to project";  // TextId::kSaveChangesToProject

class ProjectSession {
 public:
  // `recent_projects` is the options' list, which Open and Reopen update.
  ProjectSession(std::vector<std::string>& recent_projects, FolderEnvironment env);

  Project project;
  std::string current_project_path;  // empty for a new project
  std::string project_name{kNewProjectName};
  bool project_modified = false;
  // TextId::kSaveChangesToProject; the GUI sets it when the language changes.
  std::string save_prompt_text{kSavePromptText};

  // "Orvalin [" + project name + "]".
  std::string WindowTitle() const;
  // Text 231, then ` "name" ?` for a project with a file, else "?".
  std::string SavePromptMessage() const;

  // The new-project state; the path is cleared and the name is "New project".
  void Reset();
  // Restores the project at `path`. Without such a file only clears the
  // modified flag. On success the path and name follow the file; on failure
  // (DataFileError or TreeStreamError) they and the project stay as they were.
  void Load(const std::string& path);
  // Writes the project to `path` and clears the modified flag; path, name and
  // recent list stay. Throws when the file cannot be written; the flag stays.
  void Save(const std::string& path, ProjectUi& ui);

  // Start-up: loads `current_project` when it names a file, else starts a new
  // project with the default excluded folders. Loaded rows get Reserved1 -1.
  void Start(const std::string& current_project, ProjectUi& ui);

  // Each returns false when the user cancelled.
  bool NewProject(ProjectUi& ui);
  bool OpenProject(ProjectUi& ui);
  bool SaveProject(ProjectUi& ui);
  bool SaveProjectAs(ProjectUi& ui);
  bool ReopenProject(const std::string& path, ProjectUi& ui);
  // Before the main window closes: true when it may close.
  bool MayClose(ProjectUi& ui);

 private:
  // The save question while there are unsaved changes: false for Cancel.
  bool ResolveUnsaved(ProjectUi& ui);
  void StartNew(ProjectUi& ui);

  std::vector<std::string>& recent_projects_;
  FolderEnvironment env_;
};

}  // namespace orvalin
