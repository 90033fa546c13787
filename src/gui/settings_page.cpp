/*
 * Builds the project settings page: grouped check boxes, combos, date and size fields, the
 * named-file list and the start button, each kept in controls_. Three binding tables of member
 * pointers tie controls to ProjectSettings fields, so WriteTo and ReadFrom copy through the same
 * pairs in opposite directions. ReadCriteria builds search criteria from a WriteTo snapshot. The
 * named files live in a caller-owned vector shown through a ResultTableModel; each edit changes
 * the vector, resets the model and emits Changed. WatchChanges runs last in the constructor
 * because it finds controls by walking the page's children.
 */
#include "settings_page.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "hash/hash_algorithm.h"
#include "path_text.h"
#include "result_list_view.h"
#include "result_table_model.h"
#include "results/result_columns.h"
#include "storage/project.h"
#include "storage/project_from_search.h"
#include "ui_text.h"
#include "user_prompts.h"
#include "wrapping_columns_layout.h"

namespace orvalin::gui {

namespace {

// BuildMatchBox indexes this table and controls_.tags as source * 4 + field, with four fields for
// each tab named in kTagTabs.
constexpr const char* kTagBoxNames[kTagCount] = {
    "cbArtistMP3_1", "cbAlbumMP3_1",   "cbTitleMP3_1", "cbCommentMP3_1", "cbArtistMP3_2", "cbAlbumMP3_2",
    "cbTitleMP3_2",  "cbCommentMP3_2", "cbArtistWMA",  "cbAlbumWMA",     "cbTitleWMA",    "cbCommentWMA",
    "cbArtistOGG",   "cbAlbumOGG",     "cbTitleOGG",   "cbCommentOGG"};
constexpr const char* kTagTabs[] = {"MP3 v1", "MP3 v2", "WMA", "OGG"};

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* NamedLabel(QWidget* parent, const char* name) { return Named(new QLabel(parent), name); }

// Copies the fields, down to whole seconds, into the core's civil form; milliseconds are dropped.
DateTime ToDateTime(const QDateTime& when) {
  CivilDateTime civil;
  civil.year = when.date().year();
  civil.month = when.date().month();
  civil.day = when.date().day();
  civil.hour = when.time().hour();
  civil.minute = when.time().minute();
  civil.second = when.time().second();
  return EncodeDateTime(civil);
}

QDateTime ToQDateTime(DateTime value) {
  // A project without dates (0) shows today rather than 30 December 1899.
  if (value == 0) return QDateTime::currentDateTime();
  const CivilDateTime civil = DecodeDateTime(value);
  return QDateTime(QDate(civil.year, civil.month, civil.day), QTime(civil.hour, civil.minute, civil.second));
}

// Which control holds which project setting: the one table both directions
// (WriteTo, ReadFrom) and so the search criteria (ReadCriteria) go through.
struct CheckBinding {
  // Pairs a pointer to a SettingsControls member with a pointer to a ProjectSettings field. The
  // loops apply both to the page's controls_ and to the settings object.
  QCheckBox* SettingsControls::*control;
  bool ProjectSettings::*field;
};
// A check box setting needs only one line here for both WriteTo and ReadFrom to carry it.
constexpr CheckBinding kCheckBindings[] = {
    {&SettingsControls::subfolders, &ProjectSettings::process_subfolders},
    {&SettingsControls::match_name, &ProjectSettings::match_by_name},
    {&SettingsControls::match_size, &ProjectSettings::match_by_size},
    {&SettingsControls::match_contents, &ProjectSettings::match_by_contents},
    {&SettingsControls::match_all, &ProjectSettings::match_all_criteria},
    {&SettingsControls::only_named, &ProjectSettings::search_only_for_files},
    {&SettingsControls::use_date, &ProjectSettings::use_date_filter},
    {&SettingsControls::use_size, &ProjectSettings::use_size_filter},
    {&SettingsControls::skip_zero, &ProjectSettings::skip_zero_length},
    {&SettingsControls::read_only, &ProjectSettings::allow_read_only},
    {&SettingsControls::hidden, &ProjectSettings::allow_hidden},
    {&SettingsControls::archive, &ProjectSettings::allow_archive},
    {&SettingsControls::system, &ProjectSettings::allow_system},
};
struct ComboBinding {
  QComboBox* SettingsControls::*control;
  int ProjectSettings::*field;
};
// Combos are stored by index, not text, so the settings keep the position of the chosen item.
constexpr ComboBinding kComboBindings[] = {
    {&SettingsControls::algorithm, &ProjectSettings::content_algorithm_index},
    {&SettingsControls::content_limit, &ProjectSettings::content_limit_index},
    {&SettingsControls::date_access, &ProjectSettings::date_access_kind_index},
    {&SettingsControls::date_kind, &ProjectSettings::date_filter_kind_index},
    {&SettingsControls::size_relation, &ProjectSettings::size_relation_index},
};
struct DateBinding {
  QDateTimeEdit* SettingsControls::*control;
  DateTime ProjectSettings::*field;
};
constexpr DateBinding kDateBindings[] = {
    {&SettingsControls::date1, &ProjectSettings::date1},
    {&SettingsControls::date2, &ProjectSettings::date2},
};

}  // namespace

SettingsPage::SettingsPage(const LanguageTable& table, UserPrompts& prompts, SearchFileList& named_files,
                           QWidget* parent)
    : QWidget(parent), table_(table), prompts_(prompts), named_files_(named_files) {
  // The model reads named_files_ directly, so the vector must change before the model is reset, as
  // RefreshNamedFiles does.
  named_model_ = new ResultTableModel(ResultListKind::kNamed, table, this);
  named_model_->SetRows(&named_files_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  // Two columns of boxes side by side; on a narrow page the filters go below
  // the match choices rather than out of reach to the right.
  const auto column = [this](std::initializer_list<QWidget*> boxes) {
    // Each column is a plain widget stacking its boxes, with a trailing stretch that keeps the
    // boxes at the top.
    auto* widget = new QWidget(this);
    auto* stack = new QVBoxLayout(widget);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    for (QWidget* box : boxes) stack->addWidget(box);
    stack->addStretch(1);
    return widget;
  };
  auto* columns = new WrappingColumnsLayout;
  columns->setSpacing(4);
  columns->addWidget(column({BuildMatchBox(), BuildIncludeFilesBox()}));
  columns->addWidget(column({BuildDateBox(), BuildSizeBox(), BuildAttributesBox()}));
  layout->addLayout(columns);
  // The named-file list gets the stretch factor, so it takes any spare height.
  layout->addWidget(BuildNamedFilesArea(), 1);
  layout->addWidget(BuildStartBox());
  // Must run after every Build call, since it connects only the controls it finds among the page's
  // children.
  WatchChanges();
}

// Sums the vertical layout's items at the width left after the side margins. Items with
// height-for-width report it for that width; others give their minimum height. For example, width
// 600 with margins of 4 gives an inner width of 592.
int SettingsPage::heightForWidth(int width) const {
  const QLayout* stack = layout();
  const QMargins margins = stack->contentsMargins();
  const int inner = width - margins.left() - margins.right();
  int height = margins.top() + margins.bottom();
  for (int i = 0; i < stack->count(); ++i) {
    const QLayoutItem* item = stack->itemAt(i);
    height += item->hasHeightForWidth() ? item->heightForWidth(inner) : item->minimumSize().height();
    // Spacing is added only between items, not before the first one.
    if (i > 0) height += stack->spacing();
  }
  return height;
}

QWidget* SettingsPage::BuildMatchBox() {
  auto* box = Named(new QGroupBox(this), "gbMatchBy");
  auto* grid = new QGridLayout(box);
  controls_.match_name = Named(new QCheckBox(box), "cbFileName");
  controls_.match_size = Named(new QCheckBox(box), "cbFileSize");
  controls_.match_contents = Named(new QCheckBox(box), "cbContents");
  controls_.match_all = Named(new QCheckBox(box), "cbMatchAllCriteria");
  controls_.algorithm = Named(new QComboBox(box), "cbContentsType");
  // Items follow kHashAlgorithmsInListOrder, so a saved index refers to a position in that list.
  for (const HashAlgorithm algorithm : kHashAlgorithmsInListOrder) {
    const std::string_view name = HashAlgorithmName(algorithm);
    controls_.algorithm->addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));
  }
  controls_.content_limit = Named(new QComboBox(box), "cbContentsSize");
  for (const ContentLimitEntry& entry : ContentLimitTable())
    controls_.content_limit->addItem(QString::fromUtf8(entry.Label.data(), qsizetype(entry.Label.size())));
  // Starts at the default limit until ReadFrom sets the saved index.
  controls_.content_limit->setCurrentIndex(kDefaultContentLimitIndex);
  grid->addWidget(controls_.match_name, 0, 0);
  grid->addWidget(controls_.match_size, 1, 0);
  grid->addWidget(controls_.match_contents, 2, 0);
  grid->addWidget(controls_.algorithm, 2, 1);
  grid->addWidget(controls_.content_limit, 2, 2);

