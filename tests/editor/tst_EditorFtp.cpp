/*
 * Checks the editor's FTP panel against a local FtpServer that serves a temporary directory. The
 * editor is built and shown directly, so each step can wait for the panel's busy state after a
 * connect or a folder change. After saving, the test checks that the header records FTP use and
 * runs the definition. It then looks for exactly one uploaded archive and reads its content with
 * bsdtar.
 */
#include "EditorDriver.h"
#include "app/FrmBck.h"
#include "editor/pages/PanelFTP.h"
#include "run/EjecutarBck.h"
#include "support/FtpServer.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace EditorDriver;

// From the editor's FTP panel to a backup on a real server: the destination is chosen by
// connecting and browsing, the definition is saved, and running it uploads the archive.
class tst_EditorFtp : public QObject {
    Q_OBJECT
private slots:
    void panelDefinitionUploadsItsBackup();
};

void tst_EditorFtp::panelDefinitionUploadsItsBackup() {
    TestHome home;
    ScriptedOperator op;
    useFakeCrontab(home);

    QTemporaryDir root;
    // The two-level folder lets the test descend twice by double-clicking.
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("copias/semanal")));
    FtpServer server(root.path());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const QString source = home.file(QStringLiteral("origen/balance anual.txt"));
    home.write(QStringLiteral("origen/balance anual.txt"), "activo y pasivo\r\n");

    FrmBck main;
    // Building FrmBckNew directly, rather than through abrirNueva, lets the test run step by step
    // and wait between steps.
    FrmBckNew e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    type(field(&e, "NOMBRE"), QStringLiteral("Remota"));
    auto* combo = named<QComboBox>(&e, "ImageCombo1");
    // Selects the backup type by its item data rather than its position.
    combo->setCurrentIndex(combo->findData(QStringLiteral("RA")));
    click(named<QRadioButton>(&e, "ChkFtp"));
    QWidget* frame = named(&e, "FrmFTP");
    QVERIFY(frame->isVisible());
    auto* panel = e.findChild<PanelFTP*>();
    QVERIFY(panel);

    type(field(&e, "SERVERFTP"), server.address());
    type(field(&e, "USERFTP"), server.user());
    type(field(&e, "PASSFTP"), server.password());
    click(button(&e, "CmdConectar"));
    // Connecting runs in the background and may take up to 20 s; the list is read only once the
    // panel is idle.
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isBusy(), 20000);
    QVERIFY(op.messages().isEmpty());
    auto* lv = named<QTreeWidget>(&e, "lv");
    // Each double-click reloads the listing, so the test waits for the new path and for the panel
    // to go idle before the next click.
    doubleClickRow(lv, QStringLiteral("copias"));
    QTRY_COMPARE(field(&e, "DirFTP")->text(), QStringLiteral("/copias"));
    QTRY_VERIFY(!panel->isBusy());
    doubleClickRow(lv, QStringLiteral("semanal"));
    QTRY_COMPARE(field(&e, "DirFTP")->text(), QStringLiteral("/copias/semanal"));
    QTRY_VERIFY(!panel->isBusy());
    // Aceptar hides the frame and copies the chosen remote folder into the destination field.
    click(button(&e, "CmdAceptar"));
    QVERIFY(!frame->isVisible());
    QCOMPARE(field(&e, "DIRECTORIO_DESTINO")->text(), QStringLiteral("/copias/semanal"));

    type(field(&e, "ARCHIVO"), source);
    click(button(&e, "CmdAgregar"));
    click(button(&e, "CmdGuardar"));
    QVERIFY(op.messages().isEmpty());
    QVERIFY(!e.isVisible());
    // The header file is named after the definition and records FTP use as the quoted token
    // USAFTP:SI.
    const QByteArray header = home.read(QStringLiteral("Datos/Remota_CAB.txt"));
    QVERIFY2(header.contains("\"USAFTP:SI\""), header.constData());

    EjecutarBck(main, QStringLiteral("Remota"), QStringLiteral("/copias/semanal"));
    const QString transcript =
        QString::fromUtf8(home.read(QStringLiteral("Datos/Remota_Salida.txt")));
    const QStringList uploaded = QDir(root.path() + QStringLiteral("/copias/semanal"))
                                     .entryList({QStringLiteral("Remota_BCK_*.RAR")}, QDir::Files);
    // On failure the run's transcript is printed, so a failed upload can be diagnosed.
    QVERIFY2(uploaded.size() == 1, qPrintable(transcript));
    // The password typed into the panel must not appear in the run's transcript.
    QVERIFY(!transcript.contains(server.password()));
    QProcess reader;
    // bsdtar -xOf extracts the archive to standard output, which must equal the source file byte
    // for byte.
    reader.start(QStringLiteral("bsdtar"),
                 {QStringLiteral("-xOf"),
                  root.path() + QStringLiteral("/copias/semanal/") + uploaded.first()});
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    QCOMPARE(reader.readAllStandardOutput(), QByteArray("activo y pasivo\r\n"));
}

QTEST_MAIN(tst_EditorFtp)
#include "tst_EditorFtp.moc"
