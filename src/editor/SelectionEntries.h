#pragma once

#include "editor/model/EditorState.h"

#include <QList>
#include <QString>

class QTreeWidget;

// The entries of the editor's selection list (LstDirectorio2): a file path, or a folder path
// ending in "*.*". Every entry has its check box and the picture of its kind.
namespace SelectionEntries {

// Where an entry keeps its kind (the picture it was given).
inline constexpr int kFolderRole = 0x0100 + 1; // Qt::UserRole + 1

// Appends an unchecked entry with the file picture or the folder picture.
void append(QTreeWidget* list, const QString& text, bool folder);

// True for an entry whose text, trimmed, ends in "*.*" (any case): it is stored as a folder.
bool isFolderText(const QString& text);

// The entries as the list shows them, and back. Showing keeps the items that stay, with their
// place and selection: removing entries deletes their items, adding one appends an item.
QList<SelectionEntry> read(const QTreeWidget* list);
void show(QTreeWidget* list, const QList<SelectionEntry>& entries);

} // namespace SelectionEntries
