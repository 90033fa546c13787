/*
 * Builds a dialog with a file path box and a grid of hash rows, one per entry of
 * HashCalculatorRows; each row has a check box, a calculate button, a read-only result box and a
 * copy button. Calculating is done by a HashCalculatorWorker that is started with a list of row
 * numbers. A 50 ms timer then polls its progress to fill the result boxes and the progress bar.
 * StopWorker cancels the worker, waits for it, and clears any row the worker did not finish. Busy
 * guards against a second start, and SetBusy disables the calculate and clear buttons while a
 * worker exists. Settings are loaded in the constructor and saved in done.
 */
#include "hash_calculator_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "path_text.h"
#include "platform/file_ops.h"
#include "tools/tool_settings.h"
#include "ui_text.h"
#include "user_prompts.h"

namespace orvalin::gui {

namespace {

// The explicit length means the string_view does not need to end with a null character.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

HashCalculatorDialog::HashCalculatorDialog(std::string options_path, const LanguageTable& texts,
                                           UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), options_path_(std::move(options_path)), prompts_(prompts) {
  setObjectName(QStringLiteral("TfFileHashCalculator"));
  setWindowTitle(UiText(texts, TextId::kFileHashCalculator));

  path_ = new QLineEdit(this);
  path_->setObjectName(QStringLiteral("edFilename"));
  auto* browse = new QToolButton(this);
  browse->setObjectName(QStringLiteral("btnBrowse"));
  browse->setText(QStringLiteral("..."));
  connect(browse, &QToolButton::clicked, this, &HashCalculatorDialog::Browse);
  auto* path_group = new QGroupBox(UiText(texts, TextId::kHashFilePath), this);
  auto* path_layout = new QHBoxLayout(path_group);
  path_layout->addWidget(path_, 1);
  path_layout->addWidget(browse);

  auto* result_group = new QGroupBox(UiText(texts, TextId::kHashResult), this);
  auto* grid = new QGridLayout(result_group);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Grid row i, rows_[i] and HashCalculatorRows()[i] all describe the same hash. The lambdas
  // capture i as the row number they act on.
  for (int i = 0; i < kHashCalculatorRowCount; ++i) {
    const HashCalculatorRow& entry = HashCalculatorRows()[static_cast<std::size_t>(i)];
    RowWidgets& row = rows_[static_cast<std::size_t>(i)];
    row.check = new QCheckBox(result_group);
    row.check->setObjectName(Q(entry.check_key));
    row.check->setChecked(true);
    row.button = new QPushButton(Q(entry.caption), result_group);
    row.button->setObjectName(Q(entry.key));
    row.button->setToolTip(QStringLiteral("Calculate now!"));
    // With autoDefault off, pressing Return in the dialog does not click a row button.
    row.button->setAutoDefault(false);
    row.text = new QLineEdit(result_group);
    row.text->setReadOnly(true);
    row.text->setFont(fixed);
    row.text->setMinimumWidth(420);
    row.copy = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-copy")), QString(), result_group);
    // When the icon theme has no copy icon, the button shows text instead.
    if (row.copy->icon().isNull()) row.copy->setText(QStringLiteral("Copy"));
    row.copy->setToolTip(QStringLiteral("Copy"));
    row.copy->setAutoDefault(false);
    connect(row.button, &QPushButton::clicked, this, [this, i] { CalculateRow(i); });
    connect(row.copy, &QPushButton::clicked, this, [this, i] { CopyRow(i); });
    grid->addWidget(row.check, i, 0);
    grid->addWidget(row.button, i, 1);
    grid->addWidget(row.text, i, 2);
    grid->addWidget(row.copy, i, 3);
  }
  grid->setColumnStretch(2, 1);

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar"));
  progress_->setTextVisible(false);
  progress_->setMaximumHeight(10);
  progress_->hide();
  poll_ = new QTimer(this);
  poll_->setInterval(50);
  connect(poll_, &QTimer::timeout, this, &HashCalculatorDialog::Poll);

  clear_ = new QPushButton(UiText(texts, TextId::kClearHashResult), this);
  clear_->setObjectName(QStringLiteral("btnClearResult"));
  calculate_all_ = new QPushButton(UiText(texts, TextId::kCalculateAllHashes), this);
  calculate_all_->setObjectName(QStringLiteral("btnCalculateAll"));
  history_button_ = new QPushButton(UiText(texts, TextId::kHashHistory), this);
  history_button_->setObjectName(QStringLiteral("btnHistory"));
  auto* close = new QPushButton(UiText(texts, TextId::kClose), this);
  close->setObjectName(QStringLiteral("btnClose"));
  for (QPushButton* button : {clear_, calculate_all_, history_button_, close}) button->setAutoDefault(false);
  connect(clear_, &QPushButton::clicked, this, &HashCalculatorDialog::ClearResult);
  connect(calculate_all_, &QPushButton::clicked, this, &HashCalculatorDialog::CalculateAll);
  connect(history_button_, &QPushButton::clicked, this, [this] {
    // A new menu is built from history_ on each click, and the unique_ptr deletes it once exec
    // returns.
    std::unique_ptr<QMenu> menu = BuildHistoryMenu();
    menu->exec(history_button_->mapToGlobal(QPoint(0, history_button_->height())));
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(clear_);
  buttons->addWidget(calculate_all_);
  buttons->addWidget(history_button_);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(path_group);
  layout->addWidget(result_group);
  layout->addWidget(progress_);
  layout->addLayout(buttons);

  HashCalculatorSettings settings;
  const std::string error = LoadHashCalculatorSettings(options_path_, settings);
  // A load error is reported, but the dialog still opens with whatever the settings object holds.
  if (!error.empty()) prompts_.Tell(this, windowTitle(), Q(error), true);
  path_->setText(PathQString(settings.file_name));
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    rows_[i].text->setText(Q(settings.row_texts[i]));
    rows_[i].check->setChecked(settings.checked[i]);
  }
  history_ = std::move(settings.history);
}

// Stops any running worker before the dialog's widgets are destroyed.
HashCalculatorDialog::~HashCalculatorDialog() { StopWorker(); }

// Every way of closing the dialog passes through done. The worker is stopped first, so unfinished
// rows are already cleared when the row texts are saved.
void HashCalculatorDialog::done(int result) {
  StopWorker();
  HashCalculatorSettings settings;
  settings.file_name = PathBytes(path_->text());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    settings.row_texts[i] = rows_[i].text->text().toStdString();
    settings.checked[i] = rows_[i].check->isChecked();
  }
  settings.history = history_;
  const std::string error = SaveHashCalculatorSettings(options_path_, settings);
  if (!error.empty()) prompts_.Tell(this, windowTitle(), Q(error), true);
  QDialog::done(result);
}

void HashCalculatorDialog::CalculateRow(int row) {
  // Requests are ignored while a worker runs or when the row number is outside the grid.
  if (Busy() || row < 0 || row >= kHashCalculatorRowCount) return;
  Start({row});
}

void HashCalculatorDialog::CalculateAll() {
  if (Busy()) return;
  std::array<bool, kHashCalculatorRowCount> checked{};
  std::array<std::string, kHashCalculatorRowCount> texts;
  for (std::size_t i = 0; i < rows_.size(); ++i) checked[i] = rows_[i].check->isChecked();
  // BeginCheckedHashRows gets the check states, the path and history_. It fills in the texts each
  // box shows first and returns the rows to calculate, which then go to Start.
  const std::vector<int> chosen = BeginCheckedHashRows(PathBytes(path_->text()), checked, texts, history_);
  for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].text->setText(Q(texts[i]));
  Start(chosen);
}

void HashCalculatorDialog::ClearResult() {
  for (RowWidgets& row : rows_) row.text->clear();
}

void HashCalculatorDialog::CopyRow(int row) {
  QLineEdit* box = row_box(row);
  const std::string copy = HashRowCopyText(box->text().toStdString());
  const QString text = QString::fromStdString(copy);
  // The selection starts at character 2, or at the end for a shorter text, and spans the length of
  // the copied text.
  box->setSelection(std::min<int>(2, static_cast<int>(box->text().size())), static_cast<int>(text.size()));
  QApplication::clipboard()->setText(text);
}

void HashCalculatorDialog::Browse() {
  const QString current = path_->text();
  // The file dialog starts at the current path only when it names an existing regular file.
  const QString start = IsRegularFile(PathBytes(current)) ? current : QString();
  const QStringList chosen =
      prompts_.ChooseFilesToOpen(this, windowTitle(), start, QStringLiteral("All files (*)"), false);
  if (!chosen.isEmpty()) path_->setText(chosen.first());
}

std::unique_ptr<QMenu> HashCalculatorDialog::BuildHistoryMenu() {
  auto menu = std::make_unique<QMenu>(this);
  const QFileIconProvider icons;
  const QFontMetrics metrics(menu->font());
  for (const std::string& entry : history_) {
    const QString name = PathQString(entry);
    QAction* action = menu->addAction(icons.icon(QFileInfo(name)),
                                      metrics.elidedText(PathDisplay(entry), Qt::ElideMiddle, 600));
    action->setToolTip(PathDisplay(entry));
    action->setData(name);
    // The path is captured by value, so choosing an entry sets the path box to that stored name.
    connect(action, &QAction::triggered, this, [this, name] { path_->setText(name); });
  }
  return menu;
}

void HashCalculatorDialog::Start(const std::vector<int>& rows) {
  // The chosen rows are cleared before the worker starts, so old results are not mistaken for new
  // ones.
  for (int row : rows) rows_[static_cast<std::size_t>(row)].text->clear();
  worker_ = std::make_unique<HashCalculatorWorker>(PathBytes(path_->text()), rows);
  SetBusy(true);
  // The bar counts whole rows: for three rows, done_count goes from 0 to 3.
  progress_->setRange(0, static_cast<int>(rows.size()));
  progress_->setValue(0);
  worker_->Start();
  poll_->start();
}

void HashCalculatorDialog::Poll() {
  if (!worker_) return;
  const HashCalculatorProgress progress = worker_->Progress();
  for (int row : worker_->rows()) {
    const auto index = static_cast<std::size_t>(row);
    // A finished row shows its result, the row being worked on shows the wait text, and other rows
    // stay empty.
    if (progress.done[index])
      rows_[index].text->setText(Q(progress.row_texts[index]));
    else if (row == progress.current)
      rows_[index].text->setText(Q(kPleaseWaitText));
  }
  progress_->setValue(static_cast<int>(progress.done_count));
  // calculationFinished is emitted only after StopWorker has released the worker and re-enabled
  // the buttons.
  if (!progress.finished) return;
  StopWorker();
  emit calculationFinished();
}

void HashCalculatorDialog::StopWorker() {
  // The timer is stopped even when there is no worker, so Poll is not left running.
  poll_->stop();
  if (!worker_) return;
  // Cancel is followed by Wait, so the progress read afterwards is final.
  worker_->Cancel();
  worker_->Wait();
  // A row the worker did not finish must not keep "Please wait ...".
  const HashCalculatorProgress progress = worker_->Progress();
  for (int row : worker_->rows()) {
    const auto index = static_cast<std::size_t>(row);
    if (!progress.done[index]) rows_[index].text->clear();
  }
  worker_.reset();
  SetBusy(false);
}

void HashCalculatorDialog::SetBusy(bool busy) {
  calculate_all_->setEnabled(!busy);
  clear_->setEnabled(!busy);
  for (RowWidgets& row : rows_) row.button->setEnabled(!busy);
  progress_->setVisible(busy);
}

}  // namespace orvalin::gui
