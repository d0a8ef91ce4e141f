// The header lookup: any header file is read, line by line classified, and every field asked
// for, without a crash; the value found is one of the file's fields with its key removed.

#include "FuzzSandbox.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/ObtieneDato.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSandbox& sandbox = FuzzSandbox::instance();
    sandbox.put(QStringLiteral("Datos/Prueba_CAB.txt"), data, size);
    for (const char* field : {"NOMBRE", "Destino", "ZIPPASS", "HSLUNES", "LUNES", "MAILINFORME",
                              "INFORMEMENSUAL", "NOEXISTE"}) {
        try {
            const QString value = ObtieneDato(QStringLiteral("prueba"), QString::fromLatin1(field));
            if (value.contains(QLatin1Char('\n')))
                std::abort(); // a value never spans lines
        } catch (const CatalogueError&) {
        }
    }
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (const HeaderKey* key = classifyHeaderLine(line))
            headerValue(line, *key);
    }
    return 0;
}
