#include "util/LineFile.h"

#include "util/Ansi.h"
#include "util/AtomicFile.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

void parseLine(QStringView line, QStringList* out) {
    qsizetype i = 0;
    const qsizetype n = line.size();
    do {
        while (i < n && isBlank(line[i]))
            ++i;
        if (i < n && line[i] == QLatin1Char('"')) {
            const qsizetype close = line.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? n : close;
            out->append(line.mid(i + 1, end - i - 1).toString());
            i = end + 1;
            // Whatever follows the closing quote up to the next comma belongs to no field.
            const qsizetype comma = i < n ? line.indexOf(QLatin1Char(','), i) : -1;
            if (comma < 0)
                return;
            i = comma + 1;
        } else {
            const qsizetype comma = line.indexOf(QLatin1Char(','), i);
            const qsizetype end = comma < 0 ? n : comma;
            out->append(line.mid(i, end - i).trimmed().toString());
            if (comma < 0)
                return;
            i = comma + 1;
        }
    } while (i <= n);
}

bool readAll(const QString& path, QByteArray* bytes, QString* error) {
    QFile file(PathResolver::resolve(path));
    if (QFileInfo(file.fileName()).isDir() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                file.exists() ? file.errorString() : QStringLiteral("No se encuentra el archivo");
        return false;
    }
    *bytes = file.readAll();
    return true;
}

} // namespace

QStringList LineFile::splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QStringList LineFile::parseFields(const QString& text) {
    QStringList fields;
    for (const QString& line : LineFile::splitLines(text))
        parseLine(line, &fields);
    return fields;
}

bool LineFile::readFields(const QString& path, QStringList* fields, QString* error) {
    QByteArray bytes;
    if (!readAll(path, &bytes, error))
        return false;
    *fields = parseFields(Ansi::decode(bytes));
    return true;
}

bool LineFile::readLines(const QString& path, QStringList* lines, QString* error) {
    QByteArray bytes;
    if (!readAll(path, &bytes, error))
        return false;
    *lines = LineFile::splitLines(Ansi::decode(bytes));
    return true;
}

void LineFile::Writer::quoted(const QString& text) {
    plain(QLatin1Char('"') + text + QLatin1Char('"'));
}

void LineFile::Writer::plain(const QString& text) {
    bool ok = true;
    bytes_ += Ansi::encode(text, &ok);
    bytes_ += "\r\n";
    lossless_ = lossless_ && ok;
}

bool LineFile::saveWhole(const QString& path, const QByteArray& bytes, QString* error) {
    return AtomicFile::save(path, bytes, error);
}

bool LineFile::writeLine(const QString& path, const QString& line, bool append, QString* error) {
    QFile file(PathResolver::resolve(path));
    const bool existed = file.exists();
    QIODevice::OpenMode mode = QIODevice::WriteOnly;
    mode |= append ? QIODevice::Append : QIODevice::Truncate;
    if (!file.open(mode)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!existed)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray bytes = Ansi::encode(line);
    bytes += "\r\n";
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
