// Restores 20,000 small files in 200 folders, from a RAR backup and from a plain copy, and
// compares each with the reference on the same data in the same run: `bsdtar -xf` of the
// same archive, `cp -a` of the same folder. Each round times both, the order alternating
// between rounds; the figure is the median of the per-round ratios, which holds on a shared,
// noisy machine. The restore is timed whole: reading what the backup holds, planning, writing.
//   bench_Restore [WORK_DIR] [ROUNDS]   (defaults $TMPDIR or /tmp, and 7)

#include "backup/RestoreJob.h"
#include "cmd/RarCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

// Writes 200 folders of 100 files each, 20,000 in all, the count restore() demands. Each file is a
// slice of a 1 MiB pool of random bytes, and the fixed seed makes every run write the same data.
void makeData(const QString& root) {
    QRandomGenerator rng(7);
    QByteArray pool(1 << 20, Qt::Uninitialized);
    for (char& c : pool)
        c = char(rng.generate());
    for (int d = 0; d < 200; ++d) {
        const QString folder = root + QStringLiteral("/carpeta %1").arg(d, 3, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int f = 0; f < 100; ++f) {
            // bounded's upper bound is exclusive, so sizes run from 1024 to 8192 bytes.
            const int size = int(rng.bounded(1024, 8193));
            // Keeping start below pool.size() - size keeps every slice inside the pool; for size
            // 8192 the start is at most 1,040,383.
            const int start = int(rng.bounded(0, int(pool.size()) - size));
            QFile out(folder + QStringLiteral("/archivo_%1.dat").arg(f, 3, 10, QLatin1Char('0')));
            if (!out.open(QIODevice::WriteOnly) ||
                out.write(pool.constData() + start, size) != size)
                qFatal("cannot write the data");
        }
    }
}

// Returns the wall time of body in nanoseconds.
qint64 timed(const std::function<void()>& body) {
    QElapsedTimer t;
    t.start();
    body();
    return t.nsecsElapsed();
}

void runTool(const QString& program, const QStringList& args) {
    // QProcess::execute gives the exit code, or a negative value if the program could not start or
    // crashed; any nonzero result ends the benchmark.
    if (QProcess::execute(program, args) != 0)
        qFatal("%s failed", qPrintable(program));
}

// The writing alone (RestoreJob::run), without reading what the backup holds and planning.
qint64 writingNs = 0;

// Opening and planning fall inside the whole time taken by timed() but outside writingNs.
// writingNs is overwritten on each call, so main must read it in the same round.
void restore(Backup::Kind kind, const QString& location, const QString& target) {
    Backup backup;
    backup.kind = kind;
    backup.location = location;
    RestoreJob job(BackupSite(), backup, TrustPolicy::Unattended);
    QString error;
    RestoreOptions options;
    options.target = target;
    if (!job.open(&error) || !job.plan(options, &error))
        qFatal("restore: %s", qPrintable(error));
    QElapsedTimer t;
    t.start();
    const RestoreOutcome outcome = job.run(nullptr, nullptr);
    writingNs = t.nsecsElapsed();
    // Fewer than the 20,000 files makeData wrote counts as a failed restore.
    if (!outcome.ok() || outcome.restored < 20000)
        qFatal("restore: %d restored, %s", outcome.restored, qPrintable(outcome.failures.value(0)));
}

// Sorts a copy and takes the upper middle, index 3 of 7 rounds. An empty list would index out of
// range, which the clamp on rounds prevents.
double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 7;
    // The XXXXXX is replaced to give a fresh folder, which is removed with everything in it when
    // main returns.
    QTemporaryDir work(base + QStringLiteral("/bench_restore.XXXXXX"));
    const QString data = work.filePath(QStringLiteral("datos"));
    const QString archive = work.filePath(QStringLiteral("copia.rar"));
    makeData(data);
    ScriptContext context;
    context.currentDir = work.path();
    // Any error line from RAR ends the program, so a partial archive is never timed.
    context.error = [](const QString& line) { qFatal("RAR: %s", qPrintable(line)); };
    // The pattern is taken relative to context.currentDir, which is the work folder holding datos.
    if (!rarCommand(
            {QStringLiteral("a"), QStringLiteral("-r"), archive, QStringLiteral("datos\\*.*")},
            context))
        qFatal("cannot make the archive");
    QFile loadFile(QStringLiteral("/proc/loadavg"));
    const QByteArray load =
        loadFile.open(QIODevice::ReadOnly) ? loadFile.readAll().trimmed() : QByteArray("?");
    std::printf("cores %d   load %s\n", QThread::idealThreadCount(), load.constData());

    const QString ours = work.filePath(QStringLiteral("nuestro"));
    const QString theirs = work.filePath(QStringLiteral("referencia"));
    struct Side {
        const char* name;
        const char* reference;
        std::function<void()> ours;
        std::function<void()> theirs;
    };
    // Each side pairs our restore with its reference tool on the same input. bsdtar's -C needs its
    // target to exist, hence the mkpath.
    const Side sides[] = {
        {"archive", "bsdtar -xf", [&] { restore(Backup::Kind::NamedRar, archive, ours); },
         [&] {
             QDir().mkpath(theirs);
             runTool(QStringLiteral("bsdtar"),
                     {QStringLiteral("-xf"), archive, QStringLiteral("-C"), theirs});
         }},
        {"plain", "cp -a", [&] { restore(Backup::Kind::Plain, data, ours); },
         [&] {
             runTool(QStringLiteral("cp"), {QStringLiteral("-a"), data, theirs});
         }},
    };
    for (const Side& side : sides) {
        QList<double> ratios;
        QList<double> oursMs;
        QList<double> theirsMs;
        QList<double> writingRatios;
        for (int round = 0; round < rounds; ++round) {
            // Both targets go before every round, so each restore starts empty, and cp -a creates
            // theirs as a copy of data rather than putting datos inside an existing folder.
            QDir(ours).removeRecursively();
            QDir(theirs).removeRecursively();
            qint64 a = 0;
            qint64 b = 0;
            // Alternating who goes first spreads the cost of a cold cache or a busy moment over
            // both sides.
            if (round % 2 == 0) {
                a = timed(side.ours);
                b = timed(side.theirs);
            } else {
                b = timed(side.theirs);
                a = timed(side.ours);
            }
            oursMs << a / 1e6;
            theirsMs << b / 1e6;
            ratios << double(a) / double(b);
            // writingNs was set by this round's run of side.ours, whichever order the round used.
            writingRatios << double(writingNs) / double(b);
        }
        std::printf("%-8s restore %.1f ms   %s %.1f ms   (medians)   ratio %.2f (median of %d "
                    "rounds; %.2f to %.2f)\n",
                    side.name, median(oursMs), side.reference, median(theirsMs), median(ratios),
                    rounds, *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()));
        std::printf("         the writing alone (after reading the backup's list and planning): "
                    "ratio %.2f\n",
                    median(writingRatios));
    }
    return 0;
}
