// Saving records into a data file in one piece. `write` stores its records in
// a fresh temporary data file beside `path`; the records of the existing file
// that `write` did not write follow them (a name written more than once in the
// old file keeps only its first record, the one lookups found); then the
// result replaces the file atomically.
//
// Because the new file is built from scratch, no record is ever shifted
// through the file, so a save costs one pass over the data however large the
// existing file is.
//
// Throws DataFileError with "Invalid file format." when the existing file is
// damaged, and DataFileError or FileWriteError naming the file and the
// system's reason when writing fails, and FileWriteStopped when
// `stop_requested` reads true once the new file is complete. The existing file
// is then unchanged.
#pragma once

#include <functional>
#include <string>

#include "storage/data_file.h"

namespace orvalin {

void SaveDataFile(const std::string& path, const std::function<void(TDataFile& file)>& write,
                  const std::function<bool()>& stop_requested = {});

}  // namespace orvalin
