// Runs on later days than the save, through every way a run is started (the window's
// "BackUp", "tarvex-cmd --ejecutar", "--programada" as cron starts it, "--pendientes"), with
// the real interpreter: each run's dated folder or automatic archive carries the run's date,
// and keeping the last N removes only the definition's own older backups, never this run's,
// one dated ahead, or another definition's archive.
#include "catalogue/CatalogueError.h"
#include "catalogue/DefinitionFiles.h"
#include "catalogue/ObtieneDato.h"
#include "catalogue/RetentionSetting.h"
#include "run/EjecutarBck.h"
#include "run/RunProgress.h"
#include "script/Copiar.h"
#include "support/DefinitionFixture.h"
#include "support/FakeCrontab.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"
#include "util/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

namespace {

using Fields = QMap<QString, QString>;

class NoProgress : public RunProgress {
public:
    void showRunText(const QString&) override {}
    void setRunValue(int) override {}
};

QString ddmmyyyy(const QDate& day) {
    return day.toString(QStringLiteral("ddMMyyyy"));
}

QStringList entriesOf(const QString& folder) {
    QStringList found = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    found.sort(Qt::CaseInsensitive);
    return found;
}

} // namespace

class tst_DatedRuns : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void oneBackupPerRunDay_data();
    void oneBackupPerRunDay();
    void ownRunAlwaysStays_data();
    void ownRunAlwaysStays();
    void anotherDefinitionsArchiveStays();
    void unreadableHeaderFailsTheRun();

private:
    // Saves the definition as the editor does, with the clock at `day`.
    void save(const QString& name, const Fields& fields, const QDate& day);
    // Runs the definition the way `how` names, with the clock at noon of `day`; the
    // transcript in `output`.
    bool run(const QString& how, const QString& name, const QDate& day, QByteArray* output);
    // Forgets a definition so that the catch-up of a later test does not run it.
    void forget(const QString& name);

    TestHome home_;
    FixedClock clock_{QDateTime::currentDateTime()};
    ScriptedOperator operator_;
    QString source_;
};

void tst_DatedRuns::initTestCase() {
    QVERIFY2(
        QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/tarvex-cmd")),
        "tarvex-cmd must be built beside this test");
    FakeCrontab::use(home_);
    Clock::install(&clock_);
    home_.write(QStringLiteral("fuente/hoja.txt"), "una hoja\r\n");
    source_ = home_.file(QStringLiteral("fuente/hoja.txt"));
}

void tst_DatedRuns::cleanupTestCase() {
    Clock::install(nullptr);
}

void tst_DatedRuns::save(const QString& name, const Fields& fields, const QDate& day) {
    clock_.set(QDateTime(day, QTime(8, 0)));
    DefinitionFixture::write(name, fields, {source_});
    operator_.clear();
    Copiar(name);
    QVERIFY2(operator_.messages().isEmpty(), qPrintable(operator_.messages().value(0).text));
}

bool tst_DatedRuns::run(const QString& how, const QString& name, const QDate& day,
                        QByteArray* output) {
    const QDateTime noon(day, QTime(12, 0));
    if (how == QLatin1String("ventana")) {
        clock_.set(noon);
        // As the window finds it in the header, when it can.
        QString destino;
        try {
            destino = ObtieneDato(name, QStringLiteral("DESTINO"));
        } catch (const CatalogueError&) {
        }
        NoProgress progress;
        return EjecutarBck(progress, name, destino, output);
    }
    QStringList args{how};
    if (how == QLatin1String("--ejecutar"))
        args << name;
    else if (how == QLatin1String("--programada"))
        args << home_.file(QStringLiteral("Datos/") + DefinitionFiles::stemOf(name) +
                           QStringLiteral(".cmd"));
    QProcess cmd;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVEX_RELOJ"), noon.toString(Qt::ISODate));
    cmd.setProcessEnvironment(env);
    cmd.setWorkingDirectory(home_.root());
    cmd.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tarvex-cmd"), args);
    cmd.waitForFinished(-1);
    *output = cmd.readAllStandardOutput() + cmd.readAllStandardError();
    return cmd.exitStatus() == QProcess::NormalExit && cmd.exitCode() == 0;
}

void tst_DatedRuns::forget(const QString& name) {
    for (const QString& suffix : {QStringLiteral("_CAB.txt"), QStringLiteral("_DET.txt")})
        QFile::remove(home_.file(QStringLiteral("Datos/") + name + suffix));
}

