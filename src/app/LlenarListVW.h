#pragma once

class QTreeWidget;

// The definition list of the main window.

// Empties the list and fills it again from the definition files in Datos, then orders it by
// the column of the last header click, if there was one.
void LlenarListVW(QTreeWidget* list);

// A header click: from now on the list is kept ordered by that column (ascending, letter case
// ignored), through every refill. Clicking again changes nothing.
void sortListBy(QTreeWidget* list, int column);

// The column the list is kept ordered by, or -1 while no header has been clicked.
int listSortColumn(const QTreeWidget* list);

// A definition is renamed only through the editor: in-place editing of an entry is refused
// both when it would start and when it would end.
void makeListReadOnly(QTreeWidget* list);
