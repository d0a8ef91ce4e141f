/*
 * Builds the values that generation needs. forName sets the name-only defaults: type RA, the
 * clock's current time with its ddMMyyyy date, and the dated archive and folder. from then lays a
 * loaded header over those defaults.
 */
#include "script/ScriptValues.h"

#include "backup/BackupNames.h"
#include "catalogue/Definicion.h"
#include "catalogue/DefinitionFiles.h"
#include "script/ProcesaDestino.h"
#include "util/Clock.h"

bool ScriptValues::isRar() const {
    return tipoCopia == QLatin1String("RA") || tipoCopia == QLatin1String("RN");
}

ScriptValues ScriptValues::forName(const QString& nombre) {
    ScriptValues v;
    v.nombre = nombre;
    v.stem = DefinitionFiles::stemOf(nombre);
    v.tipoCopia = QStringLiteral("RA");
    v.generado = Clock::current().now();
    v.fecha = v.generado.date().toString(QStringLiteral("ddMMyyyy"));
    // The archive and the dated folder both start as the stem plus the date; from replaces only
    // the archive for types other than RA.
    v.archivo = BackupNames::dated(v.stem, v.fecha);
    v.carpetaFechada = BackupNames::dated(v.stem, v.fecha);
    return v;
}

ScriptValues ScriptValues::from(const QString& nombre, const Definicion& d) {
    ScriptValues v = forName(nombre);
    v.informe = Definicion::isYes(d.MailInforme) || Definicion::isYes(d.InformeMensual);
    v.tipoCopia = d.TipoCopia.toUpper();
    if (v.tipoCopia.isEmpty())
        v.tipoCopia = QStringLiteral("RA");
    v.ftp = Definicion::isYes(d.UsaFtp);
    v.destino = d.Destino;
    // The remote directory of an FTP definition is quoted as well: an XCOPY line aimed at it
    // must not fall apart at a space.
    v.scriptDestino = ProcesaDestino(v.destino);
    // The name given in ZipName is kept for every type except RA, which returns to the dated name;
    // e.g. type RN keeps the given name and RA ignores it.
    v.archivo = BackupNames::given(v.stem, d.ZipName);
    if (v.tipoCopia == QLatin1String("RA"))
        v.archivo = BackupNames::dated(v.stem, v.fecha);
    v.antes = d.EjecutaAntes.trimmed();
    v.despues = d.EjecutaDespues.trimmed();
    v.apagar = Definicion::isYes(d.ApagarSistema);
    if (v.ftp) {
        v.servidor = d.ServerRed;
        v.usuario = d.UserRed;
        v.clave = d.PassRed;
    }
    return v;
}
