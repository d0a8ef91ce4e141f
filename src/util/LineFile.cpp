/*
 * Reads and writes line files. Whole files are read as Windows-1252 bytes and decoded, then cut
 * into raw lines or fields by LineRule, which works on UTF-16 views of the decoded text. Writer
 * gathers encoded CR LF lines for saveWhole, and writeLine adds one line to a file in place.
 */
#include "util/LineFile.h"

#include "util/Ansi.h"
#include "util/AtomicFile.h"
#include "util/LineRule.h"
#include "util/PathResolver.h"
#include "util/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

namespace {

using Text = LineRule::Text<char16_t>;

// The view borrows the QString's storage, so the QString must outlive every Text and every line
// taken from it.
Text textOf(QStringView text) {
    return Text(text.utf16(), std::size_t(text.size()));
}

QStringView viewOf(Text text) {
    return QStringView(text.data(), qsizetype(text.size()));
}

void parseLine(Text line, QStringList* out) {
    LineRule::forEachField(line, [out](Text field, bool bare) {
        // Only bare fields are trimmed, after decoding, so quoted text keeps its spaces.
        out->append(bare ? viewOf(field).trimmed().toString() : viewOf(field).toString());
        return true;
    });
}

bool readAll(const QString& path, QByteArray* bytes, QString* error) {
    QFile file(PathResolver::resolve(path));
    // A folder is refused before opening and is reported like any other file that cannot be read.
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
    // takeLine shortens rest on each pass, so the loop stops once the last line end is consumed;
    // an empty text gives no lines.
    for (Text rest = textOf(text); !rest.empty();)
        lines.append(viewOf(LineRule::takeLine(rest)).toString());
    return lines;
}

QStringList LineFile::parseFields(const QString& text) {
    QStringList fields;
    for (Text rest = textOf(text); !rest.empty();)
        parseLine(LineRule::takeLine(rest), &fields);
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
    // Once any line loses a character, lossless_ stays false for all later lines.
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
    // Only a file this call created is made owner-only; an existing file keeps its permissions.
    if (!existed)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray bytes = Ansi::encode(line);
    bytes += "\r\n";
    // A short write counts as failure, even though the bytes already written stay in the file.
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
