#include "editor/SelectionEntries.h"

#include <QIcon>
#include <QTreeWidget>

namespace SelectionEntries {

void append(QTreeWidget* list, const QString& text, bool folder) {
    auto* item = new QTreeWidgetItem(list, QStringList{text});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, kFolderRole, folder);
    item->setIcon(0, QIcon(folder ? QStringLiteral(":/img/carpeta.svg")
                                  : QStringLiteral(":/img/archivo.svg")));
}

bool isFolderText(const QString& text) {
    return text.trimmed().endsWith(QLatin1String("*.*"), Qt::CaseInsensitive);
}

} // namespace SelectionEntries
