/*
 * Runs rarCommand, the script's RAR command, on trees built in a TestHome and checks what ends up
 * in Datos by extracting it with bsdtar. The cases cover @lists named in any case, -r recursion,
 * relative names, an older archive inside the sources, archive names that start with a dash,
 * failures that must leave no file, and handing the job to a rar found on PATH. Each test makes a
 * CommandRun on Datos, calls rarCommand with its arguments and run.context, then checks run.output
 * and run.errors.
 */
#include "CommandTestSupport.h"
#include "cmd/RarCommand.h"
#include "support/TestBytes.h"
#include "support/TestHome.h"

#include <QTest>

class tst_RarCommand : public QObject {
    Q_OBJECT

private:
    // The source list as the generator writes it: Windows-1252, CR LF, one path a line.
    static void writeList(const TestHome& home, const QStringList& lines) {
        home.write(QStringLiteral("Datos/fuentes_copia.lst"), ansiLines(lines));
    }

    // Mis documentos holds a file, and a subfolder with a file and an empty folder; suelto.txt
    // sits beside it in the home, outside the source folder.
    static QString makeSource(const TestHome& home) {
        const QString src = home.file(QStringLiteral("Mis documentos"));
        writeFileToTheNanosecond(src + QStringLiteral("/carta.txt"), "carta", 1600000000);
        writeFileToTheNanosecond(src + QStringLiteral("/Año 2024/cuentas.csv"), "1,2,3",
                                 1600000100);
        QDir().mkpath(src + QStringLiteral("/Año 2024/vacía"));
        writeFileToTheNanosecond(home.file(QStringLiteral("suelto.txt")), "suelto", 1600000200);
        return src;
    }

    // Drops the first character, the leading '/', giving the name bsdtar extracts below the output
    // folder, for example /tmp/h/suelto.txt becomes tmp/h/suelto.txt.
    static QString withoutRoot(const QString& path) { return path.mid(1); }

    // Extracts into a freshly emptied extraido, so a second call in the same test sees only its
    // own archive. A failing bsdtar only produces a warning, and the comparison that follows shows
    // what is missing.
    static QMap<QString, TreeItem> extract(const TestHome& home, const QString& archive) {
        const QString out = home.file(QStringLiteral("extraido"));
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        bool ok = false;
        const QString log =
            runTool(QStringLiteral("bsdtar"), {QStringLiteral("-xf"), archive}, &ok, out);
        if (!ok)
            qWarning("%s", qPrintable(log));
        return secondsOnly(snapshotTree(out), false);
    }

private slots:
    // The list holds a folder mask with a backslash, an empty line, SUELTO.TXT naming suelto.txt
    // in another case, and a mask that matches nothing. That last one must give a warning on
    // output but no error.
    void archivesTheListedSources() {
        TestHome home;
        const QString src = makeSource(home);
        writeList(home,
                  {src + QStringLiteral("\\*.*"), QString(),
                   home.file(QStringLiteral("SUELTO.TXT")), QStringLiteral("no_existe\\*.*")});
        CommandRun run(home.datos());
        QVERIFY2(rarCommand({QStringLiteral("a"), QStringLiteral("-r"),
                             QStringLiteral("COPIA_BCK.RAR"), QStringLiteral("@FUENTES_COPIA.LST")},
                            run.context),
                 qPrintable(run.errors.join(QLatin1Char('\n'))));
        QVERIFY(run.errors.isEmpty());
        QVERIFY(run.output.contains(QStringLiteral("RAR: aviso: no se encuentra no_existe\\*.*")));

        const auto extracted = extract(home, home.file(QStringLiteral("Datos/COPIA_BCK.RAR")));
        QMap<QString, TreeItem> expected;
        const auto source = secondsOnly(snapshotTree(src), false);
        // Every source entry is expected under the absolute source path without its leading slash,
        // because the archive keeps full paths.
        for (auto it = source.begin(); it != source.end(); ++it)
            expected.insert(withoutRoot(src) + QLatin1Char('/') + it.key(), it.value());
        // The folder chosen is kept as a folder, and the folders above it come with the paths.
        QString parent = withoutRoot(src);
        // Walks up the source path: tmp/h/Mis documentos adds itself, then tmp/h, then tmp, each
        // as a folder. section(..., 0, -2) drops the last part, and the empty string it returns
        // for "tmp" ends the loop.
        while (!parent.isEmpty()) {
            TreeItem folder;
            folder.folder = true;
            expected.insert(parent, folder);
            parent = parent.section(QLatin1Char('/'), 0, -2);
        }
        // The list said SUELTO.TXT, yet the file comes back under its real name with its own
        // content and seconds.
        TreeItem loose;
        loose.bytes = "suelto";
        loose.mtimeSeconds = 1600000200;
        expected.insert(withoutRoot(home.file(QStringLiteral("suelto.txt"))), loose);
        QCOMPARE(extracted, expected);
    }

