/*
 * Checks how the main window's definition list is built from the data folder: the reset's column
 * layout, names and destinations taken from the header files, last run and status taken from the
 * run logs, the picture for each destination kind, header-click sorting that survives refills,
 * refusal of in-place edits, the background fill, marks on rows that need attention, and dates
 * shown in the user's locale. Each test writes its files into a fresh TestHome, builds an FrmBck,
 * and reads the results back from the window's QTreeWidget.
 */
#include "app/FrmBck.h"
#include "app/LlenarListVW.h"
#include "catalogue/DefinitionListing.h"
#include "catalogue/GrabaLog.h"
#include "report/ReportOutcome.h"
#include "support/DefinitionFixture.h"
#include "support/TestHome.h"
#include "util/Clock.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Builds a header file's text as quoted "Key:value" lines ending in CRLF; the three cloud flags
// default to "NO", which gives a plain folder destination.
QByteArray header(const char* nombre, const char* destino, const char* drive = "NO",
                  const char* dropbox = "NO", const char* ftp = "NO") {
    return QByteArray("\"Nombre:") + nombre + "\"\r\n\"TipoCopia:CR\"\r\n\"Destino:" + destino +
           "\"\r\n\"DRIVE:" + drive + "\"\r\n\"DROPBOX:" + dropbox + "\"\r\n\"USAFTP:" + ftp +
           "\"\r\n";
}

// Collects the text of column c from each top-level row in its current order, so a check can
// compare the whole column at once.
QStringList column(const QTreeWidget* list, int c) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

// QIcon has no equality, so icons are compared by rendering both at 16x16 and comparing the
// images.
QImage rendered(const QIcon& icon) {
    return icon.pixmap(QSize(16, 16)).toImage();
}

// Clicks the middle of a header section, in header viewport coordinates, so the click goes through
// the real sorting path rather than calling sortItems.
void clickHeader(QTreeWidget* list, int section) {
    QHeaderView* header = list->header();
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class tst_LlenarListVW : public QObject {
    Q_OBJECT

private slots:
    void resetShowsFourColumnsAndTheDefinitions();
    void emptyDataFolder();
    void kindPictures_data();
    void kindPictures();
    void headerClickSortsAndSurvivesRefills();
    void inPlaceEditingRefused();
    void backgroundFillEndsAsTheOrdinaryOne();
    void rowsNeedingAttentionAreMarked();
    void datesInTheUsersLocale_data();
    void datesInTheUsersLocale();
};

void tst_LlenarListVW::resetShowsFourColumnsAndTheDefinitions() {
    TestHome home;
    // The destination is written with blanks around it and the list shows it trimmed; the files
    // are "b" and "A", but the rows follow the Nombre inside each header.
    home.write(QStringLiteral("Datos/b_CAB.txt"), header("Beta", " \\\\srv\\copias "));
    home.write(QStringLiteral("Datos/A_CAB.txt"), header("Alfa", "D:\\"));
    // The log belongs to "Alfa" through the header's Nombre, not through the file name "A"; of its
    // two ESTADO lines, the later one is the one shown.
    home.write(
        QStringLiteral("Datos/Alfa_Log.txt"),
        "x\r\nULTIMAEJECUCION:5/3/24 9:00:00\r\nESTADO:uno\r\nESTADO:CORRECTO. 2 Archivos.\r\n");
    // The date shows in the user's locale: here the Spanish the log was written in.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    FrmBck window;
    QTreeWidget* list = window.list();
    // Seven columns set beforehand prove that the reset sets the count back to four instead of
    // only adding to it.
    list->setColumnCount(7);
    // A name left in the field from earlier must be cleared by the reset.
    window.setDefinitionNameField(QStringLiteral("Alfa"));
    window.InicializaPantalla();

    QCOMPARE(list->columnCount(), 4);
    const QStringList captions = {QStringLiteral("Nombre"), QStringLiteral("Destino"),
                                  QStringLiteral("Ultima Ejecución"), QStringLiteral("Estado")};
    for (int c = 0; c < 4; ++c)
        QCOMPARE(list->headerItem()->text(c), captions[c]);
    QCOMPARE(list->columnWidth(0), 260);
    QCOMPARE(window.definitionNameField(), QString());

    QCOMPARE(column(list, 0), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta")}));
    QCOMPARE(column(list, 1),
             (QStringList{QStringLiteral("D:\\"), QStringLiteral("\\\\srv\\copias")}));
    // Beta has no log, so both of its run columns stay empty rather than keeping stale text.
    QCOMPARE(column(list, 2), (QStringList{QStringLiteral("5/3/24 9:00:00"), QString()}));
    QCOMPARE(column(list, 3), (QStringList{QStringLiteral("CORRECTO. 2 Archivos."), QString()}));
}

void tst_LlenarListVW::emptyDataFolder() {
    TestHome home;
    // The data folder is there but holds no definitions; the stale row added next must still go.
    home.datos();
    FrmBck window;
    window.list()->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("viejo")}));
    window.LlenarListVW();
    QCOMPARE(window.list()->topLevelItemCount(), 0);
}

