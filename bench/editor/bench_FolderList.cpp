// Shows a folder of many entries in the folder and file lists and measures how long the lists
// take to fill and the longest time the window's event loop is held up meanwhile, against
// listing the same folder with `ls -1a` in the same run.
//   bench_FolderList [COUNT]   (default 50000)

#include "editor/pages/FileList.h"
#include "editor/pages/FolderList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRounds = 5;

qint64 median(QList<qint64> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

qint64 reference(const QString& folder) {
    QElapsedTimer t;
    t.start();
    QProcess ls;
    ls.setStandardOutputFile(QProcess::nullDevice());
    ls.start(QStringLiteral("ls"), {QStringLiteral("-1a"), folder});
    ls.waitForFinished(-1);
    return t.nsecsElapsed() / 1000;
}

// Fills both lists and returns the time taken; `stall` receives the longest gap between two
// turns of the event loop while they filled.
qint64 fill(const QString& folder, const QString& elsewhere, qint64* stall) {
    FolderList dirs;
    FileList files;
    dirs.setPath(elsewhere);
    QElapsedTimer t;
    QElapsedTimer gap;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.nsecsElapsed() / 1000);
        gap.restart();
    });
    t.start();
    gap.start();
    ticker.start();
    dirs.setPath(folder);
    files.setPath(folder);
    while (dirs.isReading() || files.isReading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    longest = std::max(longest, gap.nsecsElapsed() / 1000);
    *stall = longest;
    return t.nsecsElapsed() / 1000;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/grande");
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QString name = folder + QStringLiteral("/entrada %1").arg(i, 6, 10, QLatin1Char('0'));
        if (i % 10 == 0) {
            QDir().mkdir(name);
        } else {
            QFile f(name + QStringLiteral(".txt"));
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(name));
        }
    }
    QList<qint64> lists;
    QList<qint64> stalls;
    QList<qint64> refs;
    for (int r = 0; r < kRounds; ++r) {
        qint64 stall = 0;
        lists << fill(folder, tmp.path(), &stall);
        stalls << stall;
        refs << reference(folder);
    }
    std::printf("entries %d: lists filled in %lld us, ls -1a %lld us, ratio %.2f; "
                "longest event-loop stall %lld us\n",
                count, static_cast<long long>(median(lists)), static_cast<long long>(median(refs)),
                double(median(lists)) / double(median(refs)),
                static_cast<long long>(median(stalls)));
    return 0;
}
