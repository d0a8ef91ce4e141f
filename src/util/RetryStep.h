#pragma once

#include <QString>

#include <functional>

// How a step run under the operator's Abort / Retry / Ignore box ended.
enum class StepOutcome { Done, Ignored, Aborted };

// Runs the step until it succeeds. On each failure the operator sees the step's description
// in the critical box (MuestraError): Retry runs the step again, Ignore gives up on it and lets
// the operation go on, Abort (or a box closed without an answer) leaves the operation.
// The step returns true on success and otherwise describes the failure in Spanish.
StepOutcome runStep(const std::function<bool(QString* error)>& step,
                    const QString& title = QString());
