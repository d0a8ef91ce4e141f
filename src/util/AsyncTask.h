#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

// The one way the program works off the window's thread; no other code starts a thread.
//
// run(): a piece of work that may block for long (a folder on a vanished mount, a server
// that never answers) runs on a thread of its own and its result is handed to `done` on the
// thread of `context`. Nothing has to wait for it: when `context` is destroyed first, the
// result is dropped, so a stuck mount or server holds only its own thread, never the window.
// The returned task can ask the work to stop (the work reads `task.stopped()` between its
// steps) and, where the work touches what its owner is about to free, be waited for.
//
// parallel(): a short burst of work shared by `workers` threads, the calling one among them,
// that returns when all are done. Background: a burst the caller does not share, waited for
// later, so the caller can prepare the next one meanwhile.
//
// Nothing a piece of work throws escapes its thread (which would end the program): run()
// hands it to `failed` on the context's thread, or by default tells the operator;
// parallel() throws it again on the calling thread once every worker has returned;
// Background::wait() throws it again to the one who waits.
namespace AsyncTask {

// What the worker and its owner share.
class Task {
public:
    void stop() { stop_.store(true, std::memory_order_relaxed); }
    bool stopped() const { return stop_.load(std::memory_order_relaxed); }
    const std::atomic<bool>* stopFlag() const { return &stop_; }
    // Blocks until the work has returned; only for work that is known to end once stopped.
    void wait() {
        std::unique_lock lock(mutex_);
        finishedChanged_.wait(lock, [this] { return finished_; });
    }

    // Hands `fn` to the thread of the task's context, unless the context is gone by then.
    void post(std::function<void()> fn);

    // The worker's side; not for the owner.
    void finish() {
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        finishedChanged_.notify_all();
    }
    void setAnchor(QObject* anchor) { anchor_ = anchor; }
    void dropAnchor() {
        QMutexLocker lock(&anchorMutex_);
        anchor_ = nullptr;
    }

private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable finishedChanged_;
    bool finished_ = false;
    QMutex anchorMutex_;
    QObject* anchor_ = nullptr;
};

using TaskPtr = std::shared_ptr<Task>;

// Starts `body` on a new thread that nothing joins.
void startDetached(std::function<void()> body);

// A child of the context that outlives no one: once it is gone, posts are dropped.
class Anchor : public QObject {
    Q_OBJECT
public:
    Anchor(QObject* context, TaskPtr task) : QObject(context), task_(std::move(task)) {
        task_->setAnchor(this);
    }
    ~Anchor() override { task_->dropAnchor(); }

private:
    TaskPtr task_;
};

// What a piece of work threw, in the operator's words: the text of a std::exception (our
// errors carry Spanish texts), or a general sentence for anything else.
QString failureText(const std::exception_ptr& failure);
// Tells the operator that a piece of work failed: what run() does when given no `failed`.
void tellFailure(const QString& text);

// Runs `work(task)` off the window's thread; `done(result)` then runs on the context's thread,
// unless the context was destroyed or the task stopped by then. Work with no result
// (returning void) gets `done()`. When the work throws, `failed(text)` runs there instead,
// under the same conditions.
template <class Work, class Done, class Failed>
TaskPtr run(QObject* context, Work work, Done done, Failed failed) {
    auto task = std::make_shared<Task>();
    auto* anchor = new Anchor(context, task);
    startDetached([task, anchor, work = std::move(work), done = std::move(done),
                   failed = std::move(failed)]() mutable {
        using Result = std::invoke_result_t<Work&, Task&>;
        try {
            if constexpr (std::is_void_v<Result>) {
                work(*task);
                task->post([task, anchor, done] {
                    // Asked first: `done` may destroy the context, and the anchor with it.
                    anchor->deleteLater();
                    if (!task->stopped())
                        done();
                });
            } else {
                auto result = std::make_shared<Result>(work(*task));
                task->post([task, anchor, done, result] {
                    anchor->deleteLater();
                    if (!task->stopped())
                        done(*result);
                });
            }
        } catch (...) {
            const QString text = failureText(std::current_exception());
            task->post([task, anchor, failed, text] {
                anchor->deleteLater();
                if (!task->stopped())
                    failed(text);
            });
        }
        task->finish();
    });
    return task;
}

template <class Work, class Done> TaskPtr run(QObject* context, Work work, Done done) {
    return run(context, std::move(work), std::move(done), &tellFailure);
}

// Runs `body(worker)` for worker = 0 .. workers - 1, worker 0 on the calling thread, and
// returns once every one has returned.
void parallel(int workers, const std::function<void(int)>& body);

// `body` runs on a thread of its own from construction; wait(), or the destructor, returns
// once it has returned. wait() throws what the body threw; the destructor cannot, so an owner
// that must know waits first.
class Background {
public:
    explicit Background(std::function<void()> body)
        : thread_([this, body = std::move(body)] {
              try {
                  body();
              } catch (...) {
                  failure_ = std::current_exception();
              }
          }) {}
    ~Background() { join(); }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    void wait() {
        join();
        if (failure_)
            std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    void join() {
        if (thread_.joinable())
            thread_.join();
    }

    std::exception_ptr failure_;
    std::thread thread_;
};

// How many threads this process can run at once: the CPUs it may use (at least 1).
int cores();

} // namespace AsyncTask
