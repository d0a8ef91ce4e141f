// Nothing a piece of background work throws ends the program: it reaches the window's thread
// as an error, the caller of a burst, or the one who waits.
#include "support/ScriptedOperator.h"
#include "util/AsyncTask.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <stdexcept>

class tst_AsyncTask : public QObject {
    Q_OBJECT
private slots:
    void aThrowReachesTheContextsThread();
    void aThrowWithoutAHandlerIsTold();
    void aThrowInABurstReachesItsCaller();
    void aThrowInTheBackgroundReachesTheOneWhoWaits();
};

void tst_AsyncTask::aThrowReachesTheContextsThread() {
    QObject context;
    bool done = false;
    QString failure;
    QThread* failedOn = nullptr;
    AsyncTask::run(
        &context,
        [](AsyncTask::Task&) -> int { throw std::runtime_error("No se encuentra el archivo"); },
        [&](int) { done = true; },
        [&](const QString& text) {
            failure = text;
            failedOn = QThread::currentThread();
        });
    QTRY_VERIFY(failedOn != nullptr);
    QCOMPARE(failedOn, QThread::currentThread());
    QCOMPARE(failure, QStringLiteral("No se encuentra el archivo"));
    QVERIFY(!done);
}

void tst_AsyncTask::aThrowWithoutAHandlerIsTold() {
    ScriptedOperator op;
    QObject context;
    AsyncTask::run(
        &context, [](AsyncTask::Task&) { throw 42; }, [] {});
    QTRY_COMPARE(op.messages().size(), 1);
    QCOMPARE(op.messages().first().text,
             QStringLiteral("Falló un trabajo en segundo plano por una causa desconocida."));
    QCOMPARE(op.messages().first().icon, Operator::Icon::Critical);
}

void tst_AsyncTask::aThrowInABurstReachesItsCaller() {
    std::atomic<int> ran{0};
    bool thrown = false;
    try {
        AsyncTask::parallel(3, [&](int worker) {
            ++ran;
            if (worker == 1)
                throw std::runtime_error("uno");
        });
    } catch (const std::runtime_error& e) {
        thrown = QByteArray(e.what()) == "uno";
    }
    QVERIFY(thrown);
    QCOMPARE(ran.load(), 3); // every worker returned before the throw went on
}

void tst_AsyncTask::aThrowInTheBackgroundReachesTheOneWhoWaits() {
    AsyncTask::Background background([] { throw std::runtime_error("fondo"); });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, background.wait());
    background.wait(); // once told, it is not told again
}

QTEST_GUILESS_MAIN(tst_AsyncTask)
#include "tst_AsyncTask.moc"
