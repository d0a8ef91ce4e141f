#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>
#include <QStringList>

// The rows of a folder list box: the current folder's path from the root down, each folder
// shown open and indented one step more than its parent, then the current folder's
// subfolders, closed, one step further in.
class FolderListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole + 1 };

    explicit FolderListModel(QObject* parent = nullptr);

    // Shows the folder's path with no subfolders yet; touches no disk.
    void show(const QString& path);
    void setSubfolders(const QStringList& names);

    QString path() const { return pathAt(currentRow()); }
    int currentRow() const { return int(chain_.size()) - 1; }
    QString pathAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The folders from the root down to the folder itself, cleaned, without touching the disk.
    static QStringList chainOf(const QString& path);

private:
    QPixmap picture(int level, bool open) const;

    QStringList chain_;
    QStringList subfolders_;
    mutable QHash<int, QPixmap> pictures_;
};
