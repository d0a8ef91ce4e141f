/*
 * Keeps a QTreeWidget's top-level items in step with a list of SelectionEntry values: each item
 * holds its text in column 0, a check box, and its kind under kFolderRole with the matching
 * picture. read turns items into entries. show walks the entries in order and reuses, inserts or
 * deletes items, so items that stay keep their identity and their selection.
 */
#include "editor/SelectionEntries.h"

#include <QIcon>
#include <QTreeWidget>

namespace {

QTreeWidgetItem* newItem(const QString& text, bool folder) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, SelectionEntries::kFolderRole, folder);
    item->setIcon(0, QIcon(folder ? QStringLiteral(":/img/carpeta.svg")
                                  : QStringLiteral(":/img/archivo.svg")));
    return item;
}

bool shows(const QTreeWidgetItem* item, const SelectionEntry& entry) {
    return item->text(0) == entry.text &&
           item->data(0, SelectionEntries::kFolderRole).toBool() == entry.folder;
}

// The first item from `row` on that shows the entry, or -1.
int find(const QTreeWidget* list, int row, const SelectionEntry& entry) {
    for (int i = row; i < list->topLevelItemCount(); ++i)
        if (shows(list->topLevelItem(i), entry))
            return i;
    return -1;
}

} // namespace

namespace SelectionEntries {

void append(QTreeWidget* list, const QString& text, bool folder) {
    list->addTopLevelItem(newItem(text, folder));
}

bool isFolderText(const QString& text) {
    return text.trimmed().endsWith(QLatin1String("*.*"), Qt::CaseInsensitive);
}

QList<SelectionEntry> read(const QTreeWidget* list) {
    QList<SelectionEntry> entries;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        entries.append({item->text(0), item->data(0, kFolderRole).toBool(),
                        item->checkState(0) == Qt::Checked});
    }
    return entries;
}

void show(QTreeWidget* list, const QList<SelectionEntry>& entries) {
    int row = 0;
    for (const SelectionEntry& entry : entries) {
        // Searching from row on means a repeated entry matches the next equal item, not one
        // already used. Example: items [A,B,C] with entries [A,C]: A is found at 0, and C is found
        // at 2.
        const int found = find(list, row, entry);
        if (found < 0) {
            list->insertTopLevelItem(row, newItem(entry.text, entry.folder));
        } else {
            // Each delete removes the item at row and the next one slides into its place, so found
            // - row deletions leave the match at row. In the example, B at row 1 is deleted once
            // and C moves to row 1.
            for (int i = row; i < found; ++i)
                delete list->topLevelItem(row);
        }
        QTreeWidgetItem* item = list->topLevelItem(row);
        const Qt::CheckState check = entry.checked ? Qt::Checked : Qt::Unchecked;
        // Set only when it differs, so an item whose check already matches is left untouched.
        if (item->checkState(0) != check)
            item->setCheckState(0, check);
        ++row;
    }
    // Items past the last entry have no entry left to show.
    while (list->topLevelItemCount() > row)
        delete list->topLevelItem(row);
}

} // namespace SelectionEntries
