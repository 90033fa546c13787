/*
 * Gives a single-file copy or move its status on both result lists: the chosen row is marked, then
 * every row of the other list with the same FullPath gets the same mark.
 */
#include "core_adapters.h"

namespace orvalin::gui {
namespace {

// Sets only the flag for this kind; the other flag keeps its value.
template <class Data>
void SetStatus(Data& data, FileOperationKind kind) {
  (kind == FileOperationKind::kMove ? data.Moved : data.Copied) = true;
}

template <class Rows>
void SetStatusOnPath(Rows& rows, const std::string& path, FileOperationKind kind) {
  // A linear scan over every row, since several rows may share one path.
  for (auto& row : rows)
    if (row.Data.FullPath == path) SetStatus(row.Data, kind);
}

}  // namespace

void ApplySingleFileStatus(SearchFileList& searched, DuplicateFileList& duplicates, ResultSide side,
                           std::size_t row, FileOperationKind kind) {
  // A row index beyond its list's size changes nothing.
  if (side == ResultSide::kSearched && row < searched.size()) {
    SetStatus(searched[row].Data, kind);
    SetStatusOnPath(duplicates, searched[row].Data.FullPath, kind);
  } else if (side == ResultSide::kDuplicates && row < duplicates.size()) {
    SetStatus(duplicates[row].Data, kind);
    SetStatusOnPath(searched, duplicates[row].Data.FullPath, kind);
  }
}

}  // namespace orvalin::gui
