/*
 * Builds the hash export dialog, which works through two stored callables: make_lines_ for the
 * column format and make_checksums_ for the checksum-tool format. The two public constructors bind
 * these to a searched-files or duplicates list and delegate to the private constructor, which
 * builds the widgets. Generate fills the text area for the current format. Save writes either the
 * edited text or the checksum_lines_ kept from the last Generate. FormatChanged enables the column
 * controls only for the column format and clears all output, so output made in one format is not
 * saved under the other.
 */
#include "export_hash_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "i18n/text_format.h"
#include "path_text.h"
#include "ui_text.h"
#include "user_prompts.h"

namespace orvalin::gui {
namespace {

// Options casts the combo index straight to ExportColumn and ExportQuote, so the order of these
// items must follow those enums.
const char* const kColumnItems[] = {"<empty>", "Hash", "Filename with path", "Only filename", "File size"};
const char* const kNameFormatItems[] = {"filename", "'filename'", "\"filename\"", "[filename]", "<filename>"};

QComboBox* FixedList(QWidget* parent, const QStringList& items, int current, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->addItems(items);
  box->setCurrentIndex(current);
  return box;
}

}  // namespace

ExportHashDialog::ExportHashDialog(const SearchFileList& rows, const std::string& algorithm_name,
                                   std::int64_t content_limit, const LanguageTable& texts,
                                   UserPrompts& prompts, QWidget* parent)
    : ExportHashDialog([&rows](const ExportOptions& options) { return ExportLines(rows, options); },
                       [&rows, algorithm_name, content_limit](bool only_marked) {
                         return MakeChecksumList(rows, algorithm_name, content_limit, only_marked);
                       },
                       algorithm_name, texts, prompts, parent) {}

ExportHashDialog::ExportHashDialog(const DuplicateFileList& rows, const std::string& algorithm_name,
                                   std::int64_t content_limit, const LanguageTable& texts,
                                   UserPrompts& prompts, QWidget* parent)
    : ExportHashDialog([&rows](const ExportOptions& options) { return ExportLines(rows, options); },
                       [&rows, algorithm_name, content_limit](bool only_marked) {
                         return MakeChecksumList(rows, algorithm_name, content_limit, only_marked);
                       },
                       algorithm_name, texts, prompts, parent) {}

ExportHashDialog::ExportHashDialog(LineMaker lines, ChecksumMaker checksums,
                                   const std::string& algorithm_name, const LanguageTable& texts,
                                   UserPrompts& prompts, QWidget* parent)
    : QDialog(parent),
      make_lines_(std::move(lines)),
      make_checksums_(std::move(checksums)),
      algorithm_name_(algorithm_name),
      texts_(texts),
      prompts_(prompts) {
  setObjectName(QStringLiteral("TfExportHash"));
  setWindowTitle(UiText(texts, 238));
  resize(760, 520);

  hash_name_ = new QLabel(QString::fromStdString(algorithm_name), this);
  hash_name_->setObjectName(QStringLiteral("L_HashName"));
  QFont bold = hash_name_->font();
  bold.setBold(true);
  hash_name_->setFont(bold);
  only_marked_ = new QCheckBox(UiText(texts, 240), this);
  only_marked_->setObjectName(QStringLiteral("cbOnlyMarked"));

  QStringList column_items;
  for (const char* item : kColumnItems) column_items << QString::fromLatin1(item);
  // The starting columns are Hash, Filename with path and <empty> (indexes 1, 2 and 0).
  columns_[0] = FixedList(this, column_items, 1, "cb1");
  columns_[1] = FixedList(this, column_items, 2, "cb2");
  columns_[2] = FixedList(this, column_items, 0, "cb3");
  QStringList separators;
  // Each separator shows as the first character of its kExportSeparators entry only.
  for (std::string_view separator : kExportSeparators) separators << QString::fromLatin1(separator.data(), 1);
  separator_ = FixedList(this, separators, 0, "cbSeparator");
  separator_->setItemText(0, QStringLiteral("\" \" (space)"));  // a bare blank would look like no entry
  QStringList formats;
  for (const char* item : kNameFormatItems) formats << QString::fromLatin1(item);
  // Index 2 makes the double-quoted name form the default.
  name_format_ = FixedList(this, formats, 2, "cbFileNameFormat");

  format_ = FixedList(this, {UiText(texts, 312), UiText(texts, 313)}, kColumns, "cbFormat");
  // This connection is made after the format's current index is set, so FormatChanged does not run
  // during construction. The dialog starts with every control enabled and the text editable.
  connect(format_, &QComboBox::currentIndexChanged, this, &ExportHashDialog::FormatChanged);
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("L_Note"));

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("RE"));
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);

  auto* generate = new QPushButton(UiText(texts, 239), this);
  generate->setObjectName(QStringLiteral("btnGenerate"));
  auto* save = new QPushButton(UiText(texts, 243), this);
  save->setObjectName(QStringLiteral("btnSave"));
  save_unicode_ = new QPushButton(UiText(texts, 244), this);
  save_unicode_->setObjectName(QStringLiteral("btnSaveUnicode"));
  // A local copy lets the button loop and the connect below list this button next to the others.
  auto* save_unicode = save_unicode_;
  auto* copy = new QPushButton(UiText(texts, 245), this);
  copy->setObjectName(QStringLiteral("btnCopy"));
  auto* close = new QPushButton(UiText(texts, 145), this);
  close->setObjectName(QStringLiteral("btnClose"));
  // With autoDefault off, no button becomes one that Enter presses while typing in the text area.
  for (QPushButton* button : {generate, save, save_unicode, copy, close}) button->setAutoDefault(false);
  connect(generate, &QPushButton::clicked, this, &ExportHashDialog::Generate);
  connect(save, &QPushButton::clicked, this, [this] { Save(false); });
  connect(save_unicode, &QPushButton::clicked, this, [this] { Save(true); });
  connect(copy, &QPushButton::clicked, this, &ExportHashDialog::CopyToClipboard);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  auto* choices = new QHBoxLayout;
  auto* column_row = new QHBoxLayout;
  for (QComboBox* box : columns_) column_row->addWidget(box);
  auto* form = new QFormLayout;
  form->addRow(hash_name_);
  form->addRow(UiText(texts, 311), format_);
  form->addRow(only_marked_);
  form->addRow(column_row);
  form->addRow(UiText(texts, 241), separator_);
  form->addRow(UiText(texts, 242), name_format_);
  choices->addLayout(form);
  choices->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(generate);
  buttons->addWidget(save);
  buttons->addWidget(save_unicode);
  buttons->addWidget(copy);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choices);
  layout->addWidget(text_, 1);
  layout->addWidget(note_);
  layout->addLayout(buttons);
}

