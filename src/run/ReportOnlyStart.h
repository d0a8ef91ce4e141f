#pragma once

#include <QStringList>

// The start with "/" on the command line: send one definition's e-mail report and end,
// with no window. Returns the exit status.
int runReportOnly(const QStringList& arguments);
