/*
 * Round-trip tests for Rar5Writer: a source tree goes through begin, addFolder or addFile per
 * entry, and finish, then is listed and extracted by whichever outside readers are present
 * (bsdtar, lsar/unar, 7-Zip with a RAR5 codec). The extracted tree is compared with the source by
 * snapshot, with times cut to whole seconds. Other cases change one stored byte and expect the
 * reader's test to fail, and drop a writer before finish and expect the earlier archive untouched
 * with nothing beside it. When slow tests are enabled, one case archives a file past 4 GiB.
 */
#include "CommandTestSupport.h"
#include "platform/Rar5Writer.h"
#include "support/TestHome.h"

#include <QRandomGenerator>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// Every test function builds its own TestHome, so tests share no files.
class tst_Rar5Writer : public QObject {
    Q_OBJECT

private:
    // Empty and non-empty files, one larger than the writer's buffer, names with spaces
    // and letters outside ASCII, nested and empty folders.
    static QString makeSource(const TestHome& home) {
        const QString src = home.file(QStringLiteral("fuente"));
        // 3 MiB plus 17 bytes, so the large file is not a round multiple of any buffer size.
        QByteArray random(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        // Seed 42 makes the bytes the same on every run, so a failure repeats.
        QRandomGenerator generator(42);
        for (char& c : random)
            c = char(generator.generate());
        writeFile(src + QStringLiteral("/leeme.txt"), "hola\r\n", 1600000000);
        writeFile(src + QStringLiteral("/vacío.dat"), "", 1600000100);
        writeFile(src + QStringLiteral("/Año nuevo/ñandú € 2024.txt"), "ñandú", 1600000200);
        writeFile(src + QStringLiteral("/Año nuevo/grande.bin"), random, 1600000300);
        writeFile(src + QStringLiteral("/Año nuevo/hondo/.oculto"), "x", 1600000400);
        // An empty folder has no file inside to create it, so it is made directly.
        QDir().mkpath(src + QStringLiteral("/carpeta vacía"));
        return src;
    }

    // Walks root recursively, hidden entries included, and hands each entry to the writer under
    // its path relative to root. It returns false at the first entry the writer refuses.
    static bool archiveTree(Rar5Writer& writer, const QString& root) {
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Relative, slash-separated names such as "Año nuevo/grande.bin", with no root prefix.
            const QString stored = QDir(root).relativeFilePath(path);
            // Folders are opened as well, so one fstat gives the mode for both kinds of entry.
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            struct stat st;
            ::fstat(fd, &st);
            const bool ok =
                S_ISDIR(st.st_mode) ? writer.addFolder(stored, st) : writer.addFile(fd, stored, st);
            ::close(fd);
            if (!ok)
                return false;
        }
        return true;
    }

    // Debian's 7-Zip comes without its RAR codec (it lives in non-free); it is used
    // where it has one.
    static QString reader(const QString& name) {
        if (name != QLatin1String("7z"))
            return QStandardPaths::findExecutable(
                name == QLatin1String("unar") ? QStringLiteral("lsar") : name);
        const QString program = sevenZip();
        bool ok = false;
        if (program.isEmpty() || !runTool(program, {QStringLiteral("i")}, &ok)
                                      .contains(QLatin1String("Rar5"), Qt::CaseInsensitive))
            return QString();
        return program;
    }

private slots:
    void readersListAndExtractTheSameTree_data() {
        QTest::addColumn<QString>("readerName");
        QTest::newRow("bsdtar") << QStringLiteral("bsdtar");
        QTest::newRow("unar") << QStringLiteral("unar");
        QTest::newRow("7z") << QStringLiteral("7z");
    }

    void readersListAndExtractTheSameTree() {
        QFETCH(QString, readerName);
        const QString program = reader(readerName);
        if (program.isEmpty())
            QSKIP("reader not installed, or without RAR support");
        TestHome home;
        const QString src = makeSource(home);
        const QString archive = home.file(QStringLiteral("copia.rar"));
        Rar5Writer writer(archive);
        QVERIFY(writer.begin());
        QVERIFY(archiveTree(writer, src));
        QVERIFY2(writer.finish(), qPrintable(writer.errorString()));

        // Expected names and times, taken from the source with times cut to whole seconds.
        const auto expected = secondsOnly(snapshotTree(src), false);
        bool ok = false;
        const QString listing =
            readerName == QLatin1String("7z")
                ? runTool(program, {QStringLiteral("l"), QStringLiteral("-ba"), archive}, &ok)
            : readerName == QLatin1String("unar")
                ? runTool(program, {QStringLiteral("-t"), archive}, &ok)
                : runTool(program, {QStringLiteral("-tvf"), archive}, &ok);
        QVERIFY2(ok, qPrintable(listing));
        // Each name is matched as a substring of the listing text, so names with spaces and
        // non-ASCII letters must come through as written.
        for (const QString& name : expected.keys())
            QVERIFY2(listing.contains(name), qPrintable(name + QLatin1Char('\n') + listing));

        const QString out = home.file(QStringLiteral("extraido"));
        QDir().mkpath(out);
        // unar is called by name with -D, so files land directly in out rather than in a folder
        // named after the archive.
        const QString log = readerName == QLatin1String("7z")
                                ? runTool(program,
                                          {QStringLiteral("x"), QStringLiteral("-y"),
                                           QStringLiteral("-o") + out, archive},
                                          &ok)
                            : readerName == QLatin1String("unar")
                                ? runTool(QStringLiteral("unar"),
                                          {QStringLiteral("-q"), QStringLiteral("-D"),
                                           QStringLiteral("-o"), out, archive},
                                          &ok)
                                : runTool(program, {QStringLiteral("-xf"), archive}, &ok, out);
        QVERIFY2(ok, qPrintable(log));
        // The extracted tree must equal the source in names, kinds and second-precision times.
        QCOMPARE(secondsOnly(snapshotTree(out), false), expected);
    }

