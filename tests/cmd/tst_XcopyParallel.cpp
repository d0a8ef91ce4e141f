// A copy shared by several workers ends as a copy by one: the same files, times and modes,
// the same lines in the same order, the same outcome.

#include "CommandTestSupport.h"
#include "cmd/XcopyCommand.h"
#include "support/TestHome.h"

#include <QTest>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Root reads every file; without these two capabilities (on this thread and the workers it
// starts) it is held to the permissions like anyone, so an unreadable file stays unreadable.
class WithoutReadOverride {
public:
    WithoutReadOverride() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutReadOverride() {
        if (active_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutReadOverride(const WithoutReadOverride&) = delete;
    WithoutReadOverride& operator=(const WithoutReadOverride&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2] = {};
    bool active_ = false;
};

// Per relative path, the mode of what is there.
QMap<QString, unsigned> modes(const QString& root) {
    QMap<QString, unsigned> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        ::lstat(QFile::encodeName(path).constData(), &st);
        out.insert(QDir(root).relativeFilePath(path), st.st_mode);
    }
    return out;
}

void link(const QString& target, const QString& path) {
    QVERIFY(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) ==
            0);
}

struct Copy {
    bool ok = false;
    QStringList lines;
};

Copy copyWith(int workers, const QString& root, const QString& source, const QString& dest) {
    setXcopyWorkers(workers);
    CommandRun run(root);
    Copy copy;
    {
        const WithoutReadOverride asAnyone;
        copy.ok = xcopyCommand(
            {source, dest, QStringLiteral("/e"), QStringLiteral("/R"), QStringLiteral("/Y")},
            run.context);
    }
    setXcopyWorkers(0);
    copy.lines = run.errors + run.output;
    return copy;
}

} // namespace

class tst_XcopyParallel : public QObject {
    Q_OBJECT

private slots:
    void sharedCopyEqualsOneByOne_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("a folder, its subfolders, and what is in the way")
            << QStringLiteral("origen\\*.*");
        QTest::newRow("only some files") << QStringLiteral("origen\\*.txt");
    }

    void sharedCopyEqualsOneByOne() {
        QFETCH(QString, source);
        TestHome home;
        const QString src = home.file(QStringLiteral("origen"));
        // 5,000 entries: files of a few sizes and modes in 40 folders, empty folders, links
        // to a file, to a folder, to nothing and in a circle, an unreadable file, a FIFO.
        const unsigned fileModes[] = {0644, 0600, 0755, 0444};
        for (int i = 0; i < 4900; ++i) {
            const QString path =
                src + QStringLiteral("/carpeta %1/archivo %2.%3")
                          .arg(i % 40)
                          .arg(i)
                          .arg(i % 3 ? QStringLiteral("txt") : QStringLiteral("bin"));
            writeFileToTheNanosecond(
                path, QByteArray(i % 7 == 0 ? 70000 : i % 300, char('a' + i % 26)), 1600000000 + i);
            ::chmod(QFile::encodeName(path).constData(), fileModes[i % 4]);
        }
        for (int i = 0; i < 50; ++i)
            QDir().mkpath(src + QStringLiteral("/vacías/vacía %1").arg(i));
        link(src + QStringLiteral("/carpeta 1/archivo 1.txt"), src + QStringLiteral("/enlace.txt"));
        link(src + QStringLiteral("/carpeta 2"),
             src + QStringLiteral("/carpeta 3/enlace a carpeta"));
        link(src + QStringLiteral("/no existe"), src + QStringLiteral("/carpeta 4/roto.txt"));
        link(src + QStringLiteral("/carpeta 5"), src + QStringLiteral("/carpeta 5/bucle"));
        QVERIFY(::mkfifo(QFile::encodeName(src + QStringLiteral("/carpeta 6/tubo.txt")).constData(),
                         0644) == 0);
        const QString unreadable = src + QStringLiteral("/carpeta 7/ilegible.txt");
        writeFileToTheNanosecond(unreadable, "secreto");
        ::chmod(QFile::encodeName(unreadable).constData(), 0);
        for (int i = 0; i < 40; ++i)
            setFolderTime(src + QStringLiteral("/carpeta %1").arg(i), 1500000000 + i);

        const Copy alone = copyWith(1, home.root(), source, QStringLiteral("uno"));
        const Copy shared = copyWith(4, home.root(), source, QStringLiteral("varios"));

        QVERIFY(!alone.ok); // the unreadable file
        QCOMPARE(shared.ok, alone.ok);
        QCOMPARE(shared.lines, alone.lines);
        QVERIFY2(alone.lines.filter(QStringLiteral("ilegible.txt")).size() == 1,
                 qPrintable(alone.lines.join(QLatin1Char('\n'))));
        const auto copied = snapshotTree(home.file(QStringLiteral("uno")));
        QVERIFY(copied.size() > 1000);
        QCOMPARE(snapshotTree(home.file(QStringLiteral("varios"))), copied);
        QCOMPARE(modes(home.file(QStringLiteral("varios"))),
                 modes(home.file(QStringLiteral("uno"))));
    }
};

QTEST_GUILESS_MAIN(tst_XcopyParallel)
#include "tst_XcopyParallel.moc"
