/*
 * Tests delCommand in a temporary datos folder holding copia_bck.rar, Otro.txt, b.txt and a
 * subfolder sub. Each row gives the tokens after DEL, whether the command succeeds, the exact
 * error list and the entries left in the folder. The rows cover a name in another case, a wildcard
 * with /Q, a missing name among others, a folder named as a file, and no name at all.
 */
#include "CommandTestSupport.h"
#include "cmd/DelCommand.h"
#include "support/TestHome.h"

#include <QTest>

class tst_DelCommand : public QObject {
    Q_OBJECT

private slots:
    void deletes_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("remaining");

        QTest::newRow("name in another case, trailing space token dropped")
            << QStringList{QStringLiteral("COPIA_BCK.RAR")} << true << QStringList{}
            << QStringList{QStringLiteral("Otro.txt"), QStringLiteral("b.txt"),
                           QStringLiteral("sub")};
        // *.TXT matches both .txt files regardless of case, and /Q is taken as a switch rather
        // than a name to delete.
        QTest::newRow("wildcard") << QStringList{QStringLiteral("*.TXT"), QStringLiteral("/Q")}
                                  << true << QStringList{}
                                  << QStringList{QStringLiteral("copia_bck.rar"),
                                                 QStringLiteral("sub")};
        // A missing name fails the command, but the names after it are still deleted.
        QTest::newRow("missing file, the other name still deleted")
            << QStringList{QStringLiteral("falta.rar"), QStringLiteral("b.txt")} << false
            << QStringList{QStringLiteral("DEL: no se encuentra el archivo: falta.rar")}
            << QStringList{QStringLiteral("Otro.txt"), QStringLiteral("copia_bck.rar"),
                           QStringLiteral("sub")};
        // The folder is refused and left in place, and the message quotes the name as it was
        // written.
        QTest::newRow("folder is refused")
            << QStringList{QStringLiteral("SUB")} << false
            << QStringList{QStringLiteral("DEL: \"SUB\" es una carpeta, no un archivo")}
            << QStringList{QStringLiteral("Otro.txt"), QStringLiteral("b.txt"),
                           QStringLiteral("copia_bck.rar"), QStringLiteral("sub")};
        QTest::newRow("nothing named")
            << QStringList{} << false
            << QStringList{QStringLiteral("DEL: falta el nombre del archivo")}
            << QStringList{QStringLiteral("Otro.txt"), QStringLiteral("b.txt"),
                           QStringLiteral("copia_bck.rar"), QStringLiteral("sub")};
    }

    void deletes() {
        QFETCH(QStringList, args);
        QFETCH(bool, succeeds);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, remaining);
        TestHome home;
        const QString datos = home.datos();
        writeFileToTheNanosecond(datos + QStringLiteral("/copia_bck.rar"), "rar");
        writeFileToTheNanosecond(datos + QStringLiteral("/Otro.txt"), "o");
        writeFileToTheNanosecond(datos + QStringLiteral("/b.txt"), "b");
        writeFileToTheNanosecond(datos + QStringLiteral("/sub/dentro.txt"), "d");

        // Run from datos, so bare names and wildcards resolve there.
        CommandRun run(datos);
        QCOMPARE(delCommand(args, run.context), succeeds);
        QCOMPARE(run.errors, errors);
        // QDir::Name sorts case-sensitively, so Otro.txt (O is 0x4F) comes before b.txt (b is
        // 0x62), which fixes the order of the expected lists.
        QCOMPARE(QDir(datos).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 remaining);
    }
};

QTEST_GUILESS_MAIN(tst_DelCommand)
#include "tst_DelCommand.moc"