void tst_LlenarListVW::kindPictures_data() {
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QString>("picture");
    // Each row gives the DRIVE, DROPBOX and USAFTP flags in that order; when several are set FTP
    // wins over Dropbox, and Dropbox over Drive.
    QTest::newRow("folder") << QByteArray("NO NO NO") << QStringLiteral(":/img/carpeta.svg");
    QTest::newRow("Google Drive") << QByteArray("SI NO NO") << QStringLiteral(":/img/gdrive.svg");
    QTest::newRow("Dropbox over Drive")
        << QByteArray("SI SI NO") << QStringLiteral(":/img/dropbox.svg");
    QTest::newRow("FTP over Dropbox") << QByteArray("NO SI SI") << QStringLiteral(":/img/ftp.svg");
}

void tst_LlenarListVW::kindPictures() {
    QFETCH(QByteArray, flags);
    QFETCH(QString, picture);
    TestHome home;
    // Splits for example "SI NO NO" into three flags, which become the three cloud arguments of
    // header().
    const QList<QByteArray> f = flags.split(' ');
    home.write(QStringLiteral("Datos/x_CAB.txt"),
               header("x", "D:\\", f[0].constData(), f[1].constData(), f[2].constData()));
    FrmBck window;
    window.InicializaPantalla();
    QCOMPARE(window.list()->topLevelItemCount(), 1);
    QCOMPARE(rendered(window.list()->topLevelItem(0)->icon(0)), rendered(QIcon(picture)));
}

