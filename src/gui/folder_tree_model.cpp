/*
 * Keeps the folder tree as Node objects under an invisible root whose only child is the "/" node,
 * with each node owning its children through unique_ptr. Every QModelIndex carries a raw Node
 * pointer, and a node's row must equal its position among its parent's children for parent() to
 * give correct indexes. Children are filled lazily by List, reached by the view through
 * canFetchMore and fetchMore, or by IndexOf while it walks a path. A node is listed at most once
 * and never refreshed. Names stay byte strings; PathDisplay turns them into text only for showing
 * and sorting.
 */
#include "folder_tree_model.h"

#include <QFileIconProvider>
#include <algorithm>

#include "path_text.h"
#include "platform/folder_listing.h"

namespace orvalin::gui {

// `row` is the node's position in its parent's children. `listed` becomes true once a listing has
// been attempted, even if that attempt failed.
struct FolderTreeModel::Node {
  std::string name;  // bytes of the last component ("/" for the top)
  std::string path;  // bytes of the whole path
  Node* parent = nullptr;
  int row = 0;
  bool listed = false;
  std::vector<std::unique_ptr<Node>> children;
};

FolderTreeModel::FolderTreeModel(QObject* parent)
    : QAbstractItemModel(parent),
      root_(std::make_unique<Node>()),
      folder_icon_(QFileIconProvider().icon(QFileIconProvider::Folder)) {
  // The root counts as listed, so the view never tries to fetch children for the invalid index.
  root_->listed = true;
  auto top = std::make_unique<Node>();
  top->name = top->path = "/";
  top->parent = root_.get();
  root_->children.push_back(std::move(top));
}

FolderTreeModel::~FolderTreeModel() = default;

FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const {
  // The invalid index stands for the root, which is the parent that index() and rowCount() use for
  // the top-level row.
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

QModelIndex FolderTreeModel::IndexOfNode(Node* node) const {
  // The root maps back to the invalid index, as Qt expects for the parent of top-level rows.
  return node == root_.get() ? QModelIndex() : createIndex(node->row, 0, node);
}

std::string FolderTreeModel::PathOf(const QModelIndex& index) const {
  return index.isValid() ? NodeOf(index)->path : std::string();
}

QModelIndex FolderTreeModel::IndexOf(const std::string& path) {
  // Only absolute paths are accepted.
  if (path.empty() || path.front() != '/') return {};
  Node* node = root_->children.front().get();
  // Parsing starts after the leading "/"; "/" alone gives the top node. Tracing "/usr//lib/" gives
  // "usr", then an empty component that is skipped, then "lib", and then start reaches the end of
  // the string.
  std::size_t start = 1;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view component(path.data() + start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    // Each folder on the way is listed before its children are searched, which may insert and
    // announce rows.
    List(node);
    const auto found = std::find_if(node->children.begin(), node->children.end(),
                                    [&](const auto& child) { return child->name == component; });
    if (found == node->children.end()) return {};
    node = found->get();
  }
  return IndexOfNode(node);
}

void FolderTreeModel::List(Node* node) {
  if (node->listed) return;
  // The flag is set first, so a folder that cannot be read or has no subfolders is not listed
  // again.
  node->listed = true;
  std::error_code error;
  std::vector<FolderEntry> entries = ListFolder(node->path, error);
  std::erase_if(entries, [](const FolderEntry& entry) { return !entry.is_folder; });
  // With nothing to add, no rows are announced; beginInsertRows would otherwise get a last row
  // below the first.
  if (entries.empty()) return;
  // Sorted as people read them; names that show alike keep a fixed order.
  std::vector<std::pair<QString, std::string>> names;
  for (FolderEntry& entry : entries) names.emplace_back(PathDisplay(entry.name), std::move(entry.name));
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
    const int order = QString::compare(a.first, b.first, Qt::CaseInsensitive);
    // Names that compare equal ignoring case fall back to byte order, so for example "a" and "A"
    // always appear in the same order.
    return order != 0 ? order < 0 : a.second < b.second;
  });
  // The new rows are 0 to n-1 because a node is listed only while it has no children yet.
  beginInsertRows(IndexOfNode(node), 0, static_cast<int>(names.size()) - 1);
  for (auto& [shown, name] : names) {
    auto child = std::make_unique<Node>();
    child->path = JoinPath(node->path, name);
    child->name = std::move(name);
    child->parent = node;
    child->row = static_cast<int>(node->children.size());
    node->children.push_back(std::move(child));
  }
  endInsertRows();
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  // Only column 0 exists, and a row outside the parent's children yields the invalid index.
  if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size())) return {};
  return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  return IndexOfNode(NodeOf(child)->parent);
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
  // By Qt's convention, an index in a column other than 0 has no children.
  if (parent.column() > 0) return 0;
  return static_cast<int>(NodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Node* node = NodeOf(index);
  switch (role) {
    case Qt::DisplayRole:
      return PathDisplay(node->name);
    case Qt::ToolTipRole:
      return PathDisplay(node->path);
    case Qt::DecorationRole:
      return folder_icon_;
    default:
      return {};
  }
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  // Unlisted folders may have subfolders; the view asks to list on expanding.
  return !node->listed || !node->children.empty();
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const { return !NodeOf(parent)->listed; }

void FolderTreeModel::fetchMore(const QModelIndex& parent) { List(NodeOf(parent)); }

}  // namespace orvalin::gui
