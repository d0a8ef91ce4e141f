// The line-file reader: any bytes decode and split into fields without a crash, and a value
// the writer can store whole reads back as it was written.

#include "util/LineFile.h"
#include "FuzzSandbox.h"
#include "util/Ansi.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSandbox::instance();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList fields = LineFile::parseFields(Ansi::decode(bytes));
    for (const QString& field : fields) {
        if (field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\r')) ||
            field.contains(QLatin1Char('\n')))
            continue;
        LineFile::Writer writer;
        writer.quoted(field);
        if (!writer.lossless())
            continue;
        const QStringList back = LineFile::parseFields(Ansi::decode(writer.bytes()));
        if (back != QStringList{field}) {
            std::fprintf(stderr, "round trip changed a field: [%s]\n", qPrintable(field));
            std::abort();
        }
    }
    return 0;
}
