/*
 * Holds the editor's whole edit as plain values and carries out its rules without touching
 * widgets. Field texts and enabled flags live in one map keyed through keyOf, day checks live in
 * another, and the destination kind, schedule and panel flags are plain members. A rule changes
 * every value it affects at once: checking a day, for example, enables its time and fills an empty
 * one with "00:00", so the form only shows the result. designed() creates every field key, and
 * load() and clearTexts() reset only keys that already exist.
 */
#include "editor/model/EditorState.h"

#include "catalogue/SelectionList.h"
#include "util/CloudFolderSource.h"
#include "util/Utilidades.h"

#include <algorithm>

// Each copy type holds its stored code, the caption shown for it and a flag. The list is built
// once, on the first call.
const QList<EditorState::CopyType>& EditorState::copyTypes() {
    static const QList<CopyType> types = {
        {QStringLiteral("CR"), QStringLiteral("Copia de Datos"), false},
        {QStringLiteral("CD"), QStringLiteral("Copia de Datos (Nombre Directorio Automático)"),
         false},
        {QStringLiteral("RA"), QStringLiteral("Formato RAR(Nombre Automático)"), true},
        {QStringLiteral("RN"), QStringLiteral("Formato RAR"), true},
    };
    return types;
}

const QStringList& EditorState::dayFields() {
    static const QStringList days = {QStringLiteral("HoraLunes"),     QStringLiteral("HoraMartes"),
                                     QStringLiteral("HoraMiercoles"), QStringLiteral("HoraJueves"),
                                     QStringLiteral("HoraViernes"),   QStringLiteral("HoraSabado"),
                                     QStringLiteral("HoraDomingo")};
    return days;
}

// These are every text field the editor owns, day times included. designed() creates a key for
// each of them.
const QStringList& EditorState::ownFields() {
    static const QStringList own = QStringList{kDestino,
                                               kNombre,
                                               QStringLiteral("ZIP_PASSWORD"),
                                               QStringLiteral("ZIP_NOMBRE"),
                                               kUsuarioRed,
                                               kPasswordRed,
                                               kServidorRed,
                                               QStringLiteral("EjecutarAntes"),
                                               QStringLiteral("EjecutarDespues"),
                                               kHoraDiario,
                                               QStringLiteral("LOCAL_Usuario"),
                                               QStringLiteral("LOCAL_Password"),
                                               QStringLiteral("CUENTAEMAIL")} +
                                   dayFields();
    return own;
}

EditorState EditorState::designed() {
    EditorState s;
    for (const QString& field : ownFields())
        s.setText(field, QString());
    for (const QString& field : dayFields())
        s.setDiaValue(field, false);
    return s;
}

void EditorState::load() {
    tipoCopia.clear();
    entries.clear();
    chooseSchedule(0);
    todosLosDias = false;
    for (auto it = dias_.begin(); it != dias_.end(); ++it)
        it.value() = false;
    // The time fields wait for their boxes.
    for (auto it = fields_.begin(); it != fields_.end(); ++it)
        if (it.key().startsWith(QLatin1String("HORA")))
            it.value().enabled = false;
}

// A field never stored reads as a default Field. setText and setFieldEnabled create the key when
// it is missing.
QString EditorState::text(const QString& field) const {
    return fields_.value(keyOf(field)).text;
}

void EditorState::setText(const QString& field, const QString& value) {
    fields_[keyOf(field)].text = value;
}

bool EditorState::fieldEnabled(const QString& field) const {
    return fields_.value(keyOf(field)).enabled;
}

void EditorState::setFieldEnabled(const QString& field, bool enabled) {
    fields_[keyOf(field)].enabled = enabled;
}

QStringList EditorState::fields() const {
    return fields_.keys();
}

bool EditorState::dia(const QString& field) const {
    return dias_.value(keyOf(field));
}

void EditorState::setDiaValue(const QString& field, bool checked) {
    dias_[keyOf(field)] = checked;
}

void EditorState::chooseSchedule(int index) {
    manual = index == 0;
    automatico = index == 1;
    frameTodosEnabled = automatico;
    if (frameTodosEnabled)
        setTodosLosDias(true);
}

