/*
 * Drives the cloud-folder dialog against a scripted operator, a temporary home and a recorder for
 * https links. init gives each test a fresh home, operator and main window, and cleanup removes
 * them along with the URL handler. Most tests queue the folder and the answer the operator will
 * give, then click a Configurar button. They then check the calls the dialog made, its path
 * labels, the bytes of CFG/CFGNUBE.dat and the main window's RutaGDrive and RutaDropBox. Other
 * tests check the fixed texts and size, and that each link label opens its address.
 */
#include "MainWindowDriver.h"
#include "app/FrmBck.h"
#include "app/FrmNube.h"
#include "app/Startup.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"
#include "support/Unwritable.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <unistd.h>

namespace {

// Relative to the test home; home_->file and home_->read resolve it, so each test sees only its
// own copy.
const QString kFile = QStringLiteral("CFG/CFGNUBE.dat");

// Finds the child label by object name, or returns null when no child has that name.
QLabel* label(FrmNube& dialog, const char* name) {
    return dialog.findChild<QLabel*>(QLatin1String(name));
}

// Clicks the named push button with the left mouse button, as the operator would; the checks right
// after it rely on the click being handled before this returns.
void click(FrmNube& dialog, const char* button) {
    QTest::mouseClick(dialog.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
}

} // namespace

class tst_FrmNube : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void layoutAndTexts();
    void freshInstallFirstChoiceCreatesTheFile();
    void onlyDropboxKeepsTheDriveLine();
    void answerNoChangesNothing();
    void cancelledChooserChangesNothing_data();
    void cancelledChooserChangesNothing();
    void fileThatCannotBeWritten();
    void links_data();
    void links();

private:
    TestHome* home_ = nullptr;
    ScriptedOperator* op_ = nullptr;
    FrmBck* window_ = nullptr;
    // Once init registers it, this receives every https address the dialog asks the desktop to
    // open, through its open slot.
    UrlRecorder urls_;
};

void tst_FrmNube::init() {
    // Fresh home, operator and main window for each test function; init runs again for each data
    // row, so every row gets its own.
    home_ = new TestHome;
    op_ = new ScriptedOperator;
    window_ = new FrmBck;
    // urls_ lives as long as the test object, so whatever an earlier test recorded is cleared
    // here.
    urls_.urls.clear();
    // Routes https links to urls_ instead of a browser, so a click can be checked without anything
    // being opened.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &urls_, "open");
}

void tst_FrmNube::cleanup() {
    // Removed before the objects go, so no later test finds the handler still set.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    delete window_;
    delete op_;
    delete home_;
}

void tst_FrmNube::layoutAndTexts() {
    FrmNube dialog(*window_);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Back Up en las Nube"));
    // The size is checked exactly, and the dialog must be a tool window with no minimise button.
    QCOMPARE(dialog.size(), QSize(497, 494));
    QVERIFY(dialog.windowFlags().testFlag(Qt::Tool));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    const struct {
        const char* name;
        const char* text;
    } texts[] = {{"LblDescargaDrive", "Descargar Google Drive"},
                 {"LblAyudaDrive", "Más Información / Ayuda"},
                 {"LblDescargarDropbox", "Descargar Dropbox"},
                 {"LblAyudaDropbox", "Más Información / Ayuda"}};
    for (const auto& t : texts) {
        QCOMPARE(label(dialog, t.name)->text(), QString::fromUtf8(t.text));
        // Each link label must be underlined and blue in its style sheet, so it looks like a link.
        QVERIFY(label(dialog, t.name)->styleSheet().contains(QStringLiteral("underline")));
        QVERIFY(label(dialog, t.name)->styleSheet().contains(QStringLiteral("color: blue")));
    }
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("CmdCfgDrive"))->text(),
             QStringLiteral("Configurar G. Drive  >>"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("CmdCfgDropbox"))->text(),
             QStringLiteral("Configurar Dropbox  >>"));
    // Every text fits: no label is narrower than it needs.
    dialog.show();
    // Widths settle only once the window is shown and exposed, so the check waits for that.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (QLabel* l : dialog.findChildren<QLabel*>()) {
        // Left out: word-wrapped labels, the LblRuta path labels whose text depends on the folder
        // chosen, and empty labels.
        if (l->wordWrap() || l->objectName().startsWith(QLatin1String("LblRuta")) ||
            l->text().isEmpty())
            continue;
        QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->objectName()));
    }
}