    void withoutRecursionOnlyTheTopFiles() {
        TestHome home;
        const QString src = makeSource(home);
        writeList(home, {src + QStringLiteral("/*.txt")});
        CommandRun run(home.datos());
        QVERIFY(rarCommand(
            {QStringLiteral("a"), QStringLiteral("copia"), QStringLiteral("@fuentes_copia.lst")},
            run.context));
        const auto extracted = extract(home, home.file(QStringLiteral("Datos/copia.rar")));
        QStringList files;
        for (auto it = extracted.begin(); it != extracted.end(); ++it)
            if (!it.value().folder)
                files << it.key();
        QCOMPARE(files, QStringList{withoutRoot(src) + QStringLiteral("/carta.txt")});
    }

    // Names relative to Datos that use ".." and a different case for the folder ("mis documentos")
    // are stored under the real names with no ".." part, so they extract inside the output folder.
    void relativeNamesStayRelativeAndNeverClimb() {
        TestHome home;
        makeSource(home);
        CommandRun run(home.datos());
        QVERIFY(
            rarCommand({QStringLiteral("a"), QStringLiteral("-r"), QStringLiteral("rel.rar"),
                        QStringLiteral("..\\mis documentos\\*.*"), QStringLiteral("../suelto.txt")},
                       run.context));
        const QStringList names = extract(home, home.file(QStringLiteral("Datos/rel.rar"))).keys();
        QCOMPARE(names, (QStringList{QStringLiteral("Mis documentos"),
                                     QStringLiteral("Mis documentos/Año 2024"),
                                     QStringLiteral("Mis documentos/Año 2024/cuentas.csv"),
                                     QStringLiteral("Mis documentos/Año 2024/vacía"),
                                     QStringLiteral("Mis documentos/carta.txt"),
                                     QStringLiteral("suelto.txt")}));
    }

    void anArchiveInsideTheSourcesIsReplacedNotSwallowed() {
        TestHome home;
        writeFileToTheNanosecond(home.file(QStringLiteral("Datos/dato.txt")), "dato");
        writeFileToTheNanosecond(home.file(QStringLiteral("Datos/COPIA.RAR")), "la copia anterior");
        writeList(home, {home.datos() + QStringLiteral("/*.*")});
        CommandRun run(home.datos());
        QVERIFY(rarCommand({QStringLiteral("a"), QStringLiteral("-r"), QStringLiteral("copia.rar"),
                            QStringLiteral("@FUENTES_COPIA.LST")},
                           run.context));
        bool ok = false;
        const QString listing =
            runTool(QStringLiteral("bsdtar"),
                    {QStringLiteral("-tf"), home.file(QStringLiteral("Datos/COPIA.RAR"))}, &ok);
        QVERIFY2(ok, qPrintable(listing));
        QVERIFY(listing.contains(QLatin1String("dato.txt")));
        QVERIFY(listing.contains(QLatin1String("fuentes_copia.lst")));
        QVERIFY2(!listing.contains(QLatin1String(".rar"), Qt::CaseInsensitive),
                 qPrintable(listing));
        QVERIFY(!QFileInfo::exists(home.file(QStringLiteral("Datos/copia.rar"))));
    }

