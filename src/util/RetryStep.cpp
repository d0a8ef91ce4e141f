/*
 * Runs a step and, after each failure, shows its error in the Abort / Retry / Ignore box until the
 * step succeeds or the operator stops retrying.
 */
#include "util/RetryStep.h"

#include "util/Operator.h"
#include "util/Utilidades.h"

StepOutcome runStep(const std::function<bool(QString* error)>& step, const QString& title) {
    for (;;) {
        QString error;
        if (step(&error))
            return StepOutcome::Done;
        const int answer = MuestraError(error, title);
        if (answer == Operator::Retry)
            continue;
        return answer == Operator::Ignore ? StepOutcome::Ignored : StepOutcome::Aborted;
    }
}
