/*
 * Builds RAR archives with Rar5Writer from real files and checks them with outside readers.
 * bsdtar, lsar/unar and 7-Zip list and extract a whole tree, and lsar's test has to catch one
 * changed data byte. bsdtar also extracts files sized around the writer's buffer and a sparse file
 * over 4 GiB. Each test calls begin(), then addFile or addFolder for each entry, then finish();
 * one test drops the writer without finish() and expects the older file at that path to remain.
 * The listing test and the checksum test skip when reader() finds no suitable program.
 */
#include "CommandTestSupport.h"
#include "cmd/Rar5Writer.h"
#include "support/TestHome.h"

#include <QRandomGenerator>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

class tst_Rar5Writer : public QObject {
    Q_OBJECT

private:
    // Empty and non-empty files, one larger than the writer's buffer, names with spaces
    // and letters outside ASCII, nested and empty folders.
    static QString makeSource(const TestHome& home) {
        const QString src = home.file(QStringLiteral("fuente"));
        // 3 MiB plus 17 bytes, so the file is larger than the buffer, as the comment above asks,
        // and ends part way into any power-of-two block.
        QByteArray random(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        // A fixed seed gives the same bytes on every run, so a failure can be repeated.
        QRandomGenerator generator(42);
        for (char& c : random)
            c = char(generator.generate());
        // The content keeps CR LF, so a reader that converted line endings would change the bytes
        // compared after extraction.
        writeFileToTheNanosecond(src + QStringLiteral("/leeme.txt"), "hola\r\n", 1600000000);
        writeFileToTheNanosecond(src + QStringLiteral("/vacío.dat"), "", 1600000100);
        writeFileToTheNanosecond(src + QStringLiteral("/Año nuevo/ñandú € 2024.txt"), "ñandú",
                                 1600000200);
        writeFileToTheNanosecond(src + QStringLiteral("/Año nuevo/grande.bin"), random, 1600000300);
        writeFileToTheNanosecond(src + QStringLiteral("/Año nuevo/hondo/.oculto"), "x", 1600000400);
        // The folder has no files in it, so it can reach the archive only through addFolder;
        // mkpath makes it because nothing is written into it.
        QDir().mkpath(src + QStringLiteral("/carpeta vacía"));
        return src;
    }

    // Walks every entry under root and hands each one to the writer under its path relative to
    // root, for example root/Año nuevo/grande.bin goes in as "Año nuevo/grande.bin". Folders go to
    // addFolder and everything else goes to addFile with an open descriptor; the first call that
    // fails stops the walk and returns false.
    static bool archiveTree(Rar5Writer& writer, const QString& root) {
        // QDir::Hidden keeps .oculto in the walk, because names starting with a dot would
        // otherwise be skipped.
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString stored = QDir(root).relativeFilePath(path);
            // The encoded local name lets non-ASCII names reach open() in the file system's
            // encoding; folders are opened read-only as well, so fstat has a descriptor for both
            // kinds.
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            struct stat st;
            ::fstat(fd, &st);
            // The same stat from fstat goes with the entry, so the type test and the writer see
            // one view of it.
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
        // For 7z, the "i" output, which lists the formats the program knows, has to mention Rar5;
        // otherwise the row counts as not installed.
        const QString program = sevenZip();
        bool ok = false;
        if (program.isEmpty() || !runTool(program, {QStringLiteral("i")}, &ok)
                                      .contains(QLatin1String("Rar5"), Qt::CaseInsensitive))
            return QString();
        return program;
    }

private slots:
    // One row per outside reader; each is probed by reader() and the row is skipped when that
    // returns nothing.
    void readersListAndExtractTheSameTree_data() {
        QTest::addColumn<QString>("readerName");
        QTest::newRow("bsdtar") << QStringLiteral("bsdtar");
        QTest::newRow("unar") << QStringLiteral("unar");
        QTest::newRow("7z") << QStringLiteral("7z");
    }

    // Archives the source tree, then checks that the reader's listing names every entry and that
    // extraction gives back the same tree once both sides are passed through secondsOnly.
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
        // errorString() is printed for finish() so that a failure while closing the archive shows
        // its reason.
        QVERIFY2(writer.finish(), qPrintable(writer.errorString()));

        const auto expected = secondsOnly(snapshotTree(src), false);
        bool ok = false;
        // 7z l -ba prints bare lines with no header, lsar -t tests the archive as it lists, and
        // bsdtar -tvf lists verbosely.
        const QString listing =
            readerName == QLatin1String("7z")
                ? runTool(program, {QStringLiteral("l"), QStringLiteral("-ba"), archive}, &ok)
            : readerName == QLatin1String("unar")
                ? runTool(program, {QStringLiteral("-t"), archive}, &ok)
                : runTool(program, {QStringLiteral("-tvf"), archive}, &ok);
        QVERIFY2(ok, qPrintable(listing));
        // Each expected key is a relative path, so a substring test finds it in any of the three
        // listing layouts.
        for (const QString& name : expected.keys())
            QVERIFY2(listing.contains(name), qPrintable(name + QLatin1Char('\n') + listing));

        const QString out = home.file(QStringLiteral("extraido"));
        QDir().mkpath(out);
        // unar is called by name here even though program holds the lsar path; -D keeps unar from
        // adding a containing folder, so the tree lands directly in out. bsdtar instead gets out
        // as runTool's last argument, since -xf carries no target folder here.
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
        QCOMPARE(secondsOnly(snapshotTree(out), false), expected);
    }

