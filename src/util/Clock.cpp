/*
 * Chooses the clock that answers now(): an installed one, else a static system clock. current()
 * decides at each call, so an install takes effect at once.
 */
#include "util/Clock.h"

namespace {
const Clock* installed = nullptr;
}

QDateTime Clock::now() const {
    return QDateTime::currentDateTime();
}

const Clock& Clock::current() {
    static Clock system;
    return installed ? *installed : system;
}

void Clock::install(const Clock* clock) {
    installed = clock;
}

namespace {

// The system clock moved by a fixed amount.
class ShiftedClock : public Clock {
public:
    explicit ShiftedClock(qint64 shiftMs) : shiftMs_(shiftMs) {}
    QDateTime now() const override { return QDateTime::currentDateTime().addMSecs(shiftMs_); }

private:
    qint64 shiftMs_;
};

} // namespace

bool Clock::installFromEnvironment() {
    const QDateTime start =
        QDateTime::fromString(qEnvironmentVariable("TARVEX_RELOJ"), Qt::ISODate);
    if (!start.isValid())
        return false;
    // The shift is fixed when this is first built. A TARVEX_RELOJ of 10:00 read at 09:30 gives
    // 1800000 ms, added to every later reading.
    static ShiftedClock shifted(QDateTime::currentDateTime().msecsTo(start));
    install(&shifted);
    return true;
}
