/*
 * Builds the batch rename window: a folder pane on the left, and on the right an input list of
 * chosen paths above a template bar and a preview of old and new names. Paths reach the input list
 * from the pane's selection by button, by dragging from the pane, or by dropping local file URLs
 * from elsewhere. Each change of input, template, start number or case rule rebuilds the preview.
 * Renaming runs the whole input through RunBatchRename, shows the results in their own window and
 * then empties the list. The template, start number, case rule and shown folder are loaded from
 * the options path when the window opens and saved whenever it closes.
 */
#include "batch_rename_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "rename_result_dialog.h"
#include "shell_actions.h"
#include "tools/tool_settings.h"
#include "ui_text.h"
#include "user_prompts.h"

namespace orvalin::gui {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The icon of a file type by the name alone: a new name names no file yet.
QIcon IconOfName(const QString& name) {
  // Matches by extension only and never reads a file: "a.jpg" gets an image icon, and the generic
  // icon of the type is used when the theme lacks the specific one.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
}

}  // namespace

// A drop-only target: nothing can be dragged out of the input list.
RenameInputView::RenameInputView(QWidget* parent) : QTreeWidget(parent) {
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  setDropIndicatorShown(true);
}

void RenameInputView::dragEnterEvent(QDragEnterEvent* event) {
  // Takes drags from the folder pane, or drags carrying URLs from anywhere else; any other drag is
  // refused.
  if (event->source() == folder_pane_ || event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    event->ignore();
}

void RenameInputView::dragMoveEvent(QDragMoveEvent* event) {
  // Repeats the entry test, so the base view's own rules for moves cannot refuse a drag that was
  // accepted on entry.
  if (event->source() == folder_pane_ || event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    event->ignore();
}

void RenameInputView::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  // A drop from the pane carries no paths of its own; the dialog reads the pane's selection
  // instead.
  if (event->source() == folder_pane_) {
    emit folderPaneDropped();
    return;
  }
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  emit filesDropped(paths);
}

BatchRenameDialog::BatchRenameDialog(std::string options_path, SearchFileList& searched,
                                     DuplicateFileList& duplicates, const LanguageTable& texts,
                                     UserPrompts& prompts, ShellActions& shell, BatchRenameHooks hooks,
                                     QWidget* parent)
    : QDialog(parent),
      options_path_(std::move(options_path)),
      searched_(searched),
      duplicates_(duplicates),
      texts_(texts),
      prompts_(prompts),
      hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("TfBatchRename"));
  setWindowTitle(UiText(texts, TextId::kBatchFileRename));
  resize(1100, 680);

  auto* menu_bar = new QMenuBar(this);
  QMenu* file_menu = menu_bar->addMenu(UiText(texts, TextId::kFile));
  // `shell` is captured by reference, not stored, so it must outlive this dialog.
  file_menu->addAction(UiText(texts, TextId::kRunFileManager), this, [&shell] { shell.RunFileManager(); });
  file_menu->addAction(UiText(texts, TextId::kExit), this, &QDialog::reject);

  // The folder pane.
  folder_box_ = new QComboBox(this);
  folder_box_->setObjectName(QStringLiteral("vecPic"));
  folder_box_->setEditable(true);
  folder_box_->setInsertPolicy(QComboBox::NoInsert);
  // Handles a folder picked from the box's list of folders already shown.
  connect(folder_box_, &QComboBox::activated, this, [this] { ShowFolder(folder_box_->currentText()); });
  // A folder typed into the box opens with Enter (the box inserts nothing, so
  // it gives no activation for a new text).
  connect(folder_box_->lineEdit(), &QLineEdit::returnPressed, this,
          [this] { ShowFolder(folder_box_->currentText()); });
  auto* up = new QToolButton(this);
  up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  up->setToolTip(QStringLiteral("Up one level: the folder above this one"));
  connect(up, &QToolButton::clicked, this, [this] {
    QDir folder(CurrentFolder());
    // At the root, cdUp fails and nothing changes.
    if (folder.cdUp()) ShowFolder(folder.absolutePath());
  });
  folder_model_ = new QFileSystemModel(this);
  // "." and ".." are hidden, and the model is read-only, so the pane itself never renames or moves
  // files.
  folder_model_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
  folder_model_->setReadOnly(true);
  folder_view_ = new QTreeView(this);
  folder_view_->setObjectName(QStringLiteral("VEL1"));
  folder_view_->setModel(folder_model_);
  // A flat list with no expansion; a folder opens only by activating it.
  folder_view_->setRootIsDecorated(false);
  folder_view_->setItemsExpandable(false);
  folder_view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Drags can only start from the pane, never land on it.
  folder_view_->setDragEnabled(true);
  folder_view_->setDragDropMode(QAbstractItemView::DragOnly);
  folder_view_->setSortingEnabled(true);
  folder_view_->sortByColumn(0, Qt::AscendingOrder);
  folder_view_->setColumnWidth(0, 260);
  connect(folder_view_, &QTreeView::activated, this, [this](const QModelIndex& index) {
    if (folder_model_->isDir(index)) ShowFolder(folder_model_->filePath(index));
  });
  auto* pane = new QWidget(this);
  auto* pane_layout = new QVBoxLayout(pane);
  pane_layout->setContentsMargins(0, 0, 0, 0);
  auto* path_row = new QHBoxLayout;
  path_row->addWidget(folder_box_, 1);
  path_row->addWidget(up);
  pane_layout->addLayout(path_row);
  pane_layout->addWidget(folder_view_, 1);

  // The input list.
  input_view_ = new RenameInputView(this);
  input_view_->setObjectName(QStringLiteral("vstInputList"));
  // Lets the input list recognise drags that come from the pane.
  input_view_->SetFolderPane(folder_view_);
  input_view_->setRootIsDecorated(false);
  input_view_->setHeaderLabels({UiText(texts, TextId::kInputList)});
  input_view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(input_view_, &RenameInputView::folderPaneDropped, this, [this] { AddPaths(SelectedPanePaths()); });
  connect(input_view_, &RenameInputView::filesDropped, this, [this](const QStringList& paths) {
    std::vector<std::string> files;
    for (const QString& path : paths) files.push_back(path.toStdString());
    AddPaths(files);
  });
  // A widget shortcut, so Delete removes input rows only while the input list has focus.
  auto* remove_key = new QShortcut(QKeySequence::Delete, input_view_);
  remove_key->setContext(Qt::WidgetShortcut);
  connect(remove_key, &QShortcut::activated, this, &BatchRenameDialog::RemoveSelected);
  const auto button = [this](TextId text_id, const char* name) {
    auto* b = new QPushButton(UiText(texts_, text_id), this);
    b->setObjectName(QString::fromLatin1(name));
    // No auto-default, so Enter in the editable boxes opens a folder or edits a template instead
    // of pressing a button.
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* add = button(TextId::kAdd, "btnAdd");
  QPushButton* add_all = button(TextId::kAddAll, "btnAddAll");
  QPushButton* remove = button(TextId::kRemove, "btnRemove");
  QPushButton* remove_all = button(TextId::kRemoveAll, "btnRemoveAll");
  connect(add, &QPushButton::clicked, this, &BatchRenameDialog::AddSelected);
  connect(add_all, &QPushButton::clicked, this, &BatchRenameDialog::AddAll);
  connect(remove, &QPushButton::clicked, this, &BatchRenameDialog::RemoveSelected);
  connect(remove_all, &QPushButton::clicked, this, &BatchRenameDialog::RemoveAll);
  auto* input_buttons = new QHBoxLayout;
  for (QPushButton* b : {add, add_all, remove, remove_all}) input_buttons->addWidget(b);
  input_buttons->addStretch();
  auto* input_panel = new QWidget(this);
  auto* input_layout = new QVBoxLayout(input_panel);
  input_layout->setContentsMargins(0, 0, 0, 0);
  input_layout->addWidget(input_view_, 1);
  input_layout->addLayout(input_buttons);

  // The template bar and the preview.
  template_ = new QComboBox(this);
  template_->setObjectName(QStringLiteral("cb_Template"));
  template_->setEditable(true);
  template_->setInsertPolicy(QComboBox::NoInsert);
  // The built-in templates are offered; an edited template is never added to the list.
  for (std::string_view built_in : kBuiltInRenameTemplates)
    template_->addItem(QString::fromUtf8(built_in.data(), static_cast<qsizetype>(built_in.size())));
  template_->setMinimumWidth(200);
  start_number_ = new QSpinBox(this);
  start_number_->setObjectName(QStringLiteral("se_Num"));
  // Starts at 0 or above; a negative number saved earlier is raised to 0 on load.
  start_number_->setRange(0, INT_MAX);
  case_rule_ = new QComboBox(this);
  case_rule_->setObjectName(QStringLiteral("cb_ActionName"));
  // In the order of the case rules the batch rename takes by index.
  for (TextId id : {TextId::kCaseNoChange, TextId::kCaseNameLower, TextId::kCaseExtensionLower,
                    TextId::kCaseNameAndExtensionLower, TextId::kCaseNameUpper, TextId::kCaseExtensionUpper,
                    TextId::kCaseNameAndExtensionUpper})
    case_rule_->addItem(UiText(texts, id));
  QPushButton* rename_now = button(TextId::kBatchRenameNow, "btnStartRename");
  QFont bold = rename_now->font();
  bold.setBold(true);
  rename_now->setFont(bold);
  connect(rename_now, &QPushButton::clicked, this, &BatchRenameDialog::RenameNow);
  auto* bar = new QGridLayout;
  bar->addWidget(new QLabel(UiText(texts, TextId::kRenameTemplate), this), 0, 0);
  bar->addWidget(template_, 0, 1);
  bar->addWidget(new QLabel(UiText(texts, TextId::kRenameStartAt), this), 0, 2);
  bar->addWidget(start_number_, 0, 3);
  bar->addWidget(new QLabel(UiText(texts, TextId::kFileNameCase), this), 1, 0);
  bar->addWidget(case_rule_, 1, 1);
  bar->addWidget(rename_now, 1, 3);
  bar->setColumnStretch(1, 1);
  auto* help = new QLabel(UiText(texts, TextId::kTemplateHelpNumber) + QLatin1Char('\n') +
                              UiText(texts, TextId::kTemplateHelpDate) + QLatin1Char('\n') +
                              UiText(texts, TextId::kTemplateHelpTime),
                          this);
  // Disabled so the help text shows greyed out.
  help->setEnabled(false);
  preview_ = new QTreeWidget(this);
  preview_->setObjectName(QStringLiteral("vstResultPreview"));
  preview_->setRootIsDecorated(false);
  preview_->setHeaderLabels({UiText(texts, TextId::kOldName), UiText(texts, TextId::kNewName)});
  preview_->header()->setSectionResizeMode(QHeaderView::Stretch);
  auto* preview_panel = new QWidget(this);
  auto* preview_layout = new QVBoxLayout(preview_panel);
  preview_layout->setContentsMargins(0, 0, 0, 0);
  preview_layout->addLayout(bar);
  preview_layout->addWidget(help);
  preview_layout->addWidget(preview_, 1);

  auto* right = new QSplitter(Qt::Vertical, this);
  right->addWidget(input_panel);
  right->addWidget(preview_panel);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(pane);
  split->addWidget(right);
  split->setStretchFactor(1, 1);
  split->setSizes({400, 700});

  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  status_path_ = new QLabel(this);
  status_count_ = new QLabel(this);
  status->addWidget(status_path_, 1);
  status->addPermanentWidget(status_count_);
  connect(folder_view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { status_path_->setText(CurrentFolder()); });

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menu_bar);
  layout->addWidget(split, 1);
  layout->addWidget(status);

  BatchRenameSettings settings;
  const std::string error = LoadBatchRenameSettings(options_path_, settings);
  // A load error is shown, and the window still opens with whatever the settings hold.
  if (!error.empty()) prompts_.Tell(this, windowTitle(), Q(error), true);
  template_->setCurrentText(Q(settings.template_text));
  start_number_->setValue(std::max(0, settings.start_number));
  case_rule_->setCurrentIndex(static_cast<int>(RenameCaseRuleOf(settings.case_rule)));
  // A saved folder that is empty or no longer a folder falls back to the home folder.
  ShowFolder(settings.folder.empty() || !QFileInfo(Q(settings.folder)).isDir() ? QDir::homePath()
                                                                               : Q(settings.folder));
  // Connected only after the saved values are in place, so restoring them triggers no preview
  // refreshes.
  connect(template_, &QComboBox::editTextChanged, this, &BatchRenameDialog::RefreshPreview);
  connect(start_number_, &QSpinBox::valueChanged, this, &BatchRenameDialog::RefreshPreview);
  connect(case_rule_, &QComboBox::currentIndexChanged, this, &BatchRenameDialog::RefreshPreview);
  folder_view_->setFocus();
}

