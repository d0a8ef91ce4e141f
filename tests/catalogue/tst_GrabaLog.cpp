/*
 * Checks that GrabaLog writes Datos/<name>_Log.txt as four CRLF lines: a dated status line, then
 * ULTIMAEJECUCION, ESTADO and PROXIMO. Times come from whatever Clock is installed through
 * Clock::install, and GeneralDate formats them under the default locale. Each test installs its
 * clock, calls GrabaLog, then installs nullptr again before comparing bytes. Other tests cover a
 * second run replacing the first, reuse of a log whose name differs only in case, failures that
 * must leave the old log untouched with no stray files, and a missing Datos folder.
 */
#include "CatalogueFixture.h"
#include "catalogue/GeneralDate.h"
#include "catalogue/GrabaLog.h"
#include "support/TestHome.h"
#include "support/Unwritable.h"
#include "util/Clock.h"

#include <QProcess>
#include <QtTest>

#include <unistd.h>

namespace {

// A clock that moves one second on at every reading, to tell which line read it when.
class TickingClock : public Clock {
public:
    // now() hands out the stored time and then adds one second, which is why next_ is mutable
    // inside a const method. Started at kAt, the first reading is 14:07:09 and the second is
    // 14:07:10.
    explicit TickingClock(QDateTime start) : next_(std::move(start)) {}
    QDateTime now() const override {
        const QDateTime at = next_;
        next_ = next_.addSecs(1);
        return at;
    }

private:
    mutable QDateTime next_;
};

// Under es_ES this is written "5/3/24 14:07:09": day and month without leading zeros, a two-digit
// year and a 24-hour time.
const QDateTime kAt(QDate(2024, 3, 5), QTime(14, 7, 9));

} // namespace

class tst_GrabaLog : public QObject {
    Q_OBJECT

private slots:
    // Every expected log in this file assumes es_ES date formatting, so it is set once for the
    // whole run.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("es_ES"))); }
    void generalDate_data();
    void generalDate();
    void writesTheFourLines();
    void eachDatedLineReadsTheClock();
    void secondRunReplacesTheFirst();
    void rewritesTheLogFoundWithoutRegardToCase();
    void failureLeavesTheOldLog_data();
    void failureLeavesTheOldLog();
    void missingFolderWritesNothing();
};

void tst_GrabaLog::generalDate_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("expected");
    QTest::newRow("es_ES") << QStringLiteral("es_ES") << kAt << QStringLiteral("5/3/24 14:07:09");
    // Exactly midnight drops the time part, but one second later (next row) the time is shown with
    // an unpadded hour, "0:00:01".
    QTest::newRow("es_ES midnight shows the date alone")
        << QStringLiteral("es_ES") << QDateTime(QDate(2024, 3, 5), QTime(0, 0))
        << QStringLiteral("5/3/24");
    QTest::newRow("es_ES a second after midnight")
        << QStringLiteral("es_ES") << QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1))
        << QStringLiteral("5/3/24 0:00:01");
    // Under the C locale the rows expect zero-padded day-first dates with a four-digit year.
    QTest::newRow("C locale speaks Spanish")
        << QStringLiteral("C") << kAt << QStringLiteral("05/03/2024 14:07:09");
    QTest::newRow("C locale, midnight")
        << QStringLiteral("C") << QDateTime(QDate(2024, 3, 5), QTime(0, 0))
        << QStringLiteral("05/03/2024");
    // en_US puts the month first and uses a 12-hour clock: 14:07:09 becomes "2:07:09 PM".
    QTest::newRow("en_US keeps its AM/PM, drops the zone")
        << QStringLiteral("en_US") << kAt << QStringLiteral("3/5/24 2:07:09 PM");
}

void tst_GrabaLog::generalDate() {
    QFETCH(QString, locale);
    QFETCH(QDateTime, at);
    QFETCH(QString, expected);
    // The old default is restored before QCOMPARE, because a failed comparison returns at once and
    // would leave later rows under the wrong locale.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const QString shown = GeneralDate::format(at);
    QLocale::setDefault(before);
    QCOMPARE(shown, expected);
}

void tst_GrabaLog::writesTheFourLines() {
    TestHome home;
    // Datos is created first; without it GrabaLog writes nothing, as missingFolderWritesNothing
    // shows.
    home.datos();
    FixedClock clock(kAt);
    Clock::install(&clock);
    // An empty third argument yields a bare "PROXIMO:" line.
    GrabaLog(QStringLiteral("Mi Copia"), QStringLiteral("CORRECTO. 0 Archivos."), QString());
    // The stack clock is uninstalled before any QCOMPARE can return, so no dangling Clock stays
    // installed.
    Clock::install(nullptr);
    QCOMPARE(home.read(QStringLiteral("Datos/Mi Copia_Log.txt")),
             QByteArray("5/3/24 14:07:09 | CORRECTO. 0 Archivos.\r\n"
                        "ULTIMAEJECUCION:5/3/24 14:07:09\r\n"
                        "ESTADO:CORRECTO. 0 Archivos.\r\n"
                        "PROXIMO:\r\n"));
}

