#pragma once

#include <QDateTime>

// The one source of the date and time; tests install a fixed clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const;

    static const Clock& current();
    // Not owned; nullptr restores the system clock.
    static void install(const Clock* clock);
    // A process started by a test cannot be handed a clock object: when the environment
    // variable TARVEX_RELOJ holds a local date and time ("2024-03-05T10:00:00"), the clock
    // starts there and runs on at the system's pace. Returns false (nothing installed) for an
    // empty or unreadable value.
    static bool installFromEnvironment();
};

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    void set(const QDateTime& at) { at_ = at; }

private:
    QDateTime at_;
};