    // An archive named "-copia.RAR" (a definition saved before such names were refused) is
    // the archive when a list follows it; a switch before a plain archive name stays a switch.
    void anArchiveNamedWithADash_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("archive"); // made in Datos
        QTest::addColumn<QStringList>("warnings");
        const QString list = QStringLiteral("@FUENTES_COPIA.LST");
        QTest::newRow("as the generator writes it")
            << QStringList{QStringLiteral("a"), QStringLiteral("-r"), QStringLiteral("-copia.RAR"),
                           list}
            << QStringLiteral("-copia.RAR") << QStringList();
        // -x*.rar holds a mask, so it is treated as a switch that is not supported and brings the
        // warning below.
        QTest::newRow("a mask is a switch")
            << QStringList{QStringLiteral("a"), QStringLiteral("-r"), QStringLiteral("-x*.rar"),
                           QStringLiteral("copia.rar"), list}
            << QStringLiteral("copia.rar")
            << QStringList{QStringLiteral("RAR: aviso: opción no admitida, se omite: -x*.rar")};
        // When a plain name follows it, -vieja.rar is treated as a switch and warned about, and
        // copia.rar becomes the archive.
        QTest::newRow("before a plain archive name, a switch")
            << QStringList{QStringLiteral("a"), QStringLiteral("-r"), QStringLiteral("-vieja.rar"),
                           QStringLiteral("copia.rar"), list}
            << QStringLiteral("copia.rar")
            << QStringList{QStringLiteral("RAR: aviso: opción no admitida, se omite: -vieja.rar")};
    }

    // Only output lines that contain "aviso" are collected, so each row's warnings must match
    // exactly. Afterwards Datos must hold just the archive and the list.
    void anArchiveNamedWithADash() {
        QFETCH(QStringList, args);
        QFETCH(QString, archive);
        QFETCH(QStringList, warnings);
        TestHome home;
        const QString src = makeSource(home);
        writeList(home, {src + QStringLiteral("\\*.*")});
        CommandRun run(home.datos());
        QVERIFY2(rarCommand(args, run.context), qPrintable(run.errors.join(QLatin1Char('\n'))));
        QCOMPARE(run.errors, QStringList());
        QStringList told;
        for (const QString& line : std::as_const(run.output))
            if (line.contains(QLatin1String("aviso")))
                told << line;
        QCOMPARE(told, warnings);
        QCOMPARE(QDir(home.datos()).entryList(QDir::Files),
                 (QStringList{archive, QStringLiteral("fuentes_copia.lst")}));
        const auto extracted = extract(home, home.file(QStringLiteral("Datos/")) + archive);
        QCOMPARE(extracted.value(withoutRoot(src) + QStringLiteral("/carta.txt")).bytes,
                 QByteArray("carta"));
    }

    // Every row must fail with exactly one error line and leave Datos with no files at all, since
    // no list is written there either.
    void failuresLeaveNoArchive_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing list")
            << QStringList{QStringLiteral("a"), QStringLiteral("-r"), QStringLiteral("x.RAR"),
                           QStringLiteral("@FUENTES_OTRA.LST")}
            << QStringLiteral("RAR: no se encuentra la lista de archivos: FUENTES_OTRA.LST");
        QTest::newRow("nothing matches")
            << QStringList{QStringLiteral("a"), QStringLiteral("-r"), QStringLiteral("x.RAR"),
                           QStringLiteral("no_existe\\*.*"), QStringLiteral("tampoco.txt")}
            << QStringLiteral("RAR: no se encontró ningún archivo que añadir");
        QTest::newRow("other command") << QStringList{QStringLiteral("x"), QStringLiteral("x.RAR")}
                                       << QStringLiteral("RAR: orden no admitida: x");
        QTest::newRow("no archive name")
            << QStringList{QStringLiteral("a"), QStringLiteral("-r")}
            << QStringLiteral("RAR: falta el nombre del archivo comprimido");
    }

    void failuresLeaveNoArchive() {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        TestHome home;
        home.datos();
        CommandRun run(home.datos());
        QVERIFY(!rarCommand(args, run.context));
        QCOMPARE(run.errors, QStringList{error});
        QCOMPARE(QDir(home.datos()).entryList(QDir::Files), QStringList{});
    }

    void aRealRarOnThePathDoesTheWork_data() {
        QTest::addColumn<QString>("archive");
        QTest::newRow("plain name") << QStringLiteral("X.RAR");
        // Handed over as a path: rar itself would take "-copia.RAR" for a switch.
        QTest::newRow("name starting with a dash") << QStringLiteral("-copia.RAR");
    }

    // A script named rar is put first on PATH. rarCommand must call it from Datos with -scfl, -r,
    // the archive as a full Datos path (so a leading dash cannot read as a switch) and a new list
    // in UTF-8 with forward slashes.
    void aRealRarOnThePathDoesTheWork() {
        QFETCH(QString, archive);
        TestHome home;
        const QString bin = home.file(QStringLiteral("bin"));
        // Records its folder and arguments, then the list it was given.
        writeFileToTheNanosecond(bin + QStringLiteral("/rar"),
                                 "#!/bin/sh\n"
                                 "echo \"$PWD|$1 $2 $3 $4\" > llamada.txt\n"
                                 "list=$5; cat \"${list#@}\" >> llamada.txt\n"
                                 "echo 'RAR 7.00'\n");
        // Read and execute for the owner are enough for the shell to run the script.
        QFile::setPermissions(bin + QStringLiteral("/rar"), QFile::ReadOwner | QFile::ExeOwner);
        writeList(home, {QStringLiteral("Mis Documentos\\*.*"), QStringLiteral("año.txt")});
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin) + ':' + path);
        CommandRun run(home.datos());
        const bool ok = rarCommand({QStringLiteral("a"), QStringLiteral("-r"), archive,
                                    QStringLiteral("@FUENTES_COPIA.LST")},
                                   run.context);
        // PATH is restored right after the call and before any check, so a failing check cannot
        // leave the script ahead of the real PATH.
        qputenv("PATH", path);
        QVERIFY(ok);
        QCOMPARE(QString::fromUtf8(home.read(QStringLiteral("Datos/llamada.txt"))),
                 home.datos() + QStringLiteral("|a -scfl -r ") + home.datos() + QLatin1Char('/') +
                     archive + QStringLiteral("\nMis Documentos/*.*\naño.txt\n"));
        // The script's one stdout line reaches run.output unchanged, and nothing else is printed.
        QCOMPARE(run.output, QStringList{QStringLiteral("RAR 7.00")});
    }
};

QTEST_GUILESS_MAIN(tst_RarCommand)
#include "tst_RarCommand.moc"
