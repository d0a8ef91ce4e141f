#pragma once

#include <QListView>

class QStringListModel;
struct FolderContents;

// The file list box (File1): the files of one folder, hidden files included, read off the
// window's thread as the folder list does.
class FileList : public QListView {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    QString path() const { return path_; }
    void setPath(const QString& path);
    // The name of the file picked last, without its folder; empty when none is.
    QString fileName() const;
    bool isReading() const { return reading_; }

signals:
    // A file was picked, with the mouse or the keys (the list box's Click event).
    void fileClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void onRead(const FolderContents& contents, quint64 request);

    QStringListModel* model_;
    QPersistentModelIndex pickedBeforePress_;
    QString path_;
    quint64 request_ = 0;
    bool reading_ = false;
};
