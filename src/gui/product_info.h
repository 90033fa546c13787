// The program's name, version and web addresses: settings of the
// installation, kept in one place for the Help menu and the about window.
#pragma once

namespace orvalin::gui {

inline constexpr char kProgramName[] = "Orvalin";
inline constexpr char kProgramVersion[] = "0.1.0";
inline constexpr char kReleaseDate[] = "2026-12-14";
// Help and home page are the same page.
inline constexpr char kHomePageUrl[] = "https://orvalin.example.org/";
inline constexpr char kHelpUrl[] = "https://orvalin.example.org/";
inline constexpr char kDownloadUrl[] = "https://orvalin.example.org/download/";

}  // namespace orvalin::gui