// Every way of closing ends here, including Exit and the window's close button, so the settings
// are saved on each close. A save error is shown but does not stop the window from closing.
void BatchRenameDialog::done(int result) {
  BatchRenameSettings settings;
  settings.case_rule = case_rule_->currentIndex();
  settings.start_number = start_number_->value();
  settings.folder = CurrentFolder().toStdString();
  settings.template_text = template_->currentText().toStdString();
  const std::string error = SaveBatchRenameSettings(options_path_, settings);
  if (!error.empty()) prompts_.Tell(this, windowTitle(), Q(error), true);
  QDialog::done(result);
}

// The folder last shown, which is the model's root, whatever is selected in it.
QString BatchRenameDialog::CurrentFolder() const { return folder_model_->rootPath(); }

void BatchRenameDialog::ShowFolder(const QString& folder) {
  // An invalid path puts the folder already shown back into the box.
  if (!QFileInfo(folder).isDir()) {
    folder_box_->setCurrentText(CurrentFolder());
    return;
  }
  // A relative path resolves against the process's working folder, and redundant "." and ".."
  // parts are dropped.
  const QString clean = QDir(folder).absolutePath();
  folder_view_->setRootIndex(folder_model_->setRootPath(clean));
  // A new folder goes to the top of the box's list; a folder already listed is not repeated.
  if (folder_box_->findText(clean) < 0) folder_box_->insertItem(0, clean);
  folder_box_->setCurrentText(clean);
  status_path_->setText(clean);
}

