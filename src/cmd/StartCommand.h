#pragma once

#include "cmd/ScriptCommand.h"

#include <QString>
#include <QStringList>

// What `start` launches for a script line: the program, its arguments and its folder.
struct StartLaunch {
    QString program;
    QStringList arguments;
    QString workingDir;
};

// The launch for the tokens after "start". "...TARVEX.EXE" (any case, with or without
// ".EXE", in any folder) is this program's `tarvex` executable with the remaining tokens as
// its arguments; anything else is the rest of the line run by /bin/sh -c. Leading cmd
// switches (/B, /MIN, /WAIT, /D folder...) are taken off; an empty command gives no program.
StartLaunch startLaunchFor(const QStringList& args, const ScriptContext& context);

// start COMMAND: starts it detached and goes on at once, without waiting.
bool startCommand(const QStringList& args, ScriptContext& context);
