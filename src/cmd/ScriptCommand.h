#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What a command of a running script sees: the interpreter's current folder (CD changes
// it) and where its messages go.
struct ScriptContext {
    QString currentDir;
    // One clear line per failure, naming the command and the reason.
    std::function<void(const QString&)> error;
    // Informational output (what the real command would print).
    std::function<void(const QString&)> output;
    // Local files whose copy to their destination failed in this run (absolute paths): a
    // later DEL of one of them does not run, so that the only copy left is not destroyed.
    QStringList keptFiles;
};

// One command of the script language: `args` are the tokens after the command name, split
// as cmd splits them, with their quotes removed. Returns true when the command succeeded.
using ScriptCommand = std::function<bool(const QStringList& args, ScriptContext& context)>;
