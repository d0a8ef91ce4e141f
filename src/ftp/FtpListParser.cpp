/*
 * Reads single lines of MLSD and LIST output into Entry values, with every time taken as UTC. Each
 * line is parsed on its own. A line that cannot be read, or whose name is not a plain entry of the
 * folder, gives false and leaves the caller's entry untouched. The file also holds the helpers
 * that turn an entry into a Windows attribute word and test a name against a listing filter.
 */
#include "ftp/FtpListParser.h"

#include "ftp/cDirList.h"

#include <QRegularExpression>

namespace FtpListParser {

namespace {

// Fractional seconds are cut off by left(14). The wall-clock fields are only relabelled as UTC by
// setTimeSpec, not shifted. A value that is short or not all digits gives an invalid time.
QDateTime parseMlsdTime(const QString& value) {
    // YYYYMMDDHHMMSS[.sss], always UTC.
    QDateTime t = QDateTime::fromString(value.left(14), QStringLiteral("yyyyMMddHHmmss"));
    if (!t.isValid())
        return {};
    t.setTimeSpec(Qt::UTC);
    return t;
}

// Only the first three letters are compared, ignoring case, so "January" and "JAN" both give 1. An
// unknown name gives 0 (indexOf's -1 plus 1), which callers treat as unreadable.
int monthNumber(const QString& name) {
    static const QStringList months = {
        QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
        QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
        QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    return int(months.indexOf(name.left(3).toLower())) + 1;
}

// Captures: 1 month, 2 day, 3 and 4 hour and minute, 5 year. For example, in March "Dec 20 10:00"
// would fall in December of this year, later than tomorrow, so it moves to the previous year. A
// date up to one day ahead stays in this year. "Feb 29" in a non-leap current year is invalid and
// skips the move, so it comes back invalid.
QDateTime parseUnixTime(const QRegularExpressionMatch& m, const QDateTime& nowUtc) {
    const int month = monthNumber(m.captured(1));
    const int day = m.captured(2).toInt();
    if (!m.captured(5).isEmpty()) {
        const QDate date(m.captured(5).toInt(), month, day);
        return date.isValid() ? QDateTime(date, QTime(0, 0), Qt::UTC) : QDateTime();
    }
    // No year: the date lies within the last six months, so a date ahead of today
    // belongs to last year.
    const QTime time(m.captured(3).toInt(), m.captured(4).toInt());
    int year = nowUtc.date().year();
    QDateTime t(QDate(year, month, day), time, Qt::UTC);
    if (t.isValid() && t > nowUtc.addDays(1))
        t = QDateTime(QDate(year - 1, month, day), time, Qt::UTC);
    return t.isValid() ? t : QDateTime();
}

// The month comes before the day. Two-digit years pivot at 70, so "69" gives 2069 and "70" gives
// 1970. "02:30PM" gives 14:30, "12:05AM" gives 00:05, and "12:05PM" stays 12:05.
QDateTime parseDosTime(const QRegularExpressionMatch& m) {
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year < 70 ? 2000 : 1900;
    int hour = m.captured(4).toInt();
    const QString ampm = m.captured(6).toUpper();
    if (ampm == QLatin1String("PM") && hour < 12)
        hour += 12;
    if (ampm == QLatin1String("AM") && hour == 12)
        hour = 0;
    const QDateTime t(QDate(year, m.captured(1).toInt(), m.captured(2).toInt()),
                      QTime(hour, m.captured(5).toInt()), Qt::UTC);
    return t.isValid() ? t : QDateTime();
}

// A listing names the entries of one folder: never the folder itself, its parent or a path,
// whatever type a server gives them, so that nothing read from it can lead a walk or a
// download out of that folder.
bool isEntryName(const QString& name) {
    // Also rejects an embedded NUL character.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

// For example, "type=dir;perm=el; logs" gives the directory "logs". A line that begins with a
// space has no facts, so it is refused.
bool parseMlsdLine(const QString& line, Entry* entry) {
    QString text = line;
    while (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // "fact=value;fact=value; name": the name follows the first space and may hold
    // spaces and semicolons of its own.
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space <= 0)
        return false;
    Entry result;
    result.name = text.mid(space + 1);
    if (!isEntryName(result.name))
        return false;
    QString type;
    // Facts without "=" or with an empty key are skipped. A repeated fact overrides the earlier
    // one. "sizd", a directory size, is stored in the same size field.
    const QStringList facts = text.left(space).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& fact : facts) {
        const qsizetype eq = fact.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = fact.left(eq).toLower();
        const QString value = fact.mid(eq + 1);
        if (key == QLatin1String("type"))
            type = value.toLower();
        else if (key == QLatin1String("size") || key == QLatin1String("sizd"))
            result.size = value.toLongLong();
        else if (key == QLatin1String("modify"))
            result.modified = parseMlsdTime(value);
        else if (key == QLatin1String("create"))
            result.created = parseMlsdTime(value);
        else if (key == QLatin1String("perm"))
            result.readOnly = !value.contains(QLatin1Char('w'), Qt::CaseInsensitive) &&
                              !value.contains(QLatin1Char('a'), Qt::CaseInsensitive);
    }
    // The folder itself and its parent are dropped even when their names pass isEntryName. Every
    // type other than "dir", links included, counts as a file.
    if (type == QLatin1String("cdir") || type == QLatin1String("pdir"))
        return false;
    result.directory = type == QLatin1String("dir");
    if (result.directory)
        result.readOnly = false;
    *entry = result;
    return true;
}

// A Unix-style text with an unknown month is refused here, before parseUnixTime builds a date from
// month 0.
QDateTime parseListTime(const QString& text, const QDateTime& nowUtc) {
    static const QRegularExpression unix(QStringLiteral(
        "^\\s*([A-Za-z]{3})\\s+(\\d{1,2})\\s+(?:(\\d{1,2}):(\\d{2})|(\\d{4}))\\s*$"));
    static const QRegularExpression dos(QStringLiteral(
        "^\\s*(\\d{1,2})-(\\d{1,2})-(\\d{2}|\\d{4})\\s+(\\d{1,2}):(\\d{2})\\s*([AaPp][Mm])?\\s*$"));
    QRegularExpressionMatch m = unix.match(text);
    if (m.hasMatch())
        return monthNumber(m.captured(1)) > 0 ? parseUnixTime(m, nowUtc) : QDateTime();
    m = dos.match(text);
    if (m.hasMatch())
        return parseDosTime(m);
    return {};
}

// Captures of the Unix form: 1 type letter, 2 the nine mode letters, 3 size, 4 date, 5 name. The
// lazy ".*?" stops at the first number followed by a date. A time that cannot be read still keeps
// the line, just with an invalid modified time.
bool parseListLine(const QString& line, const QDateTime& nowUtc, Entry* entry) {
    QString text = line;
    while (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // The size is the last number before the date; owner and group may hold anything, and
    // some servers leave the group out. One blank separates the time from the name, which may
    // itself begin or end with blanks.
    static const QRegularExpression unixLine(
        QStringLiteral("^([-dlbcps])(\\S{9})\\S*\\s+.*?(\\d+)\\s+([A-Za-z]{3}\\s+\\d{1,2}\\s+"
                       "(?:\\d{1,2}:\\d{2}|\\d{4})) (.+)$"));
    static const QRegularExpression dosLine(
        QStringLiteral("^(\\d{1,2}-\\d{1,2}-\\d{2,4}\\s+\\d{1,2}:\\d{2}\\s*(?:[AaPp][Mm])?)\\s+"
                       "(<DIR>|\\d+)\\s+(.+)$"));
    Entry result;
    QRegularExpressionMatch m = unixLine.match(text);
    if (m.hasMatch()) {
        const QChar type = m.captured(1).at(0);
        result.directory = type == QLatin1Char('d');
        // The second mode letter is the owner's write bit, so "-r--r--r--" is read-only.
        // Directories never are.
        result.readOnly = !result.directory && m.captured(2).at(1) != QLatin1Char('w');
        result.size = m.captured(3).toLongLong();
        result.modified = parseListTime(m.captured(4), nowUtc);
        result.name = m.captured(5);
        // Only links drop their " -> target". A name that merely contains " -> " keeps it whole.
        if (type == QLatin1Char('l')) {
            const qsizetype arrow = result.name.indexOf(QLatin1String(" -> "));
            if (arrow > 0)
                result.name.truncate(arrow);
        }
    } else if ((m = dosLine.match(text)).hasMatch()) {
        result.modified = parseListTime(m.captured(1), nowUtc);
        result.directory = m.captured(2) == QLatin1String("<DIR>");
        // A "<DIR>" entry gets size 0.
        result.size = result.directory ? 0 : m.captured(2).toLongLong();
        result.name = m.captured(3);
    } else {
        return false;
    }
    if (!isEntryName(result.name))
        return false;
    *entry = result;
    return true;
}

// A writable plain file has no bits set and so gets NORMAL alone. NORMAL is never combined with
// the other bits.
quint32 attributes(const Entry& entry) {
    quint32 bits = 0;
    if (entry.directory)
        bits |= cDirList::FILE_ATTRIBUTE_DIRECTORY;
    if (entry.readOnly)
        bits |= cDirList::FILE_ATTRIBUTE_READONLY;
    // "Normal" on Windows means a file with no other attribute.
    return bits ? bits : quint32(cDirList::FILE_ATTRIBUTE_NORMAL);
}

// The wildcard pattern must match the whole name, so "*.txt" matches "A.TXT" but not "a.txt.bak".
// The expression is rebuilt on every call.
bool matchesFilter(const QString& name, const QString& filter) {
    const QString f = filter.trimmed();
    if (f.isEmpty() || f == QLatin1String("*") || f == QLatin1String("*.*"))
        return true;
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(f),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

} // namespace FtpListParser
