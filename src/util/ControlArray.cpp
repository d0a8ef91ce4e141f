/*
 * Turns designer widgets named NAME_INDEX into one array named NAME with an Index property, then
 * finds its members by that name and Index. adopt() must run before the lookups.
 */
#include "util/ControlArray.h"

#include <QRegularExpression>
#include <QWidget>

#include <algorithm>

void ControlArray::adopt(QWidget* form, const QString& name) {
    // The name is escaped, so one holding regex characters matches only itself. Btn_3 gives Index
    // 3, while Btn_x and Btn_3a are left alone.
    const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(name) +
                                     QStringLiteral("_(\\d+)$"));
    const QList<QWidget*> children = form->findChildren<QWidget*>();
    for (QWidget* child : children) {
        const QRegularExpressionMatch match = pattern.match(child->objectName());
        if (!match.hasMatch())
            continue;
        child->setProperty("Index", match.captured(1).toInt());
        child->setObjectName(name);
    }
}

QList<QWidget*> ControlArray::members(QWidget* form, const QString& name) {
    QList<QWidget*> list = form->findChildren<QWidget*>(name);
    std::sort(list.begin(), list.end(), [](QWidget* a, QWidget* b) {
        return a->property("Index").toInt() < b->property("Index").toInt();
    });
    return list;
}

// When two members share an Index, the first one found wins.
QWidget* ControlArray::member(QWidget* form, const QString& name, int index) {
    for (QWidget* w : form->findChildren<QWidget*>(name))
        if (w->property("Index").toInt() == index)
            return w;
    return nullptr;
}
