/*
 * Resolves paths one component at a time against what is on disk: each component is tried exactly,
 * then matched without regard to case among its folder's entries, and the path is rebuilt with
 * "/". sameName, comesFirst and foldedHash give the same matching rule to callers that list
 * folders themselves.
 */
#include "util/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

QString matchEntry(const QString& folder, const QString& name) {
    // built ends in "/" whenever it is not empty, so plain joining forms the entry's path; an
    // empty folder stands for the current one.
    const QString exact = folder.isEmpty() ? name : folder + name;
    if (QFileInfo::exists(exact))
        return name;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QString found;
    QByteArray foundBytes;
    for (const QString& entry : entries) {
        if (!PathResolver::sameName(entry, name))
            continue;
        QByteArray bytes = QFile::encodeName(entry);
        // Of several case-insensitive matches, the one with the smallest encoded bytes is kept,
        // whatever order the listing gives.
        if (found.isNull() || PathResolver::comesFirst(bytes.constData(), foundBytes.constData())) {
            found = entry;
            foundBytes = std::move(bytes);
        }
    }
    return found;
}

} // namespace

QString PathResolver::native(const QString& path) {
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

QString PathResolver::resolve(const QString& path) {
    const QString slashed = native(path);
    if (slashed.isEmpty())
        return slashed;
    const bool absolute = slashed.startsWith(QLatin1Char('/'));
    // The size check keeps a lone "/" from gaining a second slash; empty parts are dropped, so
    // "a//b" becomes "a/b".
    const bool trailing = slashed.endsWith(QLatin1Char('/')) && slashed.size() > 1;
    const QStringList parts = slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts);

    QString built = absolute ? QStringLiteral("/") : QString();
    bool matching = true;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString name = part;
        // Once a component matches nothing, the folders below it cannot exist, so the later
        // components are kept as given; "." and ".." are never looked up.
        if (matching && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QString found = matchEntry(built, part);
            if (found.isEmpty())
                matching = false;
            else
                name = found;
        }
        built += name;
        if (i + 1 < parts.size())
            built += QLatin1Char('/');
    }
    if (trailing)
        built += QLatin1Char('/');
    return built;
}

bool PathResolver::sameName(QStringView entry, QStringView name) {
    return entry.compare(name, Qt::CaseInsensitive) == 0;
}

bool PathResolver::comesFirst(const char* entryBytes, const char* otherBytes) {
    return std::strcmp(entryBytes, otherBytes) < 0;
}

std::size_t PathResolver::foldedHash(QStringView name) {
    std::size_t hash = 1469598103934665603ull;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z')
                c += 'a' - 'A';
        } else {
            // A surrogate pair is joined into one code point, so a character outside the BMP folds
            // as a whole.
            if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), name[++i].unicode());
            c = QChar::toCaseFolded(c);
        }
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}
