#pragma once

#include "catalogue/DefinitionListing.h"
#include "health/RegisteredTasks.h"
#include "util/AsyncTask.h"

#include <QObject>

#include <mutex>

class QTreeWidget;

// A fill of the definition list that reads in the background while the list stays live: the
// rows join the list on the interface thread as they arrive, in the list's order, and
// ordered by the sort column once one has been chosen. It belongs to the list, which keeps
// it, done, until the next fill; deleting it stops the reading and waits for it.
class ListFill : public QObject {
    Q_OBJECT
public:
    explicit ListFill(QTreeWidget* list);
    ~ListFill() override;

    // True once every row has joined the list.
    bool isDone() const { return done_; }

signals:
    void finished();

private:
    // What the reader hands over; shared with it, so that it never reaches into the fill.
    struct Inbox {
        std::mutex mutex;
        QList<DefinitionListing::Row> pending;
        // The crontab, in place before the first rows are.
        std::shared_ptr<const RegisteredTasks> tasks;
        bool posted = false;
        bool last = false;
    };
    void takeRows();

    QTreeWidget* list_;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    AsyncTask::TaskPtr reader_;
    bool done_ = false;
};
