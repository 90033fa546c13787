// Reading and writing project files (.orvproj, a TDataFile): the searched
// files and the duplicates as tree streams, the named files as two parallel
// string lists (paths and "1"/"0" marks), then the settings records of
// project_settings.h.
#pragma once

#include <functional>
#include <string>

#include "storage/project.h"

namespace orvalin {

// Writes every record in its order; records of other names in an existing
// file stay. The file is replaced in one piece, never left half-written.
// Throws DataFileError ("Invalid file format." for a damaged existing file,
// or a write failure naming the file) or FileWriteError; FileWriteStopped
// when `stop_requested` reads true before the file is replaced.
void SaveProjectFile(const std::string& path, const Project& project,
                     const std::function<bool()>& stop_requested = {});

// Restores every record from the file at `path` into `project`: both result
// lists with their marks; the named files rebuilt from disk (missing files
// dropped, the rest numbered 1, 2, ... and marked where their mark line is
// exactly "1"); every setting, with its default when its record is missing.
// Settings that project files do not keep are left as they are. On failure
// `project` is unchanged and DataFileError or TreeStreamError is thrown.
void LoadProjectFile(const std::string& path, Project& project);

}  // namespace orvalin
