// The RAR writer's archive is read back before the script copies it over the previous
// backup: an archive with a damaged byte is removed, the script's XCOPY of it fails, and the
// previous backup at the destination stays as it was.
#include "cmd/CommandInterpreter.h"
#include "cmd/DelCommand.h"
#include "cmd/RarCommand.h"
#include "cmd/RarReadBack.h"
#include "cmd/XcopyCommand.h"

#include "CommandTestSupport.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"
#include "util/Ansi.h"

#include <QTest>

// Runs a five-line script through CommandInterpreter with CD, RAR, XCOPY and DEL registered, and
// damages the new archive through a hook that RarReadBack calls before its check.
class tst_RarReadBack : public QObject {
    Q_OBJECT
private slots:
    // Runs after every row, clearing the hook so a lambda that captured a finished row's locals is
    // never called again.
    void cleanup() { RarReadBack::setBeforeCheckForTests(nullptr); }
    void damagedArchiveKeepsThePreviousBackup_data();
    void damagedArchiveKeepsThePreviousBackup();
};

void tst_RarReadBack::damagedArchiveKeepsThePreviousBackup_data() {
    QTest::addColumn<QByteArray>("damaged"); // the archive's bytes whose first byte is flipped
    QTest::newRow("nothing damaged") << QByteArray();
    // Each row's text occurs once in the archive: as file data in one row and as a stored name in
    // the other.
    QTest::newRow("a byte of a file's data") << QByteArray("contenido-unico");
    QTest::newRow("a byte of a file's header") << QByteArray("nombre-unico.txt");
}

void tst_RarReadBack::damagedArchiveKeepsThePreviousBackup() {
    QFETCH(QByteArray, damaged);
    TestHome home;
    home.write(QStringLiteral("origen/nombre-unico.txt"), "contenido-unico " + randomBytes(5000));
    home.write(QStringLiteral("origen/otro.txt"), "otro");
    home.write(QStringLiteral("Datos/FUENTES_X.lst"),
               Ansi::encode(home.file(QStringLiteral("origen")) + QStringLiteral("/*.*\r\n")));
    // The previous backup that XCOPY would overwrite; it must stay as it is whenever the read-back
    // fails.
    home.write(QStringLiteral("destino/X_BCK.RAR"), "copia anterior");
    home.write(QStringLiteral("x.cmd"),
               ansiLines({QStringLiteral("@ECHO OFF"), QStringLiteral("CD ") + home.datos(),
                          QStringLiteral("RAR a -r X_BCK.RAR @FUENTES_X.LST"),
                          QStringLiteral("XCOPY X_BCK.RAR ") +
                              home.file(QStringLiteral("destino")) + QStringLiteral(" /e /R /Y"),
                          QStringLiteral("DEL X_BCK.RAR ")}));
    // The hook receives the archive path, finds the row's text and flips bit 0x20 of its first
    // byte, so that one byte always ends up different.
    RarReadBack::setBeforeCheckForTests([&](const QString& archive) {
        if (damaged.isEmpty())
            return;
        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qsizetype at = file.readAll().indexOf(damaged);
        QVERIFY(at > 0);
        file.seek(at);
        file.write(QByteArray(1, char(damaged.at(0) ^ 0x20)));
    });

    CommandInterpreter interpreter;
    interpreter.registerCommand(QStringLiteral("CD"), [](const QStringList& a, ScriptContext& c) {
        c.currentDir = a.value(0);
        return true;
    });
    interpreter.registerCommand(QStringLiteral("RAR"), rarCommand);
    interpreter.registerCommand(QStringLiteral("XCOPY"), xcopyCommand);
    interpreter.registerCommand(QStringLiteral("DEL"), delCommand);
    QStringList errors;
    QStringList output;
    interpreter.context().error = [&](const QString& line) { errors << line; };
    interpreter.context().output = [&](const QString& line) { output << line; };
    const int status = interpreter.run(home.file(QStringLiteral("x.cmd")));

    const QString backup = home.file(QStringLiteral("destino/X_BCK.RAR"));
    if (damaged.isEmpty()) {
        QVERIFY2(status == CommandInterpreter::kSucceeded, qPrintable(errors.join(u'\n')));
        bool ok = false;
        runTool(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), backup}, &ok);
        QVERIFY(ok);
        // Two entries read back, then the archive's copy checked: the run's last line.
        QCOMPARE(output.last(), QStringLiteral("Verificado lo escrito: 3 archivo(s) y %1 bytes.")
                                    .arg(16 + 5000 + 4 + QFileInfo(backup).size()));
        return;
    }
    // With damage, the run fails; RAR's first error names the archive in Datos as deleted, the
    // destination keeps its old bytes, and the archive is gone from Datos.
    QCOMPARE(status, CommandInterpreter::kFailed);
    QVERIFY2(errors.first().startsWith(QStringLiteral("RAR: el archivo comprimido %1 no se pudo "
                                                      "leer de vuelta, y se ha borrado: ")
                                           .arg(home.file(QStringLiteral("Datos/X_BCK.RAR")))),
             qPrintable(errors.join(u'\n')));
    QCOMPARE(readFile(backup), QByteArray("copia anterior"));
    QVERIFY(!QFile::exists(home.file(QStringLiteral("Datos/X_BCK.RAR"))));
}

QTEST_GUILESS_MAIN(tst_RarReadBack)
#include "tst_RarReadBack.moc"
