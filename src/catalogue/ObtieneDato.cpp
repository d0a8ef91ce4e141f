#include "catalogue/ObtieneDato.h"

#include "catalogue/CatalogueError.h"
#include "catalogue/CataloguePaths.h"
#include "util/KeyedLine.h"
#include "util/LineFile.h"

namespace {

// The order decides lines whose key holds another key: HSTODOSDIAS: holds TODOSDIAS: and
// each HS day key holds its day key, so the HS keys come first.
constexpr HeaderKey kOrder[] = {
    {"NOMBRE:", "NOMBRE", true},
    {"TIPOCOPIA:", "TIPOCOPIA", true},
    {"DESTINO:", "DESTINO", true},
    {"DRIVE:", "DRIVE", false},
    {"DROPBOX:", "DROPBOX", false},
    {"USAFTP:", "USAFTP", false},
    {"USERRED:", "USERRED", true},
    {"PASSRED:", "PASSRED", true},
    {"SERVERRED:", "SERVERRED", true},
    {"ZIPNAME:", "ZIPNAME", true},
    {"ZIPCONTRASENA:", "ZIPPASS", true},
    {"MANUAL:", "MANUAL", false},
    {"AUTO:", "AUTO", false},
    {"HSTODOSDIAS:", "HSTODOSDIAS", true},
    {"TODOSDIAS:", "TODOSDIAS", false},
    {"HSLUNES:", "HSLUNES", true},
    {"HSMARTES:", "HSMARTES", true},
    {"HSMIERCOLES:", "HSMIERCOLES", true},
    {"HSJUEVES:", "HSJUEVES", true},
    {"HSVIERNES:", "HSVIERNES", true},
    {"HSSABADO:", "HSSABADO", true},
    {"HSDOMINGO:", "HSDOMINGO", true},
    {"LUNES:", "LUNES", false},
    {"MARTES:", "MARTES", false},
    {"MIERCOLES:", "MIERCOLES", false},
    {"JUEVES:", "JUEVES", false},
    {"VIERNES:", "VIERNES", false},
    {"SABADO:", "SABADO", false},
    {"DOMINGO:", "DOMINGO", false},
    {"APAGARSISTEMA:", "APAGARSISTEMA", false},
    {"EJECUTAANTES:", "EJECUTAANTES", true},
    {"EJECUTADESPUES:", "EJECUTADESPUES", true},
    {"USUARIOLOCAL:", "USUARIOLOCAL", true},
    {"PASSWORDLOCAL:", "PASSWORDLOCAL", true},
    {"CUENTAEMAIL:", "CUENTAEMAIL", true},
    {"MAILINFORME:", "MAILINFORME", true},
    {"MAILMENSUAL:", "INFORMEMENSUAL", true},
};

} // namespace

const HeaderKey* classifyHeaderLine(const QString& line) {
    // Latin-1 views: every line of every header of the list passes here, so no key text is
    // built per test.
    for (const HeaderKey& k : kOrder)
        if (line.contains(QLatin1String(k.key), Qt::CaseInsensitive))
            return &k;
    return nullptr;
}

QString headerValue(const QString& line, const HeaderKey& key) {
    const QString value = KeyedLine::strip(line, QLatin1String(key.key));
    return key.trimmed ? value.trimmed() : value;
}

QString ObtieneDato(const QString& nombre, const QString& dato) {
    QStringList fields;
    QString error;
    // The whole file is read and closed before the lookup, so the caller may replace it
    // right after.
    if (!LineFile::readFields(CataloguePaths::header(nombre), &fields, &error))
        throw CatalogueError(error);
    for (const QString& line : fields) {
        const HeaderKey* key = classifyHeaderLine(line);
        if (key && QLatin1String(key->logical).compare(dato, Qt::CaseInsensitive) == 0)
            return headerValue(line, *key);
    }
    return {};
}
