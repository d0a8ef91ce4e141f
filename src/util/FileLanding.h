#pragma once

// Lands one file in a folder, so that no partial file ever carries a name of its own: its
// bytes go under a hidden temporary name in the target's folder (reached through the folder's
// handle), its mode and times are set on the open file, and one rename gives it its name.
// A failure takes the temporary away and leaves a previous file of the target's name as it
// was; a kill at any moment (SIGTERM, SIGKILL) leaves at most the temporary, whose name tells
// who made it and which process (temporaryName), so that a later writer can tell it from a
// landing under way (isLeftOver). Nothing is flushed to the disk (no fsync): a landed file is
// as lasting as any write the file system takes, and a flush for each of thousands of small
// files would cost more than writing them.
//
// Several landings may run at once on several threads, each with its own FileLanding and its
// own buffer.

#include <QByteArray>

#include <atomic>
#include <sys/stat.h>
#include <vector>

class FileLanding {
public:
    // How a caller lands its files, and what is known of the folder, once for all its files.
    struct Options {
        // The start of the temporary names, which tells who made them.
        const char* kind = ".tarvex-";
        // The folder is the writer's own, still under a temporary name of its own: nobody sees
        // it before it is whole, so a file there is written under its name at once (a create
        // and a rename cost nearly twice a create).
        bool own = false;
        // A file created in the folder gets the mode asked for, less the umask
        // (createKeepsPlainModes): then it is created with its mode, which spares a call.
        bool plainModes = false;
        // The rename replaces a file of the target's name (a read-only one too); otherwise
        // that file is kept and the landing fails with EEXIST.
        bool replace = true;
        // A mode or time the file system refuses fails the landing; otherwise both are set
        // as well as it allows.
        bool strictAttributes = true;
    };

    // Which step of a landing failed, and its errno.
    struct Failure {
        enum Step { None, Create, Read, Write, Name, Stopped };
        Step step = None;
        int error = 0;
        explicit operator bool() const { return step != None; }
    };

    // Who watches a long copy from a file: a stop asked for between its steps, and the bytes
    // moved so far, added up as they move. With either, the copy goes in steps of 8 MiB.
    struct Watch {
        const std::atomic<bool>* stop = nullptr;
        std::atomic<qint64>* moved = nullptr;
    };

    // `target` is a name in the folder `dirFd`, which must outlive the landing.
    FileLanding(int dirFd, const QByteArray& target, const Options& options);
    // An unfinished landing takes its temporary away.
    ~FileLanding();
    FileLanding(const FileLanding&) = delete;
    FileLanding& operator=(const FileLanding&) = delete;

    // Creates the temporary, for a file that is to have `mode` (permission bits, 07777).
    Failure begin(mode_t mode);
    // Appends bytes.
    Failure write(const char* data, qint64 size);
    // Appends the open file `source` (`st` its fstat) from where it stands: a reflink where
    // the file systems share extents, else a copy in the kernel, else through `buffer` (made
    // 1 MiB when empty). The size seen by fstat bounds it, so a file that grows meanwhile is
    // taken as it was; a size of 0 may hide content (as in /proc), which is read to its end.
    Failure copyFrom(int source, const struct stat& st, std::vector<char>& buffer,
                     const Watch& watch);
    // Sets the mode and `times` (futimens' pair), closes the file and names it. Whatever
    // comes of it, the landing is over: on a failure its temporary is gone.
    Failure finish(const struct timespec times[2]);

    // finish() in two steps, for a writer that checks the file before it takes its name:
    // settle() sets the mode and times and closes the file, which then lies whole under
    // written(); name() gives it its name. A landing given up after settle() (destroyed
    // without name()) takes its temporary away and leaves a previous file of the target's
    // name as it was. On a failure of either step the temporary is gone.
    Failure settle(const struct timespec times[2]);
    Failure name();
    // The name the bytes lie under in the folder now: the temporary (the target itself in an
    // own folder); empty once named or given up.
    const QByteArray& written() const { return temp_; }

    // The whole landing of the open file `source` (`st` its fstat) with `mode` and `times`.
    static Failure copy(int source, const struct stat& st, int dirFd, const QByteArray& target,
                        mode_t mode, const struct timespec times[2], const Options& options,
                        std::vector<char>& buffer);

    // Whether a file created in the folder `dirFd` gets the mode asked for, less the umask:
    // the folder has no default access list that would change it.
    static bool createKeepsPlainModes(int dirFd);

    // A hidden name, unique in this process, starting with `kind` and telling the process:
    // "KINDPID-N.tmp". A writer makes a file or folder under it until it is whole.
    static QByteArray temporaryName(const char* kind = ".tarvex-");
    // Whether `name` in the folder `dirFd` is a temporaryName(kind) that a writer killed
    // before it ended left behind: its process is gone and it is untouched for an hour. A
    // landing under way, here or by another process, is never taken for one.
    static bool isLeftOver(int dirFd, const QByteArray& name, const char* kind = ".tarvex-");

    // Renames `from` to `to` in the folder `dir` unless `to` exists; false with errno set
    // otherwise (EEXIST when it exists).
    static bool renameNoReplace(int dir, const QByteArray& from, const QByteArray& to);

private:
    Failure fail(Failure::Step step, int error);
    Failure setAttributes(const struct timespec times[2]);
    Failure takeName();
    // Takes the temporary away after a failed step.
    Failure cleanUpAfter(Failure failure);

    int dirFd_;
    QByteArray target_;
    Options options_;
    QByteArray temp_; // the name written under; empty once named or given up
    int fd_ = -1;
    mode_t mode_ = 0;
    bool modeAtCreate_ = false;
};
