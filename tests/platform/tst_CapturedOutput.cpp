// This process's output gathered as a child's merged channels would be: its own lines and
// those of the programs it starts, in the order written, with nothing to read on input and
// no file left behind.
#include "platform/CapturedOutput.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>

namespace {

struct Stream {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Stream&) const = default;
};

QList<Stream> streams() {
    QList<Stream> out;
    for (int fd = 0; fd < 3; ++fd) {
        struct stat st {};
        ::fstat(fd, &st);
        out.append({st.st_dev, st.st_ino});
    }
    return out;
}

} // namespace

class tst_CapturedOutput : public QObject {
    Q_OBJECT

private slots:
    void gathersThisProcessAndWhatItStarts();
};

void tst_CapturedOutput::gathersThisProcessAndWhatItStarts() {
    QTemporaryDir temporary;
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const QList<Stream> before = streams();

    QByteArray gathered;
    QStringList leftBehind;
    {
        CapturedOutput capture;
        QVERIFY(capture.active());
        // Each line flushed as it is written, as the interpreter writes its lines.
        std::printf("uno\n");
        std::fflush(stdout);
        std::fprintf(stderr, "dos\n");
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.setInputChannelMode(QProcess::ForwardedInputChannel);
        // "cat" ends at once only when its input holds nothing.
        child.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("echo tres; echo cuatro >&2; cat")});
        const bool ended = child.waitForFinished(10000);
        std::printf("cinco\n"); // may still be buffered: finish() writes it out
        leftBehind =
            QDir(temporary.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        gathered = capture.finish();
        QVERIFY(ended);
    }

    QCOMPARE(gathered, QByteArray("uno\ndos\ntres\ncuatro\ncinco\n"));
    QCOMPARE(leftBehind, QStringList());
    QCOMPARE(streams(), before);
}

QTEST_GUILESS_MAIN(tst_CapturedOutput)
#include "tst_CapturedOutput.moc"
