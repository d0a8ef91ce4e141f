// What XCOPY prints for a run to read back is what the run reads: its count line, and the
// entries it leaves out.
#include "CommandTestSupport.h"
#include "cmd/FtpResultLines.h"
#include "cmd/RarResultLines.h"
#include "cmd/ResultLine.h"
#include "cmd/XcopyCommand.h"
#include "cmd/XcopyResultLines.h"
#include "support/TestHome.h"

#include <QTest>

#include <sys/stat.h>

class tst_XcopyResultLines : public QObject {
    Q_OBJECT
private slots:
    void countReadsBack_data();
    void countReadsBack();
    void aCopyReadsBack();
};

void tst_XcopyResultLines::countReadsBack_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<qint64>("count"); // -1: the line is no count
    for (const qint64 n : {qint64(0), qint64(1), qint64(20000), qint64(1) << 53})
        QTest::addRow("printed: %lld", static_cast<long long>(n))
            << XcopyResultLines::copied(n) << n;
    QTest::newRow("text before the count") << "x 3 archivo(s) copiado(s)" << qint64(-1);
    QTest::newRow("text after it") << "3 archivo(s) copiado(s) de 4" << qint64(-1);
    QTest::newRow("no number") << " archivo(s) copiado(s)" << qint64(-1);
    QTest::newRow("a number beyond 64 bits")
        << "99999999999999999999 archivo(s) copiado(s)" << qint64(-1);
    QTest::newRow("RAR's count") << RarResultLines::added(3, QStringLiteral("X.RAR")) << qint64(-1);
    QTest::newRow("ftp.exe's") << FtpResultLines::sent(3) << qint64(-1);
}

void tst_XcopyResultLines::countReadsBack() {
    QFETCH(QString, line);
    QFETCH(qint64, count);
    QCOMPARE(XcopyResultLines::readCopied(line),
             count < 0 ? std::nullopt : std::optional<qint64>(count));
}

// A real copy: its count line reads as the files it copied, and its warnings as the entries
// it left out.
void tst_XcopyResultLines::aCopyReadsBack() {
    TestHome home;
    const QString source = home.file(QStringLiteral("origen"));
    const QString fifo = sourceWithAPipe(home);
    QVERIFY(!fifo.isEmpty());

    CommandRun run(home.root());
    QVERIFY(xcopyCommand({source, home.file(QStringLiteral("destino")), QStringLiteral("/e"),
                          QStringLiteral("/R"), QStringLiteral("/Y")},
                         run.context));
    qint64 copied = 0;
    int countLines = 0;
    for (const QString& line : std::as_const(run.output))
        if (const std::optional<qint64> n = XcopyResultLines::readCopied(line)) {
            copied += *n;
            ++countLines;
        }
    QCOMPARE(countLines, 1);
    QCOMPARE(copied, qint64(3));
    QCOMPARE(skippedEntries(run.errors), QStringList{fifo});
}

QTEST_GUILESS_MAIN(tst_XcopyResultLines)
#include "tst_XcopyResultLines.moc"
