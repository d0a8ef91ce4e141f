#pragma once

#include "cli/Verb.h"

// "tarvex-cmd --reparar-tareas": puts back in the crontab, for every definition, exactly the
// lines its task script registers (none for a manual one), where they went missing or differ.
// Names each definition repaired on standard output and each failure on standard error.
// Returns 0 when every definition's tasks are in place, 1 otherwise.
class TaskRepair {
public:
    static int run();
    // The call "tarvex-cmd" takes for it, and its help.
    static Verb verb();
};
