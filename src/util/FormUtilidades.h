#pragma once

#include <QList>
#include <QString>

class QLineEdit;
class QWidget;

// The services of the utility library that work on forms.

// The Index of the member of a control array whose DataField equals the name without regard
// to case; -1 when no member carries it.
int IndiceCampo(const QString& name, const QList<QWidget*>& array);

// The line edit of the control array on the form whose DataField is `dataField` (letter case
// ignored); nullptr when no line edit carries it.
QLineEdit* CampoTexto(QWidget* form, const QString& dataField,
                      const QString& arrayName = QStringLiteral("txtfields"));

// Empties the text of every member of the control array on the form (line edits, text edits,
// labels); check boxes and the like are left to the caller.
void LimpiaCampos(QWidget* form, const QString& arrayName = QStringLiteral("txtfields"));

// Places a form in the centre of the screen before it is first shown.
void UbicaFormulario(QWidget* form, bool flag = false);
