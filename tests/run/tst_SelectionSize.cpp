#include "run/SelectionSize.h"
#include "support/TestHome.h"
#include "util/AsyncTask.h"

#include <QTest>

class tst_SelectionSize : public QObject {
    Q_OBJECT
private slots:
    void aSelectionThatCannotBeReadMeasuresNothing();
};

// The run's progress measures the selection beside the run; a definition whose selection list
// is missing is measured as nothing instead of ending the program.
void tst_SelectionSize::aSelectionThatCannotBeReadMeasuresNothing() {
    TestHome home;
    QObject context;
    bool measured = false;
    SelectionSize size{1, 1};
    AsyncTask::run(
        &context, [](AsyncTask::Task&) { return SelectionSize::of(QStringLiteral("Sin lista")); },
        [&](const SelectionSize& s) {
            size = s;
            measured = true;
        });
    QTRY_VERIFY(measured);
    QCOMPARE(size.files, qint64(0));
    QCOMPARE(size.bytes, qint64(0));
}

QTEST_GUILESS_MAIN(tst_SelectionSize)
#include "tst_SelectionSize.moc"
