#pragma once

// Lands one file of an XCOPY in its destination folder: its bytes under a temporary name,
// then its mode and times, then one rename over the target. Safe to call from several
// threads at once, each with its own buffer.

#include <QByteArray>

#include <sys/stat.h>
#include <vector>

namespace XcopyFileCopy {

// What is known of a destination folder, once for all its files.
struct Folder {
    // Made by this copy under a temporary name: it holds no file of the target's name.
    bool own = false;
    // A file created there gets the mode asked for, less the process's umask: the folder
    // has no default access list that would change it.
    bool plainModes = false;
};

// What a file created in the folder `dirFd` gets for its mode (see Folder::plainModes).
bool createKeepsPlainModes(int dirFd);

// Copies the open file `srcFd` (`st` is its fstat) to `target` in the folder `dstDir`.
// Returns 0 once it has landed, otherwise the errno of the step that failed; nothing is left
// behind then, and a previous file of that name is kept. `buffer` is scratch space, grown
// only where the kernel cannot copy between the two file systems.
int land(int srcFd, const struct stat& st, int dstDir, const QByteArray& target,
         const Folder& folder, std::vector<char>& buffer);

// A hidden name, unique in this process, that a file or folder is made under until it is
// whole.
QByteArray temporaryName();

// Whether `name` in the folder `dirFd` is what a copy killed before it ended left behind: a
// temporaryName() of a process that is gone, untouched for an hour. A copy under way, here
// or by another process, is never taken for one.
bool isLeftOver(int dirFd, const QByteArray& name);
// Removes such a leftover, a folder with everything in it.
void removeLeftOver(int dirFd, const QByteArray& name);

// Renames `from` to `to` in the folder `dir` unless `to` exists; false with errno set
// otherwise (EEXIST when it exists).
bool renameNoReplace(int dir, const QByteArray& from, const QByteArray& to);

} // namespace XcopyFileCopy
