/*
 * Tests the program's start-up and its main window: `Startup::isReportRequest` on command-line
 * arguments, and `Startup::prepareMainWindow` creating the CFG folder, reading the cloud folders
 * from CFG/CFGNUBE.dat, laying out the window and its toolbar, and loading Spanish texts for
 * standard dialogs. Two further tests drive `FrmBck` directly, its screen reset and its Salir
 * action. Each test builds a `TestHome` before the window. The dialog test queues
 * `readDialogWhenUp` before opening a dialog, so that the blocking dialog call is answered from
 * inside its own event loop.
 */
#include "app/FrmBck.h"
#include "app/Startup.h"
#include "support/TestHome.h"
#include "util/WidgetOperator.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

class tst_Startup : public QObject {
    Q_OBJECT
private slots:
    void reportRequest_data();
    void reportRequest();
    void createsConfigFolderWithoutCloudFile();
    void cloudFolders_data();
    void cloudFolders();
    void layoutAndToolbar();
    void resetRestoresTheFourColumns();
    // Before "Salir": once the program is quitting, no dialog runs any more.
    void standardDialogsSpeakSpanish_data();
    void standardDialogsSpeakSpanish();
    void salirEndsTheWindow();
};

void tst_Startup::reportRequest_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("report");
    // The rows give the rule expected of `isReportRequest`: a slash in any argument, not only the
    // first, asks for a report, while no arguments or plain text do not.
    QTest::newRow("none") << QStringList() << false;
    QTest::newRow("other text") << QStringList{QStringLiteral("hola")} << false;
    QTest::newRow("from a script") << QStringList{QStringLiteral("@/Mi_Copia")} << true;
    QTest::newRow("slash in a later argument")
        << QStringList{QStringLiteral("x"), QStringLiteral("a/b")} << true;
}

void tst_Startup::reportRequest() {
    QFETCH(QStringList, args);
    QFETCH(bool, report);
    QCOMPARE(Startup::isReportRequest(args), report);
}

void tst_Startup::createsConfigFolderWithoutCloudFile() {
    TestHome home;
    FrmBck window;
    Startup::prepareMainWindow(window);
    // Without a CFGNUBE.dat the start-up still creates CFG, and both cloud paths stay empty rather
    // than failing.
    QVERIFY(QFileInfo(home.file(QStringLiteral("CFG"))).isDir());
    QVERIFY(window.RutaGDrive.isEmpty());
    QVERIFY(window.RutaDropBox.isEmpty());
}

void tst_Startup::cloudFolders_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("gdrive");
    QTest::addColumn<QString>("dropbox");
    // Each row is the raw file: CRLF lines, each wrapped in double quotes, and each expected path
    // is what follows "KEY:" up to the closing quote, so a trailing backslash inside the quotes is
    // kept.
    QTest::newRow("both quoted")
        << QByteArray("\"GDRIVE:/home/op/Google Drive\\\"\r\n\"DROPBOX:/home/op/Dropbox\"\r\n")
        << "/home/op/Google Drive\\"
        << "/home/op/Dropbox";
    // The key is matched without regard to case.
    QTest::newRow("lower-case key") << QByteArray("\"gdrive:/g\"\r\n") << "/g"
                                    << "";
    // Only the leading key of a line counts, so everything after "GDRIVE:", including the text
    // "DROPBOX:", becomes the Google Drive path and Dropbox stays empty.
    QTest::newRow("both keys on one line set only Google Drive")
        << QByteArray("\"GDRIVE:/g DROPBOX:\"\r\n") << "/g DROPBOX:"
        << "";
    // The value is not trimmed: the blank after the colon stays part of the path.
    QTest::newRow("blank after the key is kept") << QByteArray("\"DROPBOX: /d\"\r\n") << ""
                                                 << " /d";
    // Lines are read in order and a later line with the same key overwrites the earlier value.
    QTest::newRow("second line wins")
        << QByteArray("\"DROPBOX:/uno\"\r\n\"DROPBOX:/dos\"\r\n") << ""
        << "/dos";
    // The file's bytes are decoded as Windows-1252, so the single byte 0xF3 must come back as "ó".
    QTest::newRow("Windows-1252 folder")
        << QByteArray("\"GDRIVE:/Informaci\xF3n\"\r\n") << QStringLiteral("/Información") << "";
    QTest::newRow("other lines ignored") << QByteArray("\"X:1\"\r\n") << ""
                                         << "";
}

