/*
 * Tests for the backup-definition editor FrmBckNew: its state when opened, how its schedule,
 * destination and FTP controls react to clicks, how Asignar_Datos loads a definition from its
 * header and selection files, and the checks made by Datosvalidos and EditorGateway::ValidaCampo.
 * Tests write definition files into the TestHome folder, drive the form through the EditorDriver
 * helpers, and read back what it shows, often by way of readForms and EditorRecord. Operator
 * messages go to a ScriptedOperator, which records each call and hands out queued answers. A
 * single FrmBck made in initTestCase supplies the cloud-folder paths that the editor is expected
 * to copy into the destination.
 */
#include "EditorDriver.h"
#include "app/FrmBck.h"
#include "catalogue/Definicion.h"
#include "catalogue/SelectionList.h"
#include "editor/EditorGateway.h"
#include "editor/FrmBckNew.h"
#include "editor/model/EditorRecord.h"
#include "editor/pages/PanelFTP.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"
#include "util/Ansi.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTreeWidget>

using namespace EditorDriver;

namespace {

// One expected line edit: its Index property, the dataField it is found by, its maxLength
// (loadState checks it only when non-zero), and whether it echoes as a password.
struct FieldRow {
    int index;
    const char* dataField;
    int maxLength; // 0: the default
    bool masked;
};
// Index values do not follow list order (RED_Servidor is 23, and the weekday times run 10, 12, 14,
// 16, 11, 13, 15), so the table pins each field's exact number.
const FieldRow kFields[] = {
    {1, "DIRECTORIO_DESTINO", 0, false}, {2, "NOMBRE", 255, false},
    {3, "ZIP_PASSWORD", 255, true},      {4, "ZIP_NOMBRE", 255, false},
    {5, "RED_Usuario", 0, false},        {6, "RED_Password", 0, true},
    {23, "RED_Servidor", 0, false},      {7, "EjecutarAntes", 255, false},
    {8, "EjecutarDespues", 255, false},  {9, "HoraDiario", 5, false},
    {10, "HoraLunes", 5, false},         {12, "HoraMartes", 5, false},
    {14, "HoraMiercoles", 5, false},     {16, "HoraJueves", 5, false},
    {11, "HoraViernes", 5, false},       {13, "HoraSabado", 5, false},
    {15, "HoraDomingo", 5, false},       {18, "LOCAL_Usuario", 0, false},
    {17, "LOCAL_Password", 0, true},     {24, "CUENTAEMAIL", 0, false},
};

// Writes a header file of raw lines (each quoted, CR LF) and, unless null, a selection file.
void writeDefinition(const TestHome& home, const QString& name, const QStringList& lines,
                     const QStringList* selection) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += '"' + Ansi::encode(line) + "\"\r\n";
    // Header and selection files are named <name>_CAB.txt and <name>_DET.txt under Datos;
    // missingSelection expects the second name to appear in its error.
    home.write(QStringLiteral("Datos/") + name + QStringLiteral("_CAB.txt"), bytes);
    // A null selection writes no _DET file, which is the case missingSelection covers.
    if (!selection)
        return;
    QByteArray det;
    for (const QString& line : *selection)
        det += (line.isEmpty() ? QByteArray() : '"' + Ansi::encode(line) + '"') + "\r\n";
    home.write(QStringLiteral("Datos/") + name + QStringLiteral("_DET.txt"), det);
}

// Maps a flag to the "SI"/"NO" strings that Definicion fields hold.
QString yes(bool b) {
    return b ? QStringLiteral("SI") : QStringLiteral("NO");
}

} // namespace

class tst_FrmBckNew : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void loadState();
    void scheduleClicks();
    void destinationClicks();
    void ftpOption();
    void validaCampoRefuses_data();
    void validaCampoRefuses();
    void validaCampoOpensLoaded();
    void asignarDatos_data();
    void asignarDatos();
    void missingSelection_data();
    void missingSelection();
    void roundTrip();
    void datosvalidos_data();
    void datosvalidos();
    void impossibleTimes_data();
    void impossibleTimes();
    void relativeDestinations_data();
    void relativeDestinations();
    void datedLookingArchiveNames_data();
    void datedLookingArchiveNames();

private:
    // Folder the definition files are written into and loaded from.
    TestHome home_;
    // Records each operator message and supplies queued answers; init clears it so message counts
    // cover one test only.
    ScriptedOperator operator_;
    // Main window whose RutaGDrive and RutaDropBox the editor reads.
    FrmBck* main_ = nullptr;
};

void tst_FrmBckNew::initTestCase() {
    // These fixed paths are what loadState, asignarDatos and roundTrip compare against;
    // destinationClicks changes RutaGDrive and restores it with a scope guard.
    main_ = new FrmBck;
    main_->RutaGDrive = QStringLiteral("/home/op/Google Drive");
    main_->RutaDropBox = QStringLiteral("/home/op/Dropbox");
}

void tst_FrmBckNew::init() {
    // Clears the record so messages().size() counts only the current test's calls.
    operator_.clear();
}

