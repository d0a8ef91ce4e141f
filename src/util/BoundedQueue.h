#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

// The hand-over from one thread that makes things to one that uses them, in their order. The
// maker waits while what waits weighs its limit or more, so that neither runs far ahead of the
// other and what is held stays bounded.
template <class T> class BoundedQueue {
public:
    // `weigh` tells what one thing counts against the limit; by default each counts 1.
    explicit BoundedQueue(qint64 limit, std::function<qint64(const T&)> weigh = nullptr)
        : limit_(limit), weigh_(std::move(weigh)) {}

    // Adds a thing once what waits weighs less than the limit.
    void push(T&& item) {
        const qint64 weight = weigh_ ? weigh_(item) : 1;
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return weight_ < limit_; });
        weight_ += weight;
        items_.push_back(std::move(item));
        changed_.notify_all();
    }

    // No more things will come.
    void close() {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

    // The next thing, once there is one; false once closed with nothing left.
    bool pop(T* item) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !items_.empty() || closed_; });
        if (items_.empty())
            return false;
        *item = std::move(items_.front());
        items_.pop_front();
        weight_ -= weigh_ ? weigh_(*item) : 1;
        changed_.notify_all();
        return true;
    }

    // How many things wait.
    std::size_t waiting() const {
        const std::lock_guard lock(mutex_);
        return items_.size();
    }

private:
    const qint64 limit_;
    const std::function<qint64(const T&)> weigh_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<T> items_;
    qint64 weight_ = 0;
    bool closed_ = false;
};
