// The two remembered lists: the destination dialog's last path and history
// (kept in the project) and the recent-projects list (kept in the options),
// both newest first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

inline constexpr std::size_t kPathHistoryLimit = 100;
inline constexpr std::size_t kRecentProjectsLimit = 3;
// LastPath of a project that stores none: no destination yet, so the
// destination window starts at the home folder (results/destination_folder.h).
inline constexpr std::string_view kDefaultLastPath = "";

// Closing the destination dialog, with OK or Cancel alike: `entered` becomes
// `last_path` and moves to (or is added at) the top of `history`, compared
// exactly; the history keeps at most kPathHistoryLimit entries.
void CloseDestinationDialog(const std::string& entered, std::string& last_path,
                            std::vector<std::string>& history);

// Moves the entry equal to `path` ignoring letter case to the top, in its
// stored spelling; else adds `path` at the top and keeps kRecentProjectsLimit.
void AddRecentProject(std::vector<std::string>& recent, const std::string& path);
// Removes the first entry equal to `path` ignoring letter case.
void RemoveRecentProject(std::vector<std::string>& recent, const std::string& path);

// The Reopen submenu: "1. path", "2. path", ... in list order.
std::vector<std::string> ReopenCaptions(const std::vector<std::string>& recent);

}  // namespace orvalin
