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
    // Entries a command left out on purpose, not being files to save (FIFOs, sockets, link
    // loops): the run is good, but its exit status tells the operator it is not whole.
    QStringList skippedEntries;
    // What the commands checked of what they wrote (CopyVerifier, the archive read-back, the
    // upload check), for the run's last line; `verified` once any of them checked anything.
    bool verified = false;
    qint64 verifiedFiles = 0;
    qint64 verifiedBytes = 0;
    // The definition asks for the bytes of every copy to be compared, not only its size and
    // time (the interpreter takes it from its caller, see CommandInterpreter).
    bool verifyContent = false;
};

// One command of the script language: `args` are the tokens after the command name, split
// as cmd splits them, with their quotes removed. Returns true when the command succeeded.
using ScriptCommand = std::function<bool(const QStringList& args, ScriptContext& context)>;
