// The help window: the guide it ships is the README's guide part, its contents, its search, and
// F1 opening it at the section of the window or tab in use.
#include "MainWindowDriver.h"
#include "app/ContextHelp.h"
#include "app/FrmAyuda.h"
#include "app/FrmBck.h"
#include "app/FrmNube.h"
#include "app/FrmProgreso.h"
#include "app/FrmRestaurar.h"
#include "app/FrmVerLog.h"
#include "app/GuideSearch.h"
#include "editor/EditorDriver.h"
#include "support/DefinitionFixture.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// A file that cannot be opened reads as empty; readmeGuide then finds no markers and returns
// empty.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The README's guide part as a reader finds it: after the comment that opens with
// "guía: desde aquí", up to the comment "guía: hasta aquí", without blank lines at its ends.
QByteArray readmeGuide() {
    // The README is read from the source tree named by TARVEX_SOURCE_DIR, not from the built
    // resources.
    const QByteArray readme =
        readAll(qEnvironmentVariable("TARVEX_SOURCE_DIR") + QStringLiteral("/README.md"));
    const qsizetype start = readme.indexOf("<!-- gu\xc3\xad"
                                           "a: desde aqu\xc3\xad");
    const qsizetype end = readme.indexOf("<!-- gu\xc3\xad"
                                         "a: hasta aqu\xc3\xad -->");
    // A missing marker, or an end marker placed before the start, gives an empty result, which
    // fails the caller's size check.
    if (start < 0 || end < start)
        return QByteArray();
    // Skips past the "-->" that closes the start marker, so any text inside the marker comment is
    // left out.
    const qsizetype from = readme.indexOf("-->", start) + 3;
    // Trims both ends and adds one newline, so the shipped guide must end with exactly one
    // newline.
    return readme.mid(from, end - from).trimmed() + '\n';
}

// Finds a child by its object name, cast to the requested type, with QWidget as the default.
template <typename T = QWidget> T* part(QWidget* window, const char* name) {
    return window->findChild<T*>(QLatin1String(name));
}

// The text of the first line the reader sees at the top of the guide.
QString topLine(FrmAyuda* help) {
    auto* guide = part<QTextBrowser>(help, "txtGuia");
    // The block under a point a few pixels inside the viewport's top-left corner, i.e. the first
    // visible line.
    return guide->cursorForPosition(QPoint(8, 8)).block().text();
}

// A click on the tab with that caption (mnemonic "&" left out).
void clickTab(QTabWidget* tabs, const QString& caption) {
    // Compares captions without their mnemonic, so "&Periodicidad" matches "Periodicidad". The tab
    // bar is clicked at the tab's center so the tab changes the way a user's click changes it.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i).remove(QLatin1Char('&')) == caption) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                              tabs->tabBar()->tabRect(i).center());
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no tab ") + caption));
}

void pressF1(QWidget* window) {
    // F1 goes to the focused widget, where a user's keypress would land, and to the window when
    // nothing has focus.
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key_F1);
}

} // namespace

class tst_FrmAyuda : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void guideIsTheReadmesGuidePart();
    void contentsHoldTheSections_data();
    void contentsHoldTheSections();
    void everyPlaceOpensASectionOfTheGuide();
    void searchMarksAndWalksTheHits_data();
    void searchMarksAndWalksTheHits();
    void searchWithoutHits();
    void versionIsShown();
    void f1InTheEditor_data();
    void f1InTheEditor();
    void f1InOtherWindows_data();
    void f1InOtherWindows();
    void helpOverTheModalEditorCanBeUsed();

private:
    TestHome* home_ = nullptr;
    ScriptedOperator* op_ = nullptr;
    FrmBck* main_ = nullptr;
};

void tst_FrmAyuda::init() {
    home_ = new TestHome;
    op_ = new ScriptedOperator;
    main_ = new FrmBck;
}

void tst_FrmAyuda::cleanup() {
    // Any help window a test opened through ContextHelp is deleted before the main window and the
    // test home.
    delete ContextHelp::shown();
    delete main_;
    delete op_;
    delete home_;
}

