/*
 * Checks RunAttention::of, which takes a definition's facts (schedule, last state text, last run
 * time, save time, skipped entries) and the current time, and returns a level with the reasons
 * behind it. The rule rows feed one fact set each through a shared Copia X name and compare the
 * reasons, in order, and the level. A scheduled time passed with no run at or after it gives a
 * warning, and a failed last state gives a failure whose reason comes first. Skipped entries only
 * fill the tooltip and never make attention needed.
 */
#include "catalogue/Definicion.h"
#include "health/RunAttention.h"

#include <QtTest>

namespace {

// Wednesday.
const QDateTime kNow(QDate(2026, 12, 16), QTime(10, 0));

// Builds a time on day `day` of the same month as kNow, so the rows can name the days just before
// it.
QDateTime at(int day, int hour, int minute) {
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute));
}

// "KEY=VALUE" pairs of the header's schedule fields; the rest stay empty.
TaskSchedule scheduleOf(const QStringList& fields) {
    Definicion d;
    for (const QString& pair : fields)
        *d.field(pair.section(QLatin1Char('='), 0, 0)) = pair.section(QLatin1Char('='), 1);
    return TaskSchedule::from(d);
}

// Due every day at 14:00; at kNow's 10:00 today's time is still ahead, so the last time due is the
// previous day's 14:00, the one missedTuesday names.
const QStringList kDaily14{QStringLiteral("AUTO=SI"), QStringLiteral("TODOSDIAS=SI"),
                           QStringLiteral("HSTODOSDIAS=14:00")};

} // namespace

class tst_RunAttention : public QObject {
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void skippedEntriesAreANoteOnly_data();
    void skippedEntriesAreANoteOnly();
};