void tst_FrmBckNew::loadState() {
    FrmBckNew e;
    QCOMPARE(e.windowTitle(), QStringLiteral("Propiedades de la definición"));
    // Equal minimum and maximum sizes make the dialog non-resizable.
    QCOMPARE(e.minimumSize(), e.maximumSize());
    QVERIFY(!(e.windowFlags() & Qt::WindowMinMaxButtonsHint));
    auto* tabs2 = named<QTabWidget>(&e, "SSTab2");
    QCOMPARE(tabs2->count(), 3);
    // The tabs carry mnemonics; the caption shown is the documented one.
    QCOMPARE(tabs2->tabText(0).remove(QLatin1Char('&')), QStringLiteral("Propiedades"));
    QCOMPARE(tabs2->tabText(1).remove(QLatin1Char('&')), QStringLiteral("Periodicidad"));
    // The form opens on the Otros tab of SSTab2.
    QCOMPARE(tabs2->tabText(tabs2->currentIndex()).remove(QLatin1Char('&')),
             QStringLiteral("Otros"));
    auto* tabs1 = named<QTabWidget>(&e, "SSTab1");
    QCOMPARE(tabs1->count(), 1);
    QCOMPARE(tabs1->tabText(0).remove(QLatin1Char('&')), QStringLiteral("Directorios"));
    QCOMPARE(tabs1->widget(0)->objectName(), QStringLiteral("TabDirectoriosPage"));
    // The FTP panel starts hidden.
    QVERIFY(named(&e, "FrmFTP")->isHidden());
    QVERIFY(button(&e, "CmdElimina"));

    // Every field starts empty; the Hora fields start disabled within the form (isEnabledTo looks
    // at parents up to the form only), matching the manual option, opt 0, being selected.
    for (const FieldRow& row : kFields) {
        QLineEdit* f = field(&e, row.dataField);
        QVERIFY2(f, row.dataField);
        QCOMPARE(f->property("Index").toInt(), row.index);
        QVERIFY(f->text().isEmpty());
        if (row.maxLength)
            QCOMPARE(f->maxLength(), row.maxLength);
        QCOMPARE(f->echoMode() == QLineEdit::Password, row.masked);
        const bool hora = QByteArray(row.dataField).startsWith("Hora");
        QCOMPARE(f->isEnabledTo(&e), !hora);
    }
    const char* days[] = {"HoraLunes",   "HoraMartes", "HoraMiercoles", "HoraJueves",
                          "HoraViernes", "HoraSabado", "HoraDomingo"};
    const char* captions[] = {"Lunes",   "Martes", "Miercoles", "Jueves",
                              "Viernes", "Sábado", "Domingo"};
    // The day checkboxes carry Index 7 to 13 in Monday-to-Sunday order; fromUtf8 is needed for the
    // accented "Sábado".
    for (int i = 0; i < 7; ++i) {
        QAbstractButton* box = dia(&e, days[i]);
        QVERIFY(box);
        QCOMPARE(box->property("Index").toInt(), 7 + i);
        QCOMPARE(box->text(), QString::fromUtf8(captions[i]));
        QVERIFY(!box->isChecked());
    }
    QVERIFY(opt(&e, 0)->isChecked());
    QVERIFY(!opt(&e, 1)->isChecked());
    QVERIFY(!named(&e, "FrmTodosLosDias")->isEnabledTo(&e));
    QVERIFY(!button(&e, "ChkTodosLosDias")->isChecked());
    QVERIFY(button(&e, "ChkDirectorio")->isChecked());
    for (const char* box : {"ChkFtp", "ChkGDrive", "ChkDropbox", "ChkZipPassWord", "CHKShutDown",
                            "ChkMail", "ChkMailMensual"})
        QVERIFY2(!button(&e, box)->isChecked(), box);

    auto* combo = named<QComboBox>(&e, "ImageCombo1");
    // Four copy types with nothing selected (-1) at start; itemData holds the two-letter key that
    // definitions store under TipoCopia.
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->currentIndex(), -1);
    const QStringList keys = texts({"CR", "CD", "RA", "RN"});
    const QStringList itemTexts =
        texts({"Copia de Datos", "Copia de Datos (Nombre Directorio Automático)",
               "Formato RAR(Nombre Automático)", "Formato RAR"});
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(combo->itemData(i).toString(), keys[i]);
        QCOMPARE(combo->itemText(i), itemTexts[i]);
        QVERIFY(!combo->itemIcon(i).isNull());
    }
    // The two plain copy types share one icon and the two RAR types share another, as equal
    // cacheKey values show.
    QCOMPARE(combo->itemIcon(0).cacheKey(), combo->itemIcon(1).cacheKey());
    QCOMPARE(combo->itemIcon(2).cacheKey(), combo->itemIcon(3).cacheKey());
    auto* list = named<QTreeWidget>(&e, "LstDirectorio2");
    QCOMPARE(list->columnCount(), 1);
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("Archivos y Directorios Seleccionados"));
    QCOMPARE(list->topLevelItemCount(), 0);
}

void tst_FrmBckNew::scheduleClicks() {
    FrmBckNew e;
    // The window is shown so that the focus and selection checks below can pass.
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    named<QTabWidget>(&e, "SSTab2")->setCurrentIndex(1);
    // Choosing opt 1, the automatic schedule, checks the every-day box, fills HoraDiario with
    // 00:00 and leaves the per-day frame frmDias disabled.
    click(opt(&e, 1));
    QVERIFY(button(&e, "ChkTodosLosDias")->isChecked());
    QCOMPARE(field(&e, "HoraDiario")->text(), QStringLiteral("00:00"));
    QVERIFY(!named(&e, "frmDias")->isEnabled());
    // Clearing the every-day box empties its time and enables the per-day frame.
    click(button(&e, "ChkTodosLosDias"));
    QVERIFY(field(&e, "HoraDiario")->text().isEmpty());
    QVERIFY(named(&e, "frmDias")->isEnabled());
    // Checking a day fills 00:00, enables its field and focuses it with the text selected, so
    // typing replaces the default.
    click(dia(&e, "HoraMiercoles"));
    QLineEdit* miercoles = field(&e, "HoraMiercoles");
    QCOMPARE(miercoles->text(), QStringLiteral("00:00"));
    QVERIFY(miercoles->isEnabled());
    QTRY_VERIFY(miercoles->hasFocus());
    QCOMPARE(miercoles->selectedText(), QStringLiteral("00:00"));
    // The trailing x is cut by the length limit; an impossible time such as 25:99 is not refused
    // while typing, only by Datosvalidos and saving.
    type(miercoles, QStringLiteral("25:99x"));
    QCOMPARE(miercoles->text(), QStringLiteral("25:99")); // five characters at most
    // Back to manual: the schedule frame is disabled, but the typed time stays.
    click(opt(&e, 0));
    QVERIFY(!named(&e, "FrmTodosLosDias")->isEnabled());
    QCOMPARE(miercoles->text(), QStringLiteral("25:99"));
    // A disabled frame takes no clicks.
    click(dia(&e, "HoraMiercoles"));
    QVERIFY(dia(&e, "HoraMiercoles")->isChecked());
    // readForms captures the form and toDefinicion turns it into the stored record; the Wednesday
    // box and time are saved even though Manual is SI.
    const Definicion d = EditorRecord::toDefinicion(e.readForms());
    QCOMPARE(d.Manual, QStringLiteral("SI"));
    QCOMPARE(d.Auto, QStringLiteral("NO"));
    QCOMPARE(d.Miercoles, QStringLiteral("SI"));
    QCOMPARE(d.HsMiercoles, QStringLiteral("25:99"));
}

