#pragma once

#include "cmd/ScriptCommand.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <vector>

// Small pieces the file commands of a script share.
namespace CommandSupport {

// A path of a script line as the command sees it: relative to the script's current folder,
// either separator, found without regard to letter case. The result uses "/".
QString resolveArgument(const QString& argument, const ScriptContext& context);

// True when a token holds a wildcard ("*" or "?").
bool hasWildcard(const QString& token);

// Windows wildcard matching, without regard to case: "*" any run, "?" one character, and a
// pattern ending in ".*" also matches names without an extension ("*.*" matches everything).
bool matchesWildcard(const QString& name, const QString& pattern);

// The reason of a failed system call in the program's Spanish.
QString describeErrno(int error);

// What a special file is, in a warning that names it ("una tubería con nombre (FIFO)"),
// for a mode that is neither a regular file nor a folder.
QString describeSpecialFile(unsigned mode);

// Why a symbolic link cannot be followed, from the error of following it ("es un bucle de
// enlaces simbólicos", "es un enlace simbólico roto").
QString describeLinkProblem(int error);

// Owns a file descriptor and closes it when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    ~Fd();
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// What openToRead found.
struct OpenedFile {
    Fd fd;             // open only when the entry is one to read
    struct stat st {}; // the fstat of what was opened
    int error = 0;     // the errno of a failed open or fstat
    // Something else stands there (a FIFO, a device...); st.st_mode says what.
    bool special() const { return error == 0 && !fd.valid(); }
};

// Opens `name` in the folder `dirFd` (AT_FDCWD for a path) to read it. Whatever the entry
// became since it was looked at, this never waits for a FIFO's writer nor takes a terminal
// as ours, and the fstat of what was opened decides: only a regular file (or, with
// `folderToo`, a folder) stays open.
OpenedFile openToRead(int dirFd, const char* name, bool folderToo = false);

// An entry of a folder as its listing gives it.
struct FolderEntry {
    QByteArray name;
    unsigned char type; // d_type: DT_REG, DT_DIR, ... or DT_UNKNOWN
};

// The entries of the folder `dirFd`, without "." and "..", read through a handle of their
// own so that `dirFd` stays as it was. False, with errno set, when the folder could not be
// opened or read to its end; `entries` then holds what was read.
bool listFolder(int dirFd, std::vector<FolderEntry>* entries);

} // namespace CommandSupport
