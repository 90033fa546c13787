// orvalin-cli cache info | cache clear: the digest cache kept between searches
// in $XDG_CACHE_HOME/Orvalin/ (default ~/.cache/Orvalin/).
#include <ostream>

#include "cache/digest_cache.h"
#include "cache/unstable_mounts.h"
#include "command_registry.h"
#include "shell_quoted.h"
#include "storage/app_folders.h"

namespace orvalin::cli {
namespace {

// Opens the user's cache; its log lines (a damaged file set aside) go to stderr.
int WithUserCache(CommandIo io, std::string_view command, const std::function<int(DigestCache&)>& use) {
  const std::string folder = DigestCacheFolder(CacheFolder(FolderEnvironment::FromProcess()));
  if (folder.empty())
    return UsageError(io, command, "no cache folder: neither XDG_CACHE_HOME nor HOME is set");
  DigestCacheSettings settings;
  settings.folder = folder;
  settings.log = [&io](const std::string& line) { io.err << line << "\n"; };
  DigestCache cache(std::move(settings));
  if (!cache.Usable()) return kExitFailed;
  return use(cache);
}

int RunInfo(const ParsedArguments&, CommandIo io) {
  return WithUserCache(io, "cache info", [&io](DigestCache& cache) {
    const DigestCacheInfo info = cache.Info();
    io.out << "File: " << info.file << "\nEntries: " << info.entries << "\nBytes: " << info.bytes << "\n";
    // Said once here so a user knows why those files are read every time.
    const UnstableMounts unstable = UnstableMounts::OfThisProcess();
    for (const UnstableMount& mount : unstable.mounts())
      io.out << "Not cached (" << mount.type << "): " << ShellQuotedName(mount.mount_point) << "\n";
    return kExitOk;
  });
}

int RunClear(const ParsedArguments&, CommandIo io) {
  return WithUserCache(io, "cache clear", [&io](DigestCache& cache) {
    if (cache.Clear()) return kExitOk;
    io.err << "orvalin-cli cache clear: the cache could not be cleared (is another search writing it?)\n";
    return kExitFailed;
  });
}

}  // namespace

ORVALIN_CLI_COMMAND(
    {"cache info",
     "print where the digest cache is, its entries and its size on disk",
     "",
     "The digest cache remembers the content digests of files that have not changed since they were "
     "read, so searching them again does not read them again.",
     {},
     RunInfo});

ORVALIN_CLI_COMMAND({"cache clear",
                     "forget every remembered digest",
                     "",
                     "Every file is read again by the next search that compares contents.",
                     {},
                     RunClear});

}  // namespace orvalin::cli
