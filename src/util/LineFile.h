#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Line files: Windows-1252 text with CR LF line ends, written as quoted lines ("text") or
// plain lines, and read one field at a time by the sequential-input rule:
//  - a field that begins with a double quote runs to the next double quote and is taken
//    without its quotes;
//  - a bare field runs to the first comma or the line end, with spaces around it dropped,
//    so the rest of a bare line after a comma is read as a field of its own.
// The rule itself, on decoded text or on the file's bytes alike, is LineRule's.
namespace LineFile {

// Splits decoded text into its fields. Lines end in CR LF, LF or CR.
QStringList parseFields(const QString& text);

// Reads a file (found through the path resolver) into its fields. Returns false, with the
// reason in `error`, when the file cannot be opened.
bool readFields(const QString& path, QStringList* fields, QString* error = nullptr);

// Splits decoded text into its raw lines (no field rule). Lines end in CR LF, LF or CR.
QStringList splitLines(const QString& text);

// Reads a file into its raw lines (no field rule), decoded from Windows-1252.
bool readLines(const QString& path, QStringList* lines, QString* error = nullptr);

// Builds the bytes of a line file.
class Writer {
public:
    void quoted(const QString& text);
    void plain(const QString& text);
    const QByteArray& bytes() const { return bytes_; }
    // False once any line held a character Windows-1252 cannot write.
    bool lossless() const { return lossless_; }

private:
    QByteArray bytes_;
    bool lossless_ = true;
};

// Replaces a file as a whole: the new content lands completely or the old file stays.
// The file is owner-only (it may hold passwords). The path goes through the resolver, so an
// existing file whose name differs only in letter case is the one rewritten.
bool saveWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Appends to or starts a file with one plain line.
bool writeLine(const QString& path, const QString& line, bool append, QString* error = nullptr);

} // namespace LineFile
