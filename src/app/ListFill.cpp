#include "app/ListFill.h"

#include "app/LlenarListVW.h"

#include <QTreeWidget>

namespace {
constexpr char kName[] = "tarvexListFill";
}

ListFill::ListFill(QTreeWidget* list) : QObject(list), list_(list) {
    setObjectName(QLatin1String(kName));
    // The folder is found here: what it depends on is read on the interface thread only.
    const QString folder = DefinitionListing::folder();
    reader_ = std::thread([this, folder] {
        DefinitionListing::readInBatches(
            folder,
            [this](QList<DefinitionListing::Row>&& rows) { arrive(std::move(rows), false); },
            &stop_);
        arrive({}, true);
    });
}

ListFill::~ListFill() {
    stop_ = true;
    reader_.join();
}

ListFill* ListFill::of(const QTreeWidget* list) {
    return list->findChild<ListFill*>(QLatin1String(kName), Qt::FindDirectChildrenOnly);
}

// Rows that arrive while the interface thread is busy wait here and join the list together,
// so a slow list gets fewer, larger additions instead of falling behind.
void ListFill::arrive(QList<DefinitionListing::Row>&& rows, bool last) {
    const std::lock_guard lock(mutex_);
    pending_.append(std::move(rows));
    last_ = last_ || last;
    if (!posted_) {
        posted_ = true;
        QMetaObject::invokeMethod(this, &ListFill::takeRows, Qt::QueuedConnection);
    }
}

void ListFill::takeRows() {
    QList<DefinitionListing::Row> rows;
    bool last = false;
    {
        const std::lock_guard lock(mutex_);
        rows.swap(pending_);
        last = last_;
        posted_ = false;
    }
    appendListRows(list_, rows);
    if (last) {
        done_ = true;
        emit finished();
    }
}
