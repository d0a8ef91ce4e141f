// A crontab line that a person typed is never taken for one of our tasks, however much it
// looks like one: only lines in exactly the form we write are ours to delete.

#include "CrontabGuard.h"
#include "platform/CronScheduler.h"
#include "support/TestHome.h"

#include <QCoreApplication>
#include <QTest>

namespace {

// Builds a task for 07:30 on day "1" whose script path holds a quote, a space and a percent, so
// the line lineFor produces carries quoting and escaping that isLineOf must still accept as
// written.
CronScheduler::Task sampleTask(const QString& name) {
    CronScheduler::Task task;
    task.name = name;
    task.minute = 30;
    task.hour = 7;
    task.daysOfWeek = QStringLiteral("1");
    task.script = QStringLiteral("/x/Datos/it's 100%.cmd");
    return task;
}

} // namespace

class tst_CronForeignLines : public QObject {
    Q_OBJECT
private slots:
    void whichLinesAreOurs_data();
    void whichLinesAreOurs();
    void deletingKeepsLookalikes();

private:
    TestHome home_;
};

// Rows come from the real line: the command is everything before " # tarvex:", and each row
// changes one thing about the marker, the spacing or the name. Only three rows count as ours: the
// exact line, the line without " --programada ", and the name in another letter case.
void tst_CronForeignLines::whichLinesAreOurs_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("ours");
    const QByteArray line = CronScheduler::lineFor(sampleTask(QStringLiteral("Diario")));
    const qsizetype marker = line.indexOf(" # tarvex:");
    const QByteArray command = line.left(marker);
    QTest::newRow("as written") << line << true;
    QTest::newRow("written before scheduled runs were recorded")
        << QByteArray(line).replace(" --programada ", " ") << true;
    QTest::newRow("the name in other letter case") << command + " # tarvex:DIARIO" << true;
    QTest::newRow("a person's command")
        << QByteArray("0 5 * * 1 /bin/true # tarvex:Diario") << false;
    QTest::newRow("two blanks before the marker") << command + "  # tarvex:Diario" << false;
    QTest::newRow("marker in capitals") << command + " # TARVEX:Diario" << false;
    QTest::newRow("no blank after #") << command + " #tarvex:Diario" << false;
    QTest::newRow("blank after the name") << line + ' ' << false;
    QTest::newRow("a comment line") << "#" + line << false;
    QTest::newRow("a comment holding only the marker") << QByteArray("# tarvex:Diario") << false;
    QTest::newRow("a tab between fields") << QByteArray(line).replace("30 7", "30\t7") << false;
    QTest::newRow("another name") << command + " # tarvex:Diario_X" << false;
}

void tst_CronForeignLines::whichLinesAreOurs() {
    QFETCH(QByteArray, line);
    QFETCH(bool, ours);
    QCOMPARE(CronScheduler::isLineOf(line, QStringLiteral("Diario")), ours);
}

// Three foreign lines carry the exact marker for this name: one inside a comment, one after a
// person's command, and one in capitals after two blanks. The test then creates and removes the
// task; removal must leave exactly those lines, and a second removal must fail because nothing of
// ours is left.
void tst_CronForeignLines::deletingKeepsLookalikes() {
    CrontabGuard guard;
    QVERIFY2(guard.ok(), "the user's crontab cannot be read; not touching it");
    // The process id keeps this name apart from the tasks of other runs that share the same
    // crontab.
    const QString name = QStringLiteral("tvxforeign%1").arg(QCoreApplication::applicationPid());
    const QByteArray marker = "# tarvex:" + name.toUtf8();
    const QByteArray foreign = "# " + marker + "\n" + "0 5 * * 1 /bin/true " + marker + "\n" +
                               "0 6 * * * /bin/true  # TARVEX:" + name.toUpper().toUtf8() + "\n";
    QVERIFY(CrontabGuard::put(foreign));
    CronScheduler cron;
    QString error;
    const bool created = cron.create(sampleTask(name), false, &error);
    const QByteArray withTask = CrontabGuard::current();
    const bool removed = cron.remove(name, &error);
    const QByteArray after = CrontabGuard::current();
    const bool removedAgain = cron.remove(name, &error);
    // Restoring comes before every check, because a failing QVERIFY returns at once and would
    // otherwise leave the user's crontab changed.
    guard.restore();

    QVERIFY2(created, qPrintable(error));
    // The catch-up's lines follow the task's, and go with it.
    QCOMPARE(withTask, foreign + CronScheduler::lineFor(sampleTask(name)) + '\n' +
                           CronScheduler::catchUpLines().join('\n') + '\n');
    QVERIFY(removed);
    QCOMPARE(after, foreign);
    QVERIFY(!removedAgain);
}

QTEST_GUILESS_MAIN(tst_CronForeignLines)
#include "tst_CronForeignLines.moc"
