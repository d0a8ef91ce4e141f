#pragma once

#include <QString>

class QTreeWidgetItem;

// The definition a row of the main list stands for. The list shows names without blanks at
// either end; an old definition whose stored name has them (created before such names were
// refused, perhaps beside a twin without them) keeps its stored name on its row, so every
// command reaches that definition and not its twin.
namespace ListedName {

QString of(const QTreeWidgetItem* item);
// `stored` empty: the row's text is the stored name.
void keep(QTreeWidgetItem* item, const QString& stored);

} // namespace ListedName
