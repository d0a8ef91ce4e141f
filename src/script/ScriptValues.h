#pragma once

#include <QDateTime>
#include <QString>

struct Definicion;

// What generation needs from a definition's header, derived as the script wants it: the stem, the
// copy type, the archive name and dated folder, the destination as the script writes it, and the
// flags.
struct ScriptValues {
    QString nombre;         // as typed: names the header, selection list and run log
    QString stem;           // spaces as "_": names the generated files and the tasks
    QString tipoCopia;      // upper case; an empty type counts as "RA"
    bool ftp = false;       // USAFTP: SI
    QString destino;        // as stored (trimmed by the reader)
    QString scriptDestino;  // the destination quoted per component for a script line
    QDateTime generado;     // when the values were taken: the save's or the run's time
    QString fecha;          // generation date, ddMMyyyy
    QString archivo;        // archive name without ".RAR", spaces as "_"
    QString carpetaFechada; // dated folder of a CD copy
    QString antes;          // EJECUTAANTES:
    QString despues;        // EJECUTADESPUES:
    bool informe = false;   // MAILINFORME: or MAILMENSUAL: SI
    bool apagar = false;    // APAGARSISTEMA: SI
    QString servidor;       // SERVERRED:
    QString usuario;        // USERRED:
    QString clave;          // PASSRED:

    bool isRar() const;

    // Values of a definition that has no readable header: only the name and its stem.
    static ScriptValues forName(const QString& nombre);
    // The values of a loaded header.
    static ScriptValues from(const QString& nombre, const Definicion& d);
};
