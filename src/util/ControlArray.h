#pragma once

#include <QList>
#include <QString>

class QWidget;

// A control array: the members of a form that share one objectName and tell themselves
// apart by their "Index" property; each carries its field name in the "DataField" property.
// Forms are designed with members named NAME_INDEX (a .ui file cannot repeat a name);
// adopt() renames them to NAME and sets Index.
namespace ControlArray {

void adopt(QWidget* form, const QString& name);

// The members of the array on a form, in Index order.
QList<QWidget*> members(QWidget* form, const QString& name);

// The member with that Index, or nullptr.
QWidget* member(QWidget* form, const QString& name, int index);

} // namespace ControlArray
