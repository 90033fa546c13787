#include "platform/link_replace.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/unique_fd.h"

namespace orvalin {

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// A name beside `marked` that nothing uses yet; the caller creates it
// exclusively and tries again on EEXIST.
std::string TemporaryNameBeside(const std::string& marked, std::mt19937_64& random) {
  const auto slash = marked.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : marked.substr(0, slash + 1);
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix(12, '0');
  for (char& c : suffix) c = kDigits[random() % 36];
  return folder + ".orvalin-link-" + suffix;
}

// Creates `temporary` as the replacement for `marked`.
std::error_code MakeReplacement(const std::string& temporary, const std::string& marked,
                                const std::string& kept, LinkKind kind) {
  switch (kind) {
    case LinkKind::kHard:
      return ::link(kept.c_str(), temporary.c_str()) == 0 ? std::error_code{} : LastError();
    case LinkKind::kSymbolic:
      return ::symlink(kept.c_str(), temporary.c_str()) == 0 ? std::error_code{} : LastError();
    case LinkKind::kClone:
      break;
  }
  struct stat marked_status {};
  if (::lstat(marked.c_str(), &marked_status) != 0) return LastError();
  UniqueFd source(::open(kept.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (source.get() < 0) return LastError();
  UniqueFd target(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         marked_status.st_mode & 07777));
  if (target.get() < 0) return LastError();
  std::error_code error;
  if (::ioctl(target.get(), FICLONE, source.get()) != 0) error = LastError();
  if (!error && ::fchmod(target.get(), marked_status.st_mode & 07777) != 0) error = LastError();
  const struct timespec times[2] = {marked_status.st_atim, marked_status.st_mtim};
  if (!error && ::futimens(target.get(), times) != 0) error = LastError();
  if (error) ::unlink(temporary.c_str());
  return error;
}

}  // namespace

std::error_code ReplaceWithLink(const std::string& marked, const std::string& kept, LinkKind kind) {
  struct stat st {};
  if (::lstat(marked.c_str(), &st) != 0) return LastError();
  if (!S_ISREG(st.st_mode)) return std::make_error_code(std::errc::invalid_argument);
  if (::lstat(kept.c_str(), &st) != 0) return LastError();
  if (!S_ISREG(st.st_mode)) return std::make_error_code(std::errc::invalid_argument);

  std::mt19937_64 random(std::random_device{}());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = TemporaryNameBeside(marked, random);
    const std::error_code error = MakeReplacement(temporary, marked, kept, kind);
    if (error == std::errc::file_exists) continue;
    if (error) return error;
    if (::rename(temporary.c_str(), marked.c_str()) != 0) {
      const std::error_code rename_error = LastError();
      ::unlink(temporary.c_str());
      return rename_error;
    }
    return {};
  }
  return std::make_error_code(std::errc::file_exists);
}

}  // namespace orvalin
