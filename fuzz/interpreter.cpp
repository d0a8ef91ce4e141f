// The interpreter: any script is read, split into lines and tokens and run line by line
// without a crash. Only CD (which moves nothing) is real; every command that would touch
// files, the network, the scheduler or the machine is replaced by one that records its
// arguments, so the fuzzer cannot delete, copy or send anything.

#include "FuzzSandbox.h"
#include "cmd/CdCommand.h"
#include "cmd/CommandInterpreter.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSandbox& sandbox = FuzzSandbox::instance();
    const QString script = sandbox.put(QStringLiteral("Datos/fuzz.cmd"), data, size);

    CommandInterpreter interpreter;
    interpreter.context().currentDir = sandbox.datos();
    interpreter.context().error = [](const QString&) {};
    interpreter.context().output = [](const QString&) {};
    QStringList calls;
    const ScriptCommand recorder = [&calls](const QStringList& args, ScriptContext&) {
        calls << args.join(QLatin1Char('|'));
        return !args.isEmpty();
    };
    for (const char* name : {"XCOPY", "RAR", "ftp.exe", "DEL", "start", "shutdown", "SCHTASKS"})
        interpreter.registerCommand(QString::fromLatin1(name), recorder);
    interpreter.registerCommand(QStringLiteral("CD"), cdCommand);
    const int status = interpreter.run(script);
    if (status != 0 && status != 1)
        std::abort();

    // The tokenizer on its own: no token is empty unless it was written as "".
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList tokens = CommandInterpreter::tokenize(line);
        for (const QString& token : tokens)
            if (token.isEmpty() && !line.contains(QLatin1Char('"')))
                std::abort();
    }
    return 0;
}