void tst_FrmBckNew::destinationClicks() {
    FrmBckNew e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    // QTest macros return early on failure, so the guard puts RutaGDrive back for later tests even
    // when a check here fails.
    const auto restore =
        qScopeGuard([this] { main_->RutaGDrive = QStringLiteral("/home/op/Google Drive"); });
    QLineEdit* destino = field(&e, "DIRECTORIO_DESTINO");
    type(destino, QStringLiteral("/copias"));
    // The folder is the one configured at the moment of the click.
    main_->RutaGDrive = QStringLiteral("/home/op/GD ahora");
    // Checking the GDrive box replaces the typed /copias with the path configured now and locks
    // the field.
    click(button(&e, "ChkGDrive"));
    QCOMPARE(destino->text(), QStringLiteral("/home/op/GD ahora"));
    QVERIFY(!destino->isEnabled());
    // The two cloud boxes exclude each other: checking Dropbox unchecks GDrive.
    click(button(&e, "ChkDropbox"));
    QCOMPARE(destino->text(), main_->RutaDropBox);
    QVERIFY(button(&e, "ChkDropbox")->isChecked());
    QVERIFY(!button(&e, "ChkGDrive")->isChecked());
    // "..." works while the field is disabled.
    const QString chosen = home_.file(QStringLiteral("respaldo"));
    QVERIFY(QDir().mkpath(chosen));
    // queueText gives the folder dialog's answer; the chosen path comes back with a trailing slash
    // added.
    operator_.queueText(chosen);
    click(button(&e, "CmdBuscar"));
    QCOMPARE(destino->text(), chosen + QLatin1Char('/'));
    click(button(&e, "CmdBuscar")); // cancelled: no answer queued
    QCOMPARE(destino->text(), chosen + QLatin1Char('/'));
    // As the FTP panel's "Cancelar" does it.
    button(&e, "ChkDirectorio")->click();
    // Returning to a plain folder clears and unlocks the destination.
    QVERIFY(destino->text().isEmpty());
    QVERIFY(destino->isEnabled());
    QVERIFY(button(&e, "ChkDirectorio")->isChecked());
    button(&e, "ChkDirectorio")->click(); // already chosen: stays chosen
    QVERIFY(button(&e, "ChkDirectorio")->isChecked());
}

void tst_FrmBckNew::ftpOption() {
    FrmBckNew e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    // Kept to detect, by pointer comparison, that the click creates a new session.
    std::shared_ptr<cFTP> earlier = PanelFTP::session();
    field(&e, "DIRECTORIO_DESTINO")->setText(QStringLiteral("/x"));
    click(button(&e, "ChkFtp"));
    // Chosen by the operator: a fresh session, and the panel opens.
    QVERIFY(PanelFTP::session() && PanelFTP::session() != earlier);
    QVERIFY(button(&e, "ChkFtp")->isChecked());
    QVERIFY(named(&e, "FrmFTP")->isVisible());
    // Frame1 is disabled while the FTP panel is open.
    QVERIFY(!named(&e, "Frame1")->isEnabled());
    // "Aceptar" takes the panel's fields, the destination among them, as they stand.
    QCOMPARE(field(&e, "DirFTP")->text(), QStringLiteral("/x"));
    click(button(&e, "CmdAceptar"));
    QVERIFY(named(&e, "FrmFTP")->isHidden());
    QCOMPARE(field(&e, "DIRECTORIO_DESTINO")->text(), QStringLiteral("/x"));
    QVERIFY(!field(&e, "DIRECTORIO_DESTINO")->isEnabled());
    // Chosen by loading: a fresh session, and the panel stays closed.
    const QStringList none;
    writeDefinition(home_, QStringLiteral("remota"),
                    {QStringLiteral("Destino:/r"), QStringLiteral("USAFTP:SI")}, &none);
    // Captured again so the check proves Asignar_Datos replaced the session the click created.
    earlier = PanelFTP::session();
    e.Asignar_Datos(QStringLiteral("remota"));
    QVERIFY(PanelFTP::session() != earlier);
    QVERIFY(named(&e, "FrmFTP")->isHidden());
    QVERIFY(button(&e, "ChkFtp")->isChecked());
    // CmdFTP opens the panel on request after a load.
    click(button(&e, "CmdFTP"));
    QVERIFY(named(&e, "FrmFTP")->isVisible());
    // Loading held the panel back once only: the operator's next choice opens it.
    click(button(&e, "CmdCancelar"));
    QVERIFY(named(&e, "FrmFTP")->isHidden());
    click(button(&e, "ChkFtp"));
    QVERIFY(named(&e, "FrmFTP")->isVisible());
}

void tst_FrmBckNew::validaCampoRefuses_data() {
    // Only a name with no visible characters is treated as empty; "borrada" has no files written
    // for it, so it draws the files-removed message.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QString() << QStringLiteral("Debe informar el campo");
    QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("Debe informar el campo");
    QTest::newRow("files removed")
        << QStringLiteral("borrada")
        << QStringLiteral("Los archivos de la definición seleccionada han sido eliminados");
}

