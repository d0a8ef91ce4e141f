#include "script/ScriptValues.h"

#include "catalogue/CataloguePaths.h"
#include "catalogue/ObtieneDato.h"
#include "script/ProcesaDestino.h"
#include "util/Clock.h"

namespace {

bool isYes(const QString& flag) {
    return flag.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

QString underscored(QString text) {
    return text.replace(QLatin1Char(' '), QLatin1Char('_'));
}

} // namespace

bool ScriptValues::isRar() const {
    return tipoCopia == QLatin1String("RA") || tipoCopia == QLatin1String("RN");
}

ScriptValues ScriptValues::forName(const QString& nombre) {
    ScriptValues v;
    v.nombre = nombre;
    v.stem = CataloguePaths::stem(nombre);
    v.tipoCopia = QStringLiteral("RA");
    v.fecha = Clock::current().now().date().toString(QStringLiteral("ddMMyyyy"));
    v.archivo = v.stem + QStringLiteral("_BCK_") + v.fecha;
    v.carpetaFechada = v.stem + QStringLiteral("_BCK_") + v.fecha;
    return v;
}

ScriptValues ScriptValues::read(const QString& nombre) {
    const auto field = [&](const char* dato) { return ObtieneDato(nombre, QLatin1String(dato)); };
    ScriptValues v = forName(nombre);
    v.informe = isYes(field("MAILINFORME")) || isYes(field("INFORMEMENSUAL"));
    v.tipoCopia = field("TipoCopia").toUpper();
    if (v.tipoCopia.isEmpty())
        v.tipoCopia = QStringLiteral("RA");
    v.ftp = isYes(field("USAFTP"));
    v.destino = field("DESTINO");
    // The remote directory of an FTP definition is quoted as well: an XCOPY line aimed at it
    // must not fall apart at a space.
    v.scriptDestino = ProcesaDestino(v.destino);
    const QString zipName = field("ZIPNAME");
    v.archivo = underscored(zipName.isEmpty() ? v.stem + QStringLiteral("_BCK") : zipName);
    if (v.tipoCopia == QLatin1String("RA"))
        v.archivo = v.stem + QStringLiteral("_BCK_") + v.fecha;
    v.antes = field("EJECUTAANTES").trimmed();
    v.despues = field("EJECUTADESPUES").trimmed();
    v.apagar = isYes(field("APAGARSISTEMA"));
    if (v.ftp) {
        v.servidor = field("SERVERRED");
        v.usuario = field("USERRED");
        v.clave = field("PASSRED");
    }
    return v;
}