void tst_FrmNube::freshInstallFirstChoiceCreatesTheFile() {
    // Prepares the main window as at start-up; with no CFGNUBE.dat yet, both path labels start
    // empty.
    Startup::prepareMainWindow(*window_);
    FrmNube dialog(*window_);
    QVERIFY(label(dialog, "LblRutaDrive")->text().isEmpty());
    QVERIFY(label(dialog, "LblRutaDropbox")->text().isEmpty());
    QVERIFY(!QFile::exists(home_->file(kFile)));

    // In the chooser the operator will pick this folder, and then answer Yes to the confirmation.
    op_->queueText(QStringLiteral("/datos/Google Drive"));
    op_->queueAnswer(Operator::Yes);
    click(dialog, "CmdCfgDrive");
    const QList<ScriptedOperator::Call> calls = op_->calls();
    // Two calls in order: the folder chooser, then the question naming the folder, with CRLF
    // before ¿Es correcto?, no title, an information icon and Yes/No buttons.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].kind, QStringLiteral("chooseFolder"));
    QCOMPARE(calls[1].text,
             QStringLiteral("El directorio seleccionado es /datos/Google Drive\r\n¿Es correcto?"));
    QCOMPARE(calls[1].title, QString());
    QCOMPARE(calls[1].icon, Operator::Icon::Information);
    QCOMPARE(calls[1].buttons, Operator::Buttons::YesNo);
    QCOMPARE(label(dialog, "LblRutaDrive")->text(), QStringLiteral("/datos/Google Drive"));
    // The whole file is written: two quoted lines ending in CRLF, GDRIVE first, and an empty
    // Dropbox path still written as DROPBOX: with nothing after it.
    QCOMPARE(home_->read(kFile), QByteArray("\"GDRIVE:/datos/Google Drive\"\r\n\"DROPBOX:\"\r\n"));
    // Masking with 0x00FF keeps Qt's group and other permission bits, so the new file must grant
    // neither any access.
    QCOMPARE(QFile::permissions(home_->file(kFile)) & 0x00FF, QFileDevice::Permissions());
    // The editor reads the main window's value, which holds the new folder at once.
    QCOMPARE(window_->RutaGDrive, QStringLiteral("/datos/Google Drive"));
    QCOMPARE(window_->RutaDropBox, QString());
}

void tst_FrmNube::onlyDropboxKeepsTheDriveLine() {
    // The stored drive line has a lower-case prefix and the second line no DROPBOX: prefix. The
    // label still shows /g/drive, and saving Dropbox writes both lines in the upper-case form.
    home_->write(kFile, "\"gdrive:/g/drive\"\r\n\"otra\"\r\n");
    Startup::prepareMainWindow(*window_);
    FrmNube dialog(*window_);
    QCOMPARE(label(dialog, "LblRutaDrive")->text(), QStringLiteral("/g/drive"));
    op_->queueText(QStringLiteral("/d/Dropbox"));
    op_->queueAnswer(Operator::Yes);
    click(dialog, "CmdCfgDropbox");
    QCOMPARE(home_->read(kFile), QByteArray("\"GDRIVE:/g/drive\"\r\n\"DROPBOX:/d/Dropbox\"\r\n"));
    QCOMPARE(window_->RutaGDrive, QStringLiteral("/g/drive"));
    QCOMPARE(window_->RutaDropBox, QStringLiteral("/d/Dropbox"));
}

void tst_FrmNube::answerNoChangesNothing() {
    const QByteArray before = "\"GDRIVE:/g\"\r\n\"DROPBOX:/d\"\r\n";
    home_->write(kFile, before);
    Startup::prepareMainWindow(*window_);
    FrmNube dialog(*window_);
    // A new folder is picked but the answer is No, so the label, the file and the window value all
    // keep /g.
    op_->queueText(QStringLiteral("/otra"));
    op_->queueAnswer(Operator::No);
    click(dialog, "CmdCfgDrive");
    QCOMPARE(label(dialog, "LblRutaDrive")->text(), QStringLiteral("/g"));
    QCOMPARE(home_->read(kFile), before);
    QCOMPARE(window_->RutaGDrive, QStringLiteral("/g"));
}

