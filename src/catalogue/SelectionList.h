#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The selection list file of a definition (DefinitionFiles::selection): one quoted line per
// entry, in list order, "DIR@" before a folder entry (its text ends in "*.*") and "ARC@" before
// a file.
namespace SelectionList {

struct Entry {
    bool isFile = false;
    QString path;
    bool operator==(const Entry&) const = default;
};

// Empty when every entry can be stored, else the message for the first that cannot: a double
// quote, a line break or a character outside Windows-1252 would be stored damaged, and an
// "ARC@" or "DIR@" inside a path would be read back as a prefix.
QString problem(const QStringList& entries);

// Replaces the file as a whole with the entries as they stand (not trimmed, not quoted for a
// command line). Refuses entries with a problem() and leaves the old file on any failure;
// the reason goes to `error`.
bool write(const QString& nombre, const QStringList& entries, QString* error = nullptr);

// The prefix an entry is written with.
QString lineFor(const QString& entry);

// Reads the file. A line holding "ARC@" anywhere, in any case, is a file entry; any other
// line a folder entry; the prefixes are removed and the path trimmed. Blank lines are not
// entries. Throws CatalogueError when the file cannot be opened.
QList<Entry> read(const QString& nombre);

// The reading rule for one field, shared with readers of copies of the file.
Entry parse(const QString& field);

} // namespace SelectionList