void tst_FrmBckNew::validaCampoRefuses() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    // A standalone line edit: only its text is needed by ValidaCampo.
    QLineEdit campo;
    campo.setText(name);
    // A refusal returns false and shows exactly one information message with this title.
    QVERIFY(!EditorGateway::ValidaCampo(&campo));
    QCOMPARE(operator_.messages().size(), 1);
    const ScriptedOperator::Call m = operator_.messages().first();
    QCOMPARE(m.text, message);
    QCOMPARE(m.title, QStringLiteral("Aviso al operador..."));
    QCOMPARE(m.icon, Operator::Icon::Information);
}

void tst_FrmBckNew::validaCampoOpensLoaded() {
    const QStringList sel = {QStringLiteral("ARC@/d/a.txt")};
    writeDefinition(home_, QStringLiteral("abierta"),
                    {QStringLiteral("Nombre:abierta"), QStringLiteral("Destino:/copias")}, &sel);
    QLineEdit campo;
    // The surrounding blanks do not stop the definition from being found.
    campo.setText(QStringLiteral("  abierta "));
    QString seenName, seenDestino;
    int seenEntries = -1;
    // The callback receives the editor that ValidaCampo opens, reads what it loaded, and closes it
    // with CmdSalir.
    whenEditorOpens([&](FrmBckNew* e) {
        seenName = field(e, "NOMBRE")->text();
        seenDestino = field(e, "DIRECTORIO_DESTINO")->text();
        seenEntries = named<QTreeWidget>(e, "LstDirectorio2")->topLevelItemCount();
        click(button(e, "CmdSalir"));
    });
    // The result is false here too, but without any message: the definition was opened with its
    // name, destination and one selection entry.
    QVERIFY(!EditorGateway::ValidaCampo(&campo));
    QCOMPARE(seenName, QStringLiteral("abierta"));
    QCOMPARE(seenDestino, QStringLiteral("/copias"));
    QCOMPARE(seenEntries, 1);
    QVERIFY(operator_.messages().isEmpty());
}

// Each expect string is a series of control=value checks decoded by asignarDatos; controls left
// out of a row are not checked.
void tst_FrmBckNew::asignarDatos_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expect"); // CONTROL=VALUE;...
    // Short alias so each row builds its header lines with texts.
    const auto L = texts;
    // With both NO, neither schedule option is checked and the every-day frame stays disabled.
    QTest::newRow("both schedule options NO") << L({"Nombre:x", "MANUAL:NO", "AUTO:NO"})
                                              << QStringLiteral("opt0=0;opt1=0;FrmTodosLosDias=0");
    // CN matches no combo key, so nothing is selected and currentData is empty.
    QTest::newRow("TIPOCOPIA CN selects nothing")
        << L({"TipoCopia:CN"}) << QStringLiteral("ImageCombo1=");
    // The value is trimmed and compared without case before matching a key, so " rn " selects RN.
    QTest::newRow("TIPOCOPIA in lower case with blanks")
        << L({"TipoCopia: rn "}) << QStringLiteral("ImageCombo1=RN");
    // Case does not matter but a leading blank does: " SI" counts as no.
    QTest::newRow("si is yes, a blank before SI is no")
        << L({"MAILINFORME:si", "MAILMENSUAL: SI", "APAGARSISTEMA:Si"})
        << QStringLiteral("ChkMail=1;ChkMailMensual=0;CHKShutDown=1");
    // An empty password leaves the box unchecked; the archive name is trimmed.
    QTest::newRow("empty ZIPCONTRASENA leaves PassWord clear")
        << L({"ZIPCONTRASENA:", "ZIPNAME: copia "})
        << QStringLiteral("ChkZipPassWord=0;ZIP_NOMBRE=copia");
    QTest::newRow("ZIPCONTRASENA checks PassWord")
        << L({"ZIPCONTRASENA: clave "}) << QStringLiteral("ChkZipPassWord=1;ZIP_PASSWORD=clave");
    // The stored destination is replaced by the RutaGDrive configured now, and the field is
    // locked.
    QTest::newRow("Google Drive opens with the folder configured now")
        << L({"Destino:/viejo/Google Drive", "DRIVE:SI", "DROPBOX:NO", "USAFTP:NO"})
        << QStringLiteral("ChkGDrive=1;DIRECTORIO_DESTINO=/home/op/Google "
                          "Drive;DIRECTORIO_DESTINO.enabled=0");
    // For FTP the stored destination is kept, trimmed; ftp=0 means a fresh session with the panel
    // hidden, and panelOnClick=1 means the next click opens the panel.
    QTest::newRow("FTP keeps DESTINO and opens no panel")
        << L({"Destino: /remoto/copias ", "DRIVE:NO", "USAFTP:SI", "SERVERRED:ftp.x"})
        << QStringLiteral("ChkFtp=1;DIRECTORIO_DESTINO=/remoto/copias;RED_Servidor=ftp.x;"
                          "ftp=0;panelOnClick=1");
    QTest::newRow("Automatizar, daily box NO, then weekdays in saving order")
        << L({"MANUAL:NO", "AUTO:SI", "TODOSDIAS:NO", "HSTODOSDIAS:", "LUNES:SI", "HSLUNES: 08:15",
              "MARTES:NO", "HSMARTES:"})
        << QStringLiteral("opt0=0;opt1=1;FrmTodosLosDias=1;ChkTodosLosDias=0;frmDias=1;"
                          "HoraDiario=;HoraDiario.enabled=0;Lunes=1;HoraLunes=08:15;"
                          "HoraLunes.enabled=1;Martes=0;HoraMartes.enabled=0");
    QTest::newRow("Automatizar with the daily time")
        << L({"MANUAL:NO", "AUTO:SI", "TODOSDIAS:SI", "HSTODOSDIAS:21:30"})
        << QStringLiteral("ChkTodosLosDias=1;frmDias=0;HoraDiario=21:30;HoraDiario.enabled=1");
    // Lines without a key and empty lines are skipped; missing keys leave the form's defaults,
    // such as the manual option and a plain, enabled folder destination.
    QTest::newRow("a key missing and lines without keys")
        << L({"Nombre: con blancos ", "cualquier cosa", "", "CUENTAEMAIL:a@b.c"})
        << QStringLiteral("NOMBRE=con blancos;CUENTAEMAIL=a@b.c;opt0=1;ChkDirectorio=1;"
                          "DIRECTORIO_DESTINO=;DIRECTORIO_DESTINO.enabled=1");
    // Every occurrence is applied in turn: DRIVE:SI checks the box and sets the configured path
    // over /b, and the later DRIVE:NO does not undo it.
    QTest::newRow("a key written twice counts twice")
        << L({"Destino:/a", "Destino:/b", "DRIVE:SI", "DRIVE:NO"})
        << QStringLiteral("DIRECTORIO_DESTINO=/home/op/Google Drive;ChkGDrive=1");
}

