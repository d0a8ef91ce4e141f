#pragma once

#include "cmd/ScriptCommand.h"

#include <QString>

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

} // namespace CommandSupport
