#pragma once

#include <QString>
#include <QStringList>

// The start with "/" on the command line: send one definition's e-mail report and end,
// with no window. Returns the exit status.
int runReportOnly(const QStringList& arguments);

// The definition named on the command line: the text after the first "/", trimmed.
QString reportNameFromArguments(const QStringList& arguments);

// The definition a report request means. The scripts pass the file stem (spaces turned into
// "_"), so when no header file carries `requested` the definition whose stem equals it,
// without regard to case, is taken. Returns `requested` when nothing matches.
QString resolveReportDefinition(const QString& requested);
