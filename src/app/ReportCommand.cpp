#include "app/ReportCommand.h"

#include "app/FrmBck.h"
#include "report/EnviareMail.h"
#include "util/ListedName.h"

#include <QLabel>
#include <QTreeWidget>

void sendSelectedReport(FrmBck& window) {
    const QList<QTreeWidgetItem*> selected = window.list()->selectedItems();
    if (selected.isEmpty())
        return;
    const QString nombre = ListedName::of(selected.first());
    // A report that went out says so where runs say how they ended; a failure has had its box.
    if (EnviareMail(nombre, QString()))
        window.statusLabel()->setText(
            QStringLiteral("Informe de [%1] enviado por correo.").arg(nombre));
}
