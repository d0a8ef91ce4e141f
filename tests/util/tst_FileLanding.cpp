// A file landed through FileLanding carries its name only when whole: a writer killed while
// writing leaves at most its temporary, named for its kind and its process; a landing that
// may not replace keeps what is there; modes and times come out as asked.
#include "util/FileLanding.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test makes a Folder, a temporary directory held open by a descriptor, and drives a
// FileLanding on it by name. The landing starts with begin and a mode, takes its bytes through
// write, copyFrom or settle, and ends with finish and the times. The static copy does the same in
// one call. Afterwards the test reads the folder's listing and the target's bytes from outside, so
// it checks what any other reader of the directory sees. The kill test forks a child to be the
// writer and uses a pipe so that the parent signals it only once half is written.
const char* const kXcopy = ".tarvex-";
// The kinds are name prefixes for temporaries. A killed writer's leftover must start with kind,
// process ID and a dash, and end in .tmp, and isLeftOver must tell the two kinds apart.
const char* const kRestore = ".tarvex-restaurando-";

QByteArray contents(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as the marker "(no está)", so a comparison can expect a
    // missing file as it would any other contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no está)");
}

QStringList entries(const QString& folder) {
    // Hidden is needed because temporaries begin with a dot. Sorting by name lets a listing be
    // compared as an ordered list, for example copia before origen.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // QVERIFY and QCOMPARE return from this helper, not from the calling test, so a failed write
    // is recorded while the caller goes on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A folder of the test's own, held open as a landing holds it.
class Folder {
public:
    // dir_ is declared before fd_, so the directory already exists when it is opened here. The
    // destructor closes the descriptor before dir_ is destroyed, and because copying is deleted it
    // is closed only once.
    Folder() : fd_(::open(QFile::encodeName(dir_.path()).constData(), O_RDONLY | O_DIRECTORY)) {}
    ~Folder() { ::close(fd_); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    int fd() const { return fd_; }
    QString path(const QString& name = QString()) const {
        // An empty name gives the folder itself, as entries() needs.
        return name.isEmpty() ? dir_.path() : dir_.filePath(name);
    }

private:
    QTemporaryDir dir_;
    int fd_;
};

// Only the kind is set; every other option keeps its default.
FileLanding::Options optionsOf(const char* kind) {
    FileLanding::Options options;
    options.kind = kind;
    return options;
}

} // namespace

class tst_FileLanding : public QObject {
    Q_OBJECT
private slots:
    void aKillWhileWritingLeavesNoPartialFileUnderItsName_data();
    void aKillWhileWritingLeavesNoPartialFileUnderItsName();
    void aTargetThereIsReplacedOrKept_data();
    void aTargetThereIsReplacedOrKept();
    void anUnfinishedLandingTakesItsTemporaryAway_data();
    void anUnfinishedLandingTakesItsTemporaryAway();
    void modeAndTimesAreTheOnesAskedFor_data();
    void modeAndTimesAreTheOnesAskedFor();
};

// The four rows cover both kinds and both signals, each with and without an earlier file of the
// target's name.
void tst_FileLanding::aKillWhileWritingLeavesNoPartialFileUnderItsName_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<bool>("previous"); // a file of the target's name was there before
    QTest::newRow("XCOPY, SIGKILL, new file") << SIGKILL << QByteArray(kXcopy) << false;
    QTest::newRow("XCOPY, SIGTERM, file replaced") << SIGTERM << QByteArray(kXcopy) << true;
    QTest::newRow("restore, SIGKILL, file replaced") << SIGKILL << QByteArray(kRestore) << true;
    QTest::newRow("restore, SIGTERM, new file") << SIGTERM << QByteArray(kRestore) << false;
}

