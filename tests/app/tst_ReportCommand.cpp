/*
 * Checks that the window's Command1 button mails the chosen definition's report to that
 * definition's address, through a local SMTP server, and that it sends nothing when no row is
 * chosen. The operator is never asked anything in either case, and the status strip reports only a
 * mail that was sent.
 */
#include "app/FrmBck.h"
#include "report/ReportFixture.h"
#include "support/ScriptedOperator.h"
#include "support/SmtpServer.h"
#include "support/TestHome.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace ReportFixture;

class tst_ReportCommand : public QObject {
    Q_OBJECT

private slots:
    void sendsTheSelectedDefinition_data();
    void sendsTheSelectedDefinition();

private:
    // Both definition headers are written into this home, which lives as long as the test object.
    TestHome home_;
};

void tst_ReportCommand::sendsTheSelectedDefinition_data() {
    QTest::addColumn<bool>("select");
    QTest::newRow("selected") << true;
    QTest::newRow("nothing selected") << false;
}

void tst_ReportCommand::sendsTheSelectedDefinition() {
    QFETCH(bool, select);
    SmtpServer server;
    QVERIFY(server.start());
    // The mail settings point at the local server before the window is built.
    pointMailAt(server);
    writeHeader(home_, QStringLiteral("Copia de Fotos"), QStringLiteral("Copia de Fotos"),
                QStringLiteral("fotos@prueba.test"));
    writeHeader(home_, QStringLiteral("Diario"), QStringLiteral("Diario"),
                QStringLiteral("diario@prueba.test"));
    ScriptedOperator op;
    FrmBck window;
    // The list is filled by hand with just the two definitions whose headers exist.
    window.list()->clear();
    auto* fotos = new QTreeWidgetItem(window.list(), {QStringLiteral("Copia de Fotos")});
    new QTreeWidgetItem(window.list(), {QStringLiteral("Diario")});
    // Clears any selection that adding the rows made, so the "nothing selected" row really starts
    // with nothing chosen.
    window.list()->clearSelection();
    if (select)
        fotos->setSelected(true);

    // The operator presses the window's own button.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);

    QCOMPARE(op.calls().size(), 0);
    const QList<SmtpServer::Message> got = server.messages();
    // One message when a row is chosen, addressed only to that definition's recipient.
    QCOMPARE(got.size(), select ? 1 : 0);
    if (select)
        QCOMPARE(got.first().recipients, QStringList{QStringLiteral("fotos@prueba.test")});
    // The status strip tells that it went out; with nothing sent it tells nothing.
    QCOMPARE(window.statusLabel()->text(),
             select ? QStringLiteral("Informe de [Copia de Fotos] enviado por correo.")
                    : QStringLiteral("..."));
}

QTEST_MAIN(tst_ReportCommand)
#include "tst_ReportCommand.moc"
