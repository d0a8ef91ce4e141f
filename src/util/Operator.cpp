#include "util/Operator.h"

#include "util/StderrOperator.h"

namespace {
Operator* installed = nullptr;
}

Operator& Operator::current() {
    static StderrOperator fallback;
    return installed ? *installed : fallback;
}

void Operator::install(Operator* op) {
    installed = op;
}
