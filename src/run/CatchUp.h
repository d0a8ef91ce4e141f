#pragma once

// "tarvex-cmd --pendientes", run by cron at start-up and every quarter of an hour: each
// scheduled definition whose last due run did not happen (RunAttention::Judge::missedDue, the
// rule that marks it in the list) is run once, one after the other, recorded as a scheduled
// run is. A definition that opted out (CatchUpSetting) is left alone, and so is one that
// another run holds (RunLock), named on standard output; a lock whose file is not a plain file
// is named on standard error. After taking the lock the run log is looked at again, so a run
// made meanwhile is never made twice for one due time. Each definition is taken on its own: one
// deleted during the pass, or that cannot be read, is named on standard error and the pass goes
// on with the next. A run whose destination is out of reach (DestinationReach) is neither made
// nor failed: it waits for the next check, with the reason in its WaitingNote.
class CatchUp {
public:
    // Writes one line per run it starts on standard output, before the run's own transcript.
    // Returns 0 when every run it made succeeded (or none was owed), 1 otherwise.
    static int run();
};
