// A path chosen in one of Qt's file dialogs, back to the exact bytes. Qt
// decodes names as UTF-8 and shows a byte that is not as U+FFFD, so its answer
// may spell a name that no entry has, or that several entries share. Each
// component is matched against the real entries of its folder by the text Qt
// makes of them: exactly one must match. GUI thread only.
#pragma once

#include <QString>
#include <string>

namespace orvalin::gui {

enum class ChosenPathStatus {
  kFound,      // `bytes` names the chosen entry
  kAbsent,     // no entry of a folder on the way shows as the chosen text
  kAmbiguous,  // several entries of one folder show as the chosen text
};

struct ChosenPath {
  ChosenPathStatus status = ChosenPathStatus::kFound;
  std::string bytes;
};

// `chosen` is an absolute path as a Qt file dialog gives it. `may_be_new`: the
// last component may name nothing yet (a file to save), and is then taken as
// typed.
ChosenPath ResolveChosenPath(const QString& chosen, bool may_be_new);

}  // namespace orvalin::gui