void tst_FrmBckNew::asignarDatos() {
    QFETCH(QStringList, lines);
    QFETCH(QString, expect);
    // Selection lines cover ARC@ and DIR@ prefixes in both cases with blanks around the path, a
    // line with no prefix, and an empty line.
    const QStringList sel = {QStringLiteral("ARC@ /d/a b.txt "), QStringLiteral("DIR@/d/f/*.*"),
                             QStringLiteral("arc@/d/c.txt"), QStringLiteral("/d/bare"), QString()};
    writeDefinition(home_, QStringLiteral("carga"), lines, &sel);
    FrmBckNew e;
    const std::shared_ptr<cFTP> earlier = PanelFTP::session();
    e.Asignar_Datos(QStringLiteral("carga"));
    QVERIFY(operator_.messages().isEmpty());

    auto* list = named<QTreeWidget>(&e, "LstDirectorio2");
    // Prefixes and surrounding blanks are stripped for display, and every row loads unchecked.
    const QStringList shown = texts({"/d/a b.txt", "/d/f/*.*", "/d/c.txt", "/d/bare", ""});
    QCOMPARE(list->topLevelItemCount(), int(shown.size()));
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QCOMPARE(list->topLevelItem(i)->text(0), shown[i]);
        QCOMPARE(list->topLevelItem(i)->checkState(0), Qt::Unchecked);
    }
    // ARC@ marks a file; DIR@, a line with no prefix and an empty line all load as folders.
    const QList<SelectionEntry> entries = e.readForms().entries;
    QCOMPARE(entries[0].folder, false);
    QCOMPARE(entries[1].folder, true);
    QCOMPARE(entries[3].folder, true);
    QCOMPARE(entries[4].folder, true);

    // Day names map to the time field's name, which dia() uses to find that day's checkbox.
    const QMap<QString, QString> dayBox = {
        {QStringLiteral("Lunes"), QStringLiteral("HoraLunes")},
        {QStringLiteral("Martes"), QStringLiteral("HoraMartes")}};
    // Each check is decoded from the form of its name; the order matters, since a name that
    // matches a button is read as a checkbox before the frame and field cases are tried.
    for (const QString& check : expect.split(QLatin1Char(';'))) {
        const QString what = check.section(QLatin1Char('='), 0, 0);
        const QString want = check.section(QLatin1Char('='), 1);
        QString got;
        const QByteArray name = what.toLatin1();
        if (what == QLatin1String("opt0") || what == QLatin1String("opt1"))
            got = QString::number(opt(&e, what.right(1).toInt())->isChecked());
        else if (what == QLatin1String("ImageCombo1"))
            got = named<QComboBox>(&e, "ImageCombo1")->currentData().toString();
        else if (what == QLatin1String("ftp")) // chosen: a fresh session; 1 when the panel opened
            got = PanelFTP::session() == earlier
                      ? QStringLiteral("none")
                      : QString::number(!named(&e, "FrmFTP")->isHidden());
        else if (what == QLatin1String("panelOnClick")) { // loading held the panel back once only
            // A programmatic click on the unshown form, after which the panel's visibility is
            // read.
            button(&e, "ChkFtp")->click();
            got = QString::number(!named(&e, "FrmFTP")->isHidden());
        } else if (dayBox.contains(what))
            got = QString::number(dia(&e, dayBox[what].toLatin1().constData())->isChecked());
        else if (what.endsWith(QLatin1String(".enabled")))
            got =
                QString::number(field(&e, what.chopped(8).toLatin1().constData())->isEnabledTo(&e));
        else if (auto* b = button(&e, name.constData()))
            got = QString::number(b->isChecked());
        else if (what == QLatin1String("FrmTodosLosDias") || what == QLatin1String("frmDias"))
            got =
                QString::number(!named(&e, name.constData())->testAttribute(Qt::WA_ForceDisabled));
        else if (QLineEdit* f = field(&e, name.constData()))
            got = f->text();
        else
            got = QStringLiteral("no control ") + what;
        // Putting the control name on both sides makes a failing comparison show which control
        // differed.
        QCOMPARE(what + QLatin1Char('=') + got, what + QLatin1Char('=') + want);
    }
}

void tst_FrmBckNew::missingSelection_data() {
    // Both answers must leave the same result: the header values shown and an empty list.
    QTest::addColumn<int>("answer");
    QTest::newRow("Ignore") << int(Operator::Ignore);
    QTest::newRow("Abort") << int(Operator::Abort);
}