  // The tag tabs span all three grid columns below the contents row.
  auto* tabs = Named(new QTabWidget(box), "tcTags");
  for (int source = 0; source < 4; ++source) {
    auto* page = new QWidget(tabs);
    auto* page_layout = new QGridLayout(page);
    page_layout->setContentsMargins(4, 2, 4, 2);
    page_layout->setVerticalSpacing(1);
    for (int field = 0; field < 4; ++field) {
      const int index = source * 4 + field;
      controls_.tags[index] = Named(new QCheckBox(page), kTagBoxNames[index]);
      // Each tab holds a 2 by 2 grid: fields 0 and 1 fill column 0, and fields 2 and 3 fill column
      // 1.
      page_layout->addWidget(controls_.tags[index], field % 2, field / 2);
    }
    tabs->addTab(page, QString::fromLatin1(kTagTabs[source]));
  }
  // The reset button sits beside the tabs, so the long "every criterion"
  // line below has the box's whole width.
  controls_.tags_reset = Named(new QPushButton(tabs), "btnTagsReset");
  tabs->setCornerWidget(controls_.tags_reset, Qt::TopRightCorner);
  grid->addWidget(tabs, 3, 0, 1, 3);
  grid->addWidget(controls_.match_all, 4, 0, 1, 3);
  // Clears every tag box on all four tabs. Each box that was ticked emits toggled, so Changed
  // fires once per box cleared.
  connect(controls_.tags_reset, &QPushButton::clicked, this, [this] {
    for (QCheckBox* box : controls_.tags) box->setChecked(false);
  });
  return box;
}