void tst_DatedRuns::oneBackupPerRunDay_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("type");
    for (const char* how : {"ventana", "--ejecutar", "--programada", "--pendientes"})
        for (const char* type : {"CD", "RA"})
            QTest::addRow("%s, %s", how, type)
                << QString::fromLatin1(how) << QString::fromLatin1(type);
}

// Saved today, run on each of the next three days without being saved again: each run makes
// the backup of its own day, and with two kept the two newest remain, beside a person's copy
// named for a day to come.
void tst_DatedRuns::oneBackupPerRunDay() {
    QFETCH(QString, how);
    QFETCH(QString, type);
    const QString name = QStringLiteral("Diaria");
    auto forgetIt = qScopeGuard([&] { forget(name); });
    const QString dest = home_.file(QStringLiteral("destino %1 %2/")
                                        .arg(QString::fromLatin1(QTest::currentDataTag())
                                                 .remove(QLatin1Char(','))
                                                 .remove(QLatin1Char('-'))));
    QVERIFY(QDir().mkpath(dest));
    const QString suffix = type == QLatin1String("RA") ? QStringLiteral(".RAR") : QString();
    const QString byHand = QStringLiteral("Diaria_BCK_01012099") + suffix;
    if (suffix.isEmpty())
        home_.write(dest.mid(home_.root().size() + 1) + byHand + QStringLiteral("/nota.txt"),
                    "a mano");
    else
        home_.write(dest.mid(home_.root().size() + 1) + byHand, "a mano");

    const QDate today = QDate::currentDate();
    // The catch-up makes the run of a day whose 10:00 went by without one.
    save(name,
         {{QStringLiteral("TipoCopia"), type},
          {QStringLiteral("Destino"), dest},
          {QStringLiteral("AUTO"), QStringLiteral("SI")},
          {QStringLiteral("TODOSDIAS"), QStringLiteral("SI")},
          {QStringLiteral("HSTODOSDIAS"), QStringLiteral("10:00")}},
         today);
    QVERIFY(RetentionSetting::write(name, 2));

    for (int later = 1; later <= 3; ++later) {
        const QDate day = today.addDays(later);
        QByteArray output;
        QVERIFY2(run(how, name, day, &output), output.constData());
        const QString made = dest + QStringLiteral("Diaria_BCK_") + ddmmyyyy(day) + suffix;
        if (suffix.isEmpty())
            QVERIFY2(QFileInfo::exists(made + QStringLiteral("/hoja.txt")), qPrintable(made));
        else
            QVERIFY2(QFileInfo(made).size() > 0, qPrintable(made));
    }
    QStringList expected{byHand,
                         QStringLiteral("Diaria_BCK_") + ddmmyyyy(today.addDays(2)) + suffix,
                         QStringLiteral("Diaria_BCK_") + ddmmyyyy(today.addDays(3)) + suffix};
    expected.sort(Qt::CaseInsensitive);
    QCOMPARE(entriesOf(dest), expected);
    // The script in Datos is the last run's, in its documented form with a literal date.
    const QByteArray script = home_.read(QStringLiteral("Datos/Diaria.cmd"));
    QVERIFY2(script.contains("Diaria_BCK_" + ddmmyyyy(today.addDays(3)).toLatin1()),
             script.constData());
}

void tst_DatedRuns::ownRunAlwaysStays_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("ahead"); // days ahead of the run the earlier backup is dated
    QTest::addColumn<bool>("byHand");
    QTest::newRow("a copy made by hand for 2099") << "CD" << 0 << true;
    QTest::newRow("an archive made by hand for 2099") << "RA" << 0 << true;
    QTest::newRow("a run with the clock ten days ahead") << "CD" << 10 << false;
    QTest::newRow("an archive made with the clock ahead") << "RA" << 10 << false;
}

