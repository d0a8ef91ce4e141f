// XCOPY checks every file it copied against its original: a file changed between its copy
// and its check fails the command and is named, and its copy never replaces the previous
// backup's file.
#include "cmd/CopyVerifier.h"
#include "cmd/XcopyCommand.h"

#include "CommandTestSupport.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"

#include <QDirIterator>
#include <QTest>

#include <atomic>
#include <sys/stat.h>

class tst_CopyVerifier : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { CopyVerifier::setBeforeCheckForTests(nullptr); }
    void checksEveryCopy_data();
    void checksEveryCopy();
    void aCopyThatFailsItsCheckReplacesNothing_data();
    void aCopyThatFailsItsCheckReplacesNothing();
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

void tst_CopyVerifier::aCopyThatFailsItsCheckReplacesNothing_data() {
    QTest::addColumn<QString>("source");  // what XCOPY is given, under origen/
    QTest::addColumn<QString>("changed"); // the file that changes while it is copied
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("content");  // "Verificar el contenido de la copia"
    QTest::addColumn<bool>("previous"); // the destination holds an earlier backup
    QTest::addColumn<QString>("reason");
    QTest::newRow("file of the folder, grown")
        << ""
        << "a.txt"
        << "grows" << false << true << "mide 5 bytes y el original 8";
    QTest::newRow("file of a subfolder, grown")
        << ""
        << "sub/b.txt"
        << "grows" << false << true << "mide 6 bytes y el original 9";
    QTest::newRow("file of a subfolder, one byte changed, content compared")
        << ""
        << "sub/b.txt"
        << "one byte" << true << true << "el contenido es distinto desde el byte 0";
    QTest::newRow("archive copied alone, grown")
        << "copia.RAR"
        << "copia.RAR"
        << "grows" << false << true << "mide 7 bytes y el original 10";
    QTest::newRow("archive copied alone, one byte changed after its read-back")
        << "copia.RAR"
        << "copia.RAR"
        << "one byte" << true << true << "el contenido es distinto desde el byte 0";
    QTest::newRow("new file of the folder, grown")
        << ""
        << "a.txt"
        << "grows" << false << false << "mide 5 bytes y el original 8";
    QTest::newRow("new file of a new subfolder, grown")
        << ""
        << "sub/b.txt"
        << "grows" << false << false << "mide 6 bytes y el original 9";
}

// The source changes between its copy and the check (as a file being written to while it is
// copied): the run fails naming it, the earlier backup's file is still there, whole, no copy
// that failed its check is left under a name of the backup, and no temporary is left at all.
void tst_CopyVerifier::aCopyThatFailsItsCheckReplacesNothing() {
    QFETCH(QString, source);
    QFETCH(QString, changed);
    QFETCH(QString, change);
    QFETCH(bool, content);
    QFETCH(bool, previous);
    QFETCH(QString, reason);
    TestHome home;
    const QString origen = home.file(QStringLiteral("origen")) + QLatin1Char('/');
    const QString destino = home.file(QStringLiteral("destino")) + QLatin1Char('/');
    const QMap<QString, QByteArray> now{{QStringLiteral("a.txt"), "nuevo"},
                                        {QStringLiteral("sub/b.txt"), "nuevo."},
                                        {QStringLiteral("copia.RAR"), "Rar!new"}};
    const QMap<QString, QByteArray> before{{QStringLiteral("a.txt"), "viejo, a"},
                                           {QStringLiteral("sub/b.txt"), "viejo, b"},
                                           {QStringLiteral("copia.RAR"), "Rar!old, 1"}};
    for (auto it = now.begin(); it != now.end(); ++it)
        writeFileToTheNanosecond(origen + it.key(), it.value(), 1700000000);
    QDir().mkpath(destino);
    if (previous)
        for (auto it = before.begin(); it != before.end(); ++it)
            writeFileToTheNanosecond(destino + it.key(), it.value(), 1600000000);

    const QString original = origen + changed;
    CopyVerifier::setBeforeCheckForTests([&](const CopyVerifier::Copied& copied, const QString&) {
        if (copied.source != original)
            return;
        // One byte changed keeps the size and the time: only the content tells.
        QByteArray bytes = now.value(changed);
        if (change == QLatin1String("grows"))
            bytes += "...";
        else
            bytes[3] = '#';
        writeFileToTheNanosecond(original, bytes,
                                 change == QLatin1String("grows") ? 1700000001 : 1700000000);
    });

    CommandRun run(home.root());
    run.context.verifyContent = content;
    const bool ok =
        xcopyCommand({source.isEmpty() ? QDir::cleanPath(origen) : origen + source, destino,
                      QStringLiteral("/e"), QStringLiteral("/R"), QStringLiteral("/Y")},
                     run.context);
    QVERIFY(!ok);
    QCOMPARE(run.errors.size(), 1);
    QVERIFY2(run.errors.first().startsWith(
                 QStringLiteral("XCOPY: la copia de \"%1\" en \"%2\" no coincide con el original: ")
                     .arg(original, QDir::cleanPath(destino + changed))),
             qPrintable(run.errors.first()));
    QVERIFY2(run.errors.first().contains(reason), qPrintable(run.errors.first()));
    // An archive that did not reach its destination whole is the only one: the DEL after the
    // XCOPY must leave it.
    QVERIFY(run.context.keptFiles.contains(QFileInfo(original).canonicalFilePath()));

    const QString copy = destino + changed;
    if (previous)
        QCOMPARE(readFile(copy), before.value(changed));
    else
        QVERIFY2(!QFileInfo::exists(copy), qPrintable(copy));
    // What matched its original was copied as always.
    for (auto it = now.begin(); it != now.end(); ++it)
        if (it.key() != changed && (source.isEmpty() || it.key() == source))
            QCOMPARE(readFile(destino + it.key()), it.value());
    QDirIterator left(destino, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (left.hasNext())
        QVERIFY2(!left.next().contains(QLatin1String("/.tarvex-")), qPrintable(left.filePath()));
}

QTEST_GUILESS_MAIN(tst_CopyVerifier)
#include "tst_CopyVerifier.moc"
