/*
 * Builds a definition's two files from a fixed key table: the header file gets one line per key in
 * table order, and the detail file gets one line per selection entry. Both files are rewritten in
 * full on each call.
 */
#include "support/DefinitionFixture.h"

#include "util/Ansi.h"
#include "util/ProgramFolder.h"

#include <QDir>
#include <QFile>

namespace {

// One header key. `flag` marks a yes/no field whose value starts as "NO" rather than empty.
struct Key {
    const char* name;
    bool flag;
};

constexpr Key kKeys[] = {
    {"Nombre", false},        {"TipoCopia", false},      {"Destino", false},
    {"DRIVE", true},          {"DROPBOX", true},         {"USAFTP", true},
    {"USERRED", false},       {"PASSRED", false},        {"SERVERRED", false},
    {"ZIPNAME", false},       {"ZIPCONTRASENA", false},  {"MANUAL", true},
    {"AUTO", true},           {"TODOSDIAS", true},       {"HSTODOSDIAS", false},
    {"LUNES", true},          {"HSLUNES", false},        {"MARTES", true},
    {"HSMARTES", false},      {"MIERCOLES", true},       {"HSMIERCOLES", false},
    {"JUEVES", true},         {"HSJUEVES", false},       {"VIERNES", true},
    {"HSVIERNES", false},     {"SABADO", true},          {"HSSABADO", false},
    {"DOMINGO", true},        {"HSDOMINGO", false},      {"APAGARSISTEMA", true},
    {"EJECUTAANTES", false},  {"EJECUTADESPUES", false}, {"USUARIOLOCAL", false},
    {"PASSWORDLOCAL", false}, {"CUENTAEMAIL", false},    {"MAILINFORME", true},
    {"MAILMENSUAL", true}};

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace

void DefinitionFixture::write(const QString& name, const QMap<QString, QString>& fields,
                              const QStringList& selection) {
    const QString datos = ProgramFolder::datos();
    QDir().mkpath(datos);
    QByteArray header;
    for (const Key& key : kKeys) {
        const QString k = QLatin1String(key.name);
        QString value = key.flag ? QStringLiteral("NO") : QString();
        // The name argument fills Nombre, but a "Nombre" entry in fields still wins, because the
        // loop below runs afterwards.
        if (k == QLatin1String("Nombre"))
            value = name;
        // Keys match regardless of case, and a field whose key is not in the table is never
        // written.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key().compare(k, Qt::CaseInsensitive) == 0)
                value = it.value();
        header += '"' + Ansi::encode(k + QLatin1Char(':') + value) + "\"\r\n";
    }
    writeFile(datos + name + QStringLiteral("_CAB.txt"), header);

    QByteArray det;
    for (const QString& entry : selection) {
        const QString prefix = entry.trimmed().endsWith(QLatin1String("*.*"))
                                   ? QStringLiteral("DIR@")
                                   : QStringLiteral("ARC@");
        det += '"' + Ansi::encode(prefix + entry) + "\"\r\n";
    }
    writeFile(datos + name + QStringLiteral("_DET.txt"), det);
}
