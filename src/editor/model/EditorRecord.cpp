/*
 * Turns an EditorState into the header record and selection list that saving writes, and checks
 * them beforehand. The kTexts table ties each Definicion text member to the state's field key and
 * to the caption used in messages, so copying and checking walk one list in one order. Yes/no
 * values become "SI" or "NO". problem reports only the first fault it meets, and stemClash looks
 * for another definition with the same file stem.
 */
#include "editor/model/EditorRecord.h"

#include "catalogue/CatalogueValue.h"
#include "catalogue/DefinitionFiles.h"
#include "catalogue/SelectionList.h"
#include "catalogue/StemOwner.h"

namespace {

struct Stored {
    QString Definicion::*member;
    const char* field;   // DataField
    const char* caption; // how the operator knows it
};

// The order matters: problem checks the values in this order and names the first that fails.
const Stored kTexts[] = {
    {&Definicion::Nombre, "NOMBRE", "Nombre"},
    {&Definicion::Destino, "DIRECTORIO_DESTINO", "Destino"},
    {&Definicion::UserRed, "RED_Usuario", "Usuario (Datos Destino Red/Remoto/FTP)"},
    {&Definicion::PassRed, "RED_Password", "Contraseña (Datos Destino Red/Remoto/FTP)"},
    {&Definicion::ServerRed, "RED_Servidor", "Servidor (Datos Destino Red/Remoto/FTP)"},
    {&Definicion::ZipName, "ZIP_NOMBRE", "Nombre del Archivo"},
    {&Definicion::ZipPass, "ZIP_PASSWORD", "PassWord"},
    {&Definicion::HsTodosDias, "HoraDiario", "Todos los Dias a las"},
    {&Definicion::HsLunes, "HoraLunes", "Hora del Lunes"},
    {&Definicion::HsMartes, "HoraMartes", "Hora del Martes"},
    {&Definicion::HsMiercoles, "HoraMiercoles", "Hora del Miercoles"},
    {&Definicion::HsJueves, "HoraJueves", "Hora del Jueves"},
    {&Definicion::HsViernes, "HoraViernes", "Hora del Viernes"},
    {&Definicion::HsSabado, "HoraSabado", "Hora del Sábado"},
    {&Definicion::HsDomingo, "HoraDomingo", "Hora del Domingo"},
    {&Definicion::EjecutaAntes, "EjecutarAntes", "Ejecutar antes del Back-Up"},
    {&Definicion::EjecutaDespues, "EjecutarDespues", "Ejecutar despues del Back-Up"},
    {&Definicion::UsuarioLocal, "LOCAL_Usuario", "Usuario Local"},
    {&Definicion::PasswordLocal, "LOCAL_Password", "Contraseña (Datos Usuario Local)"},
    {&Definicion::CuentaEmail, "CUENTAEMAIL", "Cuenta email para recibir informes."},
};

struct Day {
    QString Definicion::*flag;
    const char* field;
};
// Day flags are read under the same keys as the day times, because EditorState keys each day's
// check by its time field's name.
const Day kDays[] = {
    {&Definicion::Lunes, "HoraLunes"},         {&Definicion::Martes, "HoraMartes"},
    {&Definicion::Miercoles, "HoraMiercoles"}, {&Definicion::Jueves, "HoraJueves"},
    {&Definicion::Viernes, "HoraViernes"},     {&Definicion::Sabado, "HoraSabado"},
    {&Definicion::Domingo, "HoraDomingo"},
};

QString flag(bool yes) {
    return yes ? QStringLiteral("SI") : QStringLiteral("NO");
}

} // namespace

Definicion EditorRecord::toDefinicion(const EditorState& s) {
    Definicion d;
    for (const Stored& t : kTexts)
        d.*(t.member) = s.text(QLatin1String(t.field));
    d.TipoCopia = s.tipoCopia;
    // Only the matching kind gets "SI"; with Kind::Directorio all three flags are "NO".
    d.Drive = flag(s.kind == EditorState::Kind::GoogleDrive);
    d.Dropbox = flag(s.kind == EditorState::Kind::Dropbox);
    d.UsaFtp = flag(s.kind == EditorState::Kind::Ftp);
    // Manual is written as the opposite of automatico, so the two always differ in the record,
    // whatever the state's manual member holds.
    d.Manual = flag(!s.automatico);
    d.Auto = flag(s.automatico);
    d.TodosDias = flag(s.todosLosDias);
    for (const Day& day : kDays)
        d.*(day.flag) = flag(s.dia(QLatin1String(day.field)));
    d.ApagarSistema = flag(s.apagarSistema);
    d.MailInforme = flag(s.mail);
    d.InformeMensual = flag(s.mailMensual);
    return d;
}

QStringList EditorRecord::selection(const EditorState& s) {
    QStringList texts;
    for (const SelectionEntry& e : s.entries)
        texts << e.text;
    return texts;
}

QString EditorRecord::problem(const EditorState& s) {
    const Definicion d = toDefinicion(s);
    // The name comes first: a name unfit for file names is reported before any value, even if it
    // would also fail the per-value check.
    QString p = CatalogueValue::newNameProblem(d.Nombre);
    if (!p.isEmpty())
        return p;
    for (const Stored& t : kTexts) {
        // Each value is checked exactly as it will be written, untrimmed. The first one that fails
        // in table order is named by its caption.
        p = CatalogueValue::problem(d.*(t.member));
        if (!p.isEmpty())
            return QStringLiteral("No se puede guardar el campo «%1»: %2")
                .arg(QString::fromUtf8(t.caption), p);
    }
    // What is left: a value holding the key of another field, which names its key itself.
    p = d.problem();
    if (!p.isEmpty())
        return p;
    // The selection is checked last, as its texts in list order, with the folder marks dropped.
    p = SelectionList::problem(selection(s));
    if (!p.isEmpty())
        return QStringLiteral("No se puede guardar la lista de Archivos y Directorios "
                              "Seleccionados: %1")
            .arg(p);
    return {};
}

QString EditorRecord::stemClash(const QString& nombre) {
    // When an owner is found, owner->listed names that definition as stored, and the message shows
    // it beside the typed name.
    const std::optional<StemOwner> owner = StemOwner::of(DefinitionFiles::stemOf(nombre), nombre);
    if (!owner)
        return {};
    return QStringLiteral("El nombre «%1» no se puede usar: la definición «%2» ya usa "
                          "los mismos archivos de comandos y tareas programadas "
                          "(los espacios se guardan como \"_\"). Elija otro nombre.")
        .arg(nombre, owner->listed);
}