QWidget* SettingsPage::BuildIncludeFilesBox() {
  auto* box = Named(new QGroupBox(this), "GroupBoxIncludeFiles");
  auto* row = new QHBoxLayout(box);
  controls_.mask = Named(new QLineEdit(box), "edFileMask");
  controls_.presets = Named(new QToolButton(box), "edFileMaskPresets");
  controls_.presets->setToolButtonStyle(Qt::ToolButtonTextOnly);
  row->addWidget(controls_.mask, 1);
  row->addWidget(controls_.presets);
  // The page builds no presets menu itself; it hands the button to whoever handles the signal.
  connect(controls_.presets, &QToolButton::clicked, this,
          [this] { emit PresetsMenuRequested(controls_.presets); });
  return box;
}

QWidget* SettingsPage::BuildDateBox() {
  auto* box = Named(new QGroupBox(this), "GroupBoxFilterOnDate");
  auto* grid = new QGridLayout(box);
  controls_.use_date = Named(new QCheckBox(box), "cbUseFilterOnDate");
  controls_.date_access = Named(new QComboBox(box), "cbDateFilterFileAccess");
  controls_.date_kind = Named(new QComboBox(box), "cbDateFilterKind");
  // Both combos get four empty items each; only their indices are stored and read, through
  // kComboBindings.
  for (int i = 0; i < 4; ++i) {
    controls_.date_access->addItem(QString());
    controls_.date_kind->addItem(QString());
  }
  const QDateTime now = QDateTime::currentDateTime();
  controls_.date1 = Named(new QDateTimeEdit(now, box), "Date1");
  controls_.date2 = Named(new QDateTimeEdit(now, box), "Date2");
  for (QDateTimeEdit* edit : {controls_.date1, controls_.date2}) {
    edit->setCalendarPopup(true);
    // The locale's short date format shows no time, but the time from the QDateTime is still
    // stored by WriteTo.
    edit->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
  }
  grid->addWidget(controls_.use_date, 0, 0, 1, 2);
  grid->addWidget(NamedLabel(box, "L_FileAccessKind"), 1, 0);
  grid->addWidget(controls_.date_access, 1, 1);
  grid->addWidget(NamedLabel(box, "L_Kind"), 2, 0);
  grid->addWidget(controls_.date_kind, 2, 1);
  grid->addWidget(NamedLabel(box, "L_Date1"), 3, 0);
  grid->addWidget(controls_.date1, 3, 1);
  grid->addWidget(NamedLabel(box, "L_Date2"), 4, 0);
  grid->addWidget(controls_.date2, 4, 1);
  grid->setColumnStretch(1, 1);
  return box;
}

