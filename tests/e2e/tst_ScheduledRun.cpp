#include "platform/CrontabGuard.h"
#include "script/Copiar.h"
#include "support/DefinitionFixture.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

namespace {

bool cronRunning() {
    QProcess p;
    p.start(QStringLiteral("pgrep"), {QStringLiteral("-x"), QStringLiteral("cron")});
    p.waitForFinished();
    return p.exitCode() == 0;
}

} // namespace

class tst_ScheduledRun : public QObject {
    Q_OBJECT
private slots:
    void cronRunsTheSavedSchedule();
};

void tst_ScheduledRun::cronRunsTheSavedSchedule() {
    TestHome home;
    ScriptedOperator op;
    CrontabGuard crontab;
    QVERIFY2(crontab.ok(), "the crontab cannot be read: nothing is changed");

    bool startedCron = false;
    // Put everything back even when a check fails half-way.
    const auto cleanup = qScopeGuard([&] {
        crontab.restore();
        if (startedCron)
            QProcess::execute(QStringLiteral("pkill"),
                              {QStringLiteral("-x"), QStringLiteral("cron")});
    });

    QFile source(home.file(QStringLiteral("hoja.txt")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write("programada\r\n");
    source.close();

    // The coming minute, with room for the save to land before it starts.
    QDateTime at = QDateTime::currentDateTime().addSecs(60);
    if (at.time().second() > 40)
        at = at.addSecs(60);
    const QString dest = home.file(QStringLiteral("programado/"));
    DefinitionFixture::write(
        QStringLiteral("Programada"),
        {{QStringLiteral("TipoCopia"), QStringLiteral("CR")},
         {QStringLiteral("Destino"), dest},
         {QStringLiteral("AUTO"), QStringLiteral("SI")},
         {QStringLiteral("TODOSDIAS"), QStringLiteral("SI")},
         {QStringLiteral("HSTODOSDIAS"), at.toString(QStringLiteral("HH:mm"))}},
        {source.fileName()});
    Copiar(QStringLiteral("Programada"));
    QVERIFY2(CrontabGuard::current().contains("# tarvex:Programada"),
             CrontabGuard::current().constData());
    // A daemon started here reads the crontab as it starts. Started before the save, it could
    // miss a change made within the second of its own start.
    if (!cronRunning()) {
        QVERIFY2(QProcess::execute(QStringLiteral("cron"), {}) == 0,
                 "cannot start the cron daemon");
        startedCron = true;
    }

    // Nobody runs it: the daemon does, at the minute it was given.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dest + QStringLiteral("hoja.txt")), 150000);
}

QTEST_MAIN(tst_ScheduledRun)
#include "tst_ScheduledRun.moc"
