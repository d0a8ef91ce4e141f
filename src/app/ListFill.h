#pragma once

#include "catalogue/DefinitionListing.h"

#include <QObject>

#include <atomic>
#include <mutex>
#include <thread>

class QTreeWidget;

// A fill of the definition list that reads on another thread while the list stays live: the
// rows join the list on the interface thread as they arrive, in the list's order, and
// ordered by the sort column once one has been chosen. It belongs to the list and stays
// there, done, until the next fill; deleting it stops the reading and waits for it.
class ListFill : public QObject {
    Q_OBJECT
public:
    explicit ListFill(QTreeWidget* list);
    ~ListFill() override;

    // The last fill started on `list` in the background, or nullptr.
    static ListFill* of(const QTreeWidget* list);
    // True once every row has joined the list.
    bool isDone() const { return done_; }

signals:
    void finished();

private:
    void arrive(QList<DefinitionListing::Row>&& rows, bool last);
    void takeRows();

    QTreeWidget* list_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    QList<DefinitionListing::Row> pending_;
    bool posted_ = false;
    bool last_ = false;
    bool done_ = false;
    std::thread reader_;
};