QWidget* SettingsPage::BuildSizeBox() {
  auto* box = Named(new QGroupBox(this), "GroupBoxSizeInBytes");
  auto* grid = new QGridLayout(box);
  controls_.use_size = Named(new QCheckBox(box), "cbUseFilterOnSize");
  controls_.size_relation = Named(new QComboBox(box), "cbFilterOnSize");
  controls_.size_relation->addItems({QString(), QString()});
  controls_.size_limit = Named(new QSpinBox(box), "edFileSize");
  // The spin box holds an int, so sizes above the int maximum cannot be entered.
  controls_.size_limit->setRange(0, std::numeric_limits<int>::max());
  controls_.size_limit->setGroupSeparatorShown(true);
  grid->addWidget(controls_.use_size, 0, 0, 1, 2);
  grid->addWidget(controls_.size_relation, 1, 0, 1, 2);
  grid->addWidget(NamedLabel(box, "L_Size"), 2, 0);
  grid->addWidget(controls_.size_limit, 2, 1);
  grid->setColumnStretch(1, 1);
  return box;
}

QWidget* SettingsPage::BuildAttributesBox() {
  auto* box = Named(new QGroupBox(this), "GroupBoxAttributes");
  auto* grid = new QGridLayout(box);
  controls_.read_only = Named(new QCheckBox(box), "cbReadOnlyFiles");
  controls_.hidden = Named(new QCheckBox(box), "cbHiddenFiles");
  controls_.archive = Named(new QCheckBox(box), "cbArchiveFiles");
  controls_.system = Named(new QCheckBox(box), "cbSystemFiles");
  grid->addWidget(controls_.read_only, 0, 0);
  grid->addWidget(controls_.hidden, 0, 1);
  grid->addWidget(controls_.archive, 1, 0);
  grid->addWidget(controls_.system, 1, 1);
  return box;
}