void tst_LlenarListVW::headerClickSortsAndSurvivesRefills() {
    TestHome home;
    home.write(QStringLiteral("Datos/a_CAB.txt"), header("a", "Z:\\"));
    home.write(QStringLiteral("Datos/B_CAB.txt"), header("B", "Y:\\"));
    home.write(QStringLiteral("Datos/c_CAB.txt"), header("c", "X:\\"));
    home.write(QStringLiteral("Datos/a_Log.txt"), "ESTADO:Error al Procesar\r\n");
    home.write(QStringLiteral("Datos/B_Log.txt"), "ESTADO:CORRECTO. 1 Archivos.\r\n");
    home.write(QStringLiteral("Datos/c_Log.txt"), "ESTADO:error al Generar\r\n");
    FrmBck window;
    window.show();
    window.InicializaPantalla();
    QTreeWidget* list = window.list();
    // -1 means no column is sorted yet, and the first fill comes out ordered by name.
    QCOMPARE(listSortColumn(list), -1);
    QCOMPARE(column(list, 0),
             (QStringList{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c")}));

    // Sorting by destination in ascending order: X: (c), Y: (B), Z: (a).
    clickHeader(list, 1);
    QCOMPARE(listSortColumn(list), 1);
    QCOMPARE(column(list, 0),
             (QStringList{QStringLiteral("c"), QStringLiteral("B"), QStringLiteral("a")}));

    clickHeader(list, 3);
    // Letter case is ignored: "CORRECTO" < "error al Generar" < "Error al Procesar".
    const QStringList byStatus = {QStringLiteral("B"), QStringLiteral("c"), QStringLiteral("a")};
    QCOMPARE(column(list, 0), byStatus);
    // The sort is always ascending, so clicking the same section again keeps the order.
    clickHeader(list, 3); // a second click does not reverse
    QCOMPARE(column(list, 0), byStatus);

    // A new definition, then the reset a deletion or copy runs: still ordered by status.
    home.write(QStringLiteral("Datos/d_CAB.txt"), header("d", "W:\\"));
    home.write(QStringLiteral("Datos/d_Log.txt"), "ESTADO:A medias\r\n");
    window.InicializaPantalla();
    QCOMPARE(column(list, 0), (QStringList{QStringLiteral("d"), QStringLiteral("B"),
                                           QStringLiteral("c"), QStringLiteral("a")}));
    // A plain refill must keep status as the sort column as well.
    window.LlenarListVW();
    QCOMPARE(column(list, 3).first(), QStringLiteral("A medias"));
    QCOMPARE(listSortColumn(list), 3);
}

void tst_LlenarListVW::inPlaceEditingRefused() {
    TestHome home;
    home.write(QStringLiteral("Datos/a_CAB.txt"), header("Alfa", "D:\\"));
    FrmBck window;
    window.show();
    window.InicializaPantalla();
    QTreeWidget* list = window.list();
    QTreeWidgetItem* item = list->topLevelItem(0);
    // Rows are built without the editable flag, which is the first defence against renaming a
    // definition in place.
    QVERIFY(!(item->flags() & Qt::ItemIsEditable));

    // Start: every way an edit could open.
    list->setCurrentItem(item);
    list->editItem(item, 0);
    QTest::keyClick(list, Qt::Key_F2);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    list->openPersistentEditor(item, 0);
    QVERIFY(list->viewport()->findChildren<QLineEdit*>().isEmpty());

    // End: an editor that somehow opened is not committed.
    QLineEdit editor;
    editor.setText(QStringLiteral("Renombrada"));
    const QModelIndex index = list->model()->index(0, 0);
    list->itemDelegate()->setModelData(&editor, list->model(), index);
    QCOMPARE(item->text(0), QStringLiteral("Alfa"));
}

void tst_LlenarListVW::backgroundFillEndsAsTheOrdinaryOne() {
    TestHome home;
    // Enough definitions to reach the parallel listing threshold plus 40, so the background fill
    // has real work to do.
    const int count = DefinitionListing::kParallelFrom + 40;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "Def " + QByteArray::number(i);
        home.write(QStringLiteral("Datos/") + QString::fromLatin1(name) +
                       QStringLiteral("_CAB.txt"),
                   header(name.constData(), "D:\\", i % 2 ? "SI" : "NO"));
        home.write(QStringLiteral("Datos/") + QString::fromLatin1(name) +
                       QStringLiteral("_Log.txt"),
                   "ESTADO:" + QByteArray::number((i * 7919) % 1000 + 1000) + "\r\n");
    }
    FrmBck window;
    window.show();
    window.InicializaPantalla();
    QTreeWidget* list = window.list();
    const QStringList byName = column(list, 0);
    QCOMPARE(byName.size(), count);

    // The start-up's kind: the call returns before the rows are all in.
    fillNextInBackground(list);
    window.LlenarListVW();
    QVERIFY(listFilling(list));
    // Waits for the event loop to finish the fill, which must give the same rows in the same order
    // as the ordinary fill.
    QTRY_VERIFY(!listFilling(list));
    QCOMPARE(column(list, 0), byName);
    QCOMPARE(column(list, 3).first(), QStringLiteral("1000"));

    clickHeader(list, 3);
    const QStringList byStatus = column(list, 0);
    // The statuses do not follow the name order, so a sort by status gives a different order and
    // the check after the next fill means something.
    QVERIFY(byStatus != byName);
    // A background refill must keep the sort column chosen by the click.
    LlenarListVWInBackground(list);
    QTRY_VERIFY(!listFilling(list));
    QCOMPARE(column(list, 0), byStatus);

    // An ordinary fill replaces one under way.
    LlenarListVWInBackground(list);
    // An ordinary fill started while a background fill is under way ends it: nothing is still
    // filling afterwards, and the order is unchanged.
    window.LlenarListVW();
    QVERIFY(!listFilling(list));
    QCOMPARE(column(list, 0), byStatus);
}

// A correct, a failed, an overdue definition and one whose report was not sent: the texts of
// the columns stay as they are, the status shows a picture and a colour, and the row says why.
void tst_LlenarListVW::rowsNeedingAttentionAreMarked() {
    TestHome home;
    // These definitions were never saved through their task scripts: with a crontab that
    // cannot be read, no task is judged missing, and only the marks looked at here show.
    qputenv("TARVEX_CRONTAB", "/bin/false");
    const auto crontab = qScopeGuard([] { qunsetenv("TARVEX_CRONTAB"); });
    // The expected tooltip wording, with its weekday and date format, depends on this locale.
    QLocale::setDefault(QLocale(QStringLiteral("es_ES")));
    const QMap<QString, QString> daily{{QStringLiteral("AUTO"), QStringLiteral("SI")},
                                       {QStringLiteral("TODOSDIAS"), QStringLiteral("SI")},
                                       {QStringLiteral("HSTODOSDIAS"), QStringLiteral("14:00")}};
    const QMap<QString, QString> manual{{QStringLiteral("MANUAL"), QStringLiteral("SI")}};
    // The fixed clock stands on a morning; the daily definitions run at 14:00, so their last
    // scheduled run was the previous afternoon.
    FixedClock clock(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    Clock::install(&clock);
    // The list takes the times from the files: the header's last change, and the run log's.
    const auto changed = [&](const QString& file, const QDateTime& when) {
        QFile f(home.file(QStringLiteral("Datos/") + file));
        return f.open(QIODevice::ReadWrite) &&
               f.setFileTime(when, QFileDevice::FileModificationTime);
    };
    // Writes a definition whose header time lies well before every run, then logs one run at the
    // time given, moving the clock first so the log records that moment.
    const auto definition = [&](const QString& name, const QMap<QString, QString>& fields,
                                const QDateTime& ran, const QString& estado) {
        DefinitionFixture::write(name, fields, {});
        QVERIFY(
            changed(name + QStringLiteral("_CAB.txt"), QDateTime(QDate(2026, 12, 1), QTime(9, 0))));
        clock.set(ran);
        GrabaLog(name, estado, QString());
        QVERIFY(changed(name + QStringLiteral("_Log.txt"), ran));
    };
    const QString ok = QStringLiteral("CORRECTO. 3 Archivos.");
    // Ran at 14:05 the day before, just after its 14:00 schedule, so nothing is overdue and the
    // row stays unmarked.
    definition(QStringLiteral("Correcta"), daily, QDateTime(QDate(2026, 12, 15), QTime(14, 5)), ok);
    definition(QStringLiteral("Fallida"), manual, QDateTime(QDate(2026, 12, 15), QTime(18, 0)),
               QStringLiteral("Error al Procesar"));
    // Its last run was two days before, so the previous day's 14:00 run is missing and the row
    // gets the overdue warning.
    definition(QStringLiteral("Atrasada"), daily, QDateTime(QDate(2026, 12, 14), QTime(14, 5)), ok);
    definition(QStringLiteral("Sin informe"), manual, QDateTime(QDate(2026, 12, 15), QTime(18, 0)),
               ok);
    // Records a failed report delivery for "Sin informe"; its run succeeded, so the only mark it
    // can get comes from this outcome.
    QVERIFY(ReportOutcome::write(QStringLiteral("Sin informe"),
                                 {clock.now(), QStringLiteral("ana@example.com"), false,
                                  QStringLiteral("No se pudo conectar, puerto 25 cerrado.")}));
    // The clock goes back to "now" before the window is built, so being overdue is judged from the
    // morning time, not from the last run logged.
    clock.set(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));

    FrmBck window;
    window.InicializaPantalla();
    // Uninstalls the fixed clock once the list is built, so the next test does not inherit it.
    Clock::install(nullptr);
    QTreeWidget* list = window.list();
    QCOMPARE(column(list, 0),
             (QStringList{QStringLiteral("Atrasada"), QStringLiteral("Correcta"),
                          QStringLiteral("Fallida"), QStringLiteral("Sin informe")}));
    // The status texts stay exactly as logged; the marks only add a picture, a colour and a
    // tooltip.
    QCOMPARE(column(list, 3), (QStringList{ok, ok, QStringLiteral("Error al Procesar"), ok}));

    const QImage warning = rendered(QIcon(QStringLiteral(":/img/aviso.svg")));
    const QImage failure = rendered(QIcon(QStringLiteral(":/img/fallo.svg")));
    const struct {
        QImage picture;
        QString tip;
    } expected[] = {
        {warning,
         QStringLiteral("No se ejecutó la copia programada del martes 15/12/2026 a las 14:00.")},
        {QImage(), QString()},
        {failure, QStringLiteral("La última copia falló (Error al Procesar). El detalle está en "
                                 "Fallida_Salida.txt.")},
        {warning, QStringLiteral("No se pudo enviar el último informe por correo: No se pudo "
                                 "conectar, puerto 25 cerrado.")},
    };
    for (int i = 0; i < 4; ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        const QString row = item->text(0);
        // A row that needs no attention must have no status picture at all, not an empty one; the
        // row name goes into the failure message.
        QVERIFY2(expected[i].picture.isNull() ? item->icon(3).isNull()
                                              : rendered(item->icon(3)) == expected[i].picture,
                 qPrintable(row));
        // The same explanation is on each of the four columns, so hovering anywhere on the row
        // shows it.
        for (int c = 0; c < 4; ++c)
            QCOMPARE(item->toolTip(c), expected[i].tip);
    }
    // The correct row keeps the default brush, while the warning and the failure use different
    // colours.
    QCOMPARE(list->topLevelItem(1)->foreground(3), QBrush());
    QVERIFY(list->topLevelItem(0)->foreground(3) != list->topLevelItem(2)->foreground(3));
}

void tst_LlenarListVW::datesInTheUsersLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    // Written by the window in Spanish, or by a run from cron in the C locale.
    QTest::newRow("Spanish log, Spanish user")
        << "es_ES" << QByteArray("14/12/26 9:05:07") << "14/12/26 9:05:07";
    QTest::newRow("Spanish log, C locale")
        << "C" << QByteArray("14/12/26 9:05:07") << "14/12/2026 09:05:07";
    QTest::newRow("cron's log, C locale")
        << "C" << QByteArray("14 Dec 2026 09:05:07") << "14/12/2026 09:05:07";
    QTest::newRow("cron's log, Spanish user")
        << "es_ES" << QByteArray("14 Dec 2026 09:05:07") << "14/12/26 9:05:07";
    // The 24-hour time 21:05 is shown in the American 12-hour form with PM.
    QTest::newRow("cron's log, American user")
        << "en_US" << QByteArray("14 Dec 2026 21:05:07") << "12/14/26 9:05:07 PM";
    QTest::newRow("cron's log in Spanish, Spanish user")
        << "es_ES" << QByteArray("14/12/2026 09:05:07") << "14/12/26 9:05:07";
    QTest::newRow("Spanish log, German user")
        << "de_DE" << QByteArray("14/12/26 9:05:07") << "14.12.26 09:05:07";
    // A date with no time is shown as a date alone rather than with a midnight time added.
    QTest::newRow("midnight, date alone") << "C" << QByteArray("14/12/26") << "14/12/2026";
    // Text that cannot be read as a date is shown exactly as stored.
    QTest::newRow("no date, as stored")
        << "C" << QByteArray("ayer por la tarde") << "ayer por la tarde";
}

// "Ultima Ejecución" speaks the user's locale whoever wrote the log; the C locale reads Spanish.
void tst_LlenarListVW::datesInTheUsersLocale() {
    QFETCH(QString, locale);
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    TestHome home;
    home.write(QStringLiteral("Datos/a_CAB.txt"), header("Alfa", "D:\\"));
    home.write(QStringLiteral("Datos/Alfa_Log.txt"),
               "ULTIMAEJECUCION:" + stored + "\r\nESTADO:CORRECTO. 1 Archivos.\r\n");
    const QLocale before;
    // Each row's locale becomes the default until the guard restores the earlier one.
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    FrmBck window;
    window.InicializaPantalla();
    QCOMPARE(column(window.list(), 2), QStringList{shown});
}

QTEST_MAIN(tst_LlenarListVW)
#include "tst_LlenarListVW.moc"
