/*
 * Keeps a row's stored name in the user role of column 0, falling back to the row's text when none
 * is stored.
 */
#include "util/ListedName.h"

#include <QTreeWidgetItem>

namespace {
constexpr int kStoredRole = Qt::UserRole;
}

QString ListedName::of(const QTreeWidgetItem* item) {
    const QString stored = item->data(0, kStoredRole).toString();
    return stored.isEmpty() ? item->text(0) : stored;
}

void ListedName::keep(QTreeWidgetItem* item, const QString& stored) {
    if (!stored.isEmpty())
        item->setData(0, kStoredRole, stored);
}
