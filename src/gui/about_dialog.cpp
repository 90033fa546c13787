/*
 * Builds the about window from the program's name, version and release date constants and its two
 * optional web addresses, each shown as a clickable link in a group.
 */
#include "about_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "product_info.h"
#include "ui_text.h"

namespace orvalin::gui {
namespace {

// The caption is HTML-escaped but the address is inserted as it is, so an address must not contain
// a double quote.
QLabel* LinkLabel(const QString& caption, const char* url, QWidget* parent) {
  auto* label = new QLabel(
      QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromLatin1(url), caption.toHtmlEscaped()), parent);
  label->setOpenExternalLinks(true);  // the browser opens it through xdg-open
  // Lets the link be followed by mouse or keyboard instead of being selected as text.
  label->setTextInteractionFlags(Qt::TextBrowserInteraction);
  return label;
}

}  // namespace

AboutDialog::AboutDialog(const LanguageTable& texts, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfAbout"));
  setWindowTitle(UiText(texts, TextId::kAbout));

  auto* name = new QLabel(QString::fromLatin1(kProgramName), this);
  QFont big = name->font();
  big.setPointSize(big.pointSize() + 8);
  big.setBold(true);
  name->setFont(big);
  auto* version =
      new QLabel(QStringLiteral("Version %1 (%2)")
                     .arg(QString::fromLatin1(kProgramVersion), QString::fromLatin1(kReleaseDate)),
                 this);
  version->setObjectName(QStringLiteral("L_Version"));

  auto* web = new QGroupBox(UiText(texts, TextId::kWebSite), this);
  auto* web_layout = new QVBoxLayout(web);
  // An empty address constant gives no link row at all.
  if (kHomePageUrl[0] != '\0')
    web_layout->addWidget(LinkLabel(UiText(texts, TextId::kWebHomePage), kHomePageUrl, web));
  if (kDownloadUrl[0] != '\0')
    web_layout->addWidget(LinkLabel(UiText(texts, TextId::kDownloadLatestVersion), kDownloadUrl, web));
  // With neither address set, the group is hidden rather than shown empty.
  web->setVisible(web_layout->count() > 0);

  auto* close = new QPushButton(UiText(texts, TextId::kClose), this);
  close->setObjectName(QStringLiteral("btnClose"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(name);
  layout->addWidget(version);
  layout->addWidget(web);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(close);
  layout->addLayout(row);
  // Fixes the window to the size its contents need, so it cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace orvalin::gui