void tst_FrmBckNew::missingSelection() {
    QFETCH(int, answer);
    writeDefinition(home_, QStringLiteral("sinlista"),
                    {QStringLiteral("Nombre:sinlista"), QStringLiteral("Destino:/c")}, nullptr);
    // Makes sure no selection file exists, so loading must report it.
    QFile::remove(home_.file(QStringLiteral("Datos/sinlista_DET.txt")));
    // The answer returned by the critical Abort/Retry/Ignore message.
    operator_.queueAnswer(answer);
    FrmBckNew e;
    e.Asignar_Datos(QStringLiteral("sinlista"));
    QCOMPARE(operator_.messages().size(), 1);
    const ScriptedOperator::Call m = operator_.messages().first();
    QCOMPARE(m.title, QStringLiteral("Aviso al operador"));
    QCOMPARE(m.icon, Operator::Icon::Critical);
    QCOMPARE(m.buttons, Operator::Buttons::AbortRetryIgnore);
    QVERIFY2(m.text.contains(QStringLiteral("sinlista_DET.txt")), qPrintable(m.text));
    // What was loaded so far is shown.
    QCOMPARE(field(&e, "NOMBRE")->text(), QStringLiteral("sinlista"));
    QCOMPARE(field(&e, "DIRECTORIO_DESTINO")->text(), QStringLiteral("/c"));
    QCOMPARE(named<QTreeWidget>(&e, "LstDirectorio2")->topLevelItemCount(), 0);
}

// Headers in the saving order, with random kinds, schedules and texts, open in the editor so
// that reading every control back gives the stored values.
void tst_FrmBckNew::roundTrip() {
    // A fixed seed makes each run repeat the same 60 definitions, so any failure can be
    // reproduced.
    QRandomGenerator rng(20241213);
    // Includes non-ASCII letters, slashes, a backslash and @, which must survive encoding and the
    // selection file's prefix syntax.
    const QString letters = QStringLiteral("abcdefxyzABCÑñáéü019 .-_\\/@");
    const auto text = [&](int maxLength) {
        QString t;
        // Length 0 to maxLength, then trimmed, since loaded values come back trimmed.
        const int n = int(rng.bounded(maxLength + 1));
        for (int i = 0; i < n; ++i)
            t += letters[int(rng.bounded(int(letters.size())))];
        return t.trimmed();
    };
    const auto time = [&] {
        // Includes impossible and malformed times; loading must keep them exactly as stored.
        static const QStringList times =
            texts({"", "00:00", "7:05", "23:59", "25:99", "abc", "12:3"});
        return times[int(rng.bounded(int(times.size())))];
    };
    const auto flag = [&] { return yes(rng.bounded(2) == 1); };
    const QStringList types = texts({"", "CR", "CD", "RA", "RN"});
    for (int round = 0; round < 60; ++round) {
        Definicion d;
        d.Nombre = QStringLiteral("def ") + QString::number(round);
        d.TipoCopia = types[int(rng.bounded(int(types.size())))];
        // 0 is a plain folder, 1 FTP, 2 GDrive and 3 Dropbox; the cloud kinds store the configured
        // paths because loading replaces their destination with the current one.
        const int kind = int(rng.bounded(4));
        d.Drive = yes(kind == 2);
        d.Dropbox = yes(kind == 3);
        d.UsaFtp = yes(kind == 1);
        d.Destino = kind == 2 ? main_->RutaGDrive : kind == 3 ? main_->RutaDropBox : text(30);
        d.UserRed = text(10);
        d.PassRed = text(10);
        d.ServerRed = text(10);
        // An archive name may not start with "-", which the RAR line would take for a switch.
        d.ZipName = text(10);
        while (d.ZipName.startsWith(QLatin1Char('-')))
            d.ZipName = d.ZipName.mid(1).trimmed();
        d.ZipPass = text(10);
        d.Auto = flag();
        // Manual is always the opposite of Auto, as the form keeps exactly one option checked.
        d.Manual = yes(d.Auto == QLatin1String("NO"));
        d.TodosDias = flag();
        d.HsTodosDias = time();
        for (const char* day :
             {"LUNES", "MARTES", "MIERCOLES", "JUEVES", "VIERNES", "SABADO", "DOMINGO"}) {
            *d.field(QLatin1String(day)) = flag();
            *d.field(QStringLiteral("HS") + QLatin1String(day)) = time();
        }
        d.ApagarSistema = flag();
        d.EjecutaAntes = text(40);
        d.EjecutaDespues = text(40);
        d.UsuarioLocal = text(10);
        d.PasswordLocal = text(10);
        d.CuentaEmail = text(20);
        d.MailInforme = flag();
        d.InformeMensual = flag();
        QStringList selection;
        for (int i = int(rng.bounded(4)); i > 0; --i)
            selection << (QStringLiteral("/d/") + text(10) +
                          (rng.bounded(2) ? QStringLiteral("/*.*") : QStringLiteral("/f.txt")));
        QString error;
        QVERIFY2(d.save(&error), qPrintable(error));
        QVERIFY2(SelectionList::write(d.Nombre, selection, &error), qPrintable(error));

        FrmBckNew e;
        e.Asignar_Datos(d.Nombre);
        const EditorState s = e.readForms();
        // Comparing whole header lines requires every field, in saving order, to survive the load
        // unchanged.
        QCOMPARE(EditorRecord::toDefinicion(s).headerLines(), d.headerLines());
        QCOMPARE(EditorRecord::selection(s), selection);
        // The password box follows whether a password was stored.
        QCOMPARE(s.zipPassword, !d.ZipPass.isEmpty());
    }
    // None of the 60 loads may raise an operator message.
    QVERIFY(operator_.messages().isEmpty());
}

