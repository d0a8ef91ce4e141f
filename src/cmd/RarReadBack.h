#pragma once

#include "cmd/ScriptCommand.h"

#include <QString>

#include <functional>

// Reads a finished RAR archive back before anything relies on it: every header against its
// CRC-32 and the data of every stored file against the file's CRC-32, from the disk, not from
// what the writer meant to write; an archive made by an installed `rar` is tested by that same
// program (`rar t`). A bad archive is removed, so that the script's later lines (XCOPY to
// the destination, ftp.exe put) fail and leave the previous backup where it is.
namespace RarReadBack {

// True when the archive reads back whole; counts its files and bytes into the context.
bool verify(const QString& archive, ScriptContext& context);

// The same for an archive an installed `rar` made, with `rar t`.
bool verifyWithRar(const QString& rar, const QString& archive, ScriptContext& context);

// For tests: runs between the writing and the check, to change the archive there.
void setBeforeCheckForTests(std::function<void(const QString& archive)> hook);

} // namespace RarReadBack
