/*
 * Exercises xcopyCommand on the tree makeSource builds: what each source form and switch copies,
 * how existing files are replaced, and the single error line each refusal writes. Most tests call
 * xcopyCommand directly with a CommandRun that collects output and error lines; one goes through
 * CommandInterpreter so the source is parsed from a script line. The later tests use
 * setXcopyFileLandedHook, a callback given the count of files copied so far, to look at or disturb
 * the destination in the middle of a copy, and copyAllWithHook clears that hook after each run.
 * temporaryLeftIn checks that no name holding .tarvex- stays behind.
 */
#include "CommandTestSupport.h"
#include "cmd/CommandInterpreter.h"
#include "cmd/XcopyCommand.h"
#include "support/SmallTmpfs.h"
#include "support/TestHome.h"
#include "support/Unwritable.h"

#include <QDateTime>
#include <QDirIterator>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

class tst_XcopyCommand : public QObject {
    Q_OBJECT

private:
    // src/ with files at two levels, a dot-file, names with spaces and non-ASCII letters,
    // an empty folder and a read-only file.
    QString makeSource(const TestHome& home) {
        // Each file gets its own modification time, 100 seconds apart, so a copy that mixed up
        // files or dropped a time would fail the snapshot comparison.
        const QString src = home.file(QStringLiteral("origen"));
        writeFileToTheNanosecond(src + QStringLiteral("/uno.txt"), "uno", 1600000000);
        writeFileToTheNanosecond(src + QStringLiteral("/Informe año 2024.doc"), "informe\r\n",
                                 1600000100);
        writeFileToTheNanosecond(src + QStringLiteral("/.oculto"), "punto", 1600000200);
        writeFileToTheNanosecond(src + QStringLiteral("/sin_extension"), "", 1600000300);
        writeFileToTheNanosecond(src + QStringLiteral("/Sub carpeta/dos.txt"),
                                 QByteArray(300000, 'x'), 1600000400);
        writeFileToTheNanosecond(src + QStringLiteral("/Sub carpeta/tres.bin"),
                                 QByteArray("\0\1\2", 3), 1600000500);
        writeFileToTheNanosecond(src + QStringLiteral("/Sub carpeta/Más/cuatro.txt"), "cuatro",
                                 1600000600);
        QDir().mkpath(src + QStringLiteral("/vacía"));
        ::chmod(QFile::encodeName(src + QStringLiteral("/uno.txt")).constData(), 0444);
        // Folder times are set only after all writes, since adding an entry to a folder changes
        // its modification time and would undo them.
        setFolderTime(src + QStringLiteral("/Sub carpeta/Más"), 1500000000);
        setFolderTime(src + QStringLiteral("/Sub carpeta"), 1500000100);
        setFolderTime(src + QStringLiteral("/vacía"), 1500000200);
        return src;
    }

    // A key missing from tree gives a default TreeItem, so a file that was expected but is absent
    // shows up as a mismatch instead of being dropped.
    static QMap<QString, TreeItem> only(const QMap<QString, TreeItem>& tree,
                                        const QStringList& keys) {
        QMap<QString, TreeItem> out;
        for (const QString& key : keys)
            out.insert(key, tree.value(key));
        return out;
    }

    // The first name in the tree that is one of the copy's temporary names; empty for none.
    static QString temporaryLeftIn(const QString& root) {
        // The keys are paths relative to root, so the name returned shows where in the tree the
        // temporary was left.
        for (const QString& name : snapshotTree(root).keys())
            if (name.contains(QLatin1String(".tarvex-")))
                return name;
        return {};
    }

    // XCOPY origen\*.* DEST /e /R /Y, then the landed hook a test set taken away.
    static bool copyAllWithHook(CommandRun& run, const QString& dest) {
        const bool ok = xcopyCommand({QStringLiteral("origen\\*.*"), dest, QStringLiteral("/e"),
                                      QStringLiteral("/R"), QStringLiteral("/Y")},
                                     run.context);
        // The hook is cleared even when the copy fails, so a callback holding references to a
        // finished test's locals is never called by a later copy.
        setXcopyFileLandedHook(nullptr);
        return ok;
    }

private slots:
    void copiesWhatTheSourceNames_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<QStringList>("expected");