void tst_FrmBckNew::datosvalidos_data() {
    QTest::addColumn<QString>("kind");
    // Values for RED_Servidor, RED_Usuario, RED_Password and CUENTAEMAIL, in that order.
    QTest::addColumn<QStringList>("fields"); // SERVER, USER, PASSWORD, ACCOUNT
    QTest::addColumn<bool>("mail");
    QTest::addColumn<bool>("monthly");
    QTest::addColumn<QString>("message"); // empty: valid
    QTest::addColumn<int>("icon");
    const QString server = QStringLiteral(
        "Ha seleccionado como destino un directorio FTP, pero sin embargo no ha informado el "
        "servidor.\r\nInforme el Servidor FTP para continuar.");
    const QString user = QStringLiteral(
        "Ha seleccionado como destino un directorio FTP, pero sin embargo no ha informado el "
        "usuario para conectarse.\r\nInforme el Usuario FTP para continuar.");
    const QString password = QStringLiteral(
        "Ha seleccionado como destino un directorio FTP, pero sin embargo no ha informado la "
        "contraseña del usuario.\r\nInforme la Contraseña FTP para continuar.");
    const QString account =
        QStringLiteral("Debe indicar la cuenta de email donde se enviaran los informes!!!");
    const int info = int(Operator::Icon::Information), warn = int(Operator::Icon::Warning);
    const QString ftp = QStringLiteral("ChkFtp"), dir = QStringLiteral("ChkDirectorio");
    // Server, user and password are checked in that order and only the first missing one is
    // reported.
    QTest::newRow("FTP, all three empty: the server only")
        << ftp << texts({"", "", "", ""}) << false << false << server << info;
    // A single blank counts as filled: these FTP fields are not trimmed.
    QTest::newRow("FTP, a server of one blank passes")
        << ftp << texts({" ", "", "x", ""}) << false << false << user << info;
    QTest::newRow("FTP, password missing")
        << ftp << texts({"s", "u", "", ""}) << false << false << password << info;
    QTest::newRow("SFTP, no password: the user's SSH key logs in")
        << ftp << texts({"sftp://copias.ejemplo", "u", "", ""}) << false << false << QString() << 0;
    QTest::newRow("FTP, blanks pass every field")
        << ftp << texts({" ", " ", " ", ""}) << false << false << QString() << 0;
    // The FTP checks come first, so the missing account is not reported.
    QTest::newRow("FTP, password and account missing: password only")
        << ftp << texts({"s", "u", "", ""}) << true << false << password << info;
    QTest::newRow("folder, empty network fields accepted")
        << dir << texts({"", "", "", ""}) << false << false << QString() << 0;
    QTest::newRow("Google Drive, empty network fields accepted")
        << QStringLiteral("ChkGDrive") << texts({"", "", "", ""}) << false << false << QString()
        << 0;
    QTest::newRow("both mail boxes clear, no account")
        << dir << texts({"", "", "", ""}) << false << false << QString() << 0;
    // An account of blanks is refused, unlike the FTP fields, and with a warning icon.
    QTest::newRow("mail box, account of blanks")
        << dir << texts({"", "", "", "   "}) << true << false << account << warn;
    // The monthly box alone also requires an account.
    QTest::newRow("monthly box, no account")
        << dir << texts({"", "", "", ""}) << false << true << account << warn;
    QTest::newRow("mail box with an account")
        << dir << texts({"", "", "", "a@b.c"}) << true << true << QString() << 0;
}

void tst_FrmBckNew::datosvalidos() {
    QFETCH(QString, kind);
    QFETCH(QStringList, fields);
    QFETCH(bool, mail);
    QFETCH(bool, monthly);
    QFETCH(QString, message);
    QFETCH(int, icon);
    FrmBckNew e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    // Chooses the destination kind through its checkbox on the shown window.
    click(button(&e, kind.toLatin1().constData()));
    const char* names[] = {"RED_Servidor", "RED_Usuario", "RED_Password", "CUENTAEMAIL"};
    for (int i = 0; i < 4; ++i)
        field(&e, names[i])->setText(fields[i]);
    button(&e, "ChkMail")->setChecked(mail);
    button(&e, "ChkMailMensual")->setChecked(monthly);
    // An empty name, destination and selection list are no concern of the check.
    QCOMPARE(e.Datosvalidos(), message.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(operator_.messages().isEmpty());
        return;
    }
    QCOMPARE(operator_.messages().size(), 1);
    const ScriptedOperator::Call m = operator_.messages().first();
    QCOMPARE(m.text, message);
    QCOMPARE(m.title, QStringLiteral("Aviso al Operador"));
    QCOMPARE(int(m.icon), icon);
    QCOMPARE(m.buttons, Operator::Buttons::Ok);
}

void tst_FrmBckNew::impossibleTimes_data() {
    QTest::addColumn<QString>("day"); // the weekday's DataField; empty: every day
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("manual");     // "Realizar la Copia Manualmente" chosen at the end
    QTest::addColumn<QString>("caption"); // empty: the time is accepted
    const QString todos = QStringLiteral("Todos los Dias a las ");
    // Hours past 23 are refused, 24:00 included.
    QTest::newRow("25:61 every day") << QString() << "25:61" << false << todos;
    QTest::newRow("24:00 every day") << QString() << "24:00" << false << todos;
    QTest::newRow("text every day") << QString() << "ab:cd" << false << todos;
    QTest::newRow("21:00 every day") << QString() << "21:00" << false << QString();
    // A one-digit hour is accepted.
    QTest::newRow("9:05 every day") << QString() << "9:05" << false << QString();
    QTest::newRow("blank every day is noon") << QString() << "" << false << QString();
    // A bare hour with no minutes is refused, and the message names the day by its checkbox
    // caption.
    QTest::newRow("7 on Monday") << "HoraLunes"
                                 << "7" << false << "Lunes";
    QTest::newRow("23:60 on Saturday") << "HoraSabado"
                                       << "23:60" << false << "Sábado";
    QTest::newRow("06:30 on Wednesday") << "HoraMiercoles"
                                        << "06:30" << false << QString();
    // Choosing manual after typing skips the time check altogether.
    QTest::newRow("a manual copy keeps its times") << QString() << "25:61" << true << QString();
}

