#pragma once

// The one form of the temporary names the program writes under until a file is whole:
// ".tarvex-KINDPID-N.tmp", hidden, telling who made it (KIND: empty for a landed copy,
// "restaurando-" for the restore, "rar-" for an archive being written) and which process (PID),
// with N unique within the process. Whatever a kill leaves behind under such a name is
// recognised by make's own reader (parse) and taken away by the clean-ups, by one rule: a
// temporary of a process that still runs is never a leftover, nor one younger than the
// clean-up's minimum age (a process of another machine sharing the folder cannot be asked).

#include <QByteArray>
#include <QString>

namespace TemporaryName {

// The start every such name has.
inline constexpr char kPrefix[] = ".tarvex-";

// A new name of kind `kind` (which includes kPrefix: ".tarvex-", ".tarvex-restaurando-").
QByteArray make(const char* kind = kPrefix);

// The process that made `name`, when it is a name of kind `kind` (any kind when null); 0
// otherwise.
long parse(const QByteArray& name, const char* kind = nullptr);

// How a running process of the writer's number is taken. Numbers are reused (only 32768 of
// them on many systems): with StartTimeTells, a process that started after the temporary was
// last written is not its writer; with AnyLiveKeeps, any process of that number keeps it.
enum class Reuse { StartTimeTells, AnyLiveKeeps };

// Whether `name` in the folder `dirFd` is a temporary of kind `kind` (any when null) left by
// a process that is gone, untouched for more than `minimumAgeSeconds`.
bool isLeftOver(int dirFd, const QByteArray& name, long minimumAgeSeconds,
                const char* kind = nullptr, Reuse reuse = Reuse::StartTimeTells);

// Removes the plain files in `folder` (not below it) that isLeftOver finds; returns how many.
int sweep(const QString& folder, long minimumAgeSeconds, const char* kind = nullptr);

} // namespace TemporaryName