    void damagedDataIsCaughtByTheChecksum() {
        const QString program = reader(QStringLiteral("unar"));
        if (program.isEmpty())
            QSKIP("lsar (package unar) not installed");
        TestHome home;
        writeFile(home.file(QStringLiteral("a.txt")), "contenido que se estropea");
        Rar5Writer writer(home.file(QStringLiteral("a.rar")));
        QVERIFY(writer.begin());
        const int fd =
            ::open(QFile::encodeName(home.file(QStringLiteral("a.txt"))).constData(), O_RDONLY);
        struct stat st;
        ::fstat(fd, &st);
        QVERIFY(writer.addFile(fd, QStringLiteral("a.txt"), st));
        ::close(fd);
        QVERIFY(writer.finish());

        bool ok = false;
        // The intact archive must first pass the test, so the later failure can only come from the
        // change.
        runTool(program, {QStringLiteral("-t"), home.file(QStringLiteral("a.rar"))}, &ok);
        QVERIFY(ok);
        QByteArray bytes = home.read(QStringLiteral("a.rar"));
        // The test relies on the file's text appearing verbatim in the archive. at > 0 because the
        // archive starts with its own header.
        const qsizetype at = bytes.indexOf("contenido");
        QVERIFY(at > 0);
        // Changes a single byte, so only the data checksum can reveal it.
        bytes[at] = 'K';
        home.write(QStringLiteral("a.rar"), bytes);
        runTool(program, {QStringLiteral("-t"), home.file(QStringLiteral("a.rar"))}, &ok);
        QVERIFY(!ok);
    }

    void anUnfinishedArchiveLeavesNothing() {
        TestHome home;
        const QString src = makeSource(home);
        const QString archive = home.file(QStringLiteral("copia.rar"));
        // An earlier archive at the same path, which the unfinished writer must leave as it was.
        writeFile(archive, "la copia de ayer");
        {
            Rar5Writer writer(archive);
            QVERIFY(writer.begin());
            QVERIFY(archiveTree(writer, src));
        }
        QCOMPARE(home.read(QStringLiteral("copia.rar")), QByteArray("la copia de ayer"));
        // No other file starting with copia.rar may remain beside it.
        QCOMPARE(
            QDir(home.root()).entryList(QStringList{QStringLiteral("copia.rar*")}, QDir::Files),
            QStringList{QStringLiteral("copia.rar")});
    }

    void filesOverFourGibibytes() {
        if (qEnvironmentVariableIsEmpty("TARVEX_SLOW_TESTS"))
            QSKIP("writes a 4 GiB archive; set TARVEX_SLOW_TESTS (and QTEST_FUNCTION_TIMEOUT) to "
                  "run it");
        TestHome home;
        const QString big = home.file(QStringLiteral("grande.img"));
        // 2^32 + 4097 bytes: past what 32 bits can hold, and not a multiple of 4096.
        const qint64 size = (qint64(1) << 32) + 4097;
        {
            QFile file(big);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // resize extends the file without writing its zeros, and "FIN!" then fills its last 4
            // bytes, so the tail shows whether the end of the data survived.
            QVERIFY(file.resize(size - 4));
            QVERIFY(file.seek(size - 4));
            file.write("FIN!");
        }
        const QString archive = home.file(QStringLiteral("grande.rar"));
        Rar5Writer writer(archive);
        QVERIFY(writer.begin());
        const int fd = ::open(QFile::encodeName(big).constData(), O_RDONLY);
        struct stat st;
        ::fstat(fd, &st);
        QVERIFY(writer.addFile(fd, QStringLiteral("grande.img"), st));
        ::close(fd);
        QVERIFY(writer.finish());
        // The source is removed before extraction, so only one 4 GiB copy is on disk at a time.
        QFile::remove(big);

        bool ok = false;
        const QString listing =
            runTool(QStringLiteral("bsdtar"), {QStringLiteral("-tvf"), archive}, &ok);
        // The listing must show the exact size, 4294971393, in digits.
        QVERIFY2(ok && listing.contains(QString::number(size)), qPrintable(listing));
        const QString out = home.file(QStringLiteral("extraido"));
        QDir().mkpath(out);
        const QString log =
            runTool(QStringLiteral("bsdtar"), {QStringLiteral("-xf"), archive}, &ok, out);
        QVERIFY2(ok, qPrintable(log));
        QFile extracted(out + QStringLiteral("/grande.img"));
        QCOMPARE(extracted.size(), size);
        QVERIFY(extracted.open(QIODevice::ReadOnly) && extracted.seek(size - 4));
        QCOMPARE(extracted.readAll(), QByteArray("FIN!"));
    }
};

QTEST_GUILESS_MAIN(tst_Rar5Writer)
#include "tst_Rar5Writer.moc"
