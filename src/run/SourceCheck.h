#pragma once

#include "catalogue/LastGoodRun.h"
#include "catalogue/SelectionList.h"

#include <QList>
#include <QPair>
#include <QString>

// Whether what a run would save is still there: a renamed folder or an unmounted share gives
// an empty backup that replaces yesterday's good one. Refused, before anything is written at
// the destination: a selected entry that does not exist; a selected folder with no file while
// the last good run saved files from it; a whole selection with fewer than a tenth of the
// files of the last good run. Saving the definition again forgets the counts
// (LastGoodRun::forgetCounts), which is how the operator accepts a smaller selection.
namespace SourceCheck {

struct Result {
    QString refusal; // empty: the run may go on
    qint64 files = 0;
    QList<QPair<QString, qint64>> sources; // each entry and the files it holds now
};

// The files an entry would save: one for a file; for a folder entry ("folder\*.*") the files
// matching its pattern there and in every folder below. -1 when it does not exist.
qint64 filesOf(const SelectionList::Entry& entry);

Result check(const QList<SelectionList::Entry>& selection, const LastGoodRun& last);

} // namespace SourceCheck
