#pragma once

#include <QString>

// What the definition files can hold. A header or selection line is one double-quoted text in
// Windows-1252, so a double quote or a line break inside a value would cut the line, and a
// character outside the code page would come back as "?". Writers refuse such values instead
// of storing damaged data. Each check returns an empty text when the value is fine, else the
// message to show the operator.
namespace CatalogueValue {

QString problem(const QString& value);

// A definition name becomes part of file names and of command lines.
QString nameProblem(const QString& nombre);

// A name given to a new or saved definition: also no blanks at either end. The list shows
// names trimmed, so "Copia " beside "Copia" could never be told apart, opened or deleted.
QString newNameProblem(const QString& nombre);

// The archive's own name stands, like the definition's, as a word of the RAR line.
QString archiveNameProblem(const QString& zipName);

} // namespace CatalogueValue
