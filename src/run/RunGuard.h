#pragma once

#include "catalogue/DefinitionFiles.h"
#include "run/SourceCheck.h"

#include <QString>
#include <QStringList>

// The checks a run of a definition passes before its script may write anything (the
// destination disk is there, the sources are), and the record of a good run they judge the
// next one by (LastGoodRun).
namespace RunGuard {

struct Before {
    QString refusal; // empty: the run may go on
    bool ftp = false;
    bool copies = true; // false for copy types that write nothing
    SourceCheck::Result sources;
};

// `destino` is the destination as stored.
Before check(const DefinitionFiles& files, const QString& destino);

// What check() refuses for the destination alone (DestinationCheck), or empty: the catch-up
// waits on it instead of failing its run.
QString destinationRefusal(const DefinitionFiles& files, const QString& destino);

// After a good run: the destination's file system, the files each entry gave, and the
// entries the run left out (`skipped`). A record that cannot be written only weakens the next
// check, so it does not change the outcome of the run.
void recordGoodRun(const DefinitionFiles& files, const QString& destino, const Before& before,
                   const QStringList& skipped);

// The entries a run left out, as its commands named them in their warnings.
QStringList skippedIn(const QByteArray& transcript);

} // namespace RunGuard