// The daily time and the separate days exclude each other. Checking disables the days' frame and
// enables HoraDiario; unchecking clears and disables it. Example: checking with HoraDiario empty
// gives "00:00", and with "07:30" the value is kept.
void EditorState::todosLosDiasChanged(bool checked) {
    todosLosDias = checked;
    frameDiasEnabled = !checked;
    setFieldEnabled(kHoraDiario, checked);
    if (!checked)
        setText(kHoraDiario, QString());
    else if (text(kHoraDiario).isEmpty()) // blanks are a time the operator typed
        setText(kHoraDiario, QStringLiteral("00:00"));
}

void EditorState::setTodosLosDias(bool checked) {
    // Acts only on a change, so setting the same value again never clears or refills the time.
    if (todosLosDias != checked)
        todosLosDiasChanged(checked);
}

void EditorState::diaChanged(const QString& field, bool checked) {
    setDiaValue(field, checked);
    setFieldEnabled(field, checked);
    // Unlike the daily time, a day's time made only of spaces is replaced: "  " becomes "00:00".
    if (!checked)
        setText(field, QString());
    else if (text(field).trimmed().isEmpty())
        setText(field, QStringLiteral("00:00"));
}

void EditorState::setDia(const QString& field, bool checked) {
    if (dia(field) != checked)
        diaChanged(field, checked);
}

// Picking a plain folder empties Destino, so a cloud or FTP folder is not carried over, and lets
// the operator type one.
void EditorState::chooseDirectorio() {
    kind = Kind::Directorio;
    setText(kDestino, QString());
    setFieldEnabled(kDestino, true);
}

void EditorState::chooseCloud(Kind cloud, const QString& folder) {
    kind = cloud;
    setText(kDestino, folder);
    setFieldEnabled(kDestino, false);
}

// Destino and the network fields keep their values until the FTP panel is accepted.
void EditorState::chooseFtp() {
    kind = Kind::Ftp;
}

QString EditorState::cloudFolder(Kind cloud) {
    return CloudFolderSource::read(cloud == Kind::GoogleDrive
                                       ? CloudFolderSource::Service::GoogleDrive
                                       : CloudFolderSource::Service::Dropbox);
}

void EditorState::openFtpPanel() {
    // The panel starts from what the network fields and Destino hold now.
    ftp = {text(kServidorRed), text(kUsuarioRed), text(kPasswordRed), text(kDestino)};
    ftpPanelOpen = true;
}

void EditorState::acceptFtpPanel(const FtpFields& values) {
    ftp = values;
    setText(kServidorRed, values.server);
    setText(kUsuarioRed, values.user);
    setText(kPasswordRed, values.password);
    setText(kDestino, values.folder);
    setFieldEnabled(kDestino, false);
    ftpPanelOpen = false;
}

void EditorState::cancelFtpPanel() {
    ftpPanelOpen = false;
    // Cancelling the panel falls back to a plain folder, which also empties Destino.
    chooseDirectorio();
}

QString EditorState::addEntry(const QString& entry, bool folder) {
    // Refused now, not at saving time, while the operator still sees where it came from.
    const QString problem = SelectionList::problem({entry});
    if (!problem.isEmpty())
        return problem;
    for (const SelectionEntry& e : std::as_const(entries))
        if (e.text.compare(entry, Qt::CaseInsensitive) == 0)
            return folder ? QStringLiteral("El Directorio especificado, ya existe!!!")
                          : QStringLiteral("El Archivo especificado, ya existe!!!");
    entries.append({entry, folder, false});
    return {};
}

bool EditorState::hasCheckedEntry() const {
    return std::any_of(entries.begin(), entries.end(),
                       [](const SelectionEntry& e) { return e.checked; });
}

void EditorState::removeCheckedEntries() {
    entries.removeIf([](const SelectionEntry& e) { return e.checked; });
}

// Empties every text but keeps each field's key and enabled flag. The FTP values, conservar and
// the two option flags are reset as well, with recuperar set to true.
void EditorState::clearTexts() {
    for (Field& field : fields_)
        field.text.clear();
    ftp = {};
    conservar.clear();
    verificarContenido = false;
    recuperar = true;
}

void EditorState::takeBrowsedFolder(const QString& path) {
    // An empty path leaves Destino untouched; otherwise Destino takes the path as AgregaBarra
    // returns it.
    if (!path.isEmpty())
        setText(kDestino, AgregaBarra(path));
}
