#pragma once

#include <QStringList>

// The program's start: the report-only path when any argument holds "/", otherwise the
// splash, the main window prepared, and the main window shown until the operator leaves.
class FrmBck;

namespace Startup {

bool isReportRequest(const QStringList& arguments);

// Qt's own Spanish texts for the standard buttons and dialogs ("Sí", "No", "Cancelar", the
// folder chooser), since every text of the program is Spanish whatever the user's language.
// Dates and numbers keep following the user's locale. Safe to call more than once; false
// when Qt's translations are not installed (the standard texts then stay in English).
bool loadTranslations();

// Steps 2 to 6 of the start-up on a window that is not yet shown; each step that fails is
// skipped without a message.
void prepareMainWindow(::FrmBck& window);

// Runs the interactive start; returns the exit status.
int runInteractive();

} // namespace Startup
