// XCOPY checks every file it copied against its original: a file changed between its copy
// and its check fails the command and is named.
#include "cmd/CopyVerifier.h"
#include "cmd/XcopyCommand.h"

#include "CommandTestSupport.h"
#include "support/TestHome.h"

#include <QTest>

#include <atomic>
#include <sys/stat.h>

class tst_CopyVerifier : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { CopyVerifier::setBeforeCheckForTests(nullptr); }
    void checksEveryCopy_data();
    void checksEveryCopy();
};

void tst_CopyVerifier::checksEveryCopy_data() {
    QTest::addColumn<QString>("change"); // what happens to b.txt between copy and check
    QTest::addColumn<bool>("content");   // "Verificar el contenido de la copia"
    QTest::addColumn<QString>("reason"); // empty: the copy passes
    QTest::newRow("nothing changed") << "" << false << "";
    QTest::newRow("nothing changed, content compared") << "" << true << "";
    QTest::newRow("the original grew") << "source grows" << false << "mide 5 bytes y el original 6";
    QTest::newRow("the copy was cut short")
        << "copy shrinks" << false << "mide 2 bytes y el original 5";
    QTest::newRow("the copy got another time")
        << "copy touched" << false << "su fecha de modificación no es la del original";
    QTest::newRow("same size and time, other bytes, not compared")
        << "copy rewritten" << false << "";
    QTest::newRow("same size and time, other bytes, compared")
        << "copy rewritten" << true << "el contenido es distinto desde el byte 0";
}

void tst_CopyVerifier::checksEveryCopy() {
    QFETCH(QString, change);
    QFETCH(bool, content);
    QFETCH(QString, reason);
    TestHome home;
    const QString origen = home.file(QStringLiteral("origen"));
    const QString destino = home.file(QStringLiteral("destino"));
    writeFileToTheNanosecond(origen + QStringLiteral("/a.txt"), "uno", 1700000000);
    writeFileToTheNanosecond(origen + QStringLiteral("/sub/b.txt"), "dos..", 1700000000);

    const QString copy = destino + QStringLiteral("/sub/b.txt");
    const QString original = origen + QStringLiteral("/sub/b.txt");
    std::atomic<int> checks{0};
    CopyVerifier::setBeforeCheckForTests(
        [&](const CopyVerifier::Copied& copied, const QString& copyNow) {
            ++checks;
            if (copied.source != original || copied.destination != copy)
                return;
            if (change == QLatin1String("source grows"))
                writeFileToTheNanosecond(original, "dos...", 1700000000);
            else if (change == QLatin1String("copy shrinks"))
                writeFileToTheNanosecond(copyNow, "do", 1700000000);
            else if (change == QLatin1String("copy touched"))
                writeFileToTheNanosecond(copyNow, "dos..", 1700000001);
            else if (change == QLatin1String("copy rewritten"))
                writeFileToTheNanosecond(copyNow, "DOS..", 1700000000);
        });

    CommandRun run(home.root());
    run.context.verifyContent = content;
    const bool ok = xcopyCommand(
        {origen, destino, QStringLiteral("/e"), QStringLiteral("/R"), QStringLiteral("/Y")},
        run.context);
    QVERIFY(run.context.verified);
    QCOMPARE(checks.load(), 2);
    if (reason.isEmpty()) {
        QVERIFY2(ok, qPrintable(run.errors.join(QLatin1Char('\n'))));
        QCOMPARE(run.context.verifiedFiles, 2);
        QCOMPARE(run.context.verifiedBytes, 8);
        return;
    }
    QVERIFY(!ok);
    QCOMPARE(run.errors.size(), 1);
    QVERIFY2(run.errors.first().startsWith(
                 QStringLiteral("XCOPY: la copia de \"%1\" en \"%2\" no coincide con el original: ")
                     .arg(original, copy)),
             qPrintable(run.errors.first()));
    QVERIFY2(run.errors.first().contains(reason), qPrintable(run.errors.first()));
    QCOMPARE(run.context.verifiedFiles, 1);
}

QTEST_GUILESS_MAIN(tst_CopyVerifier)
#include "tst_CopyVerifier.moc"
