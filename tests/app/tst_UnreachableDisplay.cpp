// A start whose display cannot be reached says so and exits, instead of being aborted.

#include "support/TestHome.h"

#include <QProcess>
#include <QTest>

class tst_UnreachableDisplay : public QObject {
    Q_OBJECT
private slots:
    void exitsWithAMessage();
};

void tst_UnreachableDisplay::exitsWithAMessage() {
    TestHome home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        env.remove(QString::fromLatin1(name));
    // No X server listens on so high a display number.
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":987"));
    program.setProcessEnvironment(env);
    program.start(qEnvironmentVariable("TARVEX_BIN_DIR") + QStringLiteral("/src/tarvex"));
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(program.readAllStandardError(),
             QByteArray("tarvex: no se puede conectar con la pantalla :987.\n"));
}

QTEST_GUILESS_MAIN(tst_UnreachableDisplay)
#include "tst_UnreachableDisplay.moc"
