#pragma once

#include <QString>

// The small services of the utility library that need no window.

// The path with one separator appended, unless it already ends with "\" or "/". An empty
// path stays empty, so that nothing built on it lands at the root of the file system.
QString AgregaBarra(const QString& path);

// Shows a failure to the operator with Abort, Retry and Ignore; returns 3, 4 or 5.
// An empty title means "Aviso al operador".
int MuestraError(const QString& description, const QString& title = QString());
