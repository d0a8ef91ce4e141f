/*
 * Lets the operator set the local folders of two cloud clients and opens help pages from link
 * labels. The constructor shows the main window's folder values in two labels. Each configure
 * button asks for a folder, confirms it and saves both labels' texts through GrabaNube, which
 * writes the file and copies the values to the main window only when the write succeeds. A left
 * click on a link label opens the address kLinks pairs with its object name.
 */
#include "app/FrmNube.h"

#include "app/CloudFoldersFile.h"
#include "app/FrmBck.h"
#include "ui_FrmNube.h"
#include "util/Operator.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace {

struct Link {
    const char* label;
    const char* address;
};
// Both the constructor and linkAddress find the labels by these object names.
constexpr Link kLinks[] = {
    {"LblDescargaDrive", "https://www.google.com/intl/es/drive/download/"},
    {"LblAyudaDrive", "https://support.google.com/drive/?hl=es"},
    {"LblDescargarDropbox", "https://www.dropbox.com/install"},
    {"LblAyudaDropbox", "https://help.dropbox.com/es-es"},
};

} // namespace

FrmNube::FrmNube(FrmBck& main) : QDialog(&main), main_(main), ui(new Ui::FrmNube) {
    Q_INIT_RESOURCE(tarvex);
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    for (const Link& link : kLinks)
        findChild<QLabel*>(QLatin1String(link.label))->installEventFilter(this);
    connect(ui->CmdCfgDrive, &QPushButton::clicked, this, [this] { configure(ui->LblRutaDrive); });
    connect(ui->CmdCfgDropbox, &QPushButton::clicked, this,
            [this] { configure(ui->LblRutaDropbox); });
    ui->LblRutaDrive->setText(main_.RutaGDrive);
    ui->LblRutaDropbox->setText(main_.RutaDropBox);
    // Centres on the main window: a main centre of (500, 400) and a 300 by 200 dialog, whose rect
    // centre is (149, 99), place the dialog at (351, 301).
    move(main_.geometry().center() - rect().center());
}

FrmNube::~FrmNube() {
    delete ui;
}

QString FrmNube::linkAddress(const QString& labelName) {
    for (const Link& link : kLinks)
        if (labelName == QLatin1String(link.label))
            return QLatin1String(link.address);
    // A name not in kLinks gives an empty string.
    return {};
}

QString FrmNube::SelCarpeta() {
    return Operator::current().chooseFolder(QStringLiteral("Seleccionar Carpeta"));
}

bool FrmNube::GrabaNube(const QString& PathGDrive, const QString& PathDropbox) {
    QString error;
    if (!CloudFoldersFile::write(PathGDrive, PathDropbox, &error)) {
        Operator::current().message(
            QStringLiteral("No se pudo guardar la configuración de las carpetas de la nube en "
                           "%1: %2")
                .arg(CloudFoldersFile::path(), error),
            QStringLiteral("Aviso al operador"), Operator::Icon::Critical, Operator::Buttons::Ok);
        return false;
    }
    // The main window's values change only after the write succeeded, so they match the file.
    main_.RutaGDrive = PathGDrive;
    main_.RutaDropBox = PathDropbox;
    return true;
}

void FrmNube::configure(QLabel* path) {
    const QString folder = SelCarpeta();
    // A cancelled chooser gives no folder: there is nothing to confirm or to save.
    if (folder.isEmpty())
        return;
    if (Operator::current().message(QStringLiteral("El directorio seleccionado es ") + folder +
                                        QStringLiteral("\r\n¿Es correcto?"),
                                    QString(), Operator::Icon::Information,
                                    Operator::Buttons::YesNo) != Operator::Yes)
        return;
    // The old text is kept because a failed save must put the label back, or it would show a
    // folder that neither the file nor the main window holds.
    const QString before = path->text();
    path->setText(folder);
    // Repainted at once so the chosen folder shows while the save, and any error message, runs.
    path->repaint();
    // Both lines are written every time, the other one from its label.
    if (!GrabaNube(ui->LblRutaDrive->text(), ui->LblRutaDropbox->text()))
        path->setText(before);
}

bool FrmNube::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed only on the link labels, so watched is always one of them; other
    // events pass on to QDialog.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The browser opens on its own; no message when it cannot be started.
        QDesktopServices::openUrl(QUrl(linkAddress(watched->objectName())));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