void ExportHashDialog::FormatChanged() {
  const bool columns = format_->currentIndex() == kColumns;
  for (QWidget* widget : {static_cast<QWidget*>(columns_[0]), static_cast<QWidget*>(columns_[1]),
                          static_cast<QWidget*>(columns_[2]), static_cast<QWidget*>(separator_),
                          static_cast<QWidget*>(name_format_), static_cast<QWidget*>(save_unicode_)}) {
    // The UTF-16 save is disabled with the column controls because checksum lists are saved only
    // as generated bytes.
    widget->setEnabled(columns);
  }
  // The checksum list is saved as generated: an edit in a text box would lose name bytes.
  text_->setReadOnly(!columns);
  text_->clear();
  note_->clear();
  // Clearing checksum_lines_ means a checksum save right after switching formats writes no lines
  // left over from earlier.
  checksum_lines_.clear();
}

ExportOptions ExportHashDialog::Options() const {
  ExportOptions options;
  for (int i = 0; i < 3; ++i)
    options.columns[static_cast<std::size_t>(i)] = ExportColumn(columns_[i]->currentIndex());
  // The value comes from kExportSeparators by index. The changed label of item 0 does not affect
  // it.
  options.separator = std::string(kExportSeparators[static_cast<std::size_t>(separator_->currentIndex())]);
  options.quote = ExportQuote(name_format_->currentIndex());
  options.only_marked = only_marked_->isChecked();
  return options;
}

void ExportHashDialog::Generate() {
  if (format_->currentIndex() == kChecksumTool) {
    const ChecksumList list = make_checksums_(only_marked_->isChecked());
    // checksum_lines_ keeps the exact bytes for Save. The text area shows their PathQString form
    // and is read-only in this format.
    checksum_lines_ = list.lines;
    QStringList shown;
    for (const std::string& line : list.lines) shown << PathQString(line);
    text_->setPlainText(shown.join(QLatin1Char('\n')));
    // A left_out count of 0 empties the note. Otherwise the count is put into text 314.
    note_->setText(list.left_out == 0
                       ? QString()
                       : QString::fromStdString(
                             FormatText(texts_.LookupText(314), {static_cast<long long>(list.left_out)})));
    // On an error a message is shown, but the lines that were made stay shown and stored.
    if (!list.error.empty()) prompts_.Tell(this, windowTitle(), UiText(texts_, 315), true);
    text_->setFocus();
    return;
  }
  QStringList lines;
  // Column lines are read as UTF-8 with fromStdString.
  for (const std::string& line : make_lines_(Options())) lines << QString::fromStdString(line);
  text_->setPlainText(lines.join(QLatin1Char('\n')));
  text_->setFocus();
}

void ExportHashDialog::Save(bool unicode) {
  if (format_->currentIndex() == kChecksumTool) {
    const QString path = prompts_.ChooseFileToSave(
        this, windowTitle(), QString::fromStdString(ChecksumProposedFileName(algorithm_name_)),
        QStringLiteral("All files (*)"), QString());
    if (path.isEmpty()) return;
    // The checksum file is written from checksum_lines_, not from the text area. If Generate has
    // not run since the format changed, the list is empty.
    if (const std::string error = SaveChecksumFile(PathBytes(path), checksum_lines_); !error.empty()) {
      prompts_.Tell(this, windowTitle(),
                    QStringLiteral("Could not write %1:\n%2").arg(path, QString::fromStdString(error)), true);
    }
    return;
  }
  const QString proposed = QString::fromStdString(ExportProposedFileName(algorithm_name_, unicode));
  const QString path =
      prompts_.ChooseFileToSave(this, windowTitle(), proposed, QStringLiteral("All files (*)"),
                                QString::fromStdString(algorithm_name_));
  if (path.isEmpty()) return;
  const std::string error =
      SaveExportFile(path.toStdString(), SplitExportText(text_->toPlainText().toStdString()), unicode);
  if (!error.empty())
    prompts_.Tell(this, windowTitle(),
                  QStringLiteral("Could not write %1:\n%2").arg(path, QString::fromStdString(error)), true);
}

void ExportHashDialog::CopyToClipboard() {
  // selectAll shows the user what was copied. The whole text goes to the clipboard whatever was
  // selected before.
  text_->selectAll();
  QApplication::clipboard()->setText(text_->toPlainText());
  text_->setFocus();
}

}  // namespace orvalin::gui
