/*
 * Opens the journal in the default journal folder and writes each line it logs to the given
 * stream, prefixed with the program name.
 */
#include "user_journal.h"

namespace orvalin::cli {

std::unique_ptr<CleanupJournal> OpenUserJournal(std::ostream& err) {
  CleanupJournalSettings settings;
  settings.folder = DefaultJournalFolder();
  settings.log = [&err](const std::string& line) { err << "orvalin-cli: " << line << "\n"; };
  return std::make_unique<CleanupJournal>(std::move(settings));
}

}  // namespace orvalin::cli
