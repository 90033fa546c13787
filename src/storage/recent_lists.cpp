/*
 * Keeps two newest-first lists: the destination history, compared exactly, and the recent
 * projects, compared ignoring ASCII letter case. An entry that is found again is rotated to the
 * front instead of being inserted a second time, so these functions never add a duplicate. The
 * other entries keep their relative order.
 */
#include "storage/recent_lists.h"

#include <algorithm>

namespace orvalin {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Only ASCII a to z are folded; every other byte, including UTF-8 sequences, must match
    // exactly.
    const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    return upper(x) == upper(y);
  });
}

void MoveToTop(std::vector<std::string>& list, std::vector<std::string>::iterator it) {
  // Moves *it to the front and shifts the entries before it down by one: [A, B, C] with `it` at C
  // becomes [C, A, B].
  std::rotate(list.begin(), it, it + 1);
}

}  // namespace

void CloseDestinationDialog(const std::string& entered, std::string& last_path,
                            std::vector<std::string>& history) {
  last_path = entered;
  if (auto it = std::find(history.begin(), history.end(), entered); it != history.end()) {
    MoveToTop(history, it);
  } else {
    history.insert(history.begin(), entered);
  }
  // One pop is enough because each call adds at most one entry.
  if (history.size() > kPathHistoryLimit) history.pop_back();
}

void AddRecentProject(std::vector<std::string>& recent, const std::string& path) {
  auto it = std::find_if(recent.begin(), recent.end(),
                         [&](const std::string& e) { return SameIgnoringCase(e, path); });
  if (it != recent.end()) {
    MoveToTop(recent, it);
    return;
  }
  recent.insert(recent.begin(), path);
  // With a limit of 3, adding D to [A, B, C] gives [D, A, B].
  if (recent.size() > kRecentProjectsLimit) recent.pop_back();
}

void RemoveRecentProject(std::vector<std::string>& recent, const std::string& path) {
  auto it = std::find_if(recent.begin(), recent.end(),
                         [&](const std::string& e) { return SameIgnoringCase(e, path); });
  if (it != recent.end()) recent.erase(it);
}

std::vector<std::string> ReopenCaptions(const std::vector<std::string>& recent) {
  std::vector<std::string> captions;
  for (std::size_t i = 0; i < recent.size(); ++i)
    captions.push_back(std::to_string(i + 1) + ". " + recent[i]);
  return captions;
}

}  // namespace orvalin
