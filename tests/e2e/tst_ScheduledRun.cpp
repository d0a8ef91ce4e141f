#include "platform/CronDaemon.h"
#include "platform/CrontabGuard.h"
#include "script/Copiar.h"
#include "support/DefinitionFixture.h"
#include "support/ScriptedOperator.h"
#include "support/ServerProcess.h"
#include "support/SmtpServer.h"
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
    // A stopped daemon nobody collected is listed, but runs nothing.
    p.start(QStringLiteral("pgrep"), {QStringLiteral("-x"), QStringLiteral("-r"),
                                      QStringLiteral("R,S,D"), QStringLiteral("cron")});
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
    const QString time = at.toString(QStringLiteral("HH:mm"));
    DefinitionFixture::write(QStringLiteral("Copia Programada"),
                             {{QStringLiteral("TipoCopia"), QStringLiteral("CR")},
                              {QStringLiteral("Destino"), dest},
                              {QStringLiteral("AUTO"), QStringLiteral("SI")},
                              {QStringLiteral("TODOSDIAS"), QStringLiteral("SI")},
                              {QStringLiteral("HSTODOSDIAS"), time}},
                             {source.fileName()});
    Copiar(QStringLiteral("Copia Programada"));
    // The same minute, an archive for an FTP server that is not there.
    DefinitionFixture::write(
        QStringLiteral("Remota"),
        {{QStringLiteral("TipoCopia"), QStringLiteral("RA")},
         {QStringLiteral("Destino"), QStringLiteral("/copias")},
         {QStringLiteral("USAFTP"), QStringLiteral("SI")},
         {QStringLiteral("SERVERRED"), QStringLiteral("127.0.0.1:%1").arg(unusedLoopbackPort())},
         {QStringLiteral("USERRED"), QStringLiteral("nadie")},
         {QStringLiteral("PASSRED"), QStringLiteral("clave-de-prueba-77")},
         {QStringLiteral("AUTO"), QStringLiteral("SI")},
         {QStringLiteral("TODOSDIAS"), QStringLiteral("SI")},
         {QStringLiteral("HSTODOSDIAS"), time}},
        {source.fileName()});
    Copiar(QStringLiteral("Remota"));
    const QByteArray tasks = CrontabGuard::current();
    QVERIFY2(tasks.contains("# tarvex:Copia_Programada") && tasks.contains("# tarvex:Remota") &&
                 !tasks.contains("clave-de-prueba-77"),
             tasks.constData());

    // The warning after a save looks at the running processes as they are.
    CronDaemon::setProbe({});
    QCOMPARE(CronDaemon::running(), cronRunning());
    // A daemon started here reads the crontab as it starts. Started before the save, it could
    // miss a change made within the second of its own start.
    if (!cronRunning()) {
        QVERIFY2(QProcess::execute(QStringLiteral("cron"), {}) == 0,
                 "cannot start the cron daemon");
        startedCron = true;
    }
    QTRY_VERIFY(CronDaemon::running());

    // Nobody runs them: the daemon does, at the minute it was given. Each run is recorded as
    // a run from the window is.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dest + QStringLiteral("hoja.txt")), 150000);
    const QString datos = home.file(QStringLiteral("Datos/"));
    const auto log = [&](const QString& name) {
        return home.read(QStringLiteral("Datos/") + name + QStringLiteral("_Log.txt"));
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        log(QStringLiteral("Copia Programada")).contains("\r\nESTADO:CORRECTO. 1 Archivos.\r\n"),
        30000);
    QVERIFY(QFileInfo::exists(datos + QStringLiteral("Copia Programada_Salida.txt")));
    QTRY_VERIFY_WITH_TIMEOUT(
        log(QStringLiteral("Remota")).contains("\r\nESTADO:Error al Procesar\r\n"), 60000);
    const QByteArray transcript = home.read(QStringLiteral("Datos/Remota_Salida.txt"));
    QVERIFY2(!transcript.isEmpty() && !transcript.contains("clave-de-prueba-77"),
             transcript.constData());
}

QTEST_MAIN(tst_ScheduledRun)
#include "tst_ScheduledRun.moc"
