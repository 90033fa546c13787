// The program's name, version and web addresses: settings of the
// installation, kept in one place for the Help menu and the about window.
#pragma once

namespace orvalin::gui {

inline constexpr char kProgramName[] = "Orvalin";
inline constexpr char kProgramVersion[] = "0.1.0";
inline constexpr char kReleaseDate[] = "2026-12-14";
// Empty while there is no public site: the Help menu and the about window
// leave those links out.
inline constexpr char kHomePageUrl[] = "";
inline constexpr char kDownloadUrl[] = "";
// The HTML manual the install puts under share/doc.
#ifndef ORVALIN_MANUAL_PATH
#define ORVALIN_MANUAL_PATH "/usr/local/share/doc/Orvalin/manual.html"
#endif
inline constexpr char kManualPath[] = ORVALIN_MANUAL_PATH;

}  // namespace orvalin::gui
