#include "app/ListFill.h"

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
    reader_ = AsyncTask::run(
        this,
        [folder, arrive, inbox = inbox_](AsyncTask::Task& task) {
            {
                auto tasks = std::make_shared<const RegisteredTasks>(RegisteredTasks::read());
                const std::lock_guard lock(inbox->mutex);
                inbox->tasks = std::move(tasks);
            }
            DefinitionListing::readInBatches(
                folder,
                [&](QList<DefinitionListing::Row>&& rows) { arrive(task, std::move(rows), false); },
                task.stopFlag());
            arrive(task, {}, true);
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
