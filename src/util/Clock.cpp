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
