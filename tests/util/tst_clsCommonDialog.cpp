/*
 * clsCommonDialog is one shared instance whose public fields carry over between calls, so init
 * resets them before every test. ShowOpen asks the operator for a file, passing the previous
 * Filename as the starting path and the Filter converted by BuildFilter. A choice fills Filename
 * and FileTitle and makes APIReturn 1. No answer sets Cancelled, leaves Filename alone and makes
 * APIReturn 0.
 */
#include "support/ScriptedOperator.h"
#include "util/clsCommonDialog.h"

#include <QTest>

class tst_clsCommonDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void buildFilter();
    void choosingAFileAndOpeningAgain();
    void cancelLeavesFilename();
    void nameLongerThanTheBufferFails();
    void trimAtNull();
};

void tst_clsCommonDialog::init() {
    clsCommonDialog& d = clsCommonDialog::instance();
    d.Filename.clear();
    d.Filter = QStringLiteral("Todos los Archivos (*.*)|*.*");
    d.FileTitle = QStringLiteral("Seleccione el archivos");
    d.Cancelled = false;
}

void tst_clsCommonDialog::buildFilter() {
    // "*.*" becomes "*", and the pattern is added in parentheses after the description, even when
    // the description already shows one.
    QCOMPARE(clsCommonDialog::BuildFilter(QStringLiteral("Todos los Archivos (*.*)|*.*")),
             QStringList{QStringLiteral("Todos los Archivos (*.*) (*)")});
    // The text alternates description and pattern, so four parts give two filters.
    QCOMPARE(clsCommonDialog::BuildFilter(QStringLiteral("Texto|*.txt|Todo|*.*")),
             (QStringList{QStringLiteral("Texto (*.txt)"), QStringLiteral("Todo (*)")}));
}

void tst_clsCommonDialog::choosingAFileAndOpeningAgain() {
    ScriptedOperator op;
    clsCommonDialog& d = clsCommonDialog::instance();
    op.queueText(QStringLiteral("/home/op/informe final.xls"));
    d.ShowOpen();
    QVERIFY(!d.Cancelled);
    QCOMPARE(d.Filename, QStringLiteral("/home/op/informe final.xls"));
    QCOMPARE(d.FileTitle, QStringLiteral("informe final.xls"));
    QCOMPARE(d.APIReturn(), 1);

    // The shared object opens the next dialog on the previous choice.
    d.ShowOpen();
    QCOMPARE(op.calls().size(), 2);
    QCOMPARE(op.calls().at(1).file.initialPath, QStringLiteral("/home/op/informe final.xls"));
    QVERIFY(!op.calls().at(1).file.save);
    QCOMPARE(op.calls().at(1).file.filters,
             QStringList{QStringLiteral("Todos los Archivos (*.*) (*)")});
}

void tst_clsCommonDialog::cancelLeavesFilename() {
    // No text is queued, so the operator's answer is empty and ShowOpen counts it as cancelled.
    ScriptedOperator op;
    clsCommonDialog& d = clsCommonDialog::instance();
    d.Filename = QStringLiteral("/a/b.txt");
    d.ShowOpen();
    QVERIFY(d.Cancelled);
    QCOMPARE(d.Filename, QStringLiteral("/a/b.txt"));
    QCOMPARE(d.APIReturn(), 0);
}

void tst_clsCommonDialog::nameLongerThanTheBufferFails() {
    ScriptedOperator op;
    clsCommonDialog& d = clsCommonDialog::instance();
    // A 301-character name that ShowOpen rejects: it reports a cancel with a nonzero ExtendedError
    // and clears Filename.
    op.queueText(QLatin1Char('/') + QString(300, QLatin1Char('a')));
    d.ShowOpen();
    QVERIFY(d.Cancelled);
    QVERIFY(d.ExtendedError() != 0);
    QVERIFY(d.Filename.isEmpty());
}

void tst_clsCommonDialog::trimAtNull() {
    // Everything from the first NUL on is dropped, the trailing spaces included.
    QCOMPARE(clsCommonDialog::TrimAtNull(QStringLiteral("abc") + QChar(0) + QStringLiteral("  ")),
             QStringLiteral("abc"));
    QCOMPARE(clsCommonDialog::TrimAtNull(QStringLiteral("abc")), QStringLiteral("abc"));
}

QTEST_MAIN(tst_clsCommonDialog)
#include "tst_clsCommonDialog.moc"
