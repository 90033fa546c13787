// The window's two uses of the digest cache kept between searches: the
// memory a search is given, and the Tools command that clears it. The cache
// lives in $XDG_CACHE_HOME/Orvalin/. GUI thread only.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QWidget;

namespace orvalin {
class DigestMemory;
class LanguageTable;
}  // namespace orvalin

namespace orvalin::gui {

class UserPrompts;

// What the cache said during a search (a damaged file set aside); written by
// the search's threads, read by the window once the search ended.
struct DigestCacheNotes {
  std::mutex mutex;
  std::vector<std::string> lines;
};

// The user's digest cache for one search, or none when it cannot be used
// (the search then reads every file).
std::shared_ptr<DigestMemory> OpenSearchDigestMemory(std::shared_ptr<DigestCacheNotes> notes);

// Asks first, saying how much it removes; tells when the cache is empty or
// could not be cleared.
void ClearDigestCacheAsking(QWidget* parent, const LanguageTable& texts, UserPrompts& prompts);

}  // namespace orvalin::gui