// A time the task scheduler cannot take is refused when saving, with the field named, and the
// editor stays open with what was typed; a manual copy registers no task and keeps its times.
void tst_FrmBckNew::impossibleTimes() {
    QFETCH(QString, day);
    QFETCH(QString, time);
    QFETCH(bool, manual);
    QFETCH(QString, caption);
    FrmBckNew e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    // The automatic option checks the every-day box, so HoraDiario is the field edited unless a
    // day is given.
    click(opt(&e, 1));
    QVERIFY(button(&e, "ChkTodosLosDias")->isChecked());
    QLineEdit* edit = field(&e, "HoraDiario");
    if (!day.isEmpty()) {
        // The every-day box is cleared first so the day frame is enabled and its box can be
        // clicked.
        click(button(&e, "ChkTodosLosDias"));
        click(dia(&e, day.toLatin1().constData()));
        edit = field(&e, day.toLatin1().constData());
    }
    type(edit, time);
    if (manual)
        click(opt(&e, 0));
    if (caption.isEmpty()) {
        QVERIFY(e.Datosvalidos());
        QVERIFY(operator_.messages().isEmpty());
        return;
    }
    // Only saving shows the message; the editor stays open with the text unchanged.
    click(button(&e, "CmdGuardar"));
    QVERIFY(e.isVisible());
    QCOMPARE(edit->text(), time);
    QCOMPARE(operator_.messages().size(), 1);
    const ScriptedOperator::Call m = operator_.messages().first();
    QCOMPARE(m.text, QStringLiteral("La hora \"%1\" de \"%2\" no es una hora válida. Escriba la "
                                    "hora como HH:MM, por ejemplo 21:00.")
                         .arg(time, caption));
    QCOMPARE(m.title, QStringLiteral("Aviso al Operador"));
    QCOMPARE(m.icon, Operator::Icon::Warning);
}

void tst_FrmBckNew::relativeDestinations_data() {
    QTest::addColumn<QString>("destino");
    QTest::addColumn<bool>("refused");
    // A leading "-" could be read as a command-line option.
    QTest::newRow("an option-like word") << "-x" << true;
    QTest::newRow("a bare folder name") << "copias" << true;
    QTest::newRow("a relative path") << "copias/hoy/" << true;
    QTest::newRow("absolute") << "/media/respaldo/" << false;
    // A home-relative path and a drive letter both count as whole paths.
    QTest::newRow("home") << "~/copias/" << false;
    QTest::newRow("a drive letter") << "D:\\copias\\" << false;
    // An empty destination is still accepted.
    QTest::newRow("empty, as before") << "" << false;
}

// A destination that is not a whole path would be taken from Datos, where the script runs.
void tst_FrmBckNew::relativeDestinations() {
    QFETCH(QString, destino);
    QFETCH(bool, refused);
    FrmBckNew e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    field(&e, "DIRECTORIO_DESTINO")->setText(destino);
    QCOMPARE(e.Datosvalidos(), !refused);
    QCOMPARE(operator_.messages().size(), refused ? 1 : 0);
    if (refused)
        QVERIFY2(
            operator_.messages().first().text.contains(QStringLiteral("no es una ruta completa")),
            qPrintable(operator_.messages().first().text));
}

void tst_FrmBckNew::datedLookingArchiveNames_data() {
    QTest::addColumn<int>("type"); // index in the copy type list
    QTest::addColumn<QString>("zipName");
    QTest::addColumn<bool>("refused");
    // Names of the form NOMBRE_BCK_ddmmaaaa with a real date are refused, whatever the letter case
    // and whether underscores or spaces separate the parts.
    QTest::newRow("another definition's dated name") << 3 << "Rd_BCK_01012020" << true;
    QTest::newRow("in other letter case") << 3 << "rd_bck_31122024" << true;
    QTest::newRow("with spaces, as the script writes it") << 3 << "Rd BCK 01012020" << true;
    // Day 32 is not a date, so the name passes.
    QTest::newRow("not a real date") << 3 << "Rd_BCK_32012020" << false;
    QTest::newRow("seven digits") << 3 << "Rd_BCK_0101202" << false;
    // Without the date part, the name is allowed.
    QTest::newRow("the default name's form") << 3 << "Rd_BCK" << false;
    QTest::newRow("a plain name") << 3 << "copia mensual" << false;
    // Only "Formato RAR" writes the name it is given.
    QTest::newRow("an automatic archive ignores it") << 2 << "Rd_BCK_01012020" << false;
}

// An archive name that another definition's automatic names can take would let that
// definition's clean-up remove this one's archive.
void tst_FrmBckNew::datedLookingArchiveNames() {
    QFETCH(int, type);
    QFETCH(QString, zipName);
    QFETCH(bool, refused);
    FrmBckNew e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    // Index 3 is the RN key, "Formato RAR", and index 2 is RA, an automatic name.
    named<QComboBox>(&e, "ImageCombo1")->setCurrentIndex(type);
    // A whole path, so the relative-destination check cannot be the cause of a refusal.
    field(&e, "DIRECTORIO_DESTINO")->setText(QStringLiteral("/media/respaldo/"));
    field(&e, "ZIP_NOMBRE")->setText(zipName);
    QCOMPARE(e.Datosvalidos(), !refused);
    QCOMPARE(operator_.messages().size(), refused ? 1 : 0);
    if (refused) {
        const ScriptedOperator::Call m = operator_.messages().first();
        QVERIFY2(m.text.startsWith(
                     QStringLiteral("El nombre de archivo \"%1\" no se puede usar").arg(zipName)) &&
                     m.text.contains(QStringLiteral("NOMBRE_BCK_ddmmaaaa")),
                 qPrintable(m.text));
        QCOMPARE(m.title, QStringLiteral("Aviso al Operador"));
    }
    // What was typed stays for the operator to change.
    QCOMPARE(field(&e, "ZIP_NOMBRE")->text(), zipName);
}

QTEST_MAIN(tst_FrmBckNew)
#include "tst_FrmBckNew.moc"
