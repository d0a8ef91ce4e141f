/*
 * Builds the list rows from two string lists: the chain of folders from the root down to the
 * current one, then that folder's subfolder names. show() replaces the chain and empties the
 * subfolders with a full reset. setSubfolders() then swaps only the rows after the chain. Row
 * pictures are cached by level and open state.
 */
#include "editor/pages/FolderListModel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QStyle>

namespace {

constexpr int kIconSize = 16;
constexpr int kIndent = 10;

} // namespace

FolderListModel::FolderListModel(QObject* parent) : QAbstractListModel(parent) {}

// For "/usr/share/doc" the loop climbs through the parents and returns ["/", "/usr", "/usr/share",
// "/usr/share/doc"]. The break stops it if a parent repeats or comes back empty.
QStringList FolderListModel::chainOf(const QString& path) {
    QString p = QDir::cleanPath(QDir(QDir::fromNativeSeparators(path)).absolutePath());
    QStringList chain{p};
    while (!QDir(p).isRoot()) {
        const QString parent = QFileInfo(p).path();
        if (parent == p || parent.isEmpty())
            break;
        p = parent;
        chain.prepend(p);
    }
    return chain;
}

void FolderListModel::show(const QString& path) {
    beginResetModel();
    chain_ = chainOf(path);
    subfolders_.clear();
    endResetModel();
}

void FolderListModel::setSubfolders(const QStringList& names) {
    if (!subfolders_.isEmpty()) {
        // With a chain of 3 and 2 old subfolders, rows 3 to 4 are removed before the new names are
        // inserted from row 3.
        beginRemoveRows({}, int(chain_.size()), int(chain_.size() + subfolders_.size()) - 1);
        subfolders_.clear();
        endRemoveRows();
    }
    if (names.isEmpty())
        return;
    beginInsertRows({}, int(chain_.size()), int(chain_.size() + names.size()) - 1);
    subfolders_ = names;
    endInsertRows();
}

QString FolderListModel::pathAt(int row) const {
    if (row < 0)
        return {};
    if (row < chain_.size())
        return QDir::toNativeSeparators(chain_.at(row));
    row -= int(chain_.size());
    if (row >= subfolders_.size())
        return {};
    QString base = chain_.last();
    // The root already ends with a separator, so none is added there.
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return QDir::toNativeSeparators(base + subfolders_.at(row));
}

int FolderListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(chain_.size() + subfolders_.size());
}

QVariant FolderListModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row >= rowCount())
        return {};
    const bool inChain = row < chain_.size();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        if (!inChain)
            return subfolders_.at(row - chain_.size());
        const QString& p = chain_.at(row);
        return row == 0 ? QDir::toNativeSeparators(p) : QFileInfo(p).fileName();
    }
    case Qt::DecorationRole:
        // Every subfolder sits at level chain size, one step below the current folder, which sits
        // at the last chain row.
        return picture(inChain ? row : int(chain_.size()), inChain);
    case PathRole:
        return pathAt(row);
    default:
        return {};
    }
}

// The indent is drawn into the picture, so a plain list view shows the steps of the path.
QPixmap FolderListModel::picture(int level, bool open) const {
    // Level 3 gives key 7 when open and 6 when closed, so each level and state pair has its own
    // entry.
    const int key = level * 2 + (open ? 1 : 0);
    auto it = pictures_.constFind(key);
    if (it != pictures_.constEnd())
        return *it;
    const QIcon icon = QApplication::style()->standardIcon(open ? QStyle::SP_DirOpenIcon
                                                                : QStyle::SP_DirClosedIcon);
    // At level 2 the picture is 36 pixels wide, with the icon drawn from x = 20.
    QPixmap pixmap(level * kIndent + kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.drawPixmap(level * kIndent, 0, icon.pixmap(kIconSize, kIconSize));
    painter.end();
    pictures_.insert(key, pixmap);
    return pixmap;
}
