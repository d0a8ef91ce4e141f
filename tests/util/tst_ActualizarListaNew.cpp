/*
 * Checks that ActualizarListaNew gives the index of the entry whose whole text equals the given
 * text, ignoring letter case, in a tree, a list and a combo box alike, and -1 when none matches or
 * the control is none of these.
 */
#include "util/ActualizarListaNew.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

class tst_ActualizarListaNew : public QObject {
    Q_OBJECT
private slots:
    void find_data();
    void find();
    void otherControl();
};

void tst_ActualizarListaNew::find_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    const QStringList entries{QStringLiteral("ARC@/a/Informe.xls"), QStringLiteral("DIR@/b/*.*")};
    QTest::newRow("empty list") << QStringList() << "x" << -1;
    QTest::newRow("exact") << entries << "DIR@/b/*.*" << 1;
    QTest::newRow("other letter case") << entries << "arc@/A/INFORME.XLS" << 0;
    QTest::newRow("only a beginning") << entries << "ARC@/a/Inf" << -1;
    QTest::newRow("longer") << entries << "DIR@/b/*.*x" << -1;
}

void tst_ActualizarListaNew::find() {
    QFETCH(QStringList, entries);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QTreeWidget view;
    QListWidget box;
    QComboBox combo;
    // Each control gets the same entries in the same order, so one expected index holds for all
    // three.
    for (const QString& e : entries) {
        new QTreeWidgetItem(&view, {e});
        box.addItem(e);
        combo.addItem(e);
    }
    QCOMPARE(ActualizarListaNew(text, &view), expected);
    QCOMPARE(ActualizarListaNew(text, &box), expected);
    QCOMPARE(ActualizarListaNew(text, &combo), expected);
}

void tst_ActualizarListaNew::otherControl() {
    // The line edit holds the very text searched for, so the -1 comes from the kind of control,
    // not from a missing match.
    QLineEdit edit(QStringLiteral("x"));
    QCOMPARE(ActualizarListaNew(QStringLiteral("x"), &edit), -1);
}

QTEST_MAIN(tst_ActualizarListaNew)
#include "tst_ActualizarListaNew.moc"
