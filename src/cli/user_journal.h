// The user's cleanup journal as the CLI opens it: in the state folder, with
// its one note (set aside, not usable) written to standard error.
#pragma once

#include <memory>
#include <ostream>

#include "journal/cleanup_journal.h"

namespace orvalin::cli {

std::unique_ptr<CleanupJournal> OpenUserJournal(std::ostream& err);

}  // namespace orvalin::cli
