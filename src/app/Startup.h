#pragma once

#include <QStringList>

// The program's start: the report-only path when any argument holds "/", otherwise the
// splash, the main window prepared, and the main window shown until the operator leaves.
class FrmBck;

namespace Startup {

bool isReportRequest(const QStringList& arguments);

// Steps 2 to 6 of the start-up on a window that is not yet shown; each step that fails is
// skipped without a message.
void prepareMainWindow(::FrmBck& window);

// Runs the interactive start; returns the exit status.
int runInteractive();

} // namespace Startup
