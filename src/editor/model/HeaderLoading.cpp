/*
 * Reads a definition's header and selection list into an EditorState. applyHeader passes each
 * field to apply, which finds the field's key with classify, strips the key, and hands the value
 * to the EditorState rule named by the key's Effect. A destination kind goes through applyKind,
 * which reports a chosen FTP destination in the returned Effects. Fields run in file order through
 * the same rules as the operator's clicks, so a later field can undo or extend what an earlier one
 * set.
 */
#include "editor/model/HeaderLoading.h"

#include "catalogue/Definicion.h"
#include "catalogue/SelectionList.h"
#include "util/KeyedLine.h"

namespace {

enum class Effect { Text, TipoCopia, Kind, ZipPassword, Manual, Auto, TodosDias, Dia, Flag };

// One header key and what it sets. field is the DataField for Text, ZipPassword and Dia effects;
// kind is read only for Kind; flag, a pointer to an EditorState member, is read only for Flag.
struct Key {
    const char* key;
    Effect effect;
    const char* field = nullptr; // the DataField it sets, for texts and weekday boxes
    EditorState::Kind kind = EditorState::Kind::Directorio;
    bool EditorState::*flag = nullptr;
};

using K = EditorState::Kind;

// The editor's matching order: the HS keys come before the keys they contain.
const Key kKeys[] = {
    {"NOMBRE:", Effect::Text, "NOMBRE"},
    {"TIPOCOPIA:", Effect::TipoCopia},
    {"DESTINO:", Effect::Text, "DIRECTORIO_DESTINO"},
    {"DRIVE:", Effect::Kind, nullptr, K::GoogleDrive},
    {"DROPBOX:", Effect::Kind, nullptr, K::Dropbox},
    {"USAFTP:", Effect::Kind, nullptr, K::Ftp},
    {"USERRED:", Effect::Text, "RED_Usuario"},
    {"PASSRED:", Effect::Text, "RED_Password"},
    {"SERVERRED:", Effect::Text, "RED_Servidor"},
    {"ZIPNAME:", Effect::Text, "ZIP_NOMBRE"},
    {"ZIPCONTRASENA:", Effect::ZipPassword, "ZIP_PASSWORD"},
    {"MANUAL:", Effect::Manual},
    {"AUTO:", Effect::Auto},
    {"HSTODOSDIAS:", Effect::Text, "HoraDiario"},
    {"TODOSDIAS:", Effect::TodosDias},
    {"HSLUNES:", Effect::Text, "HoraLunes"},
    {"HSMARTES:", Effect::Text, "HoraMartes"},
    {"HSMIERCOLES:", Effect::Text, "HoraMiercoles"},
    {"HSJUEVES:", Effect::Text, "HoraJueves"},
    {"HSVIERNES:", Effect::Text, "HoraViernes"},
    {"HSSABADO:", Effect::Text, "HoraSabado"},
    {"HSDOMINGO:", Effect::Text, "HoraDomingo"},
    {"LUNES:", Effect::Dia, "HoraLunes"},
    {"MARTES:", Effect::Dia, "HoraMartes"},
    {"MIERCOLES:", Effect::Dia, "HoraMiercoles"},
    {"JUEVES:", Effect::Dia, "HoraJueves"},
    {"VIERNES:", Effect::Dia, "HoraViernes"},
    {"SABADO:", Effect::Dia, "HoraSabado"},
    {"DOMINGO:", Effect::Dia, "HoraDomingo"},
    {"APAGARSISTEMA:", Effect::Flag, nullptr, K::Directorio, &EditorState::apagarSistema},
    {"EJECUTAANTES:", Effect::Text, "EjecutarAntes"},
    {"EJECUTADESPUES:", Effect::Text, "EjecutarDespues"},
    {"MAILINFORME:", Effect::Flag, nullptr, K::Directorio, &EditorState::mail},
    {"MAILMENSUAL:", Effect::Flag, nullptr, K::Directorio, &EditorState::mailMensual},
    {"CUENTAEMAIL:", Effect::Text, "CUENTAEMAIL"},
    {"USUARIOLOCAL:", Effect::Text, "LOCAL_Usuario"},
    {"PASSWORDLOCAL:", Effect::Text, "LOCAL_Password"},
};
// Keeps the table at the 37 keys the header's description counts.
static_assert(std::size(kKeys) == 37);

// Returns the first key in kKeys that the field holds, or null. The order matters because a key is
// found anywhere in the line: "HSLUNES: 08:00" would match "LUNES:" if that key came first.
const Key* classify(const QString& field) {
    for (const Key& k : kKeys)
        if (KeyedLine::has(field, QLatin1String(k.key)))
            return &k;
    return nullptr;
}

// Maps a TIPOCOPIA value to the key as the copy type list spells it, comparing trimmed and without
// regard to case. An unknown value gives an empty key, which leaves no copy type selected.
QString copyTypeKey(const QString& value) {
    for (const EditorState::CopyType& type : EditorState::copyTypes())
        if (type.key.trimmed().compare(value.trimmed(), Qt::CaseInsensitive) == 0)
            return type.key;
    return {};
}

void applyKind(EditorState& state, K kind, HeaderLoading::Effects& effects) {
    if (kind == K::Ftp) {
        state.chooseFtp();
        effects.ftpChosen = true;
        return;
    }
    state.chooseCloud(kind, EditorState::cloudFolder(kind));
}

void apply(EditorState& state, const QString& field, HeaderLoading::Effects& effects) {
    const Key* k = classify(field);
    if (!k)
        return;
    const QString value = KeyedLine::strip(field, QLatin1String(k->key));
    const bool yes = Definicion::isYes(value); // untrimmed: " SI" is no
    const QString dataField = k->field ? QLatin1String(k->field) : QString();
    switch (k->effect) {
    case Effect::Text:
        state.setText(dataField, value.trimmed());
        break;
    case Effect::TipoCopia:
        state.tipoCopia = copyTypeKey(value);
        break;
    // A "NO" leaves the destination as it stands; only a yes runs a choice.
    case Effect::Kind:
        if (yes)
            applyKind(state, k->kind, effects);
        break;
    case Effect::ZipPassword:
        state.setText(dataField, value.trimmed());
        // Only a non-empty password turns the option on, and an empty one never turns an earlier
        // yes off.
        if (!state.text(dataField).isEmpty())
            state.zipPassword = true;
        break;
    // A yes runs the schedule rule, while a no only clears this option. A header with both MANUAL
    // and AUTO at NO therefore leaves neither chosen.
    case Effect::Manual:
        if (yes)
            state.chooseSchedule(0);
        else
            state.manual = false;
        break;
    case Effect::Auto:
        if (yes)
            state.chooseSchedule(1);
        else
            state.automatico = false;
        break;
    case Effect::TodosDias:
        state.setTodosLosDias(yes);
        break;
    case Effect::Dia:
        // The weekday box is addressed by its time's DataField, which the two share.
        state.setDia(dataField, yes);
        break;
    case Effect::Flag:
        state.*(k->flag) = yes;
        break;
    }
}

} // namespace

HeaderLoading::Effects HeaderLoading::applyHeader(EditorState& state, const QStringList& fields) {
    Effects effects;
    for (const QString& field : fields)
        apply(state, field, effects);
    return effects;
}

void HeaderLoading::applySelection(EditorState& state, const QStringList& fields) {
    for (const QString& field : fields) {
        const SelectionList::Entry entry = SelectionList::parse(field);
        // Every entry the parser does not mark as a file gets the folder picture. Entries are
        // appended as read, without addEntry's refusal of repeated ones.
        state.entries.append({entry.path, !entry.isFile, false});
    }
}
