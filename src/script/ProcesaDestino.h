#pragma once

#include <QString>

// Quotes a path for a script line, component by component: every component (the text between
// two separators, "\" and "/" both counting) holding a space or one of & ( ) ^ | < > , is
// enclosed in double quotes; separators and every other component stay as they are, so a path
// with none of those characters comes back identical.
QString ProcesaDestino(const QString& Destino);

// A whole argument of a script line (a user name, a time) quoted when it holds a space or one
// of the characters above; otherwise unchanged.
QString quoteArgument(const QString& value);