    // Writes a one-file archive, checks that lsar -t passes, then changes one byte of the stored
    // text in place and expects lsar -t to fail.
    void damagedDataIsCaughtByTheChecksum() {
        const QString program = reader(QStringLiteral("unar"));
        if (program.isEmpty())
            QSKIP("lsar (package unar) not installed");
        TestHome home;
        writeFileToTheNanosecond(home.file(QStringLiteral("a.txt")), "contenido que se estropea");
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
        runTool(program, {QStringLiteral("-t"), home.file(QStringLiteral("a.rar"))}, &ok);
        QVERIFY(ok);
        QByteArray bytes = home.read(QStringLiteral("a.rar"));
        // The text is found by searching the raw archive bytes, so this relies on the data being
        // stored as is; "contenido" is not part of the name a.txt, so the match lands in the data.
        const qsizetype at = bytes.indexOf("contenido");
        // Greater than zero rules out both -1, meaning not found, and a match at the very start,
        // where the archive's own header lies.
        QVERIFY(at > 0);
        // 'K' replaces 'c', so the length stays the same and only the checksum can reveal the
        // change.
        bytes[at] = 'K';
        home.write(QStringLiteral("a.rar"), bytes);
        runTool(program, {QStringLiteral("-t"), home.file(QStringLiteral("a.rar"))}, &ok);
        QVERIFY(!ok);
    }

    // The writer goes out of scope after begin() and the whole tree, without finish(). The older
    // content must still be at the archive path, and the glob copia.rar* must match only that
    // file, so no extra file with a longer name is left beside it.
    void anUnfinishedArchiveLeavesNothing() {
        TestHome home;
        const QString src = makeSource(home);
        const QString archive = home.file(QStringLiteral("copia.rar"));
        writeFileToTheNanosecond(archive, "la copia de ayer");
        {
            Rar5Writer writer(archive);
            QVERIFY(writer.begin());
            QVERIFY(archiveTree(writer, src));
        }
        QCOMPARE(home.read(QStringLiteral("copia.rar")), QByteArray("la copia de ayer"));
        QCOMPARE(
            QDir(home.root()).entryList(QStringList{QStringLiteral("copia.rar*")}, QDir::Files),
            QStringList{QStringLiteral("copia.rar")});
    }

    // Sizes either side of the writer's buffer, after a header that shifts the data off any
    // boundary: every byte and the checksum must come back.
    void sizesAroundTheBuffer_data() {
        QTest::addColumn<qint64>("size");
        // Reading bufferSize from the class keeps the rows at the edges of the buffer whatever its
        // value.
        const qint64 buffer = qint64(Rar5Writer::bufferSize);
        QTest::newRow("one byte") << qint64(1);
        QTest::newRow("buffer - 1") << buffer - 1;
        QTest::newRow("buffer") << buffer;
        QTest::newRow("buffer + 1") << buffer + 1;
        // Five full buffers plus 12345 bytes, so the last read only part fills the buffer.
        QTest::newRow("not a multiple") << 5 * buffer + 12345;
    }

