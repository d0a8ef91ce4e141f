// What XCOPY's check of its copies costs: the same XCOPY of 20,000 small files in 200 folders
// (bench/copy/make_data.py small) without the check, with the size-and-time check every run
// makes, and with the content check a definition may ask for. Each round times the three in
// turn, the order rotating between rounds; the figures are the best time of each and the
// ratios against the copy without the check (goal for size and time: 1.15 or less).
//   bench_CopyVerifier SOURCE_FOLDER [ROUNDS]   (default 5 rounds)

#include "cmd/CopyVerifier.h"
#include "cmd/XcopyCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

enum Kind { kNone, kSizeAndTime, kContent, kKinds };
const char* const kNames[] = {"sin verificar", "tamaño y fecha", "contenido"};

double once(Kind kind, const QString& source, const QString& work) {
    const QString out = work + QStringLiteral("/out");
    QDir(out).removeRecursively();
    ::sync();
    ScriptContext context;
    context.currentDir = work;
    context.error = [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); };
    context.output = [](const QString&) {};
    context.verifyContent = kind == kContent;
    CopyVerifier::skipForBenchmarks(kind == kNone);
    QElapsedTimer timer;
    timer.start();
    const bool ok = xcopyCommand({source + QStringLiteral("/*.*"), out, QStringLiteral("/e"),
                                  QStringLiteral("/R"), QStringLiteral("/Y")},
                                 context);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!ok || (kind != kNone && context.verifiedFiles == 0))
        qFatal("the copy failed");
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SOURCE_FOLDER [ROUNDS]\n", argv[0]);
        return 2;
    }
    const QString source = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir work;
    double best[kKinds] = {1e9, 1e9, 1e9};
    once(kNone, source, work.path()); // the source into the page cache
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < kKinds; ++i) {
            const Kind kind = Kind((i + round) % kKinds);
            best[kind] = std::min(best[kind], once(kind, source, work.path()));
        }
    for (int kind = 0; kind < kKinds; ++kind)
        std::printf("XCOPY %s %.3f s   ratio %.2f\n",
                    QString::fromUtf8(kNames[kind]).leftJustified(15).toLocal8Bit().constData(),
                    best[kind], best[kind] / best[kNone]);
    return 0;
}
