#pragma once

#include <QDateTime>
#include <QString>

// Turns the lines of a server's folder listing into entries: MLSD lines (RFC 3659) and the
// LIST lines of Unix and DOS (IIS) servers. Each line stands alone, so the entries of a
// listing that breaks off are kept up to the break.
namespace FtpListParser {

struct Entry {
    QString name;
    bool directory = false;
    bool readOnly = false;
    qint64 size = 0;
    QDateTime modified; // UTC; invalid when the server gave none
    QDateTime created;  // UTC; invalid when the server gave none
};

// False for the entries of the folder itself and its parent ("cdir", "pdir") and for
// lines without facts.
bool parseMlsdLine(const QString& line, Entry* entry);

// A LIST line: Unix ("-rw-r--r-- 1 owner group 5 Jan 12 10:00 name", a link's "-> target"
// left out) or DOS ("01-16-23  02:30PM  <DIR>  name"). False for "total" lines, the entries
// "." and "..", and anything unreadable.
bool parseListLine(const QString& line, const QDateTime& nowUtc, Entry* entry);

// The time of a LIST line, as it stands there: Unix "Jan 12 10:00" (within the last
// half year, hence the year from `nowUtc`) or "Jan 12  2023", DOS "01-16-23  02:30PM" or
// "01-16-2023  14:30". Read as UTC, the way servers usually list; invalid when unreadable.
QDateTime parseListTime(const QString& text, const QDateTime& nowUtc);

// The Windows attribute word of an entry (folder, read-only, otherwise normal).
quint32 attributes(const Entry& entry);

// Whether a name passes a listing filter: "*.*", "*" and an empty filter take every name
// (as on Windows, where "*.*" also matches names without a dot); otherwise the filter's
// "*" and "?" match without regard to case.
bool matchesFilter(const QString& name, const QString& filter);

} // namespace FtpListParser
