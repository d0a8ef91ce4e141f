#pragma once

#include "cmd/ScriptCommand.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Runs a command script (.cmd) as the Windows command interpreter would, line by line, for the
// commands the generator writes. Commands are plugged in by name; a name nobody registered
// gets cmd's "not recognized" message and the script goes on with the next line.
//
// What is deliberately not emulated: variable expansion (%NAME%), redirection, pipes, "&"
// chaining, labels and GOTO. The generated scripts use none of them.
class CommandInterpreter {
public:
    // How tarvex-cmd ends, so that a scheduler or a script can tell a warning from a failure.
    enum ExitStatus {
        kSucceeded = 0,      // every line succeeded
        kFailed = 1,         // a line failed (the script still ran to its end)
        kWrongUsage = 2,     // tarvex-cmd was called wrongly; nothing ran
        kSkippedEntries = 3, // every line succeeded, but entries that are not files to save
                             // (FIFOs, sockets, link loops) were left out, as warned
    };
    // The statuses above in the operator's words, for the usage text.
    static QString exitStatusHelp();

    // Set to "SI" by the run of a definition that asks for the bytes of every copy to be
    // compared ("Verificar el contenido de la copia"): the script itself cannot say it.
    static constexpr const char* kVerifyContentVariable = "TARVEX_VERIFICAR_CONTENIDO";

    CommandInterpreter();

    // The name is matched without regard to case, and with or without ".exe", so
    // "ftp.exe" also answers to "ftp" and "FTP.EXE".
    void registerCommand(const QString& name, ScriptCommand command);

    // Runs the script (Windows-1252, CR LF) and returns its ExitStatus.
    int run(const QString& scriptPath);

    // Runs one line of a script; true when it succeeded (an empty line succeeds).
    bool runLine(const QString& line);

    // Splits a line as cmd does: blanks separate, double quotes group and may stand in the
    // middle of a word, a caret outside quotes takes the next character literally. The quotes
    // and the carets are removed from the tokens.
    static QStringList tokenize(const QString& line);

    // Where messages go; stdout and stderr by default.
    ScriptContext& context() { return context_; }

private:
    bool runEcho(const QString& rest);

    QHash<QString, ScriptCommand> commands_;
    ScriptContext context_;
    bool echo_ = true;
};