void tst_GrabaLog::eachDatedLineReadsTheClock() {
    TestHome home;
    home.datos();
    TickingClock clock(kAt);
    Clock::install(&clock);
    GrabaLog(QStringLiteral("x"), QStringLiteral("Error al Generar"), QStringLiteral("nunca"));
    Clock::install(nullptr);
    // With the ticking clock the two dated lines differ by one second, so each reads the clock on
    // its own, the status line first.
    QCOMPARE(home.read(QStringLiteral("Datos/x_Log.txt")),
             QByteArray("5/3/24 14:07:09 | Error al Generar\r\n"
                        "ULTIMAEJECUCION:5/3/24 14:07:10\r\n"
                        "ESTADO:Error al Generar\r\n"
                        "PROXIMO:nunca\r\n"));
}

void tst_GrabaLog::secondRunReplacesTheFirst() {
    TestHome home;
    home.datos();
    FixedClock clock(kAt);
    Clock::install(&clock);
    GrabaLog(QStringLiteral("x"), QStringLiteral("CORRECTO. 1234 Archivos."), QString());
    // The expected file holds only the day-after run's four lines, so a rerun overwrites the log
    // instead of appending.
    clock.set(kAt.addDays(1));
    GrabaLog(QStringLiteral("x"), QStringLiteral("Error al Procesar"), QString());
    Clock::install(nullptr);
    QCOMPARE(home.read(QStringLiteral("Datos/x_Log.txt")),
             QByteArray("6/3/24 14:07:09 | Error al Procesar\r\n"
                        "ULTIMAEJECUCION:6/3/24 14:07:09\r\n"
                        "ESTADO:Error al Procesar\r\n"
                        "PROXIMO:\r\n"));
}

void tst_GrabaLog::rewritesTheLogFoundWithoutRegardToCase() {
    TestHome home;
    // The log already exists under an upper-case name. GrabaLog must rewrite that file and not
    // create a second one with the requested case.
    home.write(QStringLiteral("Datos/MI COPIA_LOG.TXT"), "viejo\r\n");
    GrabaLog(QStringLiteral("Mi Copia"), QStringLiteral("Error al Procesar"), QString());
    QVERIFY(!QFile::exists(home.file(QStringLiteral("Datos/Mi Copia_Log.txt"))));
    QVERIFY(home.read(QStringLiteral("Datos/MI COPIA_LOG.TXT")).contains("Error al Procesar"));
}

void tst_GrabaLog::failureLeavesTheOldLog_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("read-only folder") << QStringLiteral("folder");
    QTest::newRow("unwritable log") << QStringLiteral("file");
    QTest::newRow("disk full while writing") << QStringLiteral("full");
}

void tst_GrabaLog::failureLeavesTheOldLog() {
    QFETCH(QString, failure);
    TestHome home;
    const QByteArray old = "4/3/24 9:00:00 | CORRECTO. 7 Archivos.\r\n"
                           "ULTIMAEJECUCION:4/3/24 9:00:00\r\n"
                           "ESTADO:CORRECTO. 7 Archivos.\r\n"
                           "PROXIMO:\r\n";
    home.write(QStringLiteral("Datos/x_Log.txt"), old);
    if (failure == QLatin1String("full")) {
        FullDisk full;
        QVERIFY(full.ok());
        GrabaLog(QStringLiteral("x"), QStringLiteral("Error al Procesar"), QString());
    } else {
        Unwritable lock(failure == QLatin1String("folder")
                            ? home.datos()
                            : home.file(QStringLiteral("Datos/x_Log.txt")));
        // If the lock cannot take effect for this user, the row is skipped rather than passed.
        if (!lock.ok())
            QSKIP("this file system cannot make a file unwritable for this user");
        GrabaLog(QStringLiteral("x"), QStringLiteral("Error al Procesar"), QString());
    }
    QCOMPARE(home.read(QStringLiteral("Datos/x_Log.txt")), old);
    // Listing hidden files as well checks that no temporary is left beside the log after the
    // failed write.
    QCOMPARE(QDir(home.datos()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("x_Log.txt")});
}

void tst_GrabaLog::missingFolderWritesNothing() {
    TestHome home;
    GrabaLog(QStringLiteral("x"), QStringLiteral("Error al Procesar"), QString());
    // GrabaLog does not create the missing Datos folder.
    QVERIFY(!QFileInfo::exists(home.file(QStringLiteral("Datos"))));
}

QTEST_GUILESS_MAIN(tst_GrabaLog)
#include "tst_GrabaLog.moc"