    void sizesAroundTheBuffer() {
        QFETCH(qint64, size);
        TestHome home;
        QByteArray bytes(size, Qt::Uninitialized);
        // Seeding with the size gives each row different bytes that still repeat from run to run.
        QRandomGenerator generator{quint32(size)};
        for (char& c : bytes)
            c = char(generator.generate());
        writeFileToTheNanosecond(home.file(QStringLiteral("fuente/primero.txt")), "abc",
                                 1600000000);
        writeFileToTheNanosecond(home.file(QStringLiteral("fuente/datos.bin")), bytes, 1600000100);
        const QString archive = home.file(QStringLiteral("copia.rar"));
        Rar5Writer writer(archive);
        QVERIFY(writer.begin());
        QVERIFY(archiveTree(writer, home.file(QStringLiteral("fuente"))));
        QVERIFY(writer.finish());

        const QString out = home.file(QStringLiteral("extraido"));
        QDir().mkpath(out);
        bool ok = false;
        const QString log =
            runTool(QStringLiteral("bsdtar"), {QStringLiteral("-xf"), archive}, &ok, out);
        QVERIFY2(ok, qPrintable(log));
        QCOMPARE(home.read(QStringLiteral("extraido/datos.bin")), bytes);
        QCOMPARE(home.read(QStringLiteral("extraido/primero.txt")), QByteArray("abc"));
    }

    // A sparse disk image over 4 GiB with data at both ends and in the middle: sizes past 32
    // bits, the checksum over the holes (bsdtar checks it as it extracts), the data where
    // it belongs in the stored archive, and the holes kept as holes.
    void sparseFileOverFourGibibytes() {
        TestHome home;
        const QString big = home.file(QStringLiteral("grande.img"));
        // 2^32 + 4097 bytes, 4097 past what 32 bits can hold.
        const qint64 size = (qint64(1) << 32) + 4097;
        // 2^31 + 12345, a data region in the middle that lies well away from both ends.
        const qint64 middle = (qint64(1) << 31) + 12345;
        QByteArray random(300007, Qt::Uninitialized);
        QRandomGenerator generator(7);
        for (char& c : random)
            c = char(generator.generate());
        {
            QFile file(big);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(random);
            // Growing the file to size - 4 leaves holes after the first write; the seeks below
            // then add a middle copy and the last 4 bytes, giving three data regions.
            QVERIFY(file.resize(size - 4));
            QVERIFY(file.seek(middle));
            file.write(random);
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

        bool ok = false;
        const QString listing =
            runTool(QStringLiteral("bsdtar"), {QStringLiteral("-tvf"), archive}, &ok);
        // The size is searched for as decimal text, 4294971393, so a value cut to 32 bits would
        // not match.
        QVERIFY2(ok && listing.contains(QString::number(size)), qPrintable(listing));
        QProcess extract;
        extract.setStandardOutputFile(QProcess::nullDevice());
        // -xOf writes the content to stdout, which is thrown away here, so bsdtar reads and
        // checksums everything without putting 4 GiB on disk.
        extract.start(QStringLiteral("bsdtar"), {QStringLiteral("-xOf"), archive});
        QVERIFY(extract.waitForFinished(-1));
        QVERIFY2(extract.exitStatus() == QProcess::NormalExit && extract.exitCode() == 0,
                 extract.readAllStandardError().constData());

        QFile stored(archive);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // The first 64 random bytes mark where the stored file data starts, searched for within
        // the archive's first 64 KiB; each offset in the file is then data + offset in the
        // archive, because the data is stored unchanged.
        const qint64 data = stored.read(65536).indexOf(random.left(64));
        QVERIFY(data > 0);
        QVERIFY(stored.seek(data + middle));
        QCOMPARE(stored.read(random.size()), random);
        QVERIFY(stored.seek(data + size - 4));
        QCOMPARE(stored.read(4), QByteArray("FIN!"));
        struct stat written;
        QCOMPARE(::stat(QFile::encodeName(archive).constData(), &written), 0);
        // st_blocks counts 512-byte units; less than 64 MiB allocated shows the holes stayed holes
        // in the archive instead of being written out as zeros.
        QVERIFY(qint64(written.st_blocks) * 512 < (qint64(64) << 20));
    }
};

QTEST_GUILESS_MAIN(tst_Rar5Writer)
#include "tst_Rar5Writer.moc"
