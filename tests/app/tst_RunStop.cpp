// A run now as the operator follows it: the commands' own progress in the run's window, the
// commands that would start it again disabled meanwhile, and "Detener" in the middle of a long
// copy. The copy is held at its first file until the stop reaches it (the commands' pause for
// tests, a FIFO nobody writes to), so it cannot end first however fast the machine.
#include "MainWindowDriver.h"
#include "app/FrmBck.h"
#include "app/FrmProgreso.h"
#include "cmd/ProgressReport.h"
#include "support/DefinitionFixture.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>

using namespace MainWindowDriver;

namespace {

constexpr int kFiles = 1000; // small files: the fixture takes little room
constexpr int kFileSize = 4096;

FrmProgreso* runWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<FrmProgreso*>(w); found && found->isVisible())
            return found;
    return nullptr;
}

} // namespace

class tst_RunStop : public QObject {
    Q_OBJECT
private slots:
    void detenerDuringALongCopy();
};

void tst_RunStop::detenerDuringALongCopy() {
    TestHome home;
    ScriptedOperator op;
    const QByteArray data(kFileSize, 'x');
    QVERIFY(QDir().mkpath(home.file(QStringLiteral("origen"))));
    for (int i = 0; i < kFiles; ++i) {
        QFile f(home.file(QStringLiteral("origen/f%1.txt").arg(i, 5, 10, QLatin1Char('0'))));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    home.write(QStringLiteral("despues/marca.txt"), "paso siguiente");
    const QString destino = home.file(QStringLiteral("destino/"));
    DefinitionFixture::write(QStringLiteral("Larga"), {{QStringLiteral("Destino"), destino}},
                             {QStringLiteral("DIR@") + home.file(QStringLiteral("origen/*.*"))});
    // The copy, then a later step that must not run once the copy is stopped.
    home.write(QStringLiteral("Datos/Larga.cmd"),
               QStringLiteral("@ECHO OFF\r\nXCOPY %1 %2 /e /R /Y\r\nXCOPY %3 %4 /e /R /Y\r\n")
                   .arg(home.file(QStringLiteral("origen/*.*")), destino,
                        home.file(QStringLiteral("despues/marca.txt")),
                        home.file(QStringLiteral("despues2/")))
                   .toUtf8());

    const QString pause = home.file(QStringLiteral("pausa"));
    QCOMPARE(::mkfifo(QFile::encodeName(pause).constData(), 0600), 0);
    qputenv(ProgressReport::kTestPauseVariable, QFile::encodeName(pause));
    const auto unpause = qScopeGuard([] { qunsetenv(ProgressReport::kTestPauseVariable); });

    FrmBck window;
    open(window);
    select(window, QStringLiteral("Larga"));
    bool backUpDisabled = false;
    QString countsSeen;
    std::function<void()> watch = [&] {
        FrmProgreso* progreso = runWindow();
        auto* counts =
            progreso ? progreso->findChild<QLabel*>(QStringLiteral("lblArchivos")) : nullptr;
        // Stopped as soon as the first file is told of; the copy waits there for the stop.
        if (!counts || counts->text().isEmpty() || counts->text().startsWith(QLatin1String("0 "))) {
            QTimer::singleShot(20, watch);
            return;
        }
        countsSeen = counts->text();
        backUpDisabled = !window.toolbarAction(5)->isEnabled();
        QTest::mouseClick(progreso->findChild<QPushButton*>(QStringLiteral("CmdDetener")),
                          Qt::LeftButton);
    };
    QTimer::singleShot(0, watch);
    op.queueAnswer(Operator::Yes);
    clickToolbar(window, 5);

    QVERIFY2(!countsSeen.isEmpty(), "the run's window never told of a file");
    QVERIFY2(countsSeen.contains(QStringLiteral("archivos")), qPrintable(countsSeen));
    QVERIFY(backUpDisabled);
    QVERIFY(window.toolbarAction(5)->isEnabled());
    QVERIFY(!runWindow());
    // Stopped in the middle: some files copied, each whole; no temporary left behind.
    int whole = 0;
    for (QDirIterator it(destino, QDir::Files | QDir::Hidden); it.hasNext();) {
        it.next();
        QVERIFY2(!it.fileName().endsWith(QLatin1String(".tmp")), qPrintable(it.fileName()));
        QCOMPARE(it.fileInfo().size(), qint64(kFileSize));
        ++whole;
    }
    QVERIFY2(whole < kFiles, "the copy ended before the stop reached it");
    QVERIFY(!QFile::exists(home.file(QStringLiteral("despues2/marca.txt"))));
    const QByteArray log = home.read(QStringLiteral("Datos/Larga_Log.txt"));
    QVERIFY2(log.contains("ESTADO:Detenida por el operador"), log.constData());
    QVERIFY(
        home.read(QStringLiteral("Datos/Larga_Salida.txt")).contains("detenida por el operador"));
    QCOMPARE(entry(window, QStringLiteral("Larga"))->text(3),
             QStringLiteral("Detenida por el operador"));
    QVERIFY(window.statusLabel()->text().contains(QStringLiteral("DETENIDA POR EL OPERADOR")));
}

QTEST_MAIN(tst_RunStop)
#include "tst_RunStop.moc"
