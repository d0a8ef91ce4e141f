/*
 * Lists the file names of one folder. setPath empties the list and reads the folder on a worker,
 * and onRead shows the result only if no later setPath has started. fileClicked fires on a new
 * pick and on a click at the item already picked.
 */
#include "editor/pages/FileList.h"

#include "editor/pages/FolderContents.h"
#include "util/AsyncTask.h"

#include <QMouseEvent>
#include <QStringListModel>

FileList::FileList(QWidget* parent) : QListView(parent), model_(new QStringListModel(this)) {
    setModel(model_);
    setUniformItemSizes(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    emit fileClicked();
            });
    // A click on the file already picked is a click too, though the pick does not change.
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && index == pickedBeforePress_)
            emit fileClicked();
    });
}

void FileList::mousePressEvent(QMouseEvent* event) {
    // Recorded before the base handler moves the pick, so the clicked handler can tell a click on
    // the item already picked, which raises no currentChanged.
    pickedBeforePress_ = currentIndex();
    QListView::mousePressEvent(event);
}

void FileList::setPath(const QString& path) {
    path_ = path;
    model_->setStringList({});
    const quint64 request = ++request_;
    reading_ = true;
    AsyncTask::run(
        this, [path](AsyncTask::Task&) { return FolderContents::read(path); },
        [this, request](const FolderContents& contents) { onRead(contents, request); });
}

QString FileList::fileName() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.data().toString() : QString();
}

void FileList::onRead(const FolderContents& contents, quint64 request) {
    // A stale result is dropped, leaving reading_ set for the read still pending.
    if (request != request_)
        return;
    reading_ = false;
    model_->setStringList(contents.files);
}