void tst_FrmAyuda::guideIsTheReadmesGuidePart() {
    FrmAyuda help; // loads the guide's resource
    const QByteArray guide = readmeGuide();
    QVERIFY2(guide.size() > 1000, "the README has no guide part");
    QCOMPARE(readAll(QStringLiteral(":/guia/guia.md")), guide);
    // Every picture the guide names ships with it.
    const QRegularExpression picture(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)"));
    int pictures = 0;
    for (const QRegularExpressionMatch& m : picture.globalMatch(QString::fromUtf8(guide))) {
        QVERIFY2(!QImage(QStringLiteral(":/guia/") + m.captured(1)).isNull(),
                 qPrintable(m.captured(1)));
        ++pictures;
    }
    // At least one picture, so the loop above did check something.
    QVERIFY(pictures > 0);
}

void tst_FrmAyuda::contentsHoldTheSections_data() {
    QTest::addColumn<QString>("title");
    // Rows with an empty "within" expect a top-level item; the others expect that section's title
    // as the parent.
    QTest::addColumn<QString>("within"); // the section it is part of; empty: a section itself
    QTest::newRow("first backup") << QStringLiteral("Una primera copia, paso a paso") << QString();
    QTest::newRow("progress") << QStringLiteral("Mientras dura la copia")
                              << QStringLiteral("Una primera copia, paso a paso");
    QTest::newRow("schedules tab") << QStringLiteral("Periodicidad: cuándo se copia")
                                   << QStringLiteral("El editor de una definición");
    QTest::newRow("data folder") << QStringLiteral("Dónde están los datos") << QString();
    QTest::newRow("scheduled") << QStringLiteral("Copias programadas") << QString();
    QTest::newRow("checks") << QStringLiteral("Lo que una copia comprueba") << QString();
    QTest::newRow("sftp") << QStringLiteral("Destinos SFTP (un servidor SSH)") << QString();
    QTest::newRow("restore") << QStringLiteral("Restaurar una copia") << QString();
    QTest::newRow("last") << QStringLiteral("Restaurar desde un archivo RAR") << QString();
}

// The contents list the guide's headings, parts under their section; a click on one brings its
// heading to the top of the text.
void tst_FrmAyuda::contentsHoldTheSections() {
    QFETCH(QString, title);
    QFETCH(QString, within);
    FrmAyuda help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    auto* contents = part<QTreeWidget>(&help, "treContenido");
    const QList<QTreeWidgetItem*> found =
        contents->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    QTreeWidgetItem* item = found.first();
    // Top-level items have no parent, so they compare as an empty string.
    QCOMPARE(item->parent() ? item->parent()->text(0) : QString(), within);
    // Nothing outside the guide part is listed.
    QVERIFY(contents->findItems(QStringLiteral("Las dos órdenes"), Qt::MatchRecursive).isEmpty());
    QVERIFY(contents->findItems(QStringLiteral("English summary"), Qt::MatchRecursive).isEmpty());

    // Scrolls the item into view first, so the rectangle that is clicked lies inside the viewport.
    contents->scrollToItem(item);
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {},
                      contents->visualItemRect(item).center());
    QCOMPARE(help.currentSection(), GuideOutline::anchorOf(title));
    auto* bar = part<QTextBrowser>(&help, "txtGuia")->verticalScrollBar();
    // Retried because the scroll may happen later. A heading near the end cannot reach the top, so
    // reaching the scrollbar's maximum also passes.
    QTRY_VERIFY(topLine(&help) == title || bar->value() == bar->maximum());
}

void tst_FrmAyuda::everyPlaceOpensASectionOfTheGuide() {
    FrmAyuda help;
    QStringList anchors;
    for (const GuideOutline::Section& section : help.sections())
        anchors << section.anchor;
    // Each anchor that ContextHelp can open must be one of the guide's headings.
    for (const QString& wanted : ContextHelp::sectionsNamed())
        QVERIFY2(anchors.contains(wanted), qPrintable(wanted));
}

