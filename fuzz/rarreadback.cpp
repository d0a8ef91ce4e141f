// The read-back of a finished archive: any file under an archive's name is judged without a
// crash, a hang or a read past its end, and is either kept whole or removed.

#include "cmd/RarReadBack.h"
#include "FuzzSandbox.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSandbox& sandbox = FuzzSandbox::instance();
    const QString archive = sandbox.put(QStringLiteral("Datos/x_BCK.RAR"), data, size);
    ScriptContext context;
    context.currentDir = sandbox.datos();
    context.error = [](const QString&) {};
    context.output = [](const QString&) {};
    const bool good = RarReadBack::verify(archive, context);
    const QFileInfo after(archive);
    if (good && (!after.exists() || after.size() != qint64(size)))
        std::abort(); // judged whole, yet not left as it was
    if (!good && after.exists())
        std::abort(); // a bad archive stays where a later line would trust it
    return 0;
}
