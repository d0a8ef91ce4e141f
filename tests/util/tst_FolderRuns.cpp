// FolderRuns cuts a list of files into runs of one folder, no longer than asked, and shares
// them among workers: every file once, each run whole on one worker, and a worker that stops
// takes no more.
#include "util/FolderRuns.h"

#include <QTest>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

// One letter a file: its folder.
FolderRuns runsOf(const QByteArray& folders, std::size_t longest) {
    // Each letter of folders stands for one file, and the predicate answers whether file i lies in
    // the same folder as file i-1. FolderRuns uses that answer and the longest length to cut the
    // list. The tests then call share, which hands each run to a worker as a callback with the
    // worker's index and the run's first and end indices. The callback's bool answers whether that
    // worker takes another run. For "aabaa" the predicate is false at 2 and 3, giving runs 2, 1
    // and 2.
    return FolderRuns(std::size_t(folders.size()), longest, [folders](std::size_t i) {
        return folders[qsizetype(i)] == folders[qsizetype(i - 1)];
    });
}

} // namespace

class tst_FolderRuns : public QObject {
    Q_OBJECT
private slots:
    void cutsAtEachFolderAndAtTheLongest_data();
    void cutsAtEachFolderAndAtTheLongest();
    void everyFileOnceEachRunOnOneWorker();
    void aWorkerThatStopsTakesNoMoreRuns_data();
    void aWorkerThatStopsTakesNoMoreRuns();
};

void tst_FolderRuns::cutsAtEachFolderAndAtTheLongest_data() {
    QTest::addColumn<QByteArray>("folders");
    QTest::addColumn<int>("longest");
    QTest::addColumn<QString>("runs"); // the runs' lengths, in order
    // workers(4) gives the run count capped at 4, but never below 1, as "nothing" shows with no
    // runs.
    QTest::addColumn<int>("workers");  // started when 4 are wanted
    QTest::newRow("nothing") << QByteArray() << 256 << QString() << 1;
    QTest::newRow("one folder") << QByteArray("aaaa") << 256 << QStringLiteral("4") << 1;
    QTest::newRow("three folders") << QByteArray("aaabbc") << 256 << QStringLiteral("3,2,1") << 3;
    // Seven a's with longest 3 are cut 3, 3 and 1, and b starts its own run.
    QTest::newRow("a long folder cut")
        << QByteArray("aaaaaaab") << 3 << QStringLiteral("3,3,1,1") << 4;
    QTest::newRow("a folder met again")
        << QByteArray("aabaa") << 256 << QStringLiteral("2,1,2") << 3;
    QTest::newRow("one at a time")
        << QByteArray("aaaaaa") << 1 << QStringLiteral("1,1,1,1,1,1") << 4;
}

void tst_FolderRuns::cutsAtEachFolderAndAtTheLongest() {
    QFETCH(QByteArray, folders);
    QFETCH(int, longest);
    QFETCH(QString, runs);
    QFETCH(int, workers);
    const FolderRuns cut = runsOf(folders, std::size_t(longest));
    // "one at a time" has six runs but starts only 4 workers.
    QCOMPARE(cut.workers(4), workers);
    QStringList lengths;
    std::size_t next = 0;
    // With one worker, runs arrive in the list's order, so each must start where the last one
    // ended.
    cut.share(1, [&](int worker, std::size_t first, std::size_t end) {
        // QCOMPARE returns from the function it is in, and the callback must return a bool, so the
        // checks sit in an inner lambda that returns void.
        [&] {
            QCOMPARE(worker, 0);
            QCOMPARE(first, next); // in the list's order, none left out
        }();
        next = end;
        lengths << QString::number(end - first);
        return true;
    });
    // The last run must end at the list's end, so no file at the end is left out.
    QCOMPARE(next, std::size_t(folders.size()));
    QCOMPARE(lengths.join(QLatin1Char(',')), runs);
}

void tst_FolderRuns::everyFileOnceEachRunOnOneWorker() {
    QByteArray folders;
    for (int f = 0; f < 40; ++f)
        folders += QByteArray(1 + f * 7 % 23, char('A' + f % 50));
    const FolderRuns cut = runsOf(folders, 5);
    // Four workers run at once, so the counts are atomic and the list of runs is guarded by mutex.
    std::vector<std::atomic<int>> times(std::size_t(folders.size()));
    std::vector<int> workerOf(std::size_t(folders.size()), -1);
    std::mutex mutex;
    QList<std::pair<std::size_t, std::size_t>> runs;
    cut.share(4, [&](int worker, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            ++times[i];
            workerOf[i] = worker;
        }
        const std::lock_guard lock(mutex);
        runs.append({first, end});
        return true;
    });
    // Each run gives exactly one callback.
    QCOMPARE(std::size_t(runs.size()), cut.runs());
    for (std::size_t i = 0; i < times.size(); ++i)
        QCOMPARE(times[i].load(), 1);
    for (const auto& [first, end] : runs) {
        QVERIFY(end - first <= 5);
        for (std::size_t i = first; i < end; ++i) {
            QCOMPARE(workerOf[i], workerOf[first]);
            QCOMPARE(folders[qsizetype(i)], folders[qsizetype(first)]);
        }
    }
}

void tst_FolderRuns::aWorkerThatStopsTakesNoMoreRuns_data() {
    QTest::addColumn<int>("workers");
    QTest::addColumn<int>("runs"); // runs done: three by each worker
    QTest::newRow("one worker, stopping at its third run") << 1 << 3;
    QTest::newRow("three workers, each stopping at its third run") << 3 << 9;
}

void tst_FolderRuns::aWorkerThatStopsTakesNoMoreRuns() {
    QFETCH(int, workers);
    QFETCH(int, runs);
    // 100 files in one folder with longest 1 make 100 single-file runs, more than the workers will
    // take.
    const FolderRuns cut = runsOf(QByteArray(100, 'a'), 1);
    std::vector<int> taken(std::size_t(workers), 0);
    std::atomic<int> done{0};
    cut.share(workers, [&](int worker, std::size_t, std::size_t) {
        ++done;
        // ++taken is 1 and then 2 (true) and 3 (false), so each worker stops after its third run,
        // giving 3 times workers in all.
        return ++taken[std::size_t(worker)] < 3;
    });
    QCOMPARE(done.load(), runs);
    for (int n : taken)
        QCOMPARE(n, 3);
}

QTEST_GUILESS_MAIN(tst_FolderRuns)
#include "tst_FolderRuns.moc"
