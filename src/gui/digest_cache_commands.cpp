/*
 * Opens the user's digest memory and clears the digest cache on request. The clear command first
 * checks whether the cache file exists, so an unused cache is never created. An empty or missing
 * cache is only reported. Otherwise the user is asked, with the entry count and the size in KiB,
 * before Clear runs.
 */
#include "digest_cache_commands.h"

#include <filesystem>

#include "cache/search_digest_memory.h"
#include "i18n/text_format.h"
#include "storage/app_folders.h"
#include "ui_text.h"
#include "user_prompts.h"

namespace orvalin::gui {
namespace {

constexpr TextId kClearQuestionText = TextId::kClearDigestCacheQuestion;
constexpr TextId kNotClearedText = TextId::kDigestCacheNotCleared;
constexpr TextId kEmptyText = TextId::kDigestCacheEmpty;
constexpr TextId kClearCommandText = TextId::kClearDigestCache;

std::string UserCacheFolder() { return CacheFolder(FolderEnvironment::FromProcess()); }

}  // namespace

std::shared_ptr<DigestMemory> OpenSearchDigestMemory(std::shared_ptr<DigestCacheNotes> notes) {
  // The lambda holds its own reference to notes, which keeps them alive as long as the memory
  // keeps the callback. Lines are appended under the notes' mutex.
  return OpenUserDigestMemory(UserCacheFolder(), [notes](const std::string& line) {
    std::lock_guard lock(notes->mutex);
    notes->lines.push_back(line);
  });
}

void ClearDigestCacheAsking(QWidget* parent, const LanguageTable& texts, UserPrompts& prompts) {
  const std::string folder = DigestCacheFolder(UserCacheFolder());
  QString title = UiText(texts, kClearCommandText);
  // The menu text loses its ellipsis and its accelerator ampersand, so a text such as "&Clear..."
  // becomes a plain title.
  title.remove(QStringLiteral("...")).remove(QLatin1Char('&'));
  title = title.trimmed();
  std::vector<std::string> log;
  DigestCacheSettings settings;
  settings.folder = folder;
  // The callback refers to log by reference. cache is declared after log, so it is destroyed
  // first, while log still exists.
  settings.log = [&log](const std::string& line) { log.push_back(line); };
  // Opening makes the folder: an unused cache is not made just to be emptied.
  DigestCacheInfo info;
  std::unique_ptr<DigestCache> cache;
  if (!folder.empty() && std::filesystem::exists(folder + kDigestCacheFileName)) {
    cache = std::make_unique<DigestCache>(std::move(settings));
    info = cache->Info();
  }
  if (!cache || info.entries == 0) {
    // Clear runs even on an empty cache, to give back pages the file may still hold, and the user
    // is told the cache is empty.
    if (cache) cache->Clear();  // an empty file may still hold freed pages
    prompts.Tell(parent, title, UiText(texts, kEmptyText), false);
    return;
  }
  const QString question = QString::fromStdString(
      FormatText(texts.LookupText(kClearQuestionText), {info.entries, (info.bytes + 1023) / 1024}));
  if (prompts.Ask(parent, title, question, false) != PromptAnswer::Yes) return;
  // A failed clear is reported; a successful one shows nothing.
  if (!cache->Clear()) prompts.Tell(parent, title, UiText(texts, kNotClearedText), true);
}

}  // namespace orvalin::gui