void tst_Startup::cloudFolders() {
    QFETCH(QByteArray, file);
    QFETCH(QString, gdrive);
    QFETCH(QString, dropbox);
    TestHome home;
    home.write(QStringLiteral("CFG/CFGNUBE.dat"), file);
    FrmBck window;
    Startup::prepareMainWindow(window);
    QCOMPARE(window.RutaGDrive, gdrive);
    QCOMPARE(window.RutaDropBox, dropbox);
}

void tst_Startup::layoutAndToolbar() {
    TestHome home;
    FrmBck window;
    Startup::prepareMainWindow(window);
    QCOMPARE(window.windowTitle(), QStringLiteral("Zuvedurir uzez Uduz-Az"));
    QCOMPARE(window.size(), QSize(878, 434));
    const QRect screen = window.screen()->geometry();
    // The window must be centred across its screen: for a 1920-wide screen starting at x 0, x is
    // (1920 - 878) / 2 = 521.
    QCOMPARE(window.x(), screen.x() + (screen.width() - window.width()) / 2);

    auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("Toolbar3"));
    QVERIFY(toolbar);
    QStringList captions;
    // Separators are recorded as "|" so the joined string shows the button groups, and every other
    // action must carry an icon, with its caption named if it fails.
    for (QAction* a : toolbar->actions()) {
        captions << (a->isSeparator() ? QStringLiteral("|") : a->text());
        if (!a->isSeparator())
            QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
    }
    QCOMPARE(captions.join(QLatin1Char(',')),
             QStringLiteral(
                 "Nuevo,Editar,Eliminar,|,BackUp,Nube,|,Ver Log,Copiar Estruc.,|,Ayuda,Salir"));
    QCOMPARE(toolbar->geometry(), QRect(0, 0, 745, 38));

    auto* command1 = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    QVERIFY(command1);
    QCOMPARE(command1->text(), QStringLiteral("Command1"));
    // Command1 must sit right of the toolbar's right edge, never under it.
    QVERIFY(command1->x() >= toolbar->geometry().right());
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    QCOMPARE(list->geometry().topLeft(), QPoint(0, 48));
    auto* label = window.findChild<QLabel*>(QStringLiteral("LblProceso"));
    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("Barra"));
    QCOMPARE(label->text(), QStringLiteral("..."));
    QCOMPARE(label->y(), 400);
    QVERIFY(bar->y() > label->y());
    QVERIFY(label->alignment() & Qt::AlignHCenter);
}

void tst_Startup::resetRestoresTheFourColumns() {
    TestHome home;
    FrmBck window;
    // The list is first disturbed with two columns, an item and a definition name, so a reset that
    // skips any of its steps is caught.
    QTreeWidget* list = window.list();
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("x"), QStringLiteral("y")});
    new QTreeWidgetItem(list, {QStringLiteral("vieja")});
    window.setDefinitionNameField(QStringLiteral("Mi Copia"));
    QCOMPARE(window.definitionNameField(), QStringLiteral("Mi Copia"));

    window.InicializaPantalla();
    QCOMPARE(list->columnCount(), 4);
    const QStringList expected =
        QStringLiteral("Nombre,Destino,Ultima Ejecución,Estado").split(QLatin1Char(','));
    // The four widths add up to 866 pixels.
    const int widths[] = {260, 240, 193, 173};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(list->headerItem()->text(i), expected[i]);
        QCOMPARE(list->columnWidth(i), widths[i]);
    }
    QCOMPARE(list->topLevelItemCount(), 0);
    QVERIFY(window.definitionNameField().isEmpty());
}

void tst_Startup::salirEndsTheWindow() {
    TestHome home;
    FrmBck window;
    // The spy counts emissions at once, so the window must finish inside trigger() itself: no
    // event loop runs before the checks.
    QSignalSpy finished(&window, &QDialog::finished);
    window.show();
    window.toolbarAction(12)->trigger();
    QCOMPARE(finished.size(), 1);
    QVERIFY(!window.isVisible());
}

