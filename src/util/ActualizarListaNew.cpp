/*
 * Tries each widget kind in turn with qobject_cast and scans its entries for a whole,
 * case-insensitive match.
 */
#include "util/ActualizarListaNew.h"

#include "util/ListedName.h"

#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

int ActualizarListaNew(const QString& sTexto, QWidget* cList) {
    if (auto* view = qobject_cast<QTreeWidget*>(cList)) {
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            if (ListedName::of(view->topLevelItem(i)).compare(sTexto, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    if (auto* box = qobject_cast<QListWidget*>(cList)) {
        for (int i = 0; i < box->count(); ++i)
            if (box->item(i)->text().compare(sTexto, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    if (auto* combo = qobject_cast<QComboBox*>(cList))
        return combo->findText(sTexto, Qt::MatchFixedString);
    return -1;
}
