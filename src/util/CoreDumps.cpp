// Keeps passwords out of core files.
#include "util/CoreDumps.h"

#include <sys/prctl.h>

void forbidCoreDumps() {
    // Not dumpable: no core, whatever the limit or the system's core pattern says. Unlike a
    // core size limit this is not passed on to the programs a script starts.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}
