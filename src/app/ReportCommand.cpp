#include "app/ReportCommand.h"

#include "app/FrmBck.h"
#include "run/EnviareMail.h"

#include <QTreeWidget>

void sendSelectedReport(FrmBck& window) {
    const QList<QTreeWidgetItem*> selected = window.list()->selectedItems();
    if (selected.isEmpty())
        return;
    EnviareMail(selected.first()->text(0), QString());
}
