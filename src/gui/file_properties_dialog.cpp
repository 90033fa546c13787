#include "file_properties_dialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPushButton>

namespace orvalin::gui {
namespace {

QString PermissionText(QFile::Permissions p) {
  const auto bit = [&](QFile::Permission flag, char letter) {
    return p.testFlag(flag) ? QChar(letter) : QChar('-');
  };
  QString text;
  text += bit(QFile::ReadOwner, 'r');
  text += bit(QFile::WriteOwner, 'w');
  text += bit(QFile::ExeOwner, 'x');
  text += bit(QFile::ReadGroup, 'r');
  text += bit(QFile::WriteGroup, 'w');
  text += bit(QFile::ExeGroup, 'x');
  text += bit(QFile::ReadOther, 'r');
  text += bit(QFile::WriteOther, 'w');
  text += bit(QFile::ExeOther, 'x');
  return text;
}

QString TimeText(const QDateTime& time) {
  return time.isValid() ? QLocale().toString(time, QLocale::LongFormat) : QStringLiteral("-");
}

}  // namespace

FilePropertiesDialog::FilePropertiesDialog(const QString& path, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FileProperties"));
  const QFileInfo info(path);
  setWindowTitle(info.fileName().isEmpty() ? path : info.fileName());

  QString type;
  QString size;
  if (info.isSymLink()) {
    type = QStringLiteral("Link to %1").arg(info.symLinkTarget());
  } else if (info.isDir()) {
    type = QStringLiteral("Folder");
  } else if (info.isFile()) {
    type = QMimeDatabase().mimeTypeForFile(info).comment();
  } else {
    type = info.exists() ? QStringLiteral("Special file") : QStringLiteral("Not found");
  }
  if (info.isFile())
    size = QStringLiteral("%1 (%2 bytes)")
               .arg(QLocale().formattedDataSize(info.size()), QLocale().toString(info.size()));

  auto* form = new QFormLayout(this);
  const auto add = [&](const QString& caption, const QString& value) {
    auto* label = new QLabel(value, this);
    label->setObjectName(caption);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    form->addRow(caption + QLatin1Char(':'), label);
  };
  add(QStringLiteral("Path"), info.absoluteFilePath());
  add(QStringLiteral("Type"), type);
  if (!size.isEmpty()) add(QStringLiteral("Size"), size);
  add(QStringLiteral("Created"), TimeText(info.birthTime()));
  add(QStringLiteral("Modified"), TimeText(info.lastModified()));
  add(QStringLiteral("Accessed"), TimeText(info.lastRead()));
  add(QStringLiteral("Permissions"), info.exists() ? PermissionText(info.permissions()) : QString());
  add(QStringLiteral("Owner"),
      info.exists() ? QStringLiteral("%1 (%2)").arg(info.owner(), info.group()) : QString());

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
