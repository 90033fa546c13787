/*
 * Builds a read-only form describing one path from a single statx call made without following
 * links, so a link is described as itself, with its target. The helpers turn the mode bits,
 * timestamps and owner ids into text. Each row's label carries its caption as object name, so
 * Value can find it later.
 */
#include "file_properties_dialog.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPushButton>

#include "path_text.h"
#include "search/file_records.h"

namespace orvalin::gui {
namespace {

QString PermissionText(mode_t mode) {
  // Nine bits in user, group, other order; mode 0754 gives "rwxr-xr--".
  static constexpr std::pair<mode_t, char> kBits[] = {
      {S_IRUSR, 'r'}, {S_IWUSR, 'w'}, {S_IXUSR, 'x'}, {S_IRGRP, 'r'}, {S_IWGRP, 'w'},
      {S_IXGRP, 'x'}, {S_IROTH, 'r'}, {S_IWOTH, 'w'}, {S_IXOTH, 'x'},
  };
  QString text;
  for (const auto& [bit, letter] : kBits) text += (mode & bit) ? QChar(letter) : QChar('-');
  return text;
}

QString TimeText(const struct statx_timestamp& time, bool known) {
  if (!known) return QStringLiteral("-");
  // Whole seconds plus nanoseconds cut to milliseconds, shown in the local zone in the locale's
  // long format.
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(time.tv_sec * 1000 + time.tv_nsec / 1'000'000);
  return QLocale().toString(local, QLocale::LongFormat);
}

QString OwnerText(uid_t uid, gid_t gid) {
  const struct passwd* user = ::getpwuid(uid);
  const struct group* group = ::getgrgid(gid);
  // A user or group without a name shows its number, for example "1000 (1000)".
  return QStringLiteral("%1 (%2)").arg(user ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid),
                                       group ? QString::fromLocal8Bit(group->gr_name) : QString::number(gid));
}

}  // namespace

FilePropertiesDialog::FilePropertiesDialog(const QString& path, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FileProperties"));
  // The facts come from the path's exact bytes: QFileInfo cannot reach every
  // Linux name and would describe another file of a similar name.
  const std::string bytes = PathBytes(path);
  const std::string_view name = LastPathComponent(bytes);
  // When the last component is empty, the whole path becomes the title.
  setWindowTitle(PathDisplay(name.empty() ? std::string_view(bytes) : name));

  struct statx info {};
  const bool exists =
      ::statx(AT_FDCWD, bytes.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) == 0;
  QString type;
  QString size;
  if (!exists) {
    type = QStringLiteral("Not found");
  } else if (S_ISLNK(info.stx_mode)) {
    // readlink adds no terminating NUL, so the string is cut to the returned length, and a failure
    // (-1) leaves it empty; only the first 4096 bytes of a target fit.
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(bytes.c_str(), target.data(), target.size());
    target.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    type = QStringLiteral("Link to %1").arg(PathDisplay(target));
  } else if (S_ISDIR(info.stx_mode)) {
    type = QStringLiteral("Folder");
  } else if (S_ISREG(info.stx_mode)) {
    // The type comes from the name's extension alone; the file's contents are not read.
    type = QMimeDatabase().mimeTypeForFile(PathDisplay(name), QMimeDatabase::MatchExtension).comment();
    const auto bytes_size = static_cast<qint64>(info.stx_size);
    size = QStringLiteral("%1 (%2 bytes)")
               .arg(QLocale().formattedDataSize(bytes_size), QLocale().toString(bytes_size));
  } else {
    type = QStringLiteral("Special file");
  }

  auto* form = new QFormLayout(this);
  const auto add = [&](const QString& caption, const QString& value) {
    auto* label = new QLabel(value, this);
    // The caption doubles as object name, which Value looks up; a row that is left out, like Size
    // for a folder, gives an empty string there.
    label->setObjectName(caption);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    form->addRow(caption + QLatin1Char(':'), label);
  };
  add(QStringLiteral("Path"), PathDisplay(bytes));
  add(QStringLiteral("Type"), type);
  if (!size.isEmpty()) add(QStringLiteral("Size"), size);
  // Not every file system reports a birth time, so this row shows "-" unless statx set STATX_BTIME
  // in the mask.
  add(QStringLiteral("Created"), TimeText(info.stx_btime, exists && (info.stx_mask & STATX_BTIME)));
  add(QStringLiteral("Modified"), TimeText(info.stx_mtime, exists));
  add(QStringLiteral("Accessed"), TimeText(info.stx_atime, exists));
  // For a missing path the row stays, with an empty value.
  add(QStringLiteral("Permissions"), exists ? PermissionText(info.stx_mode) : QString());
  add(QStringLiteral("Owner"), exists ? OwnerText(info.stx_uid, info.stx_gid) : QString());

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
  setMinimumWidth(420);
}

QString FilePropertiesDialog::Value(const QString& caption) const {
  const auto* label = findChild<QLabel*>(caption);
  return label ? label->text() : QString();
}

}  // namespace orvalin::gui
