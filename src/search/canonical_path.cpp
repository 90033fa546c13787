/*
 * Gives each path one absolute spelling. An existing path is resolved by realpath, so symbolic
 * links, "." and ".." disappear. For a missing path, CanonicalFolder resolves the longest leading
 * part that exists and passes the rest through LexicalAbsolute, which drops "." and ".." by
 * spelling alone. CanonicalFilePath makes only the folder canonical and keeps the last component
 * unchanged.
 */
#include "search/canonical_path.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <vector>

namespace orvalin {
namespace {

std::string WorkingFolder() {
  // With a null buffer and size 0, getcwd allocates the result; unique_ptr frees it. If getcwd
  // fails, "/" is used as the base.
  std::unique_ptr<char, decltype(&free)> cwd(getcwd(nullptr, 0), &free);
  return cwd ? std::string(cwd.get()) : std::string("/");
}

// Absolute and free of ".", ".." and repeated "/", by spelling only.
std::string LexicalAbsolute(std::string_view path) {
  std::string joined = path.starts_with('/') ? std::string(path) : WorkingFolder() + "/" + std::string(path);
  std::vector<std::string_view> parts;
  std::string_view rest(joined);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." at the root is dropped, so "/../a" becomes "/a".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view part : parts) out.append("/").append(part);
  // When every part cancels out, as in "/a/..", the result is the root "/".
  return out.empty() ? "/" : out;
}

std::optional<std::string> Resolved(const std::string& path) {
  std::unique_ptr<char, decltype(&free)> resolved(realpath(path.c_str(), nullptr), &free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

}  // namespace

std::string CanonicalFolder(std::string_view path) {
  if (path.empty()) return {};
  if (std::optional<std::string> resolved = Resolved(std::string(path))) return *resolved;
  // Missing: the longest part that exists is resolved, the rest is spelled
  // out (the walk will report the folder as missing under that name).
  const std::string spelled =
      path.starts_with('/') ? std::string(path) : WorkingFolder() + "/" + std::string(path);
  // Tries shorter heads from the right, stopping before cut 0 so no empty path is resolved.
  // Example: for "/a/b/c" where only "/a" exists, "/a/b" fails and "/a" resolves to "/x", giving
  // "/x/b/c".
  for (std::size_t cut = spelled.rfind('/'); cut != std::string::npos && cut > 0;
       cut = spelled.rfind('/', cut - 1)) {
    if (std::optional<std::string> head = Resolved(spelled.substr(0, cut))) {
      return LexicalAbsolute(*head + spelled.substr(cut));
    }
  }
  return LexicalAbsolute(spelled);
}

std::string CanonicalFilePath(std::string_view path) {
  if (path.empty()) return {};
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // A last name of "." or ".." names a folder, so the whole path is resolved as one.
  if (name == "." || name == "..") return CanonicalFolder(path);
  const std::string folder = CanonicalFolder(slash == std::string_view::npos ? std::string_view(".")
                                             : slash == 0                    ? std::string_view("/")
                                                                             : path.substr(0, slash));
  // Avoids "//name" when the folder is the root.
  return (folder == "/" ? folder : folder + "/") + std::string(name);
}

}  // namespace orvalin