void tst_RunAttention::rule_data() {
    QTest::addColumn<QStringList>("schedule");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QDateTime>("lastRun");
    QTest::addColumn<QDateTime>("savedAt");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("reasons");

    const QString ok = QStringLiteral("CORRECTO. 3 Archivos.");
    const QDateTime longAgo = at(1, 9, 0);
    const int none = int(RunAttention::Level::None);
    const int warning = int(RunAttention::Level::Warning);
    const int failure = int(RunAttention::Level::Failure);
    const QString missedTuesday =
        QStringLiteral("No se ejecutó la copia programada del martes 15/12/2026 a las 14:00.");

    // A run at 14:05 the day before covers that day's 14:00, the last time due.
    QTest::newRow("daily, ran at yesterday's time")
        << kDaily14 << ok << at(15, 14, 5) << longAgo << kNow << none << QStringList();
    QTest::newRow("daily, last ran the day before")
        << kDaily14 << ok << at(14, 14, 5) << longAgo << kNow << warning
        << QStringList{missedTuesday};
    // 13:59 is a minute before the due time, so the run does not count for it: a run must be at or
    // after the due time.
    QTest::newRow("daily, ran just before its time")
        << kDaily14 << ok << at(15, 13, 59) << longAgo << kNow << warning
        << QStringList{missedTuesday};
    QTest::newRow("daily, ran just after its time")
        << kDaily14 << ok << at(15, 14, 1) << longAgo << kNow << none << QStringList();
    const QStringList daily0930{QStringLiteral("AUTO=SI"), QStringLiteral("TODOSDIAS=SI"),
                                QStringLiteral("HSTODOSDIAS=09:30:00")};
    // Seconds in the hour field are accepted; at 10:29 the 09:30 run is 59 minutes late and still
    // not judged missed, while 10:31 in the next row is.
    QTest::newRow("daily, today's run may still be under way")
        << daily0930 << ok << at(15, 9, 40) << longAgo << at(16, 10, 29) << none << QStringList();
    QTest::newRow("daily, today's run an hour late")
        << daily0930 << ok << at(15, 9, 40) << longAgo << at(16, 10, 31) << warning
        << QStringList{QStringLiteral(
               "No se ejecutó la copia programada del miércoles 16/12/2026 a las 09:30.")};
    // With no hour field the due time is 12:00, so a run at 11:00 does not cover it and the reason
    // names 12:00.
    QTest::newRow("daily without a time runs at noon")
        << QStringList{QStringLiteral("AUTO=SI"), QStringLiteral("TODOSDIAS=SI")} << ok
        << at(15, 11, 0) << longAgo << kNow << warning
        << QStringList{QStringLiteral(
               "No se ejecutó la copia programada del martes 15/12/2026 a las 12:00.")};
    // An hour of 25 gives no due time at all, so even a run long ago leaves nothing missed.
    QTest::newRow("daily at a time no task takes")
        << QStringList{QStringLiteral("AUTO=SI"), QStringLiteral("TODOSDIAS=SI"),
                       QStringLiteral("HSTODOSDIAS=25:00")}
        << ok << longAgo << longAgo << kNow << none << QStringList();

    const QStringList mondayWednesday{
        QStringLiteral("AUTO=SI"), QStringLiteral("LUNES=SI"), QStringLiteral("HSLUNES=8:00"),
        QStringLiteral("MIERCOLES=SI"), QStringLiteral("HSMIERCOLES=22:00")};
    // Monday at 08:00 and Wednesday at 22:00: at Wednesday 10:00 the last due time is Monday's
    // 08:00, and a run at 08:10 covers it.
    QTest::newRow("weekdays, Monday's ran, Wednesday's still ahead")
        << mondayWednesday << ok << at(14, 8, 10) << longAgo << kNow << none << QStringList();
    // At Monday 07:00, Monday's 08:00 is still ahead, so the last due time is the previous
    // Wednesday's 22:00, which a run at 22:30 covers.
    QTest::newRow("weekdays, last week's Wednesday is the last due")
        << mondayWednesday << ok << at(9, 22, 30) << longAgo << at(14, 7, 0) << none
        << QStringList();
    // Same last run as the row above, but at kNow Monday's 08:00 has passed with no run after it.
    QTest::newRow("weekdays, Monday's missed")
        << mondayWednesday << ok << at(9, 22, 30) << longAgo << kNow << warning
        << QStringList{QStringLiteral(
               "No se ejecutó la copia programada del lunes 14/12/2026 a las 08:00.")};
    // Each day keeps its own time: Tuesday's 20:00 is later than the Monday run at 08:10, so only
    // Tuesday's time is reported, not Monday's.
    QTest::newRow("weekdays with different times, the later day counts")
        << QStringList{QStringLiteral("AUTO=SI"), QStringLiteral("LUNES=SI"),
                       QStringLiteral("HSLUNES=08:00"), QStringLiteral("MARTES=SI"),
                       QStringLiteral("HSMARTES=20:00")}
        << ok << at(14, 8, 10) << longAgo << kNow << warning
        << QStringList{QStringLiteral(
               "No se ejecutó la copia programada del martes 15/12/2026 a las 20:00.")};

    // With AUTO=NO the day fields give no due time, and an empty state with an invalid last run is
    // not a failure.
    QTest::newRow("manual, never run")
        << QStringList{QStringLiteral("MANUAL=SI"), QStringLiteral("AUTO=NO"),
                       QStringLiteral("TODOSDIAS=SI"), QStringLiteral("HSTODOSDIAS=14:00")}
        << QString() << QDateTime() << longAgo << kNow << none << QStringList();
    // Never run and saved long before the last due time: that time counts as missed.
    QTest::newRow("scheduled, never run since saved long ago")
        << kDaily14 << QString() << QDateTime() << longAgo << kNow << warning
        << QStringList{missedTuesday};
    // Saved at 15:00, after the 14:00 due time, so nothing fell due since the save.
    QTest::newRow("scheduled, saved after its last due time")
        << kDaily14 << QString() << QDateTime() << at(15, 15, 0) << kNow << none << QStringList();
    // The save falls between the last run and the due time, so the due time still counts as
    // missed.
    QTest::newRow("saved after the last run, before the missed time")
        << kDaily14 << ok << at(10, 14, 5) << at(15, 10, 0) << kNow << warning
        << QStringList{missedTuesday};

    // The failure reason names the definition plus _Salida.txt, here Copia X_Salida.txt, and needs
    // no schedule.
    QTest::newRow("manual, last run failed")
        << QStringList() << QStringLiteral("Error al Procesar") << at(15, 18, 0) << longAgo << kNow
        << failure
        << QStringList{QStringLiteral("La última copia falló (Error al Procesar). El detalle está "
                                      "en Copia X_Salida.txt.")};
    // Both reasons are kept, the failure first; the level is the higher one, failure.
    QTest::newRow("failed and then missed")
        << kDaily14 << QStringLiteral("Error al Procesar") << at(14, 14, 2) << longAgo << kNow
        << failure
        << QStringList{QStringLiteral("La última copia falló (Error al Procesar). El detalle "
                                      "está en Copia X_Salida.txt."),
                       missedTuesday};
    // This state reports that registration failed rather than a run; the run at 18:00 is after the
    // due time, so no missed reason joins it.
    QTest::newRow("tasks could not be registered")
        << kDaily14 << QStringLiteral("Error al Generar") << at(15, 18, 0) << longAgo << kNow
        << failure
        << QStringList{QStringLiteral("No se pudieron registrar las tareas programadas de esta "
                                      "copia al guardarla. Guárdela de nuevo.")};
    // A save five minutes after that failed state clears it.
    QTest::newRow("tasks registered by a later save")
        << kDaily14 << QStringLiteral("Error al Generar") << at(15, 18, 0) << at(15, 18, 5) << kNow
        << none << QStringList();
}

