#pragma once

#include <QListView>

class FolderListModel;
struct FolderContents;

// The folder list box (Dir1): the current folder's path and its subfolders. Activating a
// folder (double-click, Enter) makes it the current one; a single click only highlights it,
// which makes it the chosen folder without opening it. Folders are read off the window's
// thread, so a folder of many thousand entries or a mount that does not answer never
// freezes the window: the path shows at once and the subfolders follow.
class FolderList : public QListView {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    // The current folder, without a trailing separator (the root keeps its own).
    QString path() const;
    // Moves to the folder at once.
    void setPath(const QString& path);
    // Moves to the folder once it has been read; when it cannot be read the list stays where
    // it is and refused() tells.
    void tryPath(const QString& path);
    // The highlighted folder (a single click, the arrow keys), or the current folder when
    // none is highlighted.
    QString chosenPath() const;
    // True while the current folder's subfolders are still being read.
    bool isReading() const { return reading_; }

signals:
    // The current folder changed (the list box's Change event).
    void changed();
    void refused(const QString& path);
    // Another folder was highlighted; chosenPath() names it.
    void highlighted();

private:
    void read(const QString& path, bool moveFirst);
    void onRead(const FolderContents& contents, bool moveFirst, quint64 request);
    void showCurrent();

    FolderListModel* model_;
    quint64 request_ = 0;
    bool reading_ = false;
};
