// The message box of the window operator answers Enter and Escape as each kind of question
// says: a question that destroys or trusts gives No to Enter.
#include "util/WidgetOperator.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// Presses `key` on the message box once it is up.
void pressWhenUp(int key, int tries = 500) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
        if (tries > 0)
            QTimer::singleShot(10, [key, tries] { pressWhenUp(key, tries - 1); });
        return;
    }
    QTest::keyClick(box, Qt::Key(key));
}

} // namespace

class tst_WidgetOperator : public QObject {
    Q_OBJECT
private slots:
    void keysAnswer_data();
    void keysAnswer();
};

void tst_WidgetOperator::keysAnswer_data() {
    QTest::addColumn<Operator::Buttons>("buttons");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    using B = Operator::Buttons;
    QTest::newRow("yes/no: Enter takes the first")
        << B::YesNo << int(Qt::Key_Return) << int(Operator::Yes);
    QTest::newRow("yes/no, default no: Enter")
        << B::YesNoDefaultNo << int(Qt::Key_Return) << int(Operator::No);
    QTest::newRow("yes/no, default no: Escape")
        << B::YesNoDefaultNo << int(Qt::Key_Escape) << int(Operator::No);
    QTest::newRow("yes/no/cancel, default no: Enter")
        << B::YesNoCancelDefaultNo << int(Qt::Key_Return) << int(Operator::No);
    QTest::newRow("yes/no/cancel, default no: Escape")
        << B::YesNoCancelDefaultNo << int(Qt::Key_Escape) << int(Operator::Cancel);
}

void tst_WidgetOperator::keysAnswer() {
    QFETCH(Operator::Buttons, buttons);
    QFETCH(int, key);
    QFETCH(int, answer);
    WidgetOperator screen;
    pressWhenUp(key);
    QCOMPARE(screen.message(QStringLiteral("¿Desea reemplazarlo?"), QStringLiteral("Restaurar"),
                            Operator::Icon::Question, buttons),
             answer);
}

QTEST_MAIN(tst_WidgetOperator)
#include "tst_WidgetOperator.moc"
