#pragma once

#include "catalogue/DefinitionListing.h"

class RegisteredTasks;

#include <QList>

class QTreeWidget;

// The definition list of the main window. "Ultima Ejecución" shows the stored date in the
// user's locale (ListDate). A definition that needs attention (a failed last
// run, a missed scheduled run, an unsent report) keeps its texts, and shows a picture and a
// colour in "Estado" and the reasons as the tip of its row, judged at the time of the fill.

// Empties the list and fills it again from the definition files in Datos, then orders it by
// the column of the last header click, if there was one. A fill still under way in the
// background gives way to this one.
void LlenarListVW(QTreeWidget* list);

// Empties the list and returns at once: the rows are read on another thread and join the
// list as they arrive, in the same order as LlenarListVW gives. The operator's commands act
// on the rows present meanwhile.
void LlenarListVWInBackground(QTreeWidget* list);

// Makes the next LlenarListVW on this list the background kind, so a window can show before
// a large catalogue has been read. Only that one fill is affected.
void fillNextInBackground(QTreeWidget* list);

// True while a background fill of the list is under way.
bool listFilling(const QTreeWidget* list);

// Adds entries for the rows at the end, then keeps the order of the sort column if there is
// one. `tasks`, the crontab read for this fill, marks definitions whose tasks went missing.
void appendListRows(QTreeWidget* list, const QList<DefinitionListing::Row>& rows,
                    const RegisteredTasks* tasks = nullptr);

// A header click: from now on the list is kept ordered by that column (ascending, letter case
// ignored), through every refill. Clicking again changes nothing.
void sortListBy(QTreeWidget* list, int column);

// The column the list is kept ordered by, or -1 while no header has been clicked.
int listSortColumn(const QTreeWidget* list);

// A definition is renamed only through the editor: in-place editing of an entry is refused
// both when it would start and when it would end.
void makeListReadOnly(QTreeWidget* list);
