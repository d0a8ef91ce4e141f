#pragma once

#include "catalogue/DefinitionListing.h"
#include "health/RegisteredTasks.h"

#include <utility>

// The list's rows wait here while the crontab is read, since their marks depend on it; then
// they go on together, in their order.
class HeldRows {
public:
    explicit HeldRows(RegisteredTasks::Reading& crontab) : crontab_(crontab) {}

    // These rows and those held before them once the crontab has been read; else none yet.
    QList<DefinitionListing::Row> pass(QList<DefinitionListing::Row>&& rows) {
        held_.append(std::move(rows));
        return crontab_.ready() ? std::exchange(held_, {}) : QList<DefinitionListing::Row>();
    }

    // Waits for the crontab, and gives the rows still held.
    QList<DefinitionListing::Row> rest() {
        crontab_.wait();
        return std::exchange(held_, {});
    }

    // The crontab read, once it is.
    const RegisteredTasks& tasks() { return crontab_.wait(); }

private:
    RegisteredTasks::Reading& crontab_;
    QList<DefinitionListing::Row> held_;
};
