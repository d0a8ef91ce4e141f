#include "app/ListFill.h"

#include "app/HeldRows.h"
#include "app/LlenarListVW.h"

#include <QTreeWidget>

ListFill::ListFill(QTreeWidget* list) : QObject(list), list_(list) {
    // The folder is found here: what it depends on is read on the interface thread only.
    const QString folder = DefinitionListing::folder();
    // Rows that arrive while the interface thread is busy wait in the inbox and join the list
    // together, so a slow list gets fewer, larger additions instead of falling behind.
    const auto arrive = [inbox = inbox_, this](AsyncTask::Task& task,
                                               QList<DefinitionListing::Row>&& rows, bool last) {
        const std::lock_guard lock(inbox->mutex);
        inbox->pending.append(std::move(rows));
        inbox->last = inbox->last || last;
        if (!inbox->posted) {
            inbox->posted = true;
            task.post([this] { takeRows(); });
        }
    };
    // The crontab is read meanwhile on a thread of its own; the rows wait for it on the
    // reader's side, so that the window never does.
    auto crontab = std::make_shared<RegisteredTasks::Reading>();
    reader_ = AsyncTask::run(
        this,
        [folder, arrive, crontab, inbox = inbox_](AsyncTask::Task& task) {
            HeldRows held(*crontab);
            const auto hand = [&](QList<DefinitionListing::Row>&& rows, bool last) {
                if (rows.isEmpty() && !last)
                    return;
                {
                    const std::lock_guard lock(inbox->mutex);
                    if (!inbox->tasks)
                        inbox->tasks =
                            std::shared_ptr<const RegisteredTasks>(crontab, &held.tasks());
                }
                arrive(task, std::move(rows), last);
            };
            DefinitionListing::readInBatches(
                folder,
                [&](QList<DefinitionListing::Row>&& rows) {
                    hand(held.pass(std::move(rows)), false);
                },
                task.stopFlag());
            hand(held.rest(), true);
        },
        [] {});
}

ListFill::~ListFill() {
    reader_->stop();
    reader_->wait();
}

void ListFill::takeRows() {
    QList<DefinitionListing::Row> rows;
    bool last = false;
    std::shared_ptr<const RegisteredTasks> tasks;
    {
        const std::lock_guard lock(inbox_->mutex);
        tasks = inbox_->tasks;
        rows.swap(inbox_->pending);
        last = inbox_->last;
        inbox_->posted = false;
    }
    appendListRows(list_, rows, tasks.get());
    if (last && !done_) {
        done_ = true;
        emit finished();
    }
}