namespace {

// Gathers the text of every button and label, skipping empty ones and dropping the '&' mnemonic
// marks, so a "&Yes" button is compared as "Yes".
QStringList captionsOf(const QWidget* dialog) {
    QStringList captions;
    for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (!b->text().isEmpty())
            captions << QString(b->text()).remove(QLatin1Char('&'));
    for (const QLabel* l : dialog->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            captions << QString(l->text()).remove(QLatin1Char('&'));
    return captions;
}

// Once a dialog is up in front of the operator, reads the captions of its buttons and labels
// into `captions`, then dismisses it. It looks again until the dialog is up, however long a
// busy machine takes to show it: giving up would leave the dialog waiting for ever.
void readDialogWhenUp(QStringList* captions) {
    // Before the dialog exists there is no active modal widget, or it is not yet shown; then it
    // retries every 20 ms.
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible()) {
        QTimer::singleShot(20, [captions] { readDialogWhenUp(captions); });
        return;
    }
    *captions = captionsOf(dialog);
    // Rejecting the dialog makes the blocking call in the test return; the cast takes the modal
    // widget to be a QDialog.
    static_cast<QDialog*>(dialog)->reject();
}

} // namespace

void tst_Startup::standardDialogsSpeakSpanish_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("english");
    // Every caption in the second column must be seen, and none in the third, which holds the
    // English texts the dialog would show untranslated.
    QTest::newRow("question") << 0 << QStringList{QStringLiteral("Sí"), QStringLiteral("No")}
                              << QStringList{QStringLiteral("Yes")};
    QTest::newRow("abort-retry-ignore")
        << 1
        << QStringList{QStringLiteral("Interrumpir"), QStringLiteral("Reintentar"),
                       QStringLiteral("Ignorar")}
        << QStringList{QStringLiteral("Retry"), QStringLiteral("Ignore")};
    QTest::newRow("input box") << 2
                               << QStringList{QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}
                               << QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")};
    QTest::newRow("folder chooser")
        << 3
        << QStringList{QStringLiteral("Seleccionar"), QStringLiteral("Cancelar"),
                       QStringLiteral("Ver en:"), QStringLiteral("Directorio:")}
        << QStringList{QStringLiteral("Cancel"), QStringLiteral("Look in:"),
                       QStringLiteral("Choose"), QStringLiteral("Directory:")};
}

void tst_Startup::standardDialogsSpeakSpanish() {
    QFETCH(int, kind);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, english);
    TestHome home;
    FrmBck window;
    // The start-up the program runs loads Qt's Spanish texts.
    Startup::prepareMainWindow(window);
    WidgetOperator screen;
    QStringList seen;
    // The reader must be queued before the switch, because each call on screen blocks until its
    // dialog is dismissed, and the timer only fires inside that dialog's event loop.
    readDialogWhenUp(&seen);
    // `kind` comes from the data rows: 0 question, 1 abort-retry-ignore, 2 text input, and
    // anything else the folder chooser.
    switch (kind) {
    case 0:
        screen.message(QStringLiteral("¿Desea ejecutar X?"), QStringLiteral("Aviso al Operador"),
                       Operator::Icon::Information, Operator::Buttons::YesNo);
        break;
    case 1:
        screen.message(QStringLiteral("Falló"), QStringLiteral("Aviso al operador"),
                       Operator::Icon::Critical, Operator::Buttons::AbortRetryIgnore);
        break;
    case 2:
        screen.askText(QStringLiteral("Ingrese el nuevo nombre para X"),
                       QStringLiteral("Copia de Definiciones"), QStringLiteral("copia de X"));
        break;
    default:
        screen.chooseFolder(QStringLiteral("Elija una carpeta"));
        break;
    }
    // On failure, the message lists all captions seen, joined by '|', so the wrong or missing text
    // can be read off directly.
    for (const QString& text : expected)
        QVERIFY2(seen.contains(text), qPrintable(seen.join(QLatin1Char('|'))));
    for (const QString& text : english)
        QVERIFY2(!seen.contains(text), qPrintable(seen.join(QLatin1Char('|'))));
}

// QTEST_MAIN creates the QApplication that the windows, screens and modal dialogs of these tests
// need.
QTEST_MAIN(tst_Startup)
#include "tst_Startup.moc"
