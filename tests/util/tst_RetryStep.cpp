/*
 * Drives runStep with a step that fails a given number of times and writes an error text each
 * time. ScriptedOperator replays queued answers to the abort/retry/ignore box that each failure
 * raises. Retry runs the step again, Ignore ends with Ignored, and Abort or a closed box ends with
 * Aborted. Each row checks the outcome and how often the step ran. It also checks that every box
 * shown carried the step's own error text as a critical message.
 */
#include "support/ScriptedOperator.h"
#include "util/RetryStep.h"

#include <QTest>

// Lets StepOutcome serve as a column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(StepOutcome)

class tst_RetryStep : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
};

void tst_RetryStep::answers_data() {
    QTest::addColumn<int>("failures");       // how often the step fails before it succeeds
    QTest::addColumn<QList<int>>("answers"); // queued answers; none queued: box closed
    QTest::addColumn<StepOutcome>("outcome");
    QTest::addColumn<int>("runs");

    QTest::newRow("success, no box") << 0 << QList<int>{} << StepOutcome::Done << 1;
    QTest::newRow("retry then success")
        << 2 << QList<int>{Operator::Retry, Operator::Retry} << StepOutcome::Done << 3;
    QTest::newRow("ignore") << 5 << QList<int>{Operator::Ignore} << StepOutcome::Ignored << 1;
    QTest::newRow("retry then abort")
        << 5 << QList<int>{Operator::Retry, Operator::Abort} << StepOutcome::Aborted << 2;
    // Cancel stands for the operator closing the box, which runStep treats as Abort.
    QTest::newRow("closed box") << 5 << QList<int>{Operator::Cancel} << StepOutcome::Aborted << 1;
}

void tst_RetryStep::answers() {
    QFETCH(int, failures);
    QFETCH(QList<int>, answers);
    QFETCH(StepOutcome, outcome);
    QFETCH(int, runs);

    ScriptedOperator op;
    for (int answer : answers)
        op.queueAnswer(answer);
    int ran = 0;
    const StepOutcome got = runStep([&](QString* error) {
        // The post-increment numbers runs from 0, so exactly the first `failures` runs fail.
        if (ran++ < failures) {
            *error = QStringLiteral("No se puede escribir el archivo x.");
            return false;
        }
        return true;
    });
    QCOMPARE(got, outcome);
    QCOMPARE(ran, runs);
    // A box appears only after a failing run. In "retry then success" 2 of 3 runs fail, so qMin(2,
    // 3) gives 2. In "ignore" the one run fails, so qMin(5, 1) gives 1.
    QCOMPARE(op.messages().size(), qMin(failures, runs));
    for (const auto& call : op.messages()) {
        QCOMPARE(call.text, QStringLiteral("No se puede escribir el archivo x."));
        QCOMPARE(call.title, QStringLiteral("Aviso al operador"));
        QCOMPARE(call.icon, Operator::Icon::Critical);
        QCOMPARE(call.buttons, Operator::Buttons::AbortRetryIgnore);
    }
}

QTEST_GUILESS_MAIN(tst_RetryStep)
#include "tst_RetryStep.moc"
