#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QObject>

#include <functional>
#include <memory>
#include <thread>
#include <utility>

// Runs a piece of work that may block for long (reading a folder on a slow or vanished mount)
// on a thread of its own and hands the result to the receiver's thread. Nothing ever waits
// for the thread: when the receiver is gone before the work ends, the result is dropped, so
// a mount that never answers holds only its own thread, never the window.
class BackgroundTask : public QObject {
    Q_OBJECT
public:
    template <class Result>
    static void run(QObject* receiver, std::function<Result()> work,
                    std::function<void(const Result&)> done) {
        auto link = std::make_shared<Link>();
        link->task = new BackgroundTask(receiver, link);
        std::thread([link, work = std::move(work), done = std::move(done)] {
            Result result = work();
            QMutexLocker lock(&link->mutex);
            if (!link->task)
                return;
            BackgroundTask* task = link->task;
            QMetaObject::invokeMethod(
                task,
                [task, done, result = std::move(result)] {
                    // Asked first: `done` may destroy the receiver, and the task with it.
                    task->deleteLater();
                    done(result);
                },
                Qt::QueuedConnection);
        }).detach();
    }

    ~BackgroundTask() override;

private:
    // What the worker thread and the receiver's thread share: the task object, or nullptr
    // once the receiver has been destroyed.
    struct Link {
        QMutex mutex;
        BackgroundTask* task = nullptr;
    };

    BackgroundTask(QObject* receiver, std::shared_ptr<Link> link)
        : QObject(receiver), link_(std::move(link)) {}

    std::shared_ptr<Link> link_;
};