void tst_FrmAyuda::searchMarksAndWalksTheHits_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found"); // the text of the first hit, as the guide writes it
    QTest::newRow("one word") << QStringLiteral("periodicidad") << QStringLiteral("Periodicidad");
    // Typed without accents; the check below also accepts a hit whose accents, once stripped,
    // compare equal, as "Días" does to "Dias" after NFD decomposition and removal of the combining
    // marks.
    QTest::newRow("without accents") << QStringLiteral("dias") << QStringLiteral("Dias");
    QTest::newRow("a phrase") << QStringLiteral("carpeta de datos")
                              << QStringLiteral("carpeta de datos");
}

// Typing shows the first hit and counts them all; Enter goes to the next, Shift+Enter and
// "Anterior" back, round the ends; the window stays open.
void tst_FrmAyuda::searchMarksAndWalksTheHits() {
    QFETCH(QString, typed);
    QFETCH(QString, found);
    FrmAyuda help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    auto* field = part<QLineEdit>(&help, "txtBuscar");
    auto* guide = part<QTextBrowser>(&help, "txtGuia");
    auto* count = part<QLabel>(&help, "lblCoincidencias");
    QTest::keyClicks(field, typed);

    // The counter reads "Coincidencia <current> de <total>"; typing must land on hit 1.
    const QRegularExpression counted(QStringLiteral("^Coincidencia (\\d+) de (\\d+)$"));
    QRegularExpressionMatch m = counted.match(count->text());
    QVERIFY2(m.hasMatch(), qPrintable(count->text()));
    QCOMPARE(m.captured(1), QStringLiteral("1"));
    const int hits = m.captured(2).toInt();
    // At least two hits are needed to walk forward and back.
    QVERIFY(hits >= 2);
    // One extra selection marks each hit.
    QCOMPARE(guide->extraSelections().size(), hits);
    const QString first = guide->textCursor().selectedText();
    QVERIFY2(first.compare(found, Qt::CaseInsensitive) == 0 ||
                 QString(first)
                         .normalized(QString::NormalizationForm_D)
                         .remove(QRegularExpression(QStringLiteral("\\p{Mn}")))
                         .compare(found, Qt::CaseInsensitive) == 0,
             qPrintable(first));
    const int firstAt = guide->textCursor().selectionStart();

    // Enter in the field goes to the next hit without closing the window; the new selection lies
    // further on and is scrolled into view.
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(help.isVisible());
    QCOMPARE(count->text(), QStringLiteral("Coincidencia 2 de %1").arg(hits));
    QVERIFY(guide->textCursor().selectionStart() > firstAt);
    QVERIFY(guide->viewport()->rect().contains(guide->cursorRect().center()));

    // Shift+Enter goes back to the first hit, at the same position.
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(count->text(), QStringLiteral("Coincidencia 1 de %1").arg(hits));
    QCOMPARE(guide->textCursor().selectionStart(), firstAt);
    // "Anterior" on the first hit wraps round to the last one, e.g. "Coincidencia 5 de 5" when
    // there are five.
    QTest::mouseClick(part<QPushButton>(&help, "cmdAnterior"), Qt::LeftButton);
    QCOMPARE(count->text(), QStringLiteral("Coincidencia %1 de %1").arg(hits));
    // "Siguiente" on the last hit wraps back to the first.
    QTest::mouseClick(part<QPushButton>(&help, "cmdSiguiente"), Qt::LeftButton);
    QCOMPARE(guide->textCursor().selectionStart(), firstAt);
}