QWidget* SettingsPage::BuildNamedFilesArea() {
  auto* area = new QWidget(this);
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* top = new QHBoxLayout;
  controls_.only_named = Named(new QCheckBox(area), "cbSearchOnlyForFiles");
  top->addWidget(controls_.only_named);
  top->addStretch(1);
  auto* toolbar = new QToolBar(area);
  toolbar->setIconSize(QSize(16, 16));
  toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // Creates a named toolbar action with a standard icon and no text. ShowNamedFilesMenu later
  // finds the same action by this object name.
  const auto make = [&](const char* name, QStyle::StandardPixmap icon, auto handler) {
    auto* action = new QAction(style()->standardIcon(icon), QString(), area);
    action->setObjectName(QString::fromLatin1(name));
    toolbar->addAction(action);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  make("ac_AddSearchFile", QStyle::SP_FileDialogNewFolder, [this] { AddNamedFiles(); });
  make("ac_DelSearchFile", QStyle::SP_DialogDiscardButton, [this] { DeleteSelectedNamedFiles(); });
  make("ac_EditSearchFile", QStyle::SP_FileDialogDetailedView, [this] { EditFocusedNamedFile(); });
  make("ac_DelAllSearchFile", QStyle::SP_TrashIcon, [this] { ClearNamedFiles(); });
  toolbar->addSeparator();
  make("ac_MarkAllSF", QStyle::SP_DialogApplyButton, [this] { MarkAllNamedFiles(true); });
  make("ac_UnMarkAllSF", QStyle::SP_DialogCancelButton, [this] { MarkAllNamedFiles(false); });
  top->addWidget(toolbar);
  layout->addLayout(top);

  named_view_ = new ResultListView(named_model_, QStringLiteral("vstFiles"), area);
  layout->addWidget(named_view_, 1);
  connect(named_view_, &QAbstractItemView::doubleClicked, this, [this] { EditFocusedNamedFile(); });
  connect(named_view_, &QWidget::customContextMenuRequested, this, &SettingsPage::ShowNamedFilesMenu);
  connect(named_view_, &ResultListView::KeyOnRow, this,
          [this](int key, Qt::KeyboardModifiers modifiers, const QString&) {
            // Keys act on the focused row: Insert toggles its mark, Delete removes the selected
            // rows, and Ctrl+Return or Ctrl+Enter asks for the file's properties.
            const int row = named_view_->FocusedRow();
            if (key == Qt::Key_Insert)
              named_model_->SetMarked(row, !named_model_->IsMarked(row));
            else if (key == Qt::Key_Delete)
              DeleteSelectedNamedFiles();
            else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (modifiers & Qt::ControlModifier))
              emit PropertiesRequested(named_model_->FullPath(row));
          });
  // Mark changes made through the model edit the project, so they count as changes too.
  connect(named_model_, &ResultTableModel::MarkChanged, this, [this] { emit Changed(); });
  return area;
}

QWidget* SettingsPage::BuildStartBox() {
  auto* box = Named(new QGroupBox(this), "GroupBoxStartSearch");
  // The button goes below the check boxes when the page is narrow.
  auto* row = new WrappingColumnsLayout(box);
  row->setSpacing(6);
  auto* checks_column = new QWidget(box);
  auto* checks = new QVBoxLayout(checks_column);
  checks->setContentsMargins(0, 0, 0, 0);
  controls_.subfolders = Named(new QCheckBox(box), "cbProcessSubfolders");
  controls_.skip_zero = Named(new QCheckBox(box), "cbSkipZeroLengthFiles");
  checks->addWidget(controls_.subfolders);
  controls_.remember_digests = Named(new QCheckBox(box), "cbRememberDigests");
  // Remember-digests and mark-after-search start ticked. WatchChanges leaves them out, so toggling
  // them does not emit Changed.
  controls_.remember_digests->setChecked(true);
  checks->addWidget(controls_.skip_zero);
  checks->addWidget(controls_.remember_digests);
  controls_.mark_after_search = Named(new QCheckBox(box), "cbMarkAfterSearch");
  controls_.mark_after_search->setChecked(true);
  checks->addWidget(controls_.mark_after_search);
  row->addWidget(checks_column);
  controls_.start = Named(new QPushButton(box), "btnStartSearch");
  QFont big = controls_.start->font();
  big.setBold(true);
  // Bold and 1.3 times the point size, so 9 pt becomes 11.7 pt.
  big.setPointSizeF(big.pointSizeF() * 1.3);
  controls_.start->setFont(big);
  controls_.start->setMinimumHeight(40);
  controls_.start->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  row->addWidget(controls_.start);
  row->setAlignment(controls_.start, Qt::AlignVCenter);
  // Clicking only emits StartRequested; the page starts nothing itself.
  connect(controls_.start, &QPushButton::clicked, this, &SettingsPage::StartRequested);
  return box;
}

