/*
 * Helpers for forms built of control arrays: members are found by their DataField and Index
 * properties, emptied according to widget type, and a form is centred on its screen.
 */
#include "util/FormUtilidades.h"

#include "util/ControlArray.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

int IndiceCampo(const QString& name, const QList<QWidget*>& array) {
    // The first member whose DataField matches wins, and its Index property is returned, not its
    // place in the list.
    for (const QWidget* w : array)
        if (w->property("DataField").toString().compare(name, Qt::CaseInsensitive) == 0)
            return w->property("Index").toInt();
    return -1;
}

QLineEdit* CampoTexto(QWidget* form, const QString& dataField, const QString& arrayName) {
    // qobject_cast yields nullptr when the member found is not a line edit.
    return qobject_cast<QLineEdit*>(ControlArray::member(
        form, arrayName, IndiceCampo(dataField, ControlArray::members(form, arrayName))));
}

void LimpiaCampos(QWidget* form, const QString& arrayName) {
    for (QWidget* w : ControlArray::members(form, arrayName)) {
        // Each member is tried against the text widgets in turn; a member of any other kind keeps
        // its contents.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->clear();
        else if (auto* text = qobject_cast<QTextEdit*>(w))
            text->clear();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            plain->clear();
        else if (auto* label = qobject_cast<QLabel*>(w))
            label->clear();
    }
}

void UbicaFormulario(QWidget* form, bool) {
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The whole screen geometry is used, and the frame size includes the title bar: an 800×600
    // frame on a 1920×1080 screen at 0,0 goes to 560, 240.
    const QRect area = screen->geometry();
    const QSize size = form->frameGeometry().size();
    form->move(area.x() + (area.width() - size.width()) / 2,
               area.y() + (area.height() - size.height()) / 2);
}
