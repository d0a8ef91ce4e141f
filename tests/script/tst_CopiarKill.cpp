#include "support/DefinitionFixture.h"
#include "support/TestHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <chrono>
#include <thread>

namespace {

const QString kName = QStringLiteral("grande");
constexpr int kEntries = 4000;
constexpr int kKills = 100;

// The files one generation of kName writes; cron and run now would trust each of them.
const QStringList kFiles = {QStringLiteral("grande.cmd"), QStringLiteral("grande_comandos.txt"),
                            QStringLiteral("FUENTES_grande.lst"),
                            QStringLiteral("TAREAP_grande.cmd")};

using Snapshot = QMap<QString, QByteArray>;

} // namespace

// A generation killed at any moment leaves each generated file as it was before or as the
// finished generation writes it: never a cut script that would run as a good one.
class tst_CopiarKill : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void killedGenerationLeavesOldOrNew();

private:
    void writeVersion(const QString& server, const QString& folder, bool daily) const;
    // Runs the child to its end; returns how long it took to write its last file, the task
    // script (what follows is that script's run, which changes no file of ours).
    qint64 generate(const QByteArray& oldTaskScript = QByteArray()) const;
    void generateAndKill(qint64 afterUs) const;
    Snapshot snapshot() const;

    TestHome home_;
    QString child_;
};

void tst_CopiarKill::initTestCase() {
    child_ = qEnvironmentVariable("TARVEX_BIN_DIR") + QStringLiteral("/src/copiar_child");
    QVERIFY2(QFile::exists(child_), qPrintable(child_));
    // The task scripts must not reach the user's crontab: every crontab call fails here.
    qputenv("TARVEX_CRONTAB", "/bin/false");
}

void tst_CopiarKill::writeVersion(const QString& server, const QString& folder, bool daily) const {
    QStringList selection;
    for (int i = 0; i < kEntries; ++i)
        selection << QStringLiteral("/datos/%1/carpeta %2/archivo_%3.txt")
                         .arg(folder)
                         .arg(i % 100)
                         .arg(i);
    QMap<QString, QString> fields{{QStringLiteral("TipoCopia"), QStringLiteral("CR")},
                                  {QStringLiteral("USAFTP"), QStringLiteral("SI")},
                                  {QStringLiteral("SERVERRED"), server},
                                  {QStringLiteral("USERRED"), QStringLiteral("copias")},
                                  {QStringLiteral("Destino"), QStringLiteral("/copias/remoto")},
                                  // The selection goes to the FTP command file, not the script:
                                  // this makes the script differ between the versions too.
                                  {QStringLiteral("EJECUTAANTES"), folder + QStringLiteral(".sh")}};
    if (daily) {
        fields.insert(QStringLiteral("TODOSDIAS"), QStringLiteral("SI"));
        fields.insert(QStringLiteral("HSTODOSDIAS"), QStringLiteral("06:30"));
    } else {
        fields.insert(QStringLiteral("LUNES"), QStringLiteral("SI"));
    }
    DefinitionFixture::write(kName, fields, selection);
}

qint64 tst_CopiarKill::generate(const QByteArray& oldTaskScript) const {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(child_, {kName});
    if (!process.waitForStarted(-1))
        return -1;
    qint64 writtenUs = -1;
    while (writtenUs < 0 && !process.waitForFinished(1))
        if (home_.read(QStringLiteral("Datos/TAREAP_grande.cmd")) != oldTaskScript)
            writtenUs = timer.nsecsElapsed() / 1000;
    process.waitForFinished(-1);
    return writtenUs < 0 ? timer.nsecsElapsed() / 1000 : writtenUs;
}

void tst_CopiarKill::generateAndKill(qint64 afterUs) const {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(child_, {kName});
    if (!process.waitForStarted(-1))
        return;
    std::this_thread::sleep_for(std::chrono::microseconds(afterUs));
    process.kill();
    process.waitForFinished(-1);
}

Snapshot tst_CopiarKill::snapshot() const {
    Snapshot files;
    for (const QString& f : kFiles)
        files.insert(f, home_.read(QStringLiteral("Datos/") + f));
    return files;
}

void tst_CopiarKill::killedGenerationLeavesOldOrNew() {
    writeVersion(QStringLiteral("viejo.ejemplo"), QStringLiteral("viejo"), true);
    QVERIFY(generate() > 0);
    const Snapshot before = snapshot();
    writeVersion(QStringLiteral("nuevo.ejemplo"), QStringLiteral("nuevo"), false);
    // Kills land from the start of the process to a little after its last write.
    const qint64 writingUs = generate(before[QStringLiteral("TAREAP_grande.cmd")]) * 5 / 4;
    QVERIFY(writingUs > 0);
    const Snapshot after = snapshot();
    for (const QString& f : kFiles) {
        QVERIFY2(!before[f].isEmpty() && before[f] != after[f], qPrintable(f));
        QVERIFY2(after[f].endsWith("\r\n"), qPrintable(f));
    }

    const quint32 seed = QRandomGenerator::system()->generate();
    QRandomGenerator random(seed);
    qInfo("seed %u, kills within %lld us of the start", seed, writingUs);
    int mixed = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        for (const QString& f : kFiles)
            home_.write(QStringLiteral("Datos/") + f, before[f]);
        const qint64 at = qint64(random.bounded(quint64(writingUs)));
        generateAndKill(at);
        const Snapshot now = snapshot();
        int renewed = 0;
        for (const QString& f : kFiles) {
            const QByteArray& got = now[f];
            QVERIFY2(got == before[f] || got == after[f],
                     qPrintable(QStringLiteral("kill %1 after %2 us: %3 is cut (%4 bytes)")
                                    .arg(kill)
                                    .arg(at)
                                    .arg(f)
                                    .arg(got.size())));
            renewed += got == after[f] ? 1 : 0;
        }
        if (renewed > 0 && renewed < kFiles.size())
            ++mixed;
    }
    qInfo("%d of %d kills left some files renewed and others not", mixed, kKills);
}

QTEST_GUILESS_MAIN(tst_CopiarKill)
#include "tst_CopiarKill.moc"