// Keeping one backup never removes the one this run just wrote, however another one's name
// sorts, and never one dated after the run.
void tst_DatedRuns::ownRunAlwaysStays() {
    QFETCH(QString, type);
    QFETCH(int, ahead);
    QFETCH(bool, byHand);
    const QString name = QStringLiteral("Una");
    auto forgetIt = qScopeGuard([&] { forget(name); });
    const QString dest =
        home_.file(QStringLiteral("una %1/").arg(QString::fromUtf8(QTest::currentDataTag())));
    QVERIFY(QDir().mkpath(dest));
    const QString suffix = type == QLatin1String("RA") ? QStringLiteral(".RAR") : QString();
    const QDate today = QDate::currentDate();
    const Fields fields{{QStringLiteral("TipoCopia"), type}, {QStringLiteral("Destino"), dest}};
    save(name, fields, today);
    QVERIFY(RetentionSetting::write(name, 1));
    QString earlier;
    QByteArray output;
    if (byHand) {
        earlier = QStringLiteral("Una_BCK_01012099") + suffix;
        if (suffix.isEmpty())
            QVERIFY(QDir().mkpath(dest + earlier));
        else
            home_.write(dest.mid(home_.root().size() + 1) + earlier, "a mano");
    } else {
        const QDate day = today.addDays(ahead);
        earlier = QStringLiteral("Una_BCK_") + ddmmyyyy(day) + suffix;
        QVERIFY2(run(QStringLiteral("ventana"), name, day, &output), output.constData());
    }
    QVERIFY2(run(QStringLiteral("ventana"), name, today, &output), output.constData());
    const QString own = QStringLiteral("Una_BCK_") + ddmmyyyy(today) + suffix;
    QVERIFY2(entriesOf(dest).contains(own), qPrintable(entriesOf(dest).join(QLatin1Char(' '))));
    QVERIFY2(entriesOf(dest).contains(earlier), qPrintable(entriesOf(dest).join(QLatin1Char(' '))));
    if (suffix.isEmpty())
        QVERIFY(QFileInfo::exists(dest + own + QStringLiteral("/hoja.txt")));
}

// "Otra" chose for its archive a name that looks like one of "Rd"'s automatic archives; Rd,
// keeping one, runs on two days and removes only its own older archive.
void tst_DatedRuns::anotherDefinitionsArchiveStays() {
    auto forgetThem = qScopeGuard([&] {
        forget(QStringLiteral("Otra"));
        forget(QStringLiteral("Rd"));
    });
    const QString dest = home_.file(QStringLiteral("compartido/"));
    QVERIFY(QDir().mkpath(dest));
    const QDate today = QDate::currentDate();
    QByteArray output;
    save(QStringLiteral("Otra"),
         {{QStringLiteral("TipoCopia"), QStringLiteral("RN")},
          {QStringLiteral("Destino"), dest},
          {QStringLiteral("ZIPNAME"), QStringLiteral("Rd_BCK_01012020")}},
         today);
    QVERIFY2(run(QStringLiteral("ventana"), QStringLiteral("Otra"), today, &output),
             output.constData());
    QVERIFY(QFileInfo::exists(dest + QStringLiteral("Rd_BCK_01012020.RAR")));

    save(QStringLiteral("Rd"),
         {{QStringLiteral("TipoCopia"), QStringLiteral("RA")}, {QStringLiteral("Destino"), dest}},
         today);
    QVERIFY(RetentionSetting::write(QStringLiteral("Rd"), 1));
    for (int later = 1; later <= 2; ++later)
        QVERIFY2(
            run(QStringLiteral("ventana"), QStringLiteral("Rd"), today.addDays(later), &output),
            output.constData());
    QCOMPARE(entriesOf(dest), (QStringList{QStringLiteral("Rd_BCK_01012020.RAR"),
                                           QStringLiteral("Rd_BCK_") + ddmmyyyy(today.addDays(2)) +
                                               QStringLiteral(".RAR")}));
}

// A header that cannot be read at run time fails the run, with the reason, rather than
// running the script of an earlier day.
void tst_DatedRuns::unreadableHeaderFailsTheRun() {
    const QString name = QStringLiteral("Sin Cabecera");
    auto forgetIt = qScopeGuard([&] { forget(name); });
    const QString dest = home_.file(QStringLiteral("sin cabecera/"));
    QVERIFY(QDir().mkpath(dest));
    const QDate today = QDate::currentDate();
    for (const QString& type : {QStringLiteral("CD"), QStringLiteral("CR")}) {
        save(name, {{QStringLiteral("TipoCopia"), type}, {QStringLiteral("Destino"), dest}}, today);
        QDir(dest).removeRecursively();
        QVERIFY(QDir().mkpath(dest));
        QVERIFY(QFile::remove(home_.file(QStringLiteral("Datos/Sin Cabecera_CAB.txt"))));
        QByteArray output;
        QVERIFY(!run(QStringLiteral("ventana"), name, today.addDays(1), &output));
        const QString told = QString::fromUtf8(output);
        QVERIFY2(told.contains(QStringLiteral("La copia \"Sin Cabecera\" no se hizo")) &&
                     told.contains(QStringLiteral("Sin Cabecera_CAB.txt")),
                 qPrintable(told));
        QCOMPARE(entriesOf(dest), QStringList());
        QVERIFY(
            home_.read(QStringLiteral("Datos/Sin Cabecera_Log.txt")).contains("Error al Procesar"));
    }
}

QTEST_MAIN(tst_DatedRuns)
#include "tst_DatedRuns.moc"
