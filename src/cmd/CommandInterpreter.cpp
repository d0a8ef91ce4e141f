/*
 * Reads a script, splits it into lines and runs each line through tokenize and a table of
 * registered commands; ECHO, REM and "::" are handled here. The shared ScriptContext carries the
 * current folder, the output and error sinks, and what the commands report back (verified files
 * and bytes, skipped entries). Those reports help decide the final exit status. A failed line
 * marks the run as failed, but the next line still runs; only a stop request from ProgressReport
 * ends the script early.
 */
#include "cmd/CommandInterpreter.h"

#include "cmd/ProgressReport.h"
#include "util/Ansi.h"
#include "util/PathResolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Flushing after each message keeps output and errors from waiting in a buffer.
void writeTo(FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// "ftp.exe", "FTP" and "ftp" are one command to cmd.
QString commandKey(const QString& name) {
    // Lowering comes first, so the suffix is dropped in any case: "FTP.EXE" becomes "ftp.exe" and
    // then "ftp".
    QString key = name.toLower();
    if (key.endsWith(QLatin1String(".exe")))
        key.chop(4);
    return key;
}

QString notRecognized(const QString& name) {
    return QStringLiteral("'%1' no se reconoce como un comando interno o externo, programa o "
                          "archivo por lotes ejecutable.")
        .arg(name);
}

// The raw text after the first word, as ECHO prints it.
QString afterFirstWord(const QString& line) {
    // Skips leading blanks, the word, and exactly one blank after it, so "echo  a" gives " a" with
    // its second space kept.
    qsizetype i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    while (i < line.size() && !isBlank(line[i]))
        ++i;
    if (i < line.size())
        ++i;
    return line.mid(i);
}

// Splits on LF and drops one CR before it, so CR LF and LF endings both work. A last line without
// a newline is kept, and a final newline adds no empty line.
QStringList splitScriptLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\n'))
            continue;
        qsizetype end = i;
        if (end > start && text[end - 1] == QLatin1Char('\r'))
            --end;
        lines.append(text.mid(start, end - start));
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

} // namespace

CommandInterpreter::CommandInterpreter() {
    context_.currentDir = QDir::currentPath();
    context_.error = [](const QString& text) { writeTo(stderr, text); };
    context_.output = [](const QString& text) { writeTo(stdout, text); };
    // Only the exact value "SI" turns it on; any other value, or no variable at all, leaves it
    // off.
    context_.verifyContent = qEnvironmentVariable(kVerifyContentVariable) == QLatin1String("SI");
}

void CommandInterpreter::registerCommand(const QString& name, ScriptCommand command) {
    // Registering the same key again replaces the earlier command.
    commands_.insert(commandKey(name), std::move(command));
}

QStringList CommandInterpreter::tokenize(const QString& line) {
    QStringList tokens;
    QString current;
    bool inToken = false;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A quote also starts a token, so a lone "" yields an empty token.
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inToken = true;
        } else if (!quoted && c == QLatin1Char('^') && i + 1 < line.size()) {
            current += line[++i];
            inToken = true;
        } else if (!quoted && isBlank(c)) {
            // A blank ends a token only when one was started, so runs of blanks give no empty
            // tokens.
            if (inToken)
                tokens.append(current);
            current.clear();
            inToken = false;
        } else {
            current += c;
            inToken = true;
        }
    }
    if (inToken)
        tokens.append(current);
    return tokens;
}

// "off" and "on" match after trimming and in any letter case, and an empty rest prints the state.
// Anything else is printed exactly as given, spaces included.
bool CommandInterpreter::runEcho(const QString& rest) {
    const QString word = rest.trimmed();
    if (word.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
        echo_ = false;
    else if (word.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
        echo_ = true;
    else if (word.isEmpty())
        context_.output(echo_ ? QStringLiteral("ECHO está activado.")
                              : QStringLiteral("ECHO está desactivado."));
    else
        context_.output(rest);
    return true;
}

bool CommandInterpreter::runLine(const QString& rawLine) {
    QString line = rawLine;
    qsizetype start = 0;
    while (start < line.size() && isBlank(line[start]))
        ++start;
    line = line.mid(start);
    bool quiet = false;
    // "@" keeps this one line from being echoed.
    while (line.startsWith(QLatin1Char('@'))) {
        quiet = true;
        line = line.mid(1);
    }
    const QStringList tokens = tokenize(line);
    // A blank line succeeds without being echoed.
    if (tokens.isEmpty())
        return true;
    // The echo shows the line without its "@", after the current folder and ">". REM lines are
    // echoed as well, since they are tested only after this.
    if (echo_ && !quiet)
        context_.output(QDir::toNativeSeparators(context_.currentDir) + QLatin1Char('>') + line);

    const QString& name = tokens.first();
    const QString key = name.toLower();
    // Comments are skipped before the lookup, so they never get the "not recognized" message.
    if (key == QLatin1String("rem") || line.startsWith(QLatin1String("::")))
        return true;
    if (key == QLatin1String("echo"))
        return runEcho(afterFirstWord(line));

    // The command's own name, the first token, is not part of its arguments.
    const auto found = commands_.constFind(commandKey(name));
    if (found == commands_.constEnd()) {
        context_.error(notRecognized(name));
        return false;
    }
    ProgressReport::step(name);
    // A command that succeeded still counts as failed when a stop was asked for while it ran.
    return (*found)(tokens.mid(1), context_) && !ProgressReport::stopping();
}

int CommandInterpreter::run(const QString& scriptPath) {
    QFile file(PathResolver::resolve(scriptPath));
    // A folder and a file that cannot be opened both get the not-found message and kFailed.
    if (QFileInfo(file.fileName()).isDir() || !file.open(QIODevice::ReadOnly)) {
        context_.error(QStringLiteral("El sistema no puede encontrar el archivo especificado: %1")
                           .arg(QDir::toNativeSeparators(scriptPath)));
        return kFailed;
    }
    const QStringList lines = splitScriptLines(Ansi::decode(file.readAll()));
    file.close();
    bool allSucceeded = true;
    for (const QString& line : lines) {
        // "Detener": what the script does after the step under way is not done.
        if (ProgressReport::stopping()) {
            context_.error(QStringLiteral("Ejecución detenida por el operador: los pasos "
                                          "siguientes del guion no se ejecutan."));
            return kFailed;
        }
        if (!runLine(line))
            allSucceeded = false;
    }
    // The totals are printed only when some command set verified.
    if (context_.verified)
        context_.output(QStringLiteral("Verificado lo escrito: %1 archivo(s) y %2 bytes.")
                            .arg(context_.verifiedFiles)
                            .arg(context_.verifiedBytes));
    if (!allSucceeded)
        return kFailed;
    // Skipped entries matter only when every line succeeded: a failure gives 1 even if entries
    // were also skipped.
    return context_.skippedEntries.isEmpty() ? kSucceeded : kSkippedEntries;
}

QString CommandInterpreter::exitStatusHelp() {
    return QStringLiteral(
        "Estado de salida:\n"
        "  0  todas las órdenes terminaron bien\n"
        "  1  alguna orden falló (el detalle está en lo que se escribió)\n"
        "  2  uso incorrecto de tarvex-cmd: no se ejecutó nada\n"
        "  3  la copia terminó, pero se omitieron entradas que no son archivos (tuberías,\n"
        "     sockets, bucles de enlaces), nombradas en los avisos\n");
}