// The writer is a child process, stopped halfway through its file and killed there.
void tst_FileLanding::aKillWhileWritingLeavesNoPartialFileUnderItsName() {
    QFETCH(int, signal);
    QFETCH(QByteArray, kind);
    QFETCH(bool, previous);
    Folder folder;
    if (previous)
        writeFile(folder.path(QStringLiteral("informe.txt")), "versión anterior");
    // The pipe carries one byte from the child once its first half is written, so the kill always
    // lands mid-landing.
    int halfway[2];
    QCOMPARE(::pipe(halfway), 0);
    const pid_t writer = ::fork();
    QVERIFY(writer >= 0);
    if (writer == 0) {
        ::close(halfway[0]);
        // The child inherits the Folder's descriptor and lands into the same directory. Its _exit
        // calls skip the Qt teardown of the forked copy.
        FileLanding landing(folder.fd(), "informe.txt", optionsOf(kind.constData()));
        // "primera mitad" is exactly 13 bytes, the length written.
        if (landing.begin(0644) || landing.write("primera mitad", 13))
            ::_exit(1);
        const char told = 'x';
        if (::write(halfway[1], &told, 1) != 1)
            ::_exit(1);
        // The child never calls finish; it waits here until the signal ends it.
        for (;;)
            ::pause();
    }
    ::close(halfway[1]);
    // The parent closed its own write end first. A child that exits early then makes this read
    // return 0 and fail, rather than block.
    char told = 0;
    QCOMPARE(::read(halfway[0], &told, 1), ssize_t(1));
    ::close(halfway[0]);
    QCOMPARE(::kill(writer, signal), 0);
    int status = 0;
    QCOMPARE(::waitpid(writer, &status, 0), writer);
    // The child must have died of that very signal, not exited on its own.
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == signal);

    QStringList left = entries(folder.path());
    // Removing the target's name leaves only what the killed writer left behind.
    QCOMPARE(left.removeAll(QStringLiteral("informe.txt")), previous ? 1 : 0);
    QCOMPARE(contents(folder.path(QStringLiteral("informe.txt"))),
             previous ? QByteArray("versión anterior") : QByteArray("(no está)"));
    // What is left tells its kind and the process that wrote it.
    QCOMPARE(left.size(), 1);
    const QString temporary = left.first();
    // For example, kind ".tarvex-" and writer 4321 give the prefix ".tarvex-4321-".
    const QString start = QString::fromLatin1(kind) + QString::number(writer) + QLatin1Char('-');
    QVERIFY2(temporary.startsWith(start) && temporary.endsWith(QLatin1String(".tmp")),
             qPrintable(temporary));
    QCOMPARE(contents(folder.path(temporary)), QByteArray("primera mitad"));

    // A later writer takes it for a leftover once it is an hour old, and only a writer of
    // its kind: XCOPY never takes a restore's temporary, nor the other way round.
    const QByteArray name = QFile::encodeName(temporary);
    // A temporary just written is not yet a leftover.
    QVERIFY(!FileLanding::isLeftOver(folder.fd(), name, kind.constData()));
    // Both the access and modification times are set 7200 seconds back, two hours, which is past
    // the hour.
    const struct timespec old[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
    QCOMPARE(::utimensat(folder.fd(), name.constData(), old, 0), 0);
    QVERIFY(FileLanding::isLeftOver(folder.fd(), name, kind.constData()));
    QVERIFY(!FileLanding::isLeftOver(folder.fd(), name,
                                     kind == QByteArray(kXcopy) ? kRestore : kXcopy));
}

// step and error are the Failure's step and errno that finish must report; None and 0 mean the
// landing took its name.
void tst_FileLanding::aTargetThereIsReplacedOrKept_data() {
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QByteArray>("there"); // empty: nothing of the target's name
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("error");
    QTest::newRow("replace: replaced")
        << true << QByteArray("anterior") << false << QByteArray("nuevo")
        << int(FileLanding::Failure::None) << 0;
    QTest::newRow("replace: a read-only one replaced")
        << true << QByteArray("anterior") << true << QByteArray("nuevo")
        << int(FileLanding::Failure::None) << 0;
    QTest::newRow("no-replace: kept")
        << false << QByteArray("anterior") << false << QByteArray("anterior")
        << int(FileLanding::Failure::Name) << EEXIST;
    QTest::newRow("no-replace: nothing there")
        << false << QByteArray() << false << QByteArray("nuevo") << int(FileLanding::Failure::None)
        << 0;
}

