// The window's end of the run's side channel: reads the commands' progress lines as they come.
#include "run/CommandChannel.h"

// Without a temporary folder there is no channel. NewOnly makes the open fail when the file
// already exists, so an existing file is never taken over.
bool CommandChannel::open() {
    if (!folder_.isValid())
        return false;
    file_.setFileName(folder_.filePath(QStringLiteral("progreso")));
    return file_.open(QIODevice::ReadWrite | QIODevice::NewOnly);
}

bool CommandChannel::read() {
    if (!file_.isOpen())
        return false;
    // The read position stays where the last readAll left it, so each call sees only the bytes
    // appended since.
    const QByteArray more = file_.readAll();
    if (more.isEmpty())
        return false;
    partial_ += more;
    // Only complete lines are taken. With partial_ "S a\nF 3 x\nF 1", two lines are handled and "F
    // 1" waits for its newline.
    qsizetype start = 0;
    for (qsizetype end = partial_.indexOf('\n'); end >= 0;
         start = end + 1, end = partial_.indexOf('\n', start))
        take(partial_.mid(start, end - start));
    partial_.remove(0, start);
    return true;
}

void CommandChannel::take(const QByteArray& line) {
    // A repeated "S" for the same command, compared without regard to case, is ignored so that its
    // counts are not reset.
    if (line.startsWith("S ")) {
        const QString command = QString::fromUtf8(line.mid(2));
        if (command.compare(progress_.command, Qt::CaseInsensitive) == 0)
            return;
        // Another command works on something else: its counts start afresh.
        if (filesSeen_ && progress_.files > 0)
            progress_.firstCommand = false;
        progress_.command = command;
        progress_.current.clear();
        progress_.files = 0;
        progress_.bytes = 0;
        return;
    }
    if (!line.startsWith("F "))
        return;
    // A line reads "F <bytes> <path>". For example, "F 1024 /x/y" adds one file and 1024 bytes and
    // makes "/x/y" the current file. A size that is not a number adds 0.
    const qsizetype space = line.indexOf(' ', 2);
    if (space < 0)
        return;
    filesSeen_ = true;
    ++progress_.files;
    progress_.bytes += line.mid(2, space - 2).toLongLong();
    progress_.current = QString::fromUtf8(line.mid(space + 1));
}