void tst_RunAttention::rule() {
    QFETCH(QStringList, schedule);
    QFETCH(QString, estado);
    QFETCH(QDateTime, lastRun);
    QFETCH(QDateTime, savedAt);
    QFETCH(QDateTime, now);
    QFETCH(int, level);
    QFETCH(QStringList, reasons);
    // Fields not set here, such as skipped, keep their defaults.
    RunAttention::Facts facts;
    facts.nombre = QStringLiteral("Copia X");
    facts.schedule = scheduleOf(schedule);
    facts.estado = estado;
    facts.lastRun = lastRun;
    facts.savedAt = savedAt;
    const RunAttention attention = RunAttention::of(facts, now);
    QCOMPARE(attention.reasons, reasons);
    QCOMPARE(int(attention.level), level);
}

void tst_RunAttention::skippedEntriesAreANoteOnly_data() {
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<QString>("toolTip");
    // No skipped entries give an empty tooltip; one entry takes the singular wording, more take
    // the plural with the count and the paths joined by ", ".
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("one") << QStringList{QStringLiteral("/home/ana/fifo")}
                         << QStringLiteral("Se omitió 1 entrada: /home/ana/fifo");
    QTest::newRow("two") << QStringList{QStringLiteral("/a/fifo"), QStringLiteral("/a/socket")}
                         << QStringLiteral("Se omitieron 2 entradas: /a/fifo, /a/socket");
}

// A run that left out what is not a file was still good: no mark, only the row's tip.
void tst_RunAttention::skippedEntriesAreANoteOnly() {
    QFETCH(QStringList, skipped);
    QFETCH(QString, toolTip);
    RunAttention::Facts facts;
    facts.nombre = QStringLiteral("Copia X");
    facts.estado = QStringLiteral("CORRECTO. 3 Archivos.");
    // A good run a minute ago with no schedule has nothing due, so only the skipped entries could
    // matter.
    facts.lastRun = kNow.addSecs(-60);
    facts.skipped = skipped;
    const RunAttention attention = RunAttention::of(facts, kNow);
    QVERIFY(!attention.needed());
    QCOMPARE(attention.toolTip(), toolTip);
}

QTEST_GUILESS_MAIN(tst_RunAttention)
#include "tst_RunAttention.moc"