void tst_FrmNube::cancelledChooserChangesNothing_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::newRow("Google Drive") << QByteArray("CmdCfgDrive");
    QTest::newRow("Dropbox") << QByteArray("CmdCfgDropbox");
}

// Cancelling the folder chooser asks nothing more, and a Yes waiting for a question that
// should not come clears nothing.
void tst_FrmNube::cancelledChooserChangesNothing() {
    QFETCH(QByteArray, button);
    const QByteArray before = "\"GDRIVE:/g\"\r\n\"DROPBOX:/d\"\r\n";
    home_->write(kFile, before);
    Startup::prepareMainWindow(*window_);
    FrmNube dialog(*window_);
    op_->queueAnswer(Operator::Yes); // no folder queued: the chooser is cancelled
    click(dialog, button.constData());
    // Only the chooser was called, so the queued Yes is never used.
    QCOMPARE(op_->calls().size(), 1);
    QCOMPARE(op_->calls()[0].kind, QStringLiteral("chooseFolder"));
    QCOMPARE(label(dialog, "LblRutaDrive")->text(), QStringLiteral("/g"));
    QCOMPARE(label(dialog, "LblRutaDropbox")->text(), QStringLiteral("/d"));
    QCOMPARE(home_->read(kFile), before);
    QCOMPARE(window_->RutaGDrive, QStringLiteral("/g"));
    QCOMPARE(window_->RutaDropBox, QStringLiteral("/d"));
}

void tst_FrmNube::fileThatCannotBeWritten() {
    const QByteArray before = "\"GDRIVE:/g\"\r\n\"DROPBOX:/d\"\r\n";
    home_->write(kFile, before);
    Startup::prepareMainWindow(*window_);
    FrmNube dialog(*window_);
    // CFG is made unwritable after the dialog has been built from the file, and lock.ok() confirms
    // this took effect.
    Unwritable lock(home_->file(QStringLiteral("CFG")));
    QVERIFY(lock.ok());
    op_->queueText(QStringLiteral("/nueva"));
    op_->queueAnswer(Operator::Yes);
    click(dialog, "CmdCfgDrive");
    // The messages are the confirmation and then the error. The second must be the critical save
    // failure, shown in full if the check fails, and the file, window value and label stay as they
    // were.
    const QList<ScriptedOperator::Call> messages = op_->messages();
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages[1].text.startsWith(
                 QStringLiteral("No se pudo guardar la configuración de las carpetas de la nube")),
             qPrintable(messages[1].text));
    QCOMPARE(messages[1].icon, Operator::Icon::Critical);
    QCOMPARE(home_->read(kFile), before);
    QCOMPARE(window_->RutaGDrive, QStringLiteral("/g"));
    QCOMPARE(label(dialog, "LblRutaDrive")->text(), QStringLiteral("/g"));
}

void tst_FrmNube::links_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("host");
    QTest::newRow("Google Drive download")
        << QStringLiteral("LblDescargaDrive") << QStringLiteral("www.google.com");
    QTest::newRow("Google Drive help")
        << QStringLiteral("LblAyudaDrive") << QStringLiteral("support.google.com");
    QTest::newRow("Dropbox download")
        << QStringLiteral("LblDescargarDropbox") << QStringLiteral("www.dropbox.com");
    QTest::newRow("Dropbox help") << QStringLiteral("LblAyudaDropbox")
                                  << QStringLiteral("help.dropbox.com");
}

void tst_FrmNube::links() {
    QFETCH(QString, name);
    QFETCH(QString, host);
    FrmNube dialog(*window_);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Clicking the label itself must open the address, which urls_ records instead of a browser.
    QTest::mouseClick(dialog.findChild<QLabel*>(name), Qt::LeftButton);
    QCOMPARE(urls_.urls.size(), 1);
    QCOMPARE(urls_.urls[0].host(), host);
    // The address opened must equal FrmNube::linkAddress for that label, and its host must match
    // the row's.
    QCOMPARE(urls_.urls[0], QUrl(FrmNube::linkAddress(name)));
    // Opening a link asks the operator nothing.
    QVERIFY(op_->calls().isEmpty());
}

QTEST_MAIN(tst_FrmNube)
#include "tst_FrmNube.moc"
