#pragma once

#include "catalogue/DefinitionListing.h"

#include <QDateTime>
#include <QList>

// When the operator's desktop is told of a backup that needs them (DesktopNotice): a scheduled
// or catch-up run that failed, and a scheduled definition without a successful run for a week.
// The week's notice is given at most once a day per definition; the day it was last given is
// kept in a small file of the definition's own (catalogue/NoticeStamp), written only when a
// session was there to show it.
namespace FailureNotice {

constexpr int kQuietDays = 7;

// After a run from the task scheduler or the catch-up that did not succeed.
void runFailed(const QString& nombre);

// At each catch-up check: the scheduled definitions among `rows` whose last successful run
// (or, without one, their saving) is more than kQuietDays before `now`.
void quietDefinitions(const QList<DefinitionListing::Row>& rows, const QDateTime& now);

// Whether a definition has gone a week without a successful run, by its row.
bool quiet(const DefinitionListing::Row& row, const QDateTime& now);

} // namespace FailureNotice