std::vector<std::string> BatchRenameDialog::SelectedPanePaths() const {
  QModelIndexList rows = folder_view_->selectionModel()->selectedRows(0);
  // The pane's order: the list shows the model's rows as they are sorted.
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<std::string> paths;
  // Selected folders are passed along as well, since the pane lists folders beside files.
  for (const QModelIndex& index : rows) paths.push_back(folder_model_->filePath(index).toStdString());
  return paths;
}

void BatchRenameDialog::AddSelected() { AddPaths(SelectedPanePaths()); }

void BatchRenameDialog::AddAll() {
  // Selects everything in the pane, so the visible selection changes too.
  folder_view_->selectAll();
  AddPaths(SelectedPanePaths());
}

void BatchRenameDialog::AddPaths(const std::vector<std::string>& paths) {
  // The list is rebuilt only when Add reports new rows, but the preview is refreshed either way.
  if (input_.Add(paths) > 0) ShowInput();
  RefreshPreview();
}

void BatchRenameDialog::ShowInput() {
  // Rebuilt in input_ order, so a view row number is the same as the index into input_, which
  // RemoveSelected relies on.
  input_view_->clear();
  const QFileIconProvider icons;
  for (const TRenameFilesSource& row : input_.rows()) {
    const QString path = Q(row.FullPath);
    auto* item = new QTreeWidgetItem(input_view_, {path});
    item->setIcon(0, icons.icon(QFileInfo(path)));
  }
}

