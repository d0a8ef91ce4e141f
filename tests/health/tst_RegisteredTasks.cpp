// A definition's tasks judged against a crontab of the test's own: the lines of weekly days are
// found under the definition whatever their day, and any line more, less or different counts.
#include "catalogue/Definicion.h"
#include "health/RegisteredTasks.h"
#include "support/FakeCrontab.h"
#include "support/TestHome.h"

#include <QtTest>

namespace {

// "KEY=VALUE" pairs of the header's schedule fields; the rest stay empty.
TaskSchedule scheduleOf(const QStringList& fields) {
    Definicion d;
    for (const QString& pair : fields)
        *d.field(pair.section(QLatin1Char('='), 0, 0)) = pair.section(QLatin1Char('='), 1);
    return TaskSchedule::from(d);
}

// Two weekdays at different times give two lines, Monday's first; judged_data relies on that order
// when it takes the first line.
const QStringList kMondayAndFriday{QStringLiteral("AUTO=SI"), QStringLiteral("LUNES=SI"),
                                   QStringLiteral("HSLUNES=08:30"), QStringLiteral("VIERNES=SI"),
                                   QStringLiteral("HSVIERNES=20:00")};
const QStringList kDaily{QStringLiteral("AUTO=SI"), QStringLiteral("TODOSDIAS=SI"),
                         QStringLiteral("HSTODOSDIAS=14:00")};

// Renders a definition's expected tasks as crontab text, each line ending in a newline, so results
// can be concatenated into one crontab.
QByteArray linesOf(const QString& nombre, const QStringList& fields) {
    QByteArray lines;
    for (const CronScheduler::Task& task :
         RegisteredTasks::expected(DefinitionFiles(nombre), scheduleOf(fields)))
        lines += CronScheduler::lineFor(task) + '\n';
    return lines;
}

} // namespace

class tst_RegisteredTasks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void judged_data();
    void judged();
    void readInTheBackgroundAsAtOnce();

private:
    // One test home serves every row and slot; judged clears its crontab.state before each row.
    TestHome home_;
};

void tst_RegisteredTasks::initTestCase() {
    // After FakeCrontab::use, what RegisteredTasks reads is the crontab.state file that the rows
    // write into home_.
    QDir(home_.datos()).mkpath(QStringLiteral("."));
    FakeCrontab::use(home_);
}

void tst_RegisteredTasks::judged_data() {
    QTest::addColumn<QByteArray>("crontab");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QStringList>("schedule");
    QTest::addColumn<bool>("missing");

    const QString weekly = QStringLiteral("Copia Semanal");
    const QByteArray both = linesOf(weekly, kMondayAndFriday);
    // indexOf plus one keeps the newline, so the line can stand alone as a crontab.
    const QByteArray monday = both.left(both.indexOf('\n') + 1);
    // A line that no definition registered: it must not count against the weekly definition, and
    // it must not count for a schedule that expects nothing.
    const QByteArray person = "17 3 * * * /bin/true\n";
    QVERIFY(monday.contains("# tarvex:Copia_Semanal_LUNES"));

    QTest::newRow("weekly, as registered") << person + both << weekly << kMondayAndFriday << false;
    // Friday's line is gone, so the weekly definition has less than it expects.
    QTest::newRow("weekly, a day's line gone") << monday << weekly << kMondayAndFriday << true;
    // A Tuesday line under the same stem is one more than the Monday and Friday schedule expects.
    QTest::newRow("weekly, a day no longer chosen left")
        << both + linesOf(weekly, {QStringLiteral("AUTO=SI"), QStringLiteral("MARTES=SI")})
        << weekly << kMondayAndFriday << true;
    // "30 8 " is Monday's 08:30; changing it to minute 31 makes the line differ from the expected
    // one.
    QTest::newRow("weekly, at another time")
        << QByteArray(both).replace("30 8 ", "31 8 ") << weekly << kMondayAndFriday << true;
    // Lines under another stem leave the weekly definition with nothing found.
    QTest::newRow("another definition's lines only")
        << linesOf(QStringLiteral("Copia"), kDaily) << weekly << kMondayAndFriday << true;
    // "Copia_Semanal_LUNES" may be the stem of a definition of its own: its daily line is
    // found under it, and counts as more for the weekly one.
    const QString lookalike = QStringLiteral("Copia Semanal LUNES");
    QTest::newRow("a definition named like a day's task")
        << linesOf(lookalike, kDaily) << lookalike << kDaily << false;
    QTest::newRow("weekly, beside one named like its day's task")
        << both + linesOf(lookalike, kDaily) << weekly << kMondayAndFriday << true;
    // An empty crontab counts as missing, unlike an unreadable one in readInTheBackgroundAsAtOnce.
    QTest::newRow("no crontab at all") << QByteArray() << weekly << kMondayAndFriday << true;
    // An empty schedule expects no lines, and the person's line is not found under this
    // definition.
    QTest::newRow("manual, nothing registered") << person << weekly << QStringList() << false;
}

void tst_RegisteredTasks::judged() {
    QFETCH(QByteArray, crontab);
    QFETCH(QString, nombre);
    QFETCH(QStringList, schedule);
    QFETCH(bool, missing);
    // Removed first, so a row with an empty crontab does not see the previous row's file.
    QFile::remove(FakeCrontab::state(home_));
    if (!crontab.isEmpty())
        home_.write(QStringLiteral("crontab.state"), crontab);
    // read() judges synchronously, the same as a background Reading after wait().
    const RegisteredTasks tasks = RegisteredTasks::read();
    QCOMPARE(tasks.missing(DefinitionFiles(nombre), scheduleOf(schedule)), missing);
}

void tst_RegisteredTasks::readInTheBackgroundAsAtOnce() {
    const QString weekly = QStringLiteral("Copia Semanal");
    home_.write(QStringLiteral("crontab.state"), linesOf(weekly, kMondayAndFriday));
    // wait() blocks until the reading is done; afterwards ready() holds and the result judges like
    // read().
    RegisteredTasks::Reading reading;
    const RegisteredTasks& tasks = reading.wait();
    QVERIFY(reading.ready());
    QVERIFY(!tasks.missing(DefinitionFiles(weekly), scheduleOf(kMondayAndFriday)));
    // A definition with no lines is still judged missing when the crontab could be read.
    QVERIFY(tasks.missing(DefinitionFiles(QStringLiteral("Otra")), scheduleOf(kDaily)));

    // A crontab that cannot be read judges nothing missing.
    qputenv("TARVEX_CRONTAB", "/bin/false");
    QVERIFY(!RegisteredTasks::Reading().wait().missing(DefinitionFiles(QStringLiteral("Otra")),
                                                       scheduleOf(kDaily)));
    // Undoes the /bin/false setting above, so the fake crontab is in place again.
    FakeCrontab::use(home_);
}

QTEST_GUILESS_MAIN(tst_RegisteredTasks)
#include "tst_RegisteredTasks.moc"
