#pragma once

#include "cmd/ResultLine.h"
#include "cmd/ScriptCommand.h"
#include "support/TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>

// A script context that keeps what a command printed, for the commands' tests.
struct CommandRun {
    explicit CommandRun(const QString& currentDir) {
        context.currentDir = currentDir;
        context.error = [this](const QString& line) { errors << line; };
        context.output = [this](const QString& line) { output << line; };
    }
    QStringList errors;
    QStringList output;
    ScriptContext context;
};

// HOME/origen with three files and a named pipe below it, which the copying commands leave
// out with a warning; returns the pipe's path, or an empty text when it cannot be made.
inline QString sourceWithAPipe(const TestHome& home) {
    for (const char* name : {"a.txt", "Año/b.txt", "Año/c d.txt"})
        home.write(QStringLiteral("origen/") + QString::fromUtf8(name), "x");
    const QString pipe = home.file(QStringLiteral("origen/Año/tubería"));
    return ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0 ? pipe : QString();
}

// The entries a command's warnings say it left out.
inline QStringList skippedEntries(const QStringList& errors) {
    QStringList skipped;
    for (const QString& line : errors)
        if (const std::optional<QString> entry = ResultLine::readSkippedEntry(line))
            skipped << *entry;
    return skipped;
}

// What a tree holds, for comparing a copy or an extraction with its source: per relative
// path, whether it is a folder, the bytes of a file and its modification time.
struct TreeItem {
    bool folder = false;
    QByteArray bytes;
    qint64 mtimeSeconds = 0;
    qint64 mtimeNanoseconds = 0;
    bool operator==(const TreeItem&) const = default;
};

inline QMap<QString, TreeItem> snapshotTree(const QString& root) {
    QMap<QString, TreeItem> items;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        ::stat(QFile::encodeName(path).constData(), &st);
        TreeItem item;
        item.folder = S_ISDIR(st.st_mode);
        item.mtimeSeconds = st.st_mtim.tv_sec;
        item.mtimeNanoseconds = st.st_mtim.tv_nsec;
        if (!item.folder) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                item.bytes = file.readAll();
        }
        items.insert(QDir(root).relativeFilePath(path), item);
    }
    return items;
}

// Drops what a reader cannot be asked to keep: sub-second times, and folder times.
inline QMap<QString, TreeItem> secondsOnly(QMap<QString, TreeItem> items, bool folderTimes) {
    for (TreeItem& item : items) {
        item.mtimeNanoseconds = 0;
        if (item.folder && !folderTimes)
            item.mtimeSeconds = 0;
    }
    return items;
}

// With a time, the file gets a fraction of a second too, which a copy must keep.
inline void writeFileToTheNanosecond(const QString& path, const QByteArray& bytes,
                                     qint64 mtime = 0) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    file.close();
    if (mtime != 0) {
        const struct timespec times[2] = {{mtime, 123456789}, {mtime, 123456789}};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    }
}

inline void setFolderTime(const QString& path, qint64 mtime) {
    const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// Runs a reader to its end; its output, or an empty string with `ok` false.
inline QString runTool(const QString& program, const QStringList& args, bool* ok,
                       const QString& workingDir = QString()) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    // Readers decode the names of the archive by the locale.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, args);
    *ok = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
          process.exitCode() == 0;
    return QString::fromUtf8(process.readAll());
}

inline QString sevenZip() {
    QString found = QStandardPaths::findExecutable(QStringLiteral("7z"));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("7zz"));
    return found;
}