void tst_FileLanding::aTargetThereIsReplacedOrKept() {
    QFETCH(bool, replace);
    QFETCH(QByteArray, there);
    QFETCH(bool, readOnly);
    QFETCH(QByteArray, after);
    QFETCH(int, step);
    QFETCH(int, error);
    Folder folder;
    const QString target = folder.path(QStringLiteral("datos.bin"));
    // An empty there means no earlier file. Only an existing file can be made read-only with 0444.
    if (!there.isEmpty()) {
        writeFile(target, there);
        if (readOnly)
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    }
    FileLanding::Options options;
    options.replace = replace;
    FileLanding landing(folder.fd(), "datos.bin", options);
    QVERIFY(!landing.begin(0644));
    QVERIFY(!landing.write("nuevo", 5));
    // UTIME_OMIT leaves the access time as is and UTIME_NOW sets the modification time to now;
    // tv_sec is ignored in both.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    const FileLanding::Failure failure = landing.finish(times);
    QCOMPARE(int(failure.step), step);
    QCOMPARE(failure.error, error);
    QCOMPARE(contents(target), after);
    // Every row ends with datos.bin alone, so the temporary is gone even when finish fails with
    // EEXIST and keeps the old file.
    QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("datos.bin")});
}

// Each row ends a landing without naming it; step is what the last call reports, and None where
// the test calls nothing that fails.
void tst_FileLanding::anUnfinishedLandingTakesItsTemporaryAway_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("step");
    QTest::newRow("given up before its end")
        << QStringLiteral("abandoned") << int(FileLanding::Failure::None);
    QTest::newRow("stop asked while copying")
        << QStringLiteral("stopped") << int(FileLanding::Failure::Stopped);
    QTest::newRow("source that cannot be read")
        << QStringLiteral("unreadable") << int(FileLanding::Failure::Read);
    // Whole and settled, then found wrong by a check before it takes its name.
    QTest::newRow("settled, never named")
        << QStringLiteral("settled") << int(FileLanding::Failure::None);
}

void tst_FileLanding::anUnfinishedLandingTakesItsTemporaryAway() {
    QFETCH(QString, how);
    QFETCH(int, step);
    Folder folder;
    // destino.txt already holds "anterior", so any trace of a landing in it would show.
    writeFile(folder.path(QStringLiteral("destino.txt")), "anterior");
    const QString sourcePath = folder.path(QStringLiteral("origen"));
    // A directory opens read-only, but reading it fails with EISDIR, which copyFrom must report as
    // a Read failure.
    if (how == QLatin1String("unreadable"))
        QVERIFY(QDir().mkdir(sourcePath));
    else
        writeFile(sourcePath, QByteArray(3 << 20, 'x'));
    const int source = ::open(QFile::encodeName(sourcePath).constData(), O_RDONLY);
    QVERIFY(source >= 0);
    struct stat st;
    QCOMPARE(::fstat(source, &st), 0);
    {
        FileLanding landing(folder.fd(), "destino.txt", optionsOf(kRestore));
        QVERIFY(!landing.begin(0600));
        // The three entries are destino.txt, origen and the landing's temporary.
        QCOMPARE(entries(folder.path()).size(), 3); // the temporary is there meanwhile
        std::vector<char> buffer;
        // stop is already true before the copy starts, so the copy is told to stop from the start.
        const std::atomic<bool> stop{true};
        // A default Failure has step None, which the "abandoned" row relies on since nothing there
        // sets it.
        FileLanding::Failure failure;
        if (how == QLatin1String("stopped"))
            failure = landing.copyFrom(source, st, buffer, {&stop, nullptr});
        else if (how == QLatin1String("unreadable"))
            failure = landing.copyFrom(source, st, buffer, {});
        else if (how == QLatin1String("settled")) {
            QVERIFY(!landing.write("nuevo", 5));
            const struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
            // settle gives the file its times and leaves it whole under its temporary name, with
            // finish never called.
            failure = landing.settle(times);
            // Whole under its temporary name, where a check can read it.
            QCOMPARE(contents(folder.path(QFile::decodeName(landing.written()))),
                     QByteArray("nuevo"));
        } else {
            // The "abandoned" row writes a partial file and leaves the block without finishing.
            QVERIFY(!landing.write("a medias", 8));
        }
        QCOMPARE(int(failure.step), step);
    }
    ::close(source);
    // The landing is destroyed at the block's end. Only the two earlier files remain, and
    // destino.txt is unchanged, so the temporary is removed in every row, even a settled one, and
    // nothing is renamed.
    QCOMPARE(entries(folder.path()),
             (QStringList{QStringLiteral("destino.txt"), QStringLiteral("origen")}));
    QCOMPARE(contents(folder.path(QStringLiteral("destino.txt"))), QByteArray("anterior"));
}