void BatchRenameDialog::RemoveSelected() {
  std::vector<std::size_t> selected;
  for (const QModelIndex& index : input_view_->selectionModel()->selectedRows(0))
    selected.push_back(static_cast<std::size_t>(index.row()));
  if (selected.empty()) return;
  // Remove returns the index of the row to select next, if any, and that row is selected in the
  // rebuilt list.
  const std::optional<std::size_t> next = input_.Remove(std::move(selected));
  ShowInput();
  if (next) {
    QTreeWidgetItem* item = input_view_->topLevelItem(static_cast<int>(*next));
    input_view_->setCurrentItem(item);
    item->setSelected(true);
  }
  input_view_->setFocus();
  RefreshPreview();
}

void BatchRenameDialog::RemoveAll() {
  input_.Clear();
  input_view_->clear();
  preview_->clear();
}

void BatchRenameDialog::RefreshPreview() {
  // Read from the controls each time, so the preview always follows what is shown in them.
  RenameTemplate templ;
  templ.text = template_->currentText().toStdString();
  templ.start_number = start_number_->value();
  templ.case_rule = RenameCaseRuleOf(case_rule_->currentIndex());
  preview_->clear();
  for (const TRenameFilesPreview& row : input_.RefreshPreview(templ)) {
    const QString old_name = Q(row.OldName);
    const QString new_name = Q(row.NewName);
    auto* item = new QTreeWidgetItem(preview_, {old_name, new_name});
    // Icons come from the names alone, so a new name with a different extension shows its new
    // type.
    item->setIcon(0, IconOfName(old_name));
    item->setIcon(1, IconOfName(new_name));
  }
  status_count_->setText(Q(FilesForRenameText(input_.size(), texts_)));
}

void BatchRenameDialog::RenameNow() {
  // Both hooks are optional, and they bracket the whole rename.
  if (hooks_.begin_update) hooks_.begin_update();
  status_path_->setText(QString());
  // The dialog's own references to the searched and duplicate lists are handed to the rename
  // together with the input rows.
  const std::vector<TRenameFilesPreview> results = RunBatchRename(input_.rows(), searched_, duplicates_);
  status_path_->setText(CurrentFolder());
  RenameResultDialog result_window(results, texts_, this);
  // The result window runs before the input is cleared, and the input is cleared whatever the
  // results were.
  prompts_.Run(result_window);
  RemoveAll();
  if (hooks_.end_update) hooks_.end_update();
}

}  // namespace orvalin::gui
