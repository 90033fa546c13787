// The program's name, version and web addresses: settings of the
// installation, kept in one place for the Help menu and the about window.
#pragma once

namespace orvalin::gui {

inline constexpr char kProgramName[] = "Orvalin";
inline constexpr char kProgramVersion[] = "0.1.0";
inline constexpr char kReleaseDate[] = "2026-12-14";
// Empty while there is no public site (the build's ORVALIN_HOME_PAGE_URL):
// the Help menu and the about window leave those links out.
#ifndef ORVALIN_HOME_PAGE_URL
#define ORVALIN_HOME_PAGE_URL ""
#define ORVALIN_DOWNLOAD_URL ""
#endif
inline constexpr char kHomePageUrl[] = ORVALIN_HOME_PAGE_URL;
inline constexpr char kDownloadUrl[] = ORVALIN_DOWNLOAD_URL;
// The HTML manual the install puts under share/doc.
#ifndef ORVALIN_MANUAL_PATH
#define ORVALIN_MANUAL_PATH "/usr/local/share/doc/orvalin/manual.html"
#endif
inline constexpr char kManualPath[] = ORVALIN_MANUAL_PATH;

}  // namespace orvalin::gui
