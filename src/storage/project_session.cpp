/*
 * Runs the File-menu project actions over one session state: the project, its file path, its
 * display name, the modified flag and the options' recent-projects list. New, Open and Reopen
 * first go through ResolveUnsaved, which may ask the user and save; Close asks the same question.
 * Each action then resets, loads or saves the project and tells the window through the ProjectUi
 * callbacks in a fixed order: clear_preview before the project changes, project_replaced once it
 * has, and recount_totals last. When a load throws, the session stays in the reset state, and
 * project_replaced still runs before the exception goes on.
 */
#include "storage/project_session.h"

#include <filesystem>

#include "storage/project_file.h"
#include "storage/recent_lists.h"

namespace orvalin {
namespace {

// Skips an empty callback, so every ProjectUi member may be left unset.
void Call(const std::function<void()>& callback) {
  if (callback) callback();
}

bool IsFile(const std::string& path) {
  std::error_code ignored;
  // The error_code overload makes an unreadable path count as no file instead of throwing; an
  // empty path is rejected before the filesystem is asked.
  return !path.empty() && std::filesystem::is_regular_file(path, ignored);
}

// The save dialog's default extension, for a name typed without one.
std::string WithProjectExtension(std::string path) {
  // Only a name with no extension at all gets one; a name typed as "a.txt" keeps its foreign
  // extension as typed.
  if (std::filesystem::path(path).extension().empty()) path += kProjectExtension;
  return path;
}

}  // namespace

ProjectSession::ProjectSession(std::vector<std::string>& recent_projects, FolderEnvironment env)
    : recent_projects_(recent_projects), env_(std::move(env)) {}

std::string ProjectSession::WindowTitle() const { return "Orvalin [" + project_name + "]"; }

std::string ProjectSession::SavePromptMessage() const {
  // A project without a file has no name worth quoting, so the question just ends in "?".
  if (current_project_path.empty()) return save_prompt_text + "?";
  return save_prompt_text + " \"" + project_name + "\" ?";
}

void ProjectSession::Reset() {
  project_modified = false;
  ResetProject(project);
  current_project_path.clear();
  project_name = kNewProjectName;
}

void ProjectSession::Load(const std::string& path) {
  // When there is no such file, the project, path and name are left untouched.
  if (IsFile(path)) {
    LoadProjectFile(path, project);
    current_project_path = path;
    project_name = std::filesystem::path(path).filename().string();
  }
  // Runs on the missing-file path too; it is not reached when LoadProjectFile throws.
  project_modified = false;
}

void ProjectSession::Save(const std::string& path, ProjectUi& ui) {
  // before_save runs first, so the values in the controls are what gets written; if
  // SaveProjectFile throws, the modified flag stays set.
  Call(ui.before_save);
  SaveProjectFile(path, project);
  project_modified = false;
}

void ProjectSession::StartNew(ProjectUi& ui) {
  Reset();
  // Only a fresh project gets the default excluded folders; the Reset done by Open and Reopen does
  // not add them.
  project.settings.excluded_folders = DefaultExcludedFolders(env_);
  Call(ui.project_replaced);
}

void ProjectSession::Start(const std::string& current_project, ProjectUi& ui) {
  if (!IsFile(current_project)) {
    StartNew(ui);
    Call(ui.recount_totals);
    return;
  }
  try {
    Load(current_project);
  } catch (...) {
    // A damaged start-up file leaves a new project on show, and then the error reaches the caller.
    StartNew(ui);
    throw;
  }
  Call(ui.project_replaced);
  Call(ui.recount_totals);
}

bool ProjectSession::ResolveUnsaved(ProjectUi& ui) {
  if (!project_modified) return true;
  // With no question set, unsaved changes are dropped as if the user had answered No.
  const SaveAnswer answer = ui.ask_to_save ? ui.ask_to_save(SavePromptMessage()) : SaveAnswer::kNo;
  if (answer == SaveAnswer::kCancel) return false;
  // A Save As dialog cancelled here lets the action go on without saving.
  if (answer == SaveAnswer::kYes) SaveProject(ui);
  return true;
}

bool ProjectSession::NewProject(ProjectUi& ui) {
  if (!ResolveUnsaved(ui)) return false;
  Call(ui.clear_preview);  // the old project's file must not stay on show
  StartNew(ui);
  Call(ui.recount_totals);
  return true;
}

bool ProjectSession::OpenProject(ProjectUi& ui) {
  if (!ResolveUnsaved(ui)) return false;
  // The project is reset only after a file is chosen, so cancelling the dialog keeps the old
  // project untouched.
  const std::optional<std::string> path = ui.choose_file_to_open ? ui.choose_file_to_open() : std::nullopt;
  if (!path) return false;
  Reset();
  Call(ui.clear_preview);
  try {
    Load(*path);
  } catch (...) {
    // The session is already in the reset state, and this stops the window from still showing the
    // old project.
    Call(ui.project_replaced);
    throw;
  }
  // The recent list changes only after the file has loaded without error.
  AddRecentProject(recent_projects_, *path);
  Call(ui.project_replaced);
  Call(ui.recount_totals);
  return true;
}

bool ProjectSession::SaveProject(ProjectUi& ui) {
  // A new project has no file yet, so Save turns into Save As.
  if (current_project_path.empty()) return SaveProjectAs(ui);
  Save(current_project_path, ui);
  return true;
}

bool ProjectSession::SaveProjectAs(ProjectUi& ui) {
  const std::optional<std::string> path =
      ui.choose_file_to_save ? ui.choose_file_to_save(kSaveAsSuggestedName) : std::nullopt;
  if (!path) return false;
  const std::string file = WithProjectExtension(*path);
  Save(file, ui);
  // The saved file is the project from now on: its title, the next Save, Reopen.
  current_project_path = file;
  project_name = std::filesystem::path(file).filename().string();
  AddRecentProject(recent_projects_, file);
  return true;
}

bool ProjectSession::ReopenProject(const std::string& path, ProjectUi& ui) {
  if (!ResolveUnsaved(ui)) return false;
  Reset();
  Call(ui.clear_preview);
  // A stale Reopen entry is dropped from the list and leaves the reset new project; the call still
  // reports true.
  if (IsFile(path)) {
    try {
      Load(path);
    } catch (...) {
      Call(ui.project_replaced);
      throw;
    }
    AddRecentProject(recent_projects_, path);
  } else {
    RemoveRecentProject(recent_projects_, path);
  }
  Call(ui.project_replaced);
  Call(ui.recount_totals);
  return true;
}

bool ProjectSession::MayClose(ProjectUi& ui) { return ResolveUnsaved(ui); }

}  // namespace orvalin
