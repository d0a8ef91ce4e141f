/*
 * Tests cdCommand against a temporary home. Each data row gives the tokens written after CD and
 * the folder they must reach. Results are compared by canonical path, so case, backslashes and
 * trailing separators in the input don't matter. A second test starts at the filesystem root and
 * changes to an absolute path with a trailing slash. It then shows that a missing folder returns
 * false, reports one error and leaves currentDir unchanged.
 */
#include "CommandTestSupport.h"
#include "cmd/CdCommand.h"
#include "support/TestHome.h"

#include <QTest>

class tst_CdCommand : public QObject {
    Q_OBJECT

private slots:
    void changesTheCurrentFolder_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected"); // relative to the home root
        QTest::newRow("relative") << QStringList{QStringLiteral("Datos")}
                                  << QStringLiteral("Datos");
        QTest::newRow("other case, backslash, trailing separator")
            << QStringList{QStringLiteral("DATOS\\")} << QStringLiteral("Datos");
        // The two tokens must be joined again with one space and matched without regard to case
        // against the folder Mis copias/año made by the test.
        QTest::newRow("spaces split into tokens")
            << QStringList{QStringLiteral("Mis"), QStringLiteral("Copias\\Año")}
            << QStringLiteral("Mis copias/año");
        QTest::newRow("/D switch") << QStringList{QStringLiteral("/d"), QStringLiteral("datos")}
                                   << QStringLiteral("Datos");
    }

    void changesTheCurrentFolder() {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        TestHome home;
        home.datos();
        // Made before the run so the spaces row has a real folder whose name holds a space and a
        // non-ASCII letter.
        QDir().mkpath(home.file(QStringLiteral("Mis copias/año")));
        CommandRun run(home.root());
        QVERIFY(cdCommand(args, run.context));
        QVERIFY(run.errors.isEmpty());
        QCOMPARE(QFileInfo(run.context.currentDir).canonicalFilePath(),
                 QFileInfo(home.file(expected)).canonicalFilePath());
    }

    void absolutePathAndMissingFolder() {
        TestHome home;
        CommandRun run(QStringLiteral("/"));
        QVERIFY(cdCommand({home.datos() + QStringLiteral("/")}, run.context));
        QCOMPARE(QFileInfo(run.context.currentDir).canonicalFilePath(),
                 QFileInfo(home.datos()).canonicalFilePath());

        // Kept to show that a failed CD leaves the current folder exactly as it was.
        const QString before = run.context.currentDir;
        QVERIFY(!cdCommand({QStringLiteral("no_existe")}, run.context));
        QCOMPARE(run.errors,
                 QStringList{QStringLiteral("CD: no se encuentra la carpeta: no_existe")});
        QCOMPARE(run.context.currentDir, before);
    }
};

QTEST_GUILESS_MAIN(tst_CdCommand)
#include "tst_CdCommand.moc"
