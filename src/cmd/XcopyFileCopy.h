#pragma once

// Lands one file of an XCOPY in its destination folder: its bytes under a temporary name,
// then its mode and times, then one rename over the target. Safe to call from several
// threads at once, each with its own buffer.

#include <QByteArray>

#include <sys/stat.h>
#include <vector>

namespace XcopyFileCopy {

// Copies the open file `srcFd` (`st` is its fstat) to `target` in the folder `dstDir`.
// Returns 0 once it has landed, otherwise the errno of the step that failed; nothing is left
// behind then, and a previous file of that name is kept. `ownFolder`: the folder was made by
// this copy under a temporary name, and holds no file of that name. `buffer` is scratch
// space, grown only where the kernel cannot copy between the two file systems.
int land(int srcFd, const struct stat& st, int dstDir, const QByteArray& target, bool ownFolder,
         std::vector<char>& buffer);

// A hidden name, unique in this process, that a file or folder is made under until it is
// whole.
QByteArray temporaryName();

// Renames `from` to `to` in the folder `dir` unless `to` exists; false with errno set
// otherwise (EEXIST when it exists).
bool renameNoReplace(int dir, const QByteArray& from, const QByteArray& to);

} // namespace XcopyFileCopy