void SettingsPage::WatchChanges() {
  const auto changed = [this] { emit Changed(); };
  // The child search catches the tag boxes and the filter combos along with the rest, without
  // naming them.
  for (QCheckBox* box : findChildren<QCheckBox*>()) {
    // Options of the program, not of the project.
    if (box != controls_.remember_digests && box != controls_.mark_after_search)
      connect(box, &QCheckBox::toggled, this, changed);
  }
  for (QComboBox* box : findChildren<QComboBox*>())
    connect(box, &QComboBox::currentIndexChanged, this, changed);
  for (QDateTimeEdit* edit : findChildren<QDateTimeEdit*>())
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, changed);
  // The spin box and the mask field are connected by name, because the searches above cover only
  // check boxes, combos and date edits.
  connect(controls_.size_limit, &QSpinBox::valueChanged, this, changed);
  connect(controls_.mask, &QLineEdit::textChanged, this, changed);
}

SearchCriteria SettingsPage::ReadCriteria() const {
  ProjectSettings settings;
  // Reads through a temporary ProjectSettings, so the criteria always match what WriteTo would
  // save.
  WriteTo(settings);
  return CriteriaFromProjectSettings(settings, named_files_);
}

QString SettingsPage::AlgorithmName() const {
  const int index = controls_.algorithm->currentIndex();
  // With no current item, the default algorithm's list position is used.
  return controls_.algorithm->itemText(index < 0 ? HashAlgorithmListIndex(kDefaultHashAlgorithm) : index);
}

void SettingsPage::WriteTo(ProjectSettings& settings) const {
  for (const CheckBinding& binding : kCheckBindings)
    settings.*binding.field = (controls_.*binding.control)->isChecked();
  for (const ComboBinding& binding : kComboBindings)
    settings.*binding.field = (controls_.*binding.control)->currentIndex();
  for (const DateBinding& binding : kDateBindings)
    settings.*binding.field = ToDateTime((controls_.*binding.control)->dateTime());
  for (std::size_t i = 0; i < kTagCount; ++i) settings.tag_choices[i] = controls_.tags[i]->isChecked();
  settings.size_limit = controls_.size_limit->value();
  settings.mask_text = controls_.mask->text().toStdString();
  // Also stores the named list's column layout as the view reports it.
  settings.named_columns = named_view_->Layout();
}

void SettingsPage::ReadFrom(const ProjectSettings& settings) {
  // Setting the controls fires the WatchChanges connections, so Changed may be emitted for each
  // control whose value differs.
  for (const CheckBinding& binding : kCheckBindings)
    (controls_.*binding.control)->setChecked(settings.*binding.field);
  for (const ComboBinding& binding : kComboBindings)
    (controls_.*binding.control)->setCurrentIndex(settings.*binding.field);
  for (const DateBinding& binding : kDateBindings)
    (controls_.*binding.control)->setDateTime(ToQDateTime(settings.*binding.field));
  for (std::size_t i = 0; i < kTagCount; ++i) controls_.tags[i]->setChecked(settings.tag_choices[i]);
  controls_.size_limit->setValue(settings.size_limit);
  controls_.mask->setText(QString::fromStdString(settings.mask_text));
  named_view_->ApplyLayout(settings.named_columns);
  // The named-file vector may have been replaced along with the settings, so the model re-reads
  // it.
  NamedFilesReplaced();
}

// Only resets the model. Unlike RefreshNamedFiles, it keeps no focus and emits no Changed.
void SettingsPage::NamedFilesReplaced() { named_model_->Reset(); }

void SettingsPage::RefreshNamedFiles() {
  // The focus stays where it was, so keys go on working on the list.
  const int focused = named_view_->FocusedRow();
  named_model_->Reset();
  // Keeps the focus index but clamps it to the new size. Focus on row 5 with 3 rows left moves to
  // row 2; an empty list gives -1.
  named_view_->FocusRow(std::min(focused, named_model_->rowCount() - 1));
  emit Changed();
}

