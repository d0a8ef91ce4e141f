// Opening a file to read for a copy or an archive: only a regular file (or a folder, when
// asked for) comes back open, whatever stands under the name, and nothing waits on a FIFO.

#include "cmd/CommandSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counts this process's open descriptors by listing /proc/self/fd. It is used only to compare two
// counts taken the same way.
qsizetype openDescriptors() {
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

} // namespace

class tst_CommandSupport : public QObject {
    Q_OBJECT
private slots:
    void openToReadKeepsOnlyWhatCanBeRead_data();
    void openToReadKeepsOnlyWhatCanBeRead();
};

void tst_CommandSupport::openToReadKeepsOnlyWhatCanBeRead_data() {
    QTest::addColumn<QString>("name"); // in a folder holding file, fifo, folder, links
    QTest::addColumn<bool>("folderToo");
    QTest::addColumn<QString>("outcome"); // "open", "special" or "error"
    QTest::addColumn<int>("type");        // S_IFMT of what was opened, or the errno

    QTest::newRow("file") << "file" << false << "open" << int(S_IFREG);
    QTest::newRow("file, folders allowed") << "file" << true << "open" << int(S_IFREG);
    QTest::newRow("link to a file") << "link-file" << false << "open" << int(S_IFREG);
    QTest::newRow("FIFO") << "fifo" << true << "special" << int(S_IFIFO);
    QTest::newRow("link to a FIFO") << "link-fifo" << false << "special" << int(S_IFIFO);
    // An absolute name, outside the test folder, naming a character device.
    QTest::newRow("device") << "/dev/null" << true << "special" << int(S_IFCHR);
    QTest::newRow("folder") << "folder" << false << "special" << int(S_IFDIR);
    QTest::newRow("folder, folders allowed") << "folder" << true << "open" << int(S_IFDIR);
    // A missing name reports its errno and gives no descriptor and no special entry.
    QTest::newRow("missing") << "missing" << false << "error" << ENOENT;
    // A dangling link reports ENOENT like a missing name, because the link is followed.
    QTest::newRow("link leading nowhere") << "link-missing" << false << "error" << ENOENT;
}

void tst_CommandSupport::openToReadKeepsOnlyWhatCanBeRead() {
    QFETCH(QString, name);
    QFETCH(bool, folderToo);
    QFETCH(QString, outcome);
    QFETCH(int, type);

    QTemporaryDir dir;
    // Byte path with a trailing slash, so entry names can be appended for the POSIX calls below.
    const QByteArray root = QFile::encodeName(dir.path()) + '/';
    QFile file(dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("datos") == 5);
    file.close();
    QCOMPARE(::mkfifo((root + "fifo").constData(), 0600), 0);
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // Relative link targets resolve inside the temporary folder itself.
    QCOMPARE(::symlink("file", (root + "link-file").constData()), 0);
    QCOMPARE(::symlink("fifo", (root + "link-fifo").constData()), 0);
    QCOMPARE(::symlink("missing", (root + "link-missing").constData()), 0);
    // Descriptor of the test folder, passed to openToRead together with each name; it must stay
    // open for the whole test.
    const CommandSupport::Fd folder(::open(root.constData(), O_RDONLY | O_DIRECTORY));
    QVERIFY(folder.valid());

    // Counted after all fixtures are open, so any later difference comes from openToRead alone.
    const qsizetype before = openDescriptors();
    {
        const CommandSupport::OpenedFile opened = CommandSupport::openToRead(
            folder.get(), QFile::encodeName(name).constData(), folderToo);
        if (outcome == QLatin1String("error")) {
            QCOMPARE(opened.error, type);
            QVERIFY(!opened.fd.valid());
            QVERIFY(!opened.special());
        } else {
            QCOMPARE(opened.error, 0);
            QCOMPARE(int(opened.st.st_mode & S_IFMT), type);
            QCOMPARE(opened.fd.valid(), outcome == QLatin1String("open"));
            QCOMPARE(opened.special(), outcome == QLatin1String("special"));
        }
        if (opened.fd.valid() && S_ISREG(opened.st.st_mode)) {
            // Zero-filled and larger than the five bytes read, so QByteArray(bytes) stops at the
            // terminator after datos.
            char bytes[8] = {};
            QCOMPARE(::read(opened.fd.get(), bytes, sizeof bytes), ssize_t(5));
            QCOMPARE(QByteArray(bytes), QByteArray("datos"));
        }
        // Refused entries are closed at once; the one kept is closed with its owner.
        QCOMPARE(openDescriptors(), before + (opened.fd.valid() ? 1 : 0));
    }
    // Leaving the scope destroyed OpenedFile, which must have closed the descriptor it kept.
    QCOMPARE(openDescriptors(), before);
}

QTEST_GUILESS_MAIN(tst_CommandSupport)
#include "tst_CommandSupport.moc"
