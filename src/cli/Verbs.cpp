// The list of tarvex-cmd's verbs.
#include "cli/Verbs.h"

#include "cli/BackupListVerb.h"
#include "cli/CatalogueList.h"
#include "cli/CatchUpVerb.h"
#include "cli/HelpVerb.h"
#include "cli/NoticeVerb.h"
#include "cli/RestoreVerb.h"
#include "cli/RunNowCommand.h"
#include "cli/ScheduledVerb.h"
#include "cli/ScriptVerb.h"
#include "cli/TaskRepair.h"

namespace Verbs {

// The list is built once, on first use, and kept for the process. Its order is both the order of
// the help and the order in which find tries the verbs.
const QList<Verb>& all() {
    static const QList<Verb> verbs{
        ScriptVerb::verb(),  ScheduledVerb::verb(), CatalogueList::verb(),  RunNowCommand::verb(),
        CatchUpVerb::verb(), TaskRepair::verb(),    BackupListVerb::verb(), RestoreVerb::verb(),
        NoticeVerb::verb(),  HelpVerb::verb()};
    return verbs;
}

// The first verb whose accepts says yes wins, so an earlier verb takes any call that a later one
// would also accept.
const Verb* find(const QStringList& args) {
    for (const Verb& verb : all())
        if (verb.accepts(args))
            return &verb;
    return nullptr;
}

} // namespace Verbs
