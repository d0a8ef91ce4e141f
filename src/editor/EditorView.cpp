/*
 * Carries an EditorState from Frame1's controls and back. read() gathers the texts and enabled
 * flags of the txtfields array by DataField, the copy type, the chosen kind, the schedule options,
 * the boxes, the days and the selection list, and show() writes the same set back. The kKinds and
 * kBoxes tables drive both directions, so a row added to either is read and shown alike. A control
 * missing by name is skipped either way, and fillCopyTypes must have filled the combo before
 * show() can find a copy type in it.
 */
#include "editor/EditorView.h"

#include "editor/SelectionEntries.h"
#include "util/ControlArray.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

using Kind = EditorState::Kind;

// Pairs an option button's object name with the destination kind it stands for; read() and show()
// walk the same table.
struct KindOption {
    const char* name;
    Kind kind;
};
const KindOption kKinds[] = {{"ChkDirectorio", Kind::Directorio},
                             {"ChkFtp", Kind::Ftp},
                             {"ChkGDrive", Kind::GoogleDrive},
                             {"ChkDropbox", Kind::Dropbox}};

// `value` points at a bool member of EditorState, so one row serves read (s.*value = checked) and
// show (checked from s.*value).
struct Box {
    const char* name;
    bool EditorState::*value;
};
const Box kBoxes[] = {{"ChkTodosLosDias", &EditorState::todosLosDias},
                      {"CHKShutDown", &EditorState::apagarSistema},
                      {"ChkMail", &EditorState::mail},
                      {"ChkMailMensual", &EditorState::mailMensual},
                      {"ChkZipPassWord", &EditorState::zipPassword}};

// Looks a control up by object name; nullptr when the form has none of that name, which every
// caller checks before use.
template <typename T> T* child(QWidget* form, const char* name) {
    return form->findChild<T*>(QLatin1String(name));
}

// A widget's own enabled flag, whatever its frame says.
bool ownEnabled(const QWidget* w) {
    // Qt sets WA_ForceDisabled only on setEnabled(false) on the widget itself. A field greyed only
    // because Frame1 is off while the FTP panel is open therefore reads back as enabled, and
    // show() keeps it so.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// Trimmed, so a DataField with stray blanks still matches the state's field names.
QString dataField(const QWidget* w) {
    return w->property("DataField").toString().trimmed();
}

// A null button is skipped, so a form lacking one of the named options or boxes still shows all
// the rest.
void setChecked(QAbstractButton* button, bool checked) {
    if (button && button->isChecked() != checked)
        button->setChecked(checked);
}

} // namespace

EditorState EditorView::read(QWidget* form) {
    EditorState s;
    for (QWidget* w : ControlArray::members(form, QStringLiteral("txtfields"))) {
        const QString field = dataField(w);
        // Only line edits give a text; every member gives its enabled flag.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            s.setText(field, edit->text());
        s.setFieldEnabled(field, ownEnabled(w));
    }
    if (auto* combo = child<QComboBox>(form, "ImageCombo1"))
        s.tipoCopia = combo->currentIndex() >= 0 ? combo->currentData().toString() : QString();
    // With several checked, the last in table order wins; with none, s.kind keeps the value
    // EditorState starts with.
    for (const KindOption& k : kKinds)
        if (auto* option = child<QAbstractButton>(form, k.name); option && option->isChecked())
            s.kind = k.kind;
    for (QWidget* w : ControlArray::members(form, QStringLiteral("OptTipoAuto"))) {
        const bool checked = static_cast<QAbstractButton*>(w)->isChecked();
        (w->property("Index").toInt() == 0 ? s.manual : s.automatico) = checked;
    }
    if (auto* frame = child<QWidget>(form, "FrmTodosLosDias"))
        s.frameTodosEnabled = ownEnabled(frame);
    if (auto* frame = child<QWidget>(form, "frmDias"))
        s.frameDiasEnabled = ownEnabled(frame);
    for (const Box& b : kBoxes)
        if (auto* box = child<QAbstractButton>(form, b.name))
            s.*(b.value) = box->isChecked();
    for (QWidget* w : ControlArray::members(form, QStringLiteral("ChkDia")))
        s.setDiaValue(dataField(w), static_cast<QAbstractButton*>(w)->isChecked());
    if (auto* list = child<QTreeWidget>(form, "LstDirectorio2"))
        s.entries = SelectionEntries::read(list);
    return s;
}

void EditorView::show(QWidget* form, const EditorState& s) {
    for (QWidget* w : ControlArray::members(form, QStringLiteral("txtfields"))) {
        const QString field = dataField(w);
        // Fields the state does not know keep their text and enabled flag untouched.
        if (!s.hasField(field))
            continue;
        // Text is set only when it differs, so an unchanged field keeps its cursor and selection.
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->text() != s.text(field))
            edit->setText(s.text(field));
        w->setEnabled(s.fieldEnabled(field));
    }
    if (auto* combo = child<QComboBox>(form, "ImageCombo1"))
        combo->setCurrentIndex(s.tipoCopia.isEmpty() ? -1 : combo->findData(s.tipoCopia));
    for (const KindOption& k : kKinds)
        setChecked(child<QAbstractButton>(form, k.name), s.kind == k.kind);
    for (QWidget* w : ControlArray::members(form, QStringLiteral("OptTipoAuto")))
        setChecked(static_cast<QAbstractButton*>(w),
                   w->property("Index").toInt() == 0 ? s.manual : s.automatico);
    if (auto* frame = child<QWidget>(form, "FrmTodosLosDias"))
        frame->setEnabled(s.frameTodosEnabled);
    if (auto* frame = child<QWidget>(form, "frmDias"))
        frame->setEnabled(s.frameDiasEnabled);
    for (const Box& b : kBoxes)
        setChecked(child<QAbstractButton>(form, b.name), s.*(b.value));
    for (QWidget* w : ControlArray::members(form, QStringLiteral("ChkDia")))
        setChecked(static_cast<QAbstractButton*>(w), s.dia(dataField(w)));
    if (auto* list = child<QTreeWidget>(form, "LstDirectorio2"))
        SelectionEntries::show(list, s.entries);
}

// Each item's data is its type's key, the value read() stores in tipoCopia. The list is left with
// no current item, so a new definition starts without a copy type.
void EditorView::fillCopyTypes(QWidget* form) {
    auto* combo = child<QComboBox>(form, "ImageCombo1");
    if (!combo)
        return;
    // ImageList12: the two copy items share one picture, the two RAR items the other.
    const QIcon copia(QStringLiteral(":/editor/copia.svg"));
    const QIcon rar(QStringLiteral(":/editor/rar.svg"));
    combo->clear();
    for (const EditorState::CopyType& type : EditorState::copyTypes())
        combo->addItem(type.rar ? rar : copia, type.text, type.key);
    combo->setCurrentIndex(-1);
}
