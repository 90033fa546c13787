// FolderTreeModel: the folders of the file system as a tree of one column,
// listed through the core so that every node keeps its name's exact bytes (a
// name that is not UTF-8 stays that name). A folder is listed the first time
// the view asks for its children; siblings are sorted by their shown names.
// GUI thread only.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <memory>
#include <string>
#include <vector>

namespace orvalin::gui {

class FolderTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  // The one top-level row is "/".
  explicit FolderTreeModel(QObject* parent = nullptr);
  ~FolderTreeModel() override;

  // The exact bytes of the folder's path ("" for an invalid index).
  std::string PathOf(const QModelIndex& index) const;
  // The row of the absolute `path` (exact bytes, no "." or ".." components),
  // listing the folders on the way; invalid when a component is not found.
  QModelIndex IndexOf(const std::string& path);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  struct Node;
  Node* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOfNode(Node* node) const;
  // Lists `node`'s subfolders once, announcing the new rows.
  void List(Node* node);

  std::unique_ptr<Node> root_;  // invisible; its one child is "/"
  QIcon folder_icon_;
};

}  // namespace orvalin::gui