        const QStringList everything = {QStringLiteral("uno.txt"),
                                        QStringLiteral("Informe año 2024.doc"),
                                        QStringLiteral(".oculto"),
                                        QStringLiteral("sin_extension"),
                                        QStringLiteral("Sub carpeta"),
                                        QStringLiteral("Sub carpeta/dos.txt"),
                                        QStringLiteral("Sub carpeta/tres.bin"),
                                        QStringLiteral("Sub carpeta/Más"),
                                        QStringLiteral("Sub carpeta/Más/cuatro.txt"),
                                        QStringLiteral("vacía")};
        const QStringList switches = {QStringLiteral("/e"), QStringLiteral("/R"),
                                      QStringLiteral("/Y")};
        // The first four entries are the top-level files, with no folders, which is all a copy
        // without /e brings.
        const QStringList top = everything.mid(0, 4);

        QTest::newRow("folder wildcard, backslash")
            << QStringLiteral("origen\\*.*") << switches << everything;
        // Forward slashes and ORIGEN in capitals name the same folder as origen\*.*.
        QTest::newRow("folder wildcard, slash, other case")
            << QStringLiteral("ORIGEN/*.*") << switches << everything;
        // Naming the folder without a wildcard copies the same as origen\*.*.
        QTest::newRow("folder without wildcard")
            << QStringLiteral("origen") << switches << everything;
        QTest::newRow("without /e only the top files")
            << QStringLiteral("origen\\*.*") << QStringList{QStringLiteral("/Y")} << top;
        // With /s and *.txt, tres.bin is left out and vacía, having nothing that matches, is not
        // made; Sub carpeta/Más is kept because it holds cuatro.txt.
        QTest::newRow("/s leaves empty folders out")
            << QStringLiteral("origen\\*.txt") << QStringList{QStringLiteral("/s")}
            << QStringList{QStringLiteral("uno.txt"), QStringLiteral("Sub carpeta"),
                           QStringLiteral("Sub carpeta/dos.txt"), QStringLiteral("Sub carpeta/Más"),
                           QStringLiteral("Sub carpeta/Más/cuatro.txt")};
        // Folder and file are found whatever their case, and the copy lands at the top of the
        // destination as dos.txt, the source's own spelling.
        QTest::newRow("one file by name, any case")
            << QStringLiteral("origen/Sub Carpeta/DOS.TXT") << switches
            << QStringList{QStringLiteral("dos.txt")};
    }

    void copiesWhatTheSourceNames() {
        QFETCH(QString, source);
        QFETCH(QStringList, switches);
        QFETCH(QStringList, expected);
        TestHome home;
        const QString src = makeSource(home);
        // The trailing slash marks the destination as a folder; neither copias nor nueva carpeta
        // exists before the copy.
        const QString dest = home.file(QStringLiteral("copias/nueva carpeta/"));

        CommandRun run(home.root());
        QVERIFY2(xcopyCommand(QStringList{source, dest} + switches, run.context),
                 qPrintable(run.errors.join(QLatin1Char('\n'))));
        QVERIFY(run.errors.isEmpty());

        const auto copied = snapshotTree(dest);
        QStringList keys = copied.keys();
        QStringList sortedExpected = expected;
        keys.sort();
        sortedExpected.sort();
        QCOMPARE(keys, sortedExpected);

        // Same bytes and the same modification times, to the nanosecond, folders included.
        auto original = snapshotTree(src);
        // A single file lands at the destination's top, so its source snapshot is put under the
        // key dos.txt to line up with the copy.
        if (expected == QStringList{QStringLiteral("dos.txt")})
            original = {
                {QStringLiteral("dos.txt"), original.value(QStringLiteral("Sub carpeta/dos.txt"))}};
        QCOMPARE(copied, only(original, expected));
        // The source uno.txt is read-only, but when it is copied the copy must be writable.
        QVERIFY(QFileInfo(dest + QStringLiteral("uno.txt")).isWritable() ||
                !expected.contains(QStringLiteral("uno.txt")));
    }

    void replacesExistingFilesWhateverTheirCaseAndMode() {
        TestHome home;
        const QString src = makeSource(home);
        const QString dest = home.file(QStringLiteral("destino"));
        // Existing names differ from the source's only in case, and this one is longer than "uno"
        // and read-only, so the copy has to replace a protected file and drop its old tail.
        writeFileToTheNanosecond(dest + QStringLiteral("/UNO.TXT"), "versión anterior, más larga");
        ::chmod(QFile::encodeName(dest + QStringLiteral("/UNO.TXT")).constData(), 0444);
        writeFileToTheNanosecond(dest + QStringLiteral("/SUB CARPETA/Dos.Txt"), "antiguo");
        // otro.txt has no counterpart in the source and must be left as it is.
        writeFileToTheNanosecond(dest + QStringLiteral("/otro.txt"), "se queda");

        CommandRun run(home.root());
        QVERIFY(xcopyCommand({src + QStringLiteral("\\*.*"), dest, QStringLiteral("/e"),
                              QStringLiteral("/R"), QStringLiteral("/Y")},
                             run.context));
        // UNO.TXT keeps its existing name but now holds exactly the source bytes.
        QCOMPARE(home.read(QStringLiteral("destino/UNO.TXT")), QByteArray("uno"));
        QCOMPARE(home.read(QStringLiteral("destino/SUB CARPETA/Dos.Txt")), QByteArray(300000, 'x'));
        QCOMPARE(home.read(QStringLiteral("destino/otro.txt")), QByteArray("se queda"));
        // No second file is created under the source's own case next to the one replaced.
        QVERIFY(!QFileInfo::exists(dest + QStringLiteral("/uno.txt")));
        QVERIFY(!QFileInfo::exists(dest + QStringLiteral("/Sub carpeta")));
        // No temporary file is left behind.
        const QString left = temporaryLeftIn(dest);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    void destinationInsideTheSourceIsNotCopiedIntoItself() {
        TestHome home;
        const QString src = makeSource(home);
        CommandRun run(src);
        QVERIFY(xcopyCommand(
            {QStringLiteral("*.*"), QStringLiteral("copia\\"), QStringLiteral("/e")}, run.context));
        QVERIFY(QFileInfo::exists(src + QStringLiteral("/copia/Sub carpeta/Más/cuatro.txt")));
        // The copy does not descend into the folder it is writing.
        QVERIFY(!QFileInfo::exists(src + QStringLiteral("/copia/copia")));
    }

    void emptyFolderIsAnEmptyCopy() {
        TestHome home;
        QDir().mkpath(home.file(QStringLiteral("nada")));
        CommandRun run(home.root());
        QVERIFY(xcopyCommand(
            {QStringLiteral("nada/*.*"), QStringLiteral("destino"), QStringLiteral("/e")},
            run.context));
        QVERIFY(QFileInfo(home.file(QStringLiteral("destino"))).isDir());
        // Nothing to copy still makes the destination folder and prints a count of 0.
        QCOMPARE(run.output, QStringList{QStringLiteral("0 archivo(s) copiado(s)")});
    }

    void failuresAreOneClearLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file")
            << QStringList{QStringLiteral("origen\\no_existe.txt"), QStringLiteral("destino")}
            << QStringLiteral("XCOPY: no se encuentra el archivo: origen\\no_existe.txt");
        QTest::newRow("missing folder")
            << QStringList{QStringLiteral("no_existe\\*.*"), QStringLiteral("destino")}
            << QStringLiteral("XCOPY: no se encuentra la carpeta de origen: no_existe\\*.*");
        // The destination already exists as a file.
        QTest::newRow("destination is a file")
            << QStringList{QStringLiteral("origen\\*.*"), QStringLiteral("origen\\uno.txt")}
            << QStringLiteral("XCOPY: el destino existe y no es una carpeta: origen\\uno.txt");
        // A folder cannot be made below a file, so the destination cannot be created.
        QTest::newRow("destination below a file")
            << QStringList{QStringLiteral("origen\\*.*"), QStringLiteral("origen\\uno.txt\\x")}
            << QStringLiteral("XCOPY: no se pudo crear la carpeta de destino: origen\\uno.txt\\x");
        QTest::newRow("no parameters") << QStringList{QStringLiteral("/e")}
                                       << QStringLiteral("XCOPY: número de parámetros no válido");
        QTest::newRow("onto itself")
            << QStringList{QStringLiteral("origen\\uno.txt"), QStringLiteral("origen")}
            << QStringLiteral(
                   "XCOPY: no se puede copiar un archivo sobre sí mismo: origen\\uno.txt");
    }

    void failuresAreOneClearLine() {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        TestHome home;
        makeSource(home);
        CommandRun run(home.root());
        QVERIFY(!xcopyCommand(args, run.context));
        QCOMPARE(run.errors, QStringList{reason});
        // A refused copy leaves no file in destino.
        QVERIFY(!QFileInfo::exists(home.file(QStringLiteral("destino/uno.txt"))));
    }

    void aFileThatCannotLandFailsButTheRestIsCopied() {
        TestHome home;
        makeSource(home);
        // A folder in the way of a file: that file cannot be written, the others can.
        QDir().mkpath(home.file(QStringLiteral("destino/Sub carpeta/tres.bin/dentro")));
        CommandRun run(home.root());
        QVERIFY(!xcopyCommand(
            {QStringLiteral("origen\\*.*"), QStringLiteral("destino"), QStringLiteral("/e")},
            run.context));
        // One error line for tres.bin alone; the files after it are still copied.
        QCOMPARE(run.errors.size(), 1);
        QVERIFY(run.errors.first().startsWith(QLatin1String("XCOPY: no se pudo copiar")));
        QVERIFY(run.errors.first().contains(QLatin1String("tres.bin")));
        QVERIFY(QFileInfo::exists(home.file(QStringLiteral("destino/Sub carpeta/Más/cuatro.txt"))));
        // The folder that was in the way is left with its contents.
        QVERIFY(
            QFileInfo::exists(home.file(QStringLiteral("destino/Sub carpeta/tres.bin/dentro"))));
        const QString left = temporaryLeftIn(home.file(QStringLiteral("destino")));
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    void aRefusedWriteNamesTheDestinationFolder_data() {
        QTest::addColumn<QString>("how");    // "unwritable" folder, "read-only" file system
        QTest::addColumn<QString>("source"); // as the script names it
        QTest::addColumn<QString>("reason");
        QTest::newRow("unwritable folder, every file") << "unwritable"
                                                       << "origen\\*.*"
                                                       << "permiso denegado";
        QTest::newRow("unwritable folder, one file") << "unwritable"
                                                     << "origen\\uno.txt"
                                                     << "permiso denegado";
        QTest::newRow("read-only disk, every file") << "read-only"
                                                    << "origen\\*.*"
                                                    << "el sistema de archivos es de solo lectura";
        QTest::newRow("read-only disk, a folder") << "read-only"
                                                  << "origen"
                                                  << "el sistema de archivos es de solo lectura";
    }

    // The destination refused the write: each line names the destination folder that refused
    // it and what could not land there, not the source (whose path the script gave with a
    // separator at its end).
    void aRefusedWriteNamesTheDestinationFolder() {
        QFETCH(QString, how);
        QFETCH(QString, source);
        QFETCH(QString, reason);
        TestHome home;
        makeSource(home);
        // A 1 MiB tmpfs, used only by the read-only rows and skipped when it cannot be mounted
        // here.
        SmallTmpfs disk(1 << 20);
        QString dest = home.file(QStringLiteral("destino"));
        // Held in a unique_ptr so the Unwritable created below lasts to the end of the test.
        std::unique_ptr<Unwritable> locked;
        if (how == QLatin1String("read-only")) {
            if (!disk.mounted())
                QSKIP(qPrintable(disk.whyNot()));
            QVERIFY(disk.makeReadOnly());
            dest = disk.path();
        } else {
            QVERIFY(QDir().mkpath(dest));
            locked = std::make_unique<Unwritable>(dest);
            QVERIFY(locked->ok());
        }

        // Going through the interpreter, the source is read from the script line as written, with
        // the destination in quotes.
        CommandInterpreter interpreter;
        interpreter.registerCommand(QStringLiteral("XCOPY"), xcopyCommand);
        QStringList errors;
        interpreter.context().currentDir = home.root();
        interpreter.context().error = [&errors](const QString& line) { errors << line; };
        interpreter.context().output = [](const QString&) {};
        QVERIFY(!interpreter.runLine(QStringLiteral("@XCOPY ") + source + QStringLiteral(" \"") +
                                     dest + QStringLiteral("\" /e /R /Y")));

        QStringList expected;
        // Each expected line names the item by its source name and the destination folder that
        // refused it, not the source path.
        const auto file = [&](const char* name) {
            expected << QStringLiteral("XCOPY: no se pudo copiar \"%1\" en la carpeta de destino "
                                       "\"%2\": %3")
                            .arg(QString::fromUtf8(name), dest, reason);
        };
        const auto folder = [&](const char* name) {
            expected << QStringLiteral("XCOPY: no se pudo crear la carpeta \"%1\" en la carpeta de "
                                       "destino \"%2\": %3")
                            .arg(QString::fromUtf8(name), dest, reason);
        };
        // uno.txt is refused in every row; with the whole folder, the other three top files and
        // the two top folders are refused too, and nothing under Sub carpeta is reported.
        file("uno.txt");
        if (source != QLatin1String("origen\\uno.txt")) {
            for (const char* name : {"Informe año 2024.doc", ".oculto", "sin_extension"})
                file(name);
            for (const char* name : {"Sub carpeta", "vacía"})
                folder(name);
        }
        // Both lists are sorted, since the order of the error lines is not what is being tested.
        expected.sort();
        errors.sort();
        QCOMPARE(errors, expected);
        // Hidden is included so any leftover .tarvex- temporary in the destination would also fail
        // the comparison.
        QCOMPARE(QDir(dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A copy cut at any moment (a kill, a crash) leaves its unfinished part under hidden
    // temporary names: the backup's own names only ever hold whole files.
    void onlyWholeFilesEverShowUnderTheBackupsNames() {
        TestHome home;
        const QString src = home.file(QStringLiteral("origen"));
        // 3000 files across c0 to c29, each holding d0 to d2; each file is 1 + i*37 % 20000 bytes
        // of one letter, so for i = 2 it is 75 bytes of 'c'.
        for (int i = 0; i < 3000; ++i)
            writeFileToTheNanosecond(
                src + QStringLiteral("/c%1/d%2/f%3.bin").arg(i % 30).arg(i / 30 % 3).arg(i),
                QByteArray(1 + i * 37 % 20000, char('a' + i % 26)));
        const QString dest = home.file(QStringLiteral("destino"));
        int looks = 0;
        setXcopyFileLandedHook([&](int copied) {
            // Looks happen at 700, 1400, 2100 and 2800 files landed, four in all, as the check on
            // looks expects.
            if (copied % 700 != 0)
                return;
            ++looks;
            QDirIterator it(dest, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // Temporary names are passed over; every other file found at that moment must
                // already equal its source byte for byte.
                if (path.contains(QLatin1String("/.tarvex-")))
                    continue;
                QFile copy(path);
                QFile original(src + QLatin1Char('/') + QDir(dest).relativeFilePath(path));
                QVERIFY(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
                QVERIFY2(copy.readAll() == original.readAll(), qPrintable(path));
            }
        });
        CommandRun run(home.root());
        const bool ok = copyAllWithHook(run, QStringLiteral("destino"));
        QVERIFY2(ok, qPrintable(run.errors.join(QLatin1Char('\n'))));
        QCOMPARE(looks, 4);
        // 3000 files, plus 30 c folders and 90 d folders, makes 3120 entries, that is 3000 + 30 *
        // 4.
        QCOMPARE(snapshotTree(dest).size(), 3000 + 30 * 4);
        const QString left = temporaryLeftIn(dest);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    // A folder that someone makes under the name of one being copied is not replaced: the
    // copy of that folder fails, and says so.
    void aFolderMadeMeanwhileUnderItsNameIsKept() {
        TestHome home;
        const QString src = home.file(QStringLiteral("origen"));
        for (int i = 0; i < 200; ++i)
            writeFileToTheNanosecond(src + QStringLiteral("/c%1/f%2.txt").arg(i % 10).arg(i),
                                     QByteArray::number(i));
        const QString dest = home.file(QStringLiteral("destino"));
        setXcopyFileLandedHook([&](int copied) {
            // After the first file lands, a foreign file is written into destino/c7, so c7 exists
            // before the copy reaches that folder.
            if (copied == 1)
                writeFileToTheNanosecond(dest + QStringLiteral("/c7/ajeno.txt"), "ajeno");
        });
        CommandRun run(home.root());
        const bool ok = copyAllWithHook(run, QStringLiteral("destino"));
        QVERIFY(!ok);
        // Only c7 fails; each other folder is still copied, with c3 getting its 20 files, those
        // whose i % 10 is 3.
        QCOMPARE(run.errors.size(), 1);
        QVERIFY2(run.errors.first().startsWith(QStringLiteral("XCOPY: no se pudo copiar \"")) &&
                     run.errors.first().contains(QStringLiteral("/c7\": ")),
                 qPrintable(run.errors.first()));
        // c7 holds only ajeno.txt and none of the 20 files the copy would have put there.
        QCOMPARE(QDir(dest + QStringLiteral("/c7")).entryList(QDir::Files),
                 QStringList{QStringLiteral("ajeno.txt")});
        QCOMPARE(QDir(dest + QStringLiteral("/c3")).entryList(QDir::Files).size(), 20);
    }

    // What a killed copy left under hidden temporary names goes with the next copy into the
    // folder, once its process is gone and an hour has passed; nothing else of that look does.
    void leftOversOfAKilledCopyGoWithTheNextOne() {
        TestHome home;
        writeFileToTheNanosecond(home.file(QStringLiteral("origen/c/nuevo.txt")), "nuevo");
        const QString dest = home.file(QStringLiteral("destino/c"));
        // The child exits at once and is reaped, so its pid names a process that no longer runs.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0); // a process number that no longer runs
        // 3700 seconds back, more than an hour ago.
        const qint64 hourAgo = QDateTime::currentSecsSinceEpoch() - 3700;
        const auto leftOver = [&](const QString& name, bool folder, qint64 mtime) {
            const QString path = dest + QLatin1Char('/') + name;
            if (folder) {
                writeFileToTheNanosecond(path + QStringLiteral("/dentro/a medias.bin"), "a");
                setFolderTime(path, mtime);
            } else {
                writeFileToTheNanosecond(path, "a medias", mtime);
            }
        };
        const QString dead = QString::number(child);
        const QString alive = QString::number(::getpid());
        // A file and a folder from the dead process, both an hour old: these two are expected to
        // be removed.
        leftOver(QStringLiteral(".tarvex-%1-7.tmp").arg(dead), false, hourAgo);
        leftOver(QStringLiteral(".tarvex-%1-8.tmp").arg(dead), true, hourAgo);
        // Kept: the dead process's file that is still recent, an old folder under this running
        // process's pid, and an old name ending in .tmp.bak rather than .tmp.
        const QStringList kept{QStringLiteral(".tarvex-%1-9.tmp").arg(dead),
                               QStringLiteral(".tarvex-%1-10.tmp").arg(alive),
                               QStringLiteral(".tarvex-%1-11.tmp.bak").arg(dead)};
        leftOver(kept[0], false, QDateTime::currentSecsSinceEpoch());
        leftOver(kept[1], true, hourAgo);
        leftOver(kept[2], false, hourAgo);

        CommandRun run(home.root());
        // origen's c folder lands in destino/c, the folder holding the leftovers.
        QVERIFY(copyAllWithHook(run, QStringLiteral("destino")));
        QStringList expected = kept;
        expected << QStringLiteral("nuevo.txt");
        expected.sort();
        QStringList there =
            QDir(dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        there.sort();
        // Only the three kept names and the new file remain.
        QCOMPARE(there, expected);
    }

    void aDestinationPulledAwayMidCopyFails_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("left in place") << QStringLiteral("none") << true;
        QTest::newRow("moved away, an empty folder in its place")
            << QStringLiteral("move") << false;
        // A lazy unmount needs a mount first; that row is skipped where a tmpfs cannot be mounted.
        QTest::newRow("file system lazily unmounted") << QStringLiteral("unmount") << false;
    }

    void aDestinationPulledAwayMidCopyFails() {
        QFETCH(QString, how);
        QFETCH(bool, succeeds);
        TestHome home;
        const QString src = home.file(QStringLiteral("origen"));
        for (int i = 0; i < 40; ++i)
            writeFileToTheNanosecond(src + QStringLiteral("/sub%1/archivo%2.txt").arg(i % 4).arg(i),
                                     QByteArray::number(i));
        const QString dest = home.file(QStringLiteral("montaje"));
        QDir().mkpath(dest);
        const QByteArray destPath = QFile::encodeName(dest);
        // A tmpfs is mounted on the destination only for the unmount row, so it can be detached in
        // the middle of the copy.
        if (how == QLatin1String("unmount") &&
            ::mount("tarvex-test", destPath.constData(), "tmpfs", 0, "size=8m") != 0)
            QSKIP(qPrintable(QStringLiteral("no se puede montar un tmpfs aquí (%1)")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));

        setXcopyFileLandedHook([&](int copied) {
            // The destination is disturbed once, after 20 of the 40 files have landed.
            if (copied != 20)
                return;
            if (how == QLatin1String("unmount"))
                QCOMPARE(::umount2(destPath.constData(), MNT_DETACH), 0);
            else if (how == QLatin1String("move"))
                QVERIFY(QDir().rename(dest, dest + QStringLiteral(".antes")) &&
                        QDir().mkpath(dest));
        });
        CommandRun run(home.root());
        const bool ok = copyAllWithHook(run, QStringLiteral("montaje"));

        // Only the row where the destination is left in place succeeds.
        QCOMPARE(ok, succeeds);
        // Every file went through the open handle; the count says so, the failure says where.
        QCOMPARE(run.output, QStringList{QStringLiteral("40 archivo(s) copiado(s)")});
        if (succeeds) {
            QVERIFY(run.errors.isEmpty());
        } else {
            // One error line naming the destination folder as unmounted or moved, not one per
            // file.
            QCOMPARE(run.errors.size(), 1);
            QVERIFY2(
                run.errors.first().startsWith(QStringLiteral("XCOPY: la carpeta de destino ")) &&
                    run.errors.first().contains(QStringLiteral("se desmontó o se movió")),
                qPrintable(run.errors.first()));
        }
    }
};

QTEST_GUILESS_MAIN(tst_XcopyCommand)
#include "tst_XcopyCommand.moc"