void tst_FileLanding::modeAndTimesAreTheOnesAskedFor_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("plainModes");
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("plain mode, created with it") << 0644 << true << true;
    QTest::newRow("read-only, written all the same") << 0444 << true << false;
    QTest::newRow("a mode the umask would cut") << 0666 << true << true;
    QTest::newRow("folder with access lists") << 0640 << false << false;
    // 04755 carries the set-user-ID bit, which must survive the write rather than be cleared.
    QTest::newRow("set-user-ID survives the writing") << 04755 << true << true;
}

void tst_FileLanding::modeAndTimesAreTheOnesAskedFor() {
    QFETCH(int, mode);
    QFETCH(bool, plainModes);
    QFETCH(bool, fromFile);
    Folder folder;
    // 200000 bytes are landed both by copy and by write, and must come back equal.
    const QByteArray bytes(200000, 'm');
    writeFile(folder.path(QStringLiteral("origen")), bytes);
    const int source =
        ::open(QFile::encodeName(folder.path(QStringLiteral("origen"))).constData(), O_RDONLY);
    QVERIFY(source >= 0);
    struct stat st;
    QCOMPARE(::fstat(source, &st), 0);
    FileLanding::Options options;
    // Plain modes are asked for only where the row allows them and createKeepsPlainModes reports
    // so for this folder; the access-list row never asks.
    options.plainModes = plainModes && FileLanding::createKeepsPlainModes(folder.fd());
    // The access time is 1500000000 s plus 5 ns and the modification time 1600000000 s plus
    // 123456789 ns. Only the modification time is checked to the nanosecond.
    const struct timespec times[2] = {{1500000000, 5}, {1600000000, 123456789}};
    std::vector<char> buffer;
    FileLanding::Failure failure;
    if (fromFile) {
        failure = FileLanding::copy(source, st, folder.fd(), "copia", mode_t(mode), times, options,
                                    buffer);
    } else {
        FileLanding landing(folder.fd(), "copia", options);
        failure = landing.begin(mode_t(mode));
        if (!failure)
            failure = landing.write(bytes.constData(), bytes.size());
        if (!failure)
            failure = landing.finish(times);
    }
    ::close(source);
    QCOMPARE(int(failure.step), int(FileLanding::Failure::None));
    struct stat landed;
    QCOMPARE(::fstatat(folder.fd(), "copia", &landed, 0), 0);
    // Masking with 07777 keeps the permission, set-ID and sticky bits, so 04755 must come back
    // whole and 0666 uncut by the umask.
    QCOMPARE(int(landed.st_mode & 07777), mode);
    QCOMPARE(qint64(landed.st_mtim.tv_sec), qint64(1600000000));
    QCOMPARE(qint64(landed.st_mtim.tv_nsec), qint64(123456789));
    QCOMPARE(qint64(landed.st_atim.tv_sec), qint64(1500000000));
    QCOMPARE(contents(folder.path(QStringLiteral("copia"))), bytes);
    // Only copia and origen are left, so no temporary outlives a landing that succeeded.
    QCOMPARE(entries(folder.path()),
             (QStringList{QStringLiteral("copia"), QStringLiteral("origen")}));
}

QTEST_GUILESS_MAIN(tst_FileLanding)
#include "tst_FileLanding.moc"
