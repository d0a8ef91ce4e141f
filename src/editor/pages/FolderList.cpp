/*
 * Shows a folder path and its subfolders in a list, and loads the subfolders through AsyncTask so
 * the window keeps answering. setPath() shows the path at once and reads the subfolders
 * afterwards. tryPath() shows nothing until its read succeeds. A rising request number lets only
 * the newest read's result touch the model.
 */
#include "editor/pages/FolderList.h"

#include "editor/pages/FolderContents.h"
#include "editor/pages/FolderListModel.h"
#include "util/AsyncTask.h"

#include <QDir>

FolderList::FolderList(QWidget* parent) : QListView(parent), model_(new FolderListModel(this)) {
    setModel(model_);
    setUniformItemSizes(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    connect(this, &QListView::activated, this, [this](const QModelIndex& index) {
        // A row past the listed ones gives an empty path. Activating the current folder again is
        // ignored, which spares a model reset and a new read.
        const QString target = model_->pathAt(index.row());
        if (!target.isEmpty() && target != path())
            setPath(target);
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &FolderList::highlighted);
}

QString FolderList::chosenPath() const {
    // With no current row the index row is -1, so pathAt() returns empty and the current folder is
    // used instead.
    const QString chosen = model_->pathAt(currentIndex().row());
    return chosen.isEmpty() ? path() : chosen;
}

QString FolderList::path() const {
    return model_->path();
}

void FolderList::setPath(const QString& path) {
    model_->show(path);
    showCurrent();
    read(model_->path(), false);
    emit changed();
}

void FolderList::tryPath(const QString& path) {
    read(QDir::toNativeSeparators(QDir::cleanPath(path)), true);
}

void FolderList::read(const QString& path, bool moveFirst) {
    // Each read takes a new number, and onRead() drops any reply whose number is no longer the
    // latest.
    const quint64 request = ++request_;
    reading_ = true;
    AsyncTask::run(
        this, [path](AsyncTask::Task&) { return FolderContents::read(path); },
        [this, moveFirst, request](const FolderContents& contents) {
            onRead(contents, moveFirst, request);
        });
}

void FolderList::onRead(const FolderContents& contents, bool moveFirst, quint64 request) {
    // Only the last request counts: the operator may have moved on while a slow folder was
    // being read.
    if (request != request_)
        return;
    reading_ = false;
    if (moveFirst) {
        if (!contents.readable) {
            emit refused(contents.path);
            return;
        }
        model_->show(contents.path);
        model_->setSubfolders(contents.folders);
        showCurrent();
        emit changed();
        return;
    }
    model_->setSubfolders(contents.folders);
}

void FolderList::showCurrent() {
    const QModelIndex current = model_->index(model_->currentRow());
    setCurrentIndex(current);
    scrollTo(current);
}