void SettingsPage::AddNamedFiles() {
  const QStringList files =
      prompts_.ChooseFilesToOpen(this, UiText(table_, TextId::kAddFiles), QString(), QString(), true);
  if (files.isEmpty()) return;
  // Numbering starts from the current list size and goes through MakeNamedFileRecord. A path it
  // rejects is skipped, and new records are added marked.
  auto count = static_cast<std::int32_t>(named_files_.size());
  for (const QString& path : files) {
    auto record = MakeNamedFileRecord(PathBytes(path), count);
    if (record) named_files_.push_back({std::move(*record), true});
  }
  RefreshNamedFiles();
}

void SettingsPage::DeleteSelectedNamedFiles() {
  std::set<int> rows;
  // A sorted set removes repeated rows and gives ascending order.
  for (const QModelIndex& index : named_view_->selectionModel()->selectedRows()) rows.insert(index.row());
  if (rows.empty()) return;
  // Erases from the highest row down, so lower indices stay valid after each erase: rows {1, 3}
  // erase 3 first, then 1.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) named_files_.erase(named_files_.begin() + *row);
  // The old selection would point at rows that have moved, so it is cleared before the refresh.
  named_view_->clearSelection();
  RefreshNamedFiles();
}

void SettingsPage::EditFocusedNamedFile() {
  const int row = named_view_->FocusedRow();
  // Nothing happens without a focused row. The chooser opens at the current path and allows a
  // single file.
  if (row < 0) return;
  const QStringList files = prompts_.ChooseFilesToOpen(this, UiText(table_, TextId::kEditFileName),
                                                       named_model_->FullPath(row), QString(), false);
  if (files.isEmpty()) return;
  // The replacement is built from one less than the row's Number. A rejected path leaves the row
  // as it was.
  std::int32_t count = named_files_[row].Data.Number - 1;
  auto record = MakeNamedFileRecord(PathBytes(files.first()), count);
  if (!record) return;
  // The replacement row is marked, whatever the old mark was.
  named_files_[row] = {std::move(*record), true};
  RefreshNamedFiles();
}

void SettingsPage::ClearNamedFiles() {
  // An empty list returns early, so no Changed is emitted.
  if (named_files_.empty()) return;
  named_files_.clear();
  RefreshNamedFiles();
}

void SettingsPage::MarkAllNamedFiles(bool marked) {
  // Sets every mark directly in the vector, bypassing MarkChanged. One refresh then repaints all
  // rows and emits Changed once.
  for (SearchFileRow& row : named_files_) row.Marked = marked;
  RefreshNamedFiles();
}

void SettingsPage::ShowNamedFilesMenu(const QPoint& where) {
  QMenu menu(this);
  const int row = named_view_->FocusedRow();
  if (row >= 0) {
    const QString path = named_model_->FullPath(row);
    // The folder is derived on the path bytes and turned back into a QString, so it names the
    // file's own folder exactly.
    const QString folder = PathQString(FolderOfPath(PathBytes(path)));
    connect(menu.addAction(PathDisplay(folder)), &QAction::triggered, this,
            [this, folder] { emit OpenPathRequested(folder); });
    connect(menu.addAction(PathDisplay(path)), &QAction::triggered, this,
            [this, path] { emit OpenPathRequested(path); });
    menu.addSeparator();
  }
  // Reuses the toolbar actions by object name, so the menu and the toolbar run the same handlers.
  for (const char* name : {"ac_AddSearchFile", "ac_DelSearchFile", "ac_EditSearchFile", "ac_DelAllSearchFile",
                           "ac_MarkAllSF", "ac_UnMarkAllSF"})
    menu.addAction(findChild<QAction*>(QString::fromLatin1(name)));
  if (row >= 0) {
    menu.addSeparator();
    QAction* properties = menu.addAction(UiText(table_, TextId::kProperties));
    properties->setObjectName(QStringLiteral("pmPropertiesFilesFS"));
    const QString path = named_model_->FullPath(row);
    connect(properties, &QAction::triggered, this, [this, path] { emit PropertiesRequested(path); });
  }
  // Blocks until the menu closes. The menu lives on the stack and goes away on return, and the
  // lambdas hold their own copies of the paths.
  menu.exec(named_view_->viewport()->mapToGlobal(where));
}

}  // namespace orvalin::gui