void tst_FrmAyuda::searchWithoutHits() {
    FrmAyuda help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    auto* field = part<QLineEdit>(&help, "txtBuscar");
    // A string with no hits clears the marks, disables "Siguiente", and Enter still leaves the
    // window open.
    QTest::keyClicks(field, QStringLiteral("zzqx"));
    QCOMPARE(part<QLabel>(&help, "lblCoincidencias")->text(),
             QStringLiteral("No se encontró en la guía"));
    QVERIFY(part<QTextBrowser>(&help, "txtGuia")->extraSelections().isEmpty());
    QVERIFY(!part<QPushButton>(&help, "cmdSiguiente")->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(help.isVisible());
    // Emptying the field empties the counter.
    field->clear();
    QCOMPARE(part<QLabel>(&help, "lblCoincidencias")->text(), QString());
}

void tst_FrmAyuda::versionIsShown() {
    FrmAyuda help;
    // The version is built from the TARVEX_VERSION_* macros, and both the title and lblVersion
    // must contain it.
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(TARVEX_VERSION_MAJOR)
                                .arg(TARVEX_VERSION_MINOR)
                                .arg(TARVEX_VERSION_PATCH);
    QVERIFY2(help.windowTitle().startsWith(QStringLiteral("Ayuda de tarvex")),
             qPrintable(help.windowTitle()));
    QVERIFY(help.windowTitle().contains(version));
    QVERIFY(part<QLabel>(&help, "lblVersion")->text().contains(version));
}

void tst_FrmAyuda::f1InTheEditor_data() {
    QTest::addColumn<QString>("tab");   // a tab clicked; empty: none
    QTest::addColumn<QString>("field"); // a field clicked in afterwards (DataField); empty: none
    // Set for the row that first selects the FTP destination, so its panel and the SERVERFTP field
    // are shown.
    QTest::addColumn<bool>("ftpPanel"); // the FTP panel opened first
    QTest::addColumn<QString>("section");
    // Expected anchors match the heading text: lower case, spaces as hyphens, punctuation dropped
    // and accents kept, as "Periodicidad: cuándo se copia" becomes "periodicidad-cuándo-se-copia".
    QTest::newRow("Periodicidad") << QStringLiteral("Periodicidad") << QString() << false
                                  << QStringLiteral("periodicidad-cuándo-se-copia");
    QTest::newRow("Propiedades") << QStringLiteral("Propiedades") << QString() << false
                                 << QStringLiteral("propiedades");
    QTest::newRow("Otros, in a field") << QStringLiteral("Otros") << QStringLiteral("CUENTAEMAIL")
                                       << false << QStringLiteral("otros");
    QTest::newRow("Directorios") << QStringLiteral("Directorios") << QString() << false
                                 << QStringLiteral("directorios");
    // Clicking the name field after the Periodicidad tab gives the editor's own section, while a
    // field inside the Otros tab keeps "otros".
    QTest::newRow("name field") << QStringLiteral("Periodicidad") << QStringLiteral("NOMBRE")
                                << false << QStringLiteral("el-editor-de-una-definición");
    QTest::newRow("FTP panel") << QString() << QStringLiteral("SERVERFTP") << true
                               << QStringLiteral("configuración-ftp");
}

// F1 opens the guide at the section of the tab or panel last clicked in, or of the editor.
void tst_FrmAyuda::f1InTheEditor() {
    QFETCH(QString, tab);
    QFETCH(QString, field);
    QFETCH(bool, ftpPanel);
    QFETCH(QString, section);
    FrmBckNew editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    if (ftpPanel) {
        // The FTP panel must be visible before its field can be clicked.
        EditorDriver::click(part<QRadioButton>(&editor, "ChkFtp"));
        QVERIFY(part(&editor, "FrmFTP")->isVisible());
    }
    if (!tab.isEmpty()) {
        // Directorios lives in SSTab1; the other tabs used here are in SSTab2.
        auto* tabs = tab == QLatin1String("Directorios") ? part<QTabWidget>(&editor, "SSTab1")
                                                         : part<QTabWidget>(&editor, "SSTab2");
        clickTab(tabs, tab);
    }
    if (!field.isEmpty()) {
        QLineEdit* edit = EditorDriver::field(&editor, field.toLatin1().constData());
        QVERIFY(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
    }
    pressF1(&editor);
    FrmAyuda* help = ContextHelp::shown();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->currentSection(), section);
    // Retried until the scroll to the anchor has placed that heading's line at the top.
    QTRY_COMPARE(GuideOutline::anchorOf(topLine(help)), section);
}

void tst_FrmAyuda::f1InOtherWindows_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("section");
    QTest::newRow("main window") << QStringLiteral("FrmBck")
                                 << QStringLiteral("la-ventana-principal");
    QTest::newRow("progress") << QStringLiteral("FrmProgreso")
                              << QStringLiteral("mientras-dura-la-copia");
    QTest::newRow("restore") << QStringLiteral("FrmRestaurar")
                             << QStringLiteral("restaurar-una-copia");
    QTest::newRow("cloud folders")
        << QStringLiteral("FrmNube") << QStringLiteral("las-carpetas-de-google-drive-y-dropbox");
    QTest::newRow("run log") << QStringLiteral("FrmVerLog")
                             << QStringLiteral("por-qué-falló-una-ejecución");
}

