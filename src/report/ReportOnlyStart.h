#pragma once

#include <QString>
#include <QStringList>

// The start with "/" on the command line: send one definition's e-mail report and end,
// with no window. The definition is the one the stem on the command line names
// (StemOwner::definitionOf). Returns the exit status.
int runReportOnly(const QStringList& arguments);

// The definition named on the command line: the text after the first "/", trimmed.
QString reportNameFromArguments(const QStringList& arguments);