void tst_FrmAyuda::f1InOtherWindows() {
    QFETCH(QString, window);
    QFETCH(QString, section);
    // Written so that the windows taking a definition name have one to open.
    DefinitionFixture::write(QStringLiteral("Alfa"), {}, {});
    std::unique_ptr<QWidget> owned;
    // The main window is opened in place; every other window is owned here and deleted when the
    // test ends.
    QWidget* shown = main_;
    if (window == QLatin1String("FrmBck"))
        MainWindowDriver::open(*main_);
    else if (window == QLatin1String("FrmProgreso"))
        owned.reset(new FrmProgreso(QStringLiteral("Alfa")));
    else if (window == QLatin1String("FrmRestaurar"))
        owned.reset(new FrmRestaurar(QStringLiteral("Alfa")));
    else if (window == QLatin1String("FrmNube"))
        owned.reset(new FrmNube(*main_));
    else
        owned.reset(new FrmVerLog(QStringLiteral("Alfa")));
    if (owned) {
        shown = owned.get();
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
    }
    // Confirms that the row built the window it names before F1 is pressed.
    QCOMPARE(shown->objectName(), window);
    pressF1(shown);
    FrmAyuda* help = ContextHelp::shown();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->currentSection(), section);
    // F1 in the help window itself leaves it where it is.
    part<QTextBrowser>(help, "txtGuia")->setFocus();
    pressF1(help);
    QCOMPARE(ContextHelp::shown(), help);
    QCOMPARE(help->currentSection(), section);
    delete help;
}

// Opened from the modal editor ("Nuevo"), the help window takes clicks: a click on "Cerrar"
// closes it while the editor waits; the editor's F1 then opens it again.
void tst_FrmAyuda::helpOverTheModalEditorCanBeUsed() {
    MainWindowDriver::open(*main_);
    bool closedByClick = false;
    bool reopened = false;
    // Runs while the editor opened by "Nuevo" is modal, so the clicks happen inside its event
    // loop. QPointer lets the check accept the help window being deleted by "Cerrar" as well as
    // hidden. The results are stored in flags and checked after the editor closes.
    EditorDriver::whenEditorOpens([&](FrmBckNew* editor) {
        clickTab(part<QTabWidget>(editor, "SSTab2"), QStringLiteral("Periodicidad"));
        pressF1(editor);
        QPointer<FrmAyuda> help = ContextHelp::shown();
        if (help && help->isVisible()) {
            QTest::mouseClick(part<QPushButton>(help, "cmdCerrar"), Qt::LeftButton);
            closedByClick = help.isNull() || !help->isVisible();
        }
        pressF1(editor);
        reopened = ContextHelp::shown() && ContextHelp::shown()->isVisible() &&
                   ContextHelp::shown()->currentSection() ==
                       QStringLiteral("periodicidad-cuándo-se-copia");
        // Closing the editor ends the modal loop, so clickToolbar below returns.
        EditorDriver::click(EditorDriver::button(editor, "CmdSalir"));
    });
    MainWindowDriver::clickToolbar(*main_, 1); // Nuevo
    QVERIFY(closedByClick);
    QVERIFY(reopened);
}

QTEST_MAIN(tst_FrmAyuda)
#include "tst_FrmAyuda.moc"
