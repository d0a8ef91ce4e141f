/*
 * Drives the backup-definition editor FrmBckNew through its widgets and checks what pressing
 * CmdGuardar leaves on disk: the _CAB.txt header, the _DET.txt selection, the .cmd script, the
 * _Verificar.txt flag and the crontab.state lines tagged "# tarvex:". Each test builds an editor,
 * fills it through the EditorDriver helpers, saves, then reads the files back through the shared
 * TestHome. A ScriptedOperator stands in for the message boxes: it records each message and
 * returns queued answers, so a test can check both what was asked and what was written. init
 * empties the Datos folder and the crontab file before every test, so no test sees another's
 * definitions.
 */
#include "EditorDriver.h"
#include "app/FrmBck.h"
#include "catalogue/LastGoodRun.h"
#include "editor/EditorGateway.h"
#include "editor/FrmBckNew.h"
#include "editor/SelectionEntries.h"
#include "editor/pages/FileList.h"
#include "editor/pages/FolderList.h"
#include "platform/CronDaemon.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"
#include "util/Ansi.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>

using namespace EditorDriver;

namespace {

// Builds the exact bytes of a header or selection file: each line goes through Ansi::encode, is
// wrapped in double quotes and ends in CRLF, so {"Nombre:Quieta"} becomes "\"Nombre:Quieta\"\r\n";
// an empty list gives an empty array.
QByteArray quotedLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += '"' + Ansi::encode(line) + "\"\r\n";
    return bytes;
}

} // namespace

// Each private slot is a Qt Test function; Qt runs initTestCase once, then init before every test
// function, in declaration order.
class tst_FrmBckNewSaving : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void newDefinition();
    void noTypeNoEntries();
    void openSaveUnchanged();
    void renameLeavesBoth();
    void cancelWritesNothing();
    // Supplies the rows that refusals runs, one row per input the editor must refuse.
    void refusals_data();
    void refusals();
    void headerNotWrittenKeepsEditorOpen();
    void scriptFailureStillCloses();
    void manualAgainDropsTheTask();
    void selectionFromTheTabSavesAndLoads();
    // Supplies the three cases of automatic schedule and cron state that warnsWhenNoCronRuns
    // checks.
    void warnsWhenNoCronRuns_data();
    void warnsWhenNoCronRuns();
    void verifyBoxAndTheLastRunsCounts();

private:
    // Reads a file relative to the Datos folder of the test home, where the editor writes its
    // definitions; exists checks the same path without reading it.
    QByteArray datos(const QString& file) const {
        return home_.read(QStringLiteral("Datos/") + file);
    }
    bool exists(const QString& file) const {
        return QFile::exists(home_.file(QStringLiteral("Datos/") + file));
    }
    // The task table that the fake crontab installed in initTestCase keeps inside the test home.
    QByteArray crontab() const { return home_.read(QStringLiteral("crontab.state")); }
    // Saving goes through a click on CmdGuardar, so each test covers the same path the operator
    // takes.
    void save(FrmBckNew& e);

    // Shared by all tests; init wipes its Datos folder and crontab file, so each test starts from
    // an empty home.
    TestHome home_;
    // Records each message box the editor raises and answers it from queueAnswer or a settle rule;
    // tests assert on messages().
    ScriptedOperator operator_;
    // Main window created once and passed as the parent to EditorGateway::abrirNueva in
    // cancelWritesNothing.
    FrmBck* main_ = nullptr;
};

void tst_FrmBckNewSaving::initTestCase() {
    // A crontab of our own: the tasks land in a file of the test's home, not in the user's.
    FakeCrontab::use(home_);
    main_ = new FrmBck;
    // Many definitions here have no destination or no selection; saving them is asked about
    // (tst_EditorGuards), and answered Yes here.
    operator_.settle(QStringLiteral("La definición no tiene"), Operator::Yes);
}

void tst_FrmBckNewSaving::init() {
    operator_.clear();
    // The hook installed by headerNotWrittenKeepsEditorOpen deletes a folder; clearing it keeps
    // that from firing in later tests.
    operator_.onMessage = nullptr;
    // Removing Datos wholesale also removes the folder that headerNotWrittenKeepsEditorOpen
    // creates in place of a header file.
    QDir(home_.datos()).removeRecursively();
    QFile::remove(home_.file(QStringLiteral("crontab.state")));
}

void tst_FrmBckNewSaving::save(FrmBckNew& e) {
    click(button(&e, "CmdGuardar"));
}

void tst_FrmBckNewSaving::newDefinition() {
    FrmBckNew e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    type(field(&e, "NOMBRE"), QStringLiteral("Diaria"));
    // Index 0 of this combo is written to the header as "TipoCopia:CR".
    named<QComboBox>(&e, "ImageCombo1")->setCurrentIndex(0);
    type(field(&e, "DIRECTORIO_DESTINO"), QStringLiteral("/respaldo/Copias/"));
    // Option 1 gives "MANUAL:NO" and "AUTO:SI" in the header below.
    click(opt(&e, 1));
    click(button(&e, "ChkTodosLosDias"));
    click(dia(&e, "HoraLunes"));
    type(field(&e, "HoraLunes"), QStringLiteral("08:30"));
    click(dia(&e, "HoraViernes"));
    type(field(&e, "HoraViernes"), QStringLiteral("21:00"));
    click(button(&e, "CHKShutDown"));
    click(button(&e, "ChkMail"));
    type(field(&e, "CUENTAEMAIL"), QStringLiteral("op@ejemplo.com"));
    // The spaces around the command are kept: the header holds "EJECUTAANTES: echo antes ", so
    // this field is saved untrimmed.
    type(field(&e, "EjecutarAntes"), QStringLiteral(" echo antes "));
    type(field(&e, "ZIP_PASSWORD"), QStringLiteral("clave"));
    auto* list = named<QTreeWidget>(&e, "LstDirectorio2");
    SelectionEntries::append(list, QStringLiteral("/d/a.txt"), false);
    SelectionEntries::append(list, QStringLiteral("/d/Fotos/*.*"), true);
    // Though added with the folder flag false, this wildcard entry is saved as "DIR@/d/patron*.*",
    // while "/d/a.txt" with the same flag becomes "ARC@".
    SelectionEntries::append(list, QStringLiteral("/d/patron*.*"), false); // typed by hand
    save(e);
    QVERIFY(operator_.messages().isEmpty());
    QVERIFY(!e.isVisible());
    QCOMPARE(e.result(), int(QDialog::Accepted));
    QVERIFY(e.guardado());

    // The header holds every key in a fixed order whether used or not: unused flags read NO and
    // unused values are empty, e.g. ZIPNAME stays empty while ZIPCONTRASENA holds the password.
    QCOMPARE(datos(QStringLiteral("Diaria_CAB.txt")),
             quotedLines(texts({"Nombre:Diaria",
                                "TipoCopia:CR",
                                "Destino:/respaldo/Copias/",
                                "DRIVE:NO",
                                "DROPBOX:NO",
                                "USAFTP:NO",
                                "USERRED:",
                                "PASSRED:",
                                "SERVERRED:",
                                "ZIPNAME:",
                                "ZIPCONTRASENA:clave",
                                "MANUAL:NO",
                                "AUTO:SI",
                                "TODOSDIAS:NO",
                                "HSTODOSDIAS:",
                                "LUNES:SI",
                                "HSLUNES:08:30",
                                "MARTES:NO",
                                "HSMARTES:",
                                "MIERCOLES:NO",
                                "HSMIERCOLES:",
                                "JUEVES:NO",
                                "HSJUEVES:",
                                "VIERNES:SI",
                                "HSVIERNES:21:00",
                                "SABADO:NO",
                                "HSSABADO:",
                                "DOMINGO:NO",
                                "HSDOMINGO:",
                                "APAGARSISTEMA:SI",
                                "EJECUTAANTES: echo antes ",
                                "EJECUTADESPUES:",
                                "USUARIOLOCAL:",
                                "PASSWORDLOCAL:",
                                "CUENTAEMAIL:op@ejemplo.com",
                                "MAILINFORME:SI",
                                "MAILMENSUAL:NO"})));
    QCOMPARE(datos(QStringLiteral("Diaria_DET.txt")),
             QByteArray("\"ARC@/d/a.txt\"\r\n\"DIR@/d/Fotos/*.*\"\r\n\"DIR@/d/patron*.*\"\r\n"));
    // Only the presence of the copy command and of the shutdown asked for by CHKShutDown is
    // checked, not the script's full text.
    const QByteArray script = datos(QStringLiteral("Diaria.cmd"));
    QVERIFY2(script.contains("XCOPY"), script.constData());
    QVERIFY2(script.contains("shutdown"), script.constData());
    const QByteArray tasks = crontab();
    // Each checked day becomes one cron line, minute first: Monday 08:30 gives "30 8 * * 1" and
    // Friday 21:00 gives "0 21 * * 5", each tagged with the definition name and the day.
    QVERIFY2(tasks.contains("30 8 * * 1 ") && tasks.contains("# tarvex:Diaria_LUNES"),
             tasks.constData());
    QVERIFY2(tasks.contains("0 21 * * 5 ") && tasks.contains("# tarvex:Diaria_VIERNES"),
             tasks.constData());
    QCOMPARE(tasks.count("# tarvex:"), 2);
}

// With only a name typed, the definition is manual by default, the type and destination are empty,
// and an empty _DET.txt, a .cmd script and no cron task are still written.
void tst_FrmBckNewSaving::noTypeNoEntries() {
    FrmBckNew e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    type(field(&e, "NOMBRE"), QStringLiteral("Nueva"));
    save(e);
    QVERIFY(operator_.messages().isEmpty());
    QVERIFY(!e.isVisible());
    const QByteArray header = datos(QStringLiteral("Nueva_CAB.txt"));
    QVERIFY2(header.startsWith("\"Nombre:Nueva\"\r\n\"TipoCopia:\"\r\n\"Destino:\"\r\n"),
             header.constData());
    QVERIFY(header.contains("\"MANUAL:SI\"\r\n\"AUTO:NO\"\r\n"));
    QVERIFY(exists(QStringLiteral("Nueva_DET.txt")));
    QCOMPARE(datos(QStringLiteral("Nueva_DET.txt")), QByteArray());
    QVERIFY(exists(QStringLiteral("Nueva.cmd")));
    QCOMPARE(crontab().count("# tarvex:"), 0); // a manual definition has no task
}

// Round trip: a saved definition reloaded with Asignar_Datos and saved without edits must rewrite
// its header and selection byte for byte, so loading and saving agree on every field set here.
void tst_FrmBckNewSaving::openSaveUnchanged() {
    {
        FrmBckNew e;
        e.show();
        type(field(&e, "NOMBRE"), QStringLiteral("Igual"));
        named<QComboBox>(&e, "ImageCombo1")->setCurrentIndex(3);
        type(field(&e, "ZIP_NOMBRE"), QStringLiteral("archivo"));
        click(button(&e, "ChkGDrive"));
        click(opt(&e, 1));
        // The hour goes to HoraDiario, the field used once option 1 has checked the every-day box.
        type(field(&e, "HoraDiario"), QStringLiteral("23:15"));
        SelectionEntries::append(named<QTreeWidget>(&e, "LstDirectorio2"),
                                 QStringLiteral("/d/b.txt"), false);
        save(e);
        QVERIFY(!e.isVisible());
    }
    const QByteArray header = datos(QStringLiteral("Igual_CAB.txt"));
    const QByteArray selection = datos(QStringLiteral("Igual_DET.txt"));
    QVERIFY(header.contains("\"DRIVE:SI\""));
    // The first editor was destroyed with its scope, so this one reads only what is on disk.
    FrmBckNew e;
    e.Asignar_Datos(QStringLiteral("Igual"));
    e.show();
    save(e);
    QVERIFY(operator_.messages().isEmpty());
    QVERIFY(!e.isVisible());
    QCOMPARE(datos(QStringLiteral("Igual_CAB.txt")), header);
    QCOMPARE(datos(QStringLiteral("Igual_DET.txt")), selection);
}

// Renaming a loaded definition writes new files under the new name and leaves the old header and
// script byte for byte, so a rename here is a copy, not a move.
void tst_FrmBckNewSaving::renameLeavesBoth() {
    {
        FrmBckNew e;
        e.show();
        type(field(&e, "NOMBRE"), QStringLiteral("Vieja"));
        save(e);
    }
    const QByteArray oldHeader = datos(QStringLiteral("Vieja_CAB.txt"));
    const QByteArray oldScript = datos(QStringLiteral("Vieja.cmd"));
    FrmBckNew e;
    e.Asignar_Datos(QStringLiteral("Vieja"));
    e.show();
    type(field(&e, "NOMBRE"), QStringLiteral("Nueva"));
    save(e);
    QVERIFY(!e.isVisible());
    QCOMPARE(datos(QStringLiteral("Vieja_CAB.txt")), oldHeader);
    QCOMPARE(datos(QStringLiteral("Vieja.cmd")), oldScript);
    QVERIFY(datos(QStringLiteral("Nueva_CAB.txt")).startsWith("\"Nombre:Nueva\"\r\n"));
    QVERIFY(exists(QStringLiteral("Nueva.cmd")));
}

// Leaving through CmdSalir after an edit, agreed to with Yes, must write nothing, both for an
// editor opened from a field naming an existing definition and for a new one opened from the main
// window.
void tst_FrmBckNewSaving::cancelWritesNothing() {
    home_.write(QStringLiteral("Datos/Quieta_CAB.txt"), quotedLines(texts({"Nombre:Quieta"})));
    home_.write(QStringLiteral("Datos/Quieta_DET.txt"), quotedLines(texts({"ARC@/d/x"})));
    QLineEdit campo;
    campo.setText(QStringLiteral("Quieta"));
    // Changes are thrown away only once the operator agrees (tst_EditorGuards covers No).
    operator_.queueAnswer(Operator::Yes);
    // The hook runs once the editor is open, while ValidaCampo below is still waiting on it.
    whenEditorOpens([](FrmBckNew* e) {
        field(e, "DIRECTORIO_DESTINO")->setText(QStringLiteral("/otro"));
        click(button(e, "CmdSalir"));
    });
    QVERIFY(!EditorGateway::ValidaCampo(&campo)); // nothing to refresh
    QCOMPARE(datos(QStringLiteral("Quieta_CAB.txt")), quotedLines(texts({"Nombre:Quieta"})));
    QCOMPARE(datos(QStringLiteral("Quieta_DET.txt")), quotedLines(texts({"ARC@/d/x"})));
    // The two files were written by hand, so no script exists unless the editor saved.
    QVERIFY(!exists(QStringLiteral("Quieta.cmd")));
    operator_.queueAnswer(Operator::Yes);
    whenEditorOpens([](FrmBckNew* e) {
        type(field(e, "NOMBRE"), QStringLiteral("Otra"));
        click(button(e, "CmdSalir"));
    });
    QVERIFY(!EditorGateway::abrirNueva(main_));
    QVERIFY(!exists(QStringLiteral("Otra_CAB.txt")));
    // One unsaved-changes prompt per cancelled editor, each answered by one queued Yes.
    QCOMPARE(operator_.messages().size(), 2);
    for (const ScriptedOperator::Call& call : operator_.messages())
        QVERIFY(call.text.startsWith(QStringLiteral("La definición tiene cambios sin guardar.")));
}

void tst_FrmBckNewSaving::refusals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("says"); // a part of the message
    // An empty field name means the row changes only the name.
    const QString none;
    QTest::newRow("empty name") << QString() << none << none << QStringLiteral("nombre");
    QTest::newRow("blank name") << QStringLiteral("  ") << none << none << QStringLiteral("nombre");
    // Names that could break a path, a wildcard or a shell line are refused, with the offending
    // name quoted in the message.
    QTest::newRow("separator") << QStringLiteral("a/b") << none << none << QStringLiteral("a/b");
    QTest::newRow("dot dot") << QStringLiteral("..") << none << none << QStringLiteral("..");
    QTest::newRow("wildcard") << QStringLiteral("a*") << none << none << QStringLiteral("a*");
    QTest::newRow("shell") << QStringLiteral("a&b") << none << none << QStringLiteral("a&b");
    QTest::newRow("percent") << QStringLiteral("50%") << none << none << QStringLiteral("50%");
    // The list shows names trimmed: "Copia " beside "Copia" could never be told apart.
    QTest::newRow("trailing blank")
        << QStringLiteral("Copia ") << none << none << QStringLiteral("espacios");
    QTest::newRow("leading blank")
        << QStringLiteral(" Copia") << none << none << QStringLiteral("espacios");
    QTest::newRow("double quote in the destination")
        << QStringLiteral("ok") << QStringLiteral("DIRECTORIO_DESTINO") << QStringLiteral("/a\"b")
        << QStringLiteral("«Destino»");
    // The account holds a character that Windows-1252 cannot encode, so it could not be written to
    // the header.
    QTest::newRow("outside Windows-1252 in the account")
        << QStringLiteral("ok") << QStringLiteral("CUENTAEMAIL") << QStringLiteral("ω@x")
        << QStringLiteral("«Cuenta email para recibir informes.»");
    // A value holding text shaped like another key, here "DRIVE:SI", is refused; the message names
    // the field's own key.
    QTest::newRow("a key inside a value")
        << QStringLiteral("ok") << QStringLiteral("EjecutarAntes")
        << QStringLiteral("prog DRIVE:SI") << QStringLiteral("EJECUTAANTES:");
    // On the RAR line it would be read as a switch.
    QTest::newRow("archive name starting with a dash")
        << QStringLiteral("ok") << QStringLiteral("ZIP_NOMBRE") << QStringLiteral("-copia")
        << QStringLiteral("El nombre de archivo «-copia» no es válido: no puede empezar por «-»");
    // "mi copia" maps to the file stem "mi_copia", the same as the header that refusals writes
    // first, so clashes are found by stem and not by the displayed name.
    QTest::newRow("same file stem as another definition")
        << QStringLiteral("mi copia") << none << none << QStringLiteral("«mi_copia»");
}

// Each row must raise exactly one Ok box titled "Aviso al operador", keep the editor open with the
// typed text, leave guardado false and write nothing beside the pre-existing mi_copia_CAB.txt.
void tst_FrmBckNewSaving::refusals() {
    QFETCH(QString, name);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, says);
    home_.write(QStringLiteral("Datos/mi_copia_CAB.txt"), quotedLines(texts({"Nombre:mi_copia"})));
    FrmBckNew e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    // Qualified because the local QString named field hides the helper.
    EditorDriver::field(&e, "NOMBRE")->setText(name);
    if (!field.isEmpty())
        EditorDriver::field(&e, field.toLatin1().constData())->setText(value);
    save(e);
    QCOMPARE(operator_.messages().size(), 1);
    const ScriptedOperator::Call m = operator_.messages().first();
    QVERIFY2(m.text.contains(says), qPrintable(m.text));
    QCOMPARE(m.title, QStringLiteral("Aviso al operador"));
    QCOMPARE(m.buttons, Operator::Buttons::Ok);
    // The editor stays open with what was typed; nothing is written.
    QVERIFY(e.isVisible());
    QCOMPARE(EditorDriver::field(&e, "NOMBRE")->text(), name);
    if (!field.isEmpty())
        QCOMPARE(EditorDriver::field(&e, field.toLatin1().constData())->text(), value);
    QVERIFY(!e.guardado());
    const QStringList files = QDir(home_.datos()).entryList(QDir::Files);
    QCOMPARE(files, texts({"mi_copia_CAB.txt"}));
}

// A directory with the header's name makes the header unwritable; the first save is aborted, the
// second is retried after the way is cleared.
void tst_FrmBckNewSaving::headerNotWrittenKeepsEditorOpen() {
    // A folder where the header file goes: the header cannot be written.
    QVERIFY(QDir(home_.datos()).mkpath(QStringLiteral("Bloqueada_CAB.txt")));
    FrmBckNew e;
    e.show();
    type(field(&e, "NOMBRE"), QStringLiteral("Bloqueada"));
    operator_.queueAnswer(Operator::Abort);
    save(e);
    QCOMPARE(operator_.messages().size(), 1);
    QCOMPARE(operator_.messages().first().icon, Operator::Icon::Critical);
    QCOMPARE(operator_.messages().first().buttons, Operator::Buttons::AbortRetryIgnore);
    QVERIFY(e.isVisible());
    // Neither the selection nor the script exists after the abort, so a header failure stops the
    // save before the other files are written.
    QVERIFY(!exists(QStringLiteral("Bloqueada_DET.txt")));
    QVERIFY(!exists(QStringLiteral("Bloqueada.cmd")));
    // The operator clears the way and answers Retry: saved and closed.
    operator_.clear();
    // The hook runs when the box is raised, before the queued answer is returned, so the blocking
    // folder is gone by the time Retry is handled.
    operator_.onMessage = [this] {
        QDir(home_.file(QStringLiteral("Datos/Bloqueada_CAB.txt"))).removeRecursively();
    };
    operator_.queueAnswer(Operator::Retry);
    save(e);
    // One box after clear() means the single retry succeeded.
    QCOMPARE(operator_.messages().size(), 1);
    QVERIFY(!e.isVisible());
    QVERIFY(datos(QStringLiteral("Bloqueada_CAB.txt")).startsWith("\"Nombre:Bloqueada\""));
    QVERIFY(exists(QStringLiteral("Bloqueada.cmd")));
}

void tst_FrmBckNewSaving::scriptFailureStillCloses() {
    // A copy into a dated folder under a file: the generator fails after the files are saved.
    home_.write(QStringLiteral("bloqueo"), "no es una carpeta");
    FrmBckNew e;
    e.show();
    type(field(&e, "NOMBRE"), QStringLiteral("Guion"));
    named<QComboBox>(&e, "ImageCombo1")->setCurrentIndex(1);
    type(field(&e, "DIRECTORIO_DESTINO"), home_.file(QStringLiteral("bloqueo/")));
    save(e);
    QCOMPARE(operator_.messages().size(), 1); // the generator's own box, answered Abort
    QCOMPARE(operator_.messages().first().buttons, Operator::Buttons::AbortRetryIgnore);
    // Unlike a header failure, a failing script after the header and selection are written still
    // closes the editor with guardado true.
    QVERIFY(!e.isVisible());
    QVERIFY(e.guardado());
    QVERIFY(exists(QStringLiteral("Guion_CAB.txt")));
    QVERIFY(exists(QStringLiteral("Guion_DET.txt")));
}

// Turning the schedule on and back off before saving must leave no task of this definition, keep
// the typed hour in the header, and leave another definition's task untouched through both saves.
void tst_FrmBckNewSaving::manualAgainDropsTheTask() {
    // A task of another definition stays through both saves.
    home_.write(QStringLiteral("crontab.state"), "0 1 * * * true # tarvex:Otra_TODOSLOSDIAS\n");
    {
        FrmBckNew e;
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        type(field(&e, "NOMBRE"), QStringLiteral("Vaiven"));
        click(opt(&e, 1));
        // Choosing option 1 checks the every-day box on its own.
        QVERIFY(button(&e, "ChkTodosLosDias")->isChecked());
        type(field(&e, "HoraDiario"), QStringLiteral("06:30"));
        click(opt(&e, 0)); // "Realizar la Copia Manualmente" again
        QVERIFY(opt(&e, 0)->isChecked());
        save(e);
        QVERIFY(operator_.messages().isEmpty());
        QVERIFY(!e.isVisible());
    }
    const QByteArray header = datos(QStringLiteral("Vaiven_CAB.txt"));
    QVERIFY(header.contains("\"MANUAL:SI\"\r\n\"AUTO:NO\"\r\n"));
    // The hour is still written as "HSTODOSDIAS:06:30" although the definition is manual, so it is
    // there to restore when the schedule is turned back on.
    QVERIFY2(header.contains("\"HSTODOSDIAS:06:30\""), header.constData());
    QByteArray tasks = crontab();
    QVERIFY2(!tasks.contains("tarvex:Vaiven"), tasks.constData());
    QVERIFY(tasks.contains("# tarvex:Otra_TODOSLOSDIAS"));

    // Opened again from the list's field, as the main window does.
    QLineEdit campo;
    campo.setText(QStringLiteral("Vaiven"));
    whenEditorOpens([](FrmBckNew* e) {
        // Reopened, the definition is manual; choosing option 1 shows the kept hour 06:30, and
        // saving makes its task.
        QVERIFY(opt(e, 0)->isChecked());
        click(opt(e, 1));
        QCOMPARE(field(e, "HoraDiario")->text(), QStringLiteral("06:30"));
        click(button(e, "CmdGuardar"));
    });
    // ValidaCampo returns true here because the editor was closed by a save, unlike the cancel in
    // cancelWritesNothing.
    QVERIFY(EditorGateway::ValidaCampo(&campo));
    QVERIFY(operator_.messages().isEmpty());
    tasks = crontab();
    const QList<QByteArray> lines = tasks.split('\n');
    // 06:30 every day becomes "30 6 * * *"; exactly one such line and one tag for this definition
    // show that the save replaces its tasks rather than adding to them.
    const auto own = std::count_if(lines.begin(), lines.end(), [](const QByteArray& line) {
        return line.endsWith("# tarvex:Vaiven") && line.startsWith("30 6 * * * ");
    });
    QVERIFY2(own == 1 && tasks.count("tarvex:Vaiven") == 1, tasks.constData());
    QVERIFY(tasks.contains("# tarvex:Otra_TODOSLOSDIAS"));
}

void tst_FrmBckNewSaving::selectionFromTheTabSavesAndLoads() {
    QTemporaryDir tree;
    // The canonical path resolves links, so the paths the lists report compare equal to those
    // built here.
    const QString root = QDir(tree.path()).canonicalPath();
    for (const char* folder : {"docs", "Fotos de 2024"})
        QVERIFY(QDir(root).mkpath(QString::fromLatin1(folder)));
    // A name with a space and a non-ASCII letter checks that such names pass through the lists and
    // the saved file unchanged.
    for (const char* file : {"docs/b.txt", "docs/A ñ.txt"}) {
        QFile f(root + QLatin1Char('/') + QString::fromUtf8(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The folder list opens on the user's home folder.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root));
    const QByteArray userHome = qgetenv("HOME");
    // The folder list starts in the user's home folder, so HOME points at the temporary tree; the
    // scope guard restores it on any exit.
    qputenv("HOME", QFile::encodeName(root));
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", userHome); });
    QList<SelectionEntry> made;
    {
        FrmBckNew e;
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        auto* dir1 = named<FolderList>(&e, "Dir1");
        auto* file1 = named<FileList>(&e, "File1");
        // The lists read their folders in the background; rows are only there once both stop
        // reading.
        QTRY_VERIFY(!dir1->isReading() && !file1->isReading());
        type(field(&e, "NOMBRE"), QStringLiteral("Seleccion"));
        doubleClickRow(dir1, QStringLiteral("docs"));
        QTRY_COMPARE(file1->path(), root + QStringLiteral("/docs"));
        QTRY_COMPARE(file1->model()->rowCount(), 2);
        clickRow(file1, QStringLiteral("b.txt"));
        click(button(&e, "CmdAgregar"));
        clickRow(file1, QStringLiteral("A ñ.txt"));
        click(button(&e, "CmdAgregar"));
        // OptDirectorios makes CmdAgregar add the current folder instead of the selected files.
        click(named<QRadioButton>(&e, "OptDirectorios"));
        // Going back up to the root of the tree and then into "Fotos de 2024" makes that folder
        // current before it is added.
        doubleClickRow(dir1, QFileInfo(root).fileName());
        QTRY_VERIFY(!dir1->isReading());
        doubleClickRow(dir1, QStringLiteral("Fotos de 2024"));
        click(button(&e, "CmdAgregar"));
        // The entries are taken from the form before saving, to compare with both the file and
        // what reloading gives.
        made = e.readForms().entries;
        const QList<SelectionEntry> expected{
            {root + QStringLiteral("/docs/b.txt"), false, false},
            {root + QStringLiteral("/docs/A ñ.txt"), false, false},
            {root + QStringLiteral("/Fotos de 2024/*.*"), true, false}};
        QCOMPARE(made, expected);
        save(e);
        QVERIFY(operator_.messages().isEmpty());
        QVERIFY(!e.isVisible());
    }
    QDir::setCurrent(before);
    const QByteArray selection = datos(QStringLiteral("Seleccion_DET.txt"));
    QCOMPARE(selection, quotedLines({QStringLiteral("ARC@") + made[0].text,
                                     QStringLiteral("ARC@") + made[1].text,
                                     QStringLiteral("DIR@") + made[2].text}));

    FrmBckNew e;
    e.Asignar_Datos(QStringLiteral("Seleccion"));
    e.show();
    // Reloading restores the same entries and the folder flag of each row, and saving them again
    // rewrites the file byte for byte.
    QCOMPARE(e.readForms().entries, made);
    auto* list = named<QTreeWidget>(&e, "LstDirectorio2");
    for (int i = 0; i < made.size(); ++i)
        QCOMPARE(list->topLevelItem(i)->data(0, SelectionEntries::kFolderRole).toBool(),
                 made[i].folder);
    save(e);
    QVERIFY(!e.isVisible());
    QCOMPARE(datos(QStringLiteral("Seleccion_DET.txt")), selection);
}

void tst_FrmBckNewSaving::warnsWhenNoCronRuns_data() {
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("cronRuns");
    QTest::addColumn<bool>("warned");
    // A warning is due only when the definition is automatic and the probe says cron is not
    // running.
    QTest::newRow("automatic, no cron") << true << false << true;
    QTest::newRow("automatic, cron running") << true << true << false;
    QTest::newRow("manual, no cron") << false << false << false;
}

void tst_FrmBckNewSaving::warnsWhenNoCronRuns() {
    QFETCH(bool, automatic);
    QFETCH(bool, cronRuns);
    QFETCH(bool, warned);
    // The probe stands in for the check of the cron service; the scope guard resets it to a probe
    // returning true, so later tests see cron running.
    CronDaemon::setProbe([cronRuns] { return cronRuns; });
    const auto restore = qScopeGuard([] { CronDaemon::setProbe([] { return true; }); });
    FrmBckNew e;
    e.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e));
    type(field(&e, "NOMBRE"), QStringLiteral("Sin Cron"));
    if (automatic) {
        click(opt(&e, 1));
        type(field(&e, "HoraDiario"), QStringLiteral("06:30"));
    }
    save(e);
    QVERIFY(!e.isVisible());
    // The tasks are written whether or not anything will run them.
    QCOMPARE(crontab().contains("# tarvex:Sin_Cron"), automatic);
    const QList<ScriptedOperator::Call> messages = operator_.messages();
    QCOMPARE(messages.size(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(messages.first().text,
                 QStringLiteral("La copia \"Sin Cron\" quedó programada, pero el servicio cron "
                                "no está en marcha en este equipo: no se ejecutará a su hora "
                                "hasta que se inicie (por ejemplo, con \"sudo systemctl enable "
                                "--now cron\"). Mientras tanto puede ejecutarla con \"BackUp\"."));
        QCOMPARE(messages.first().icon, Operator::Icon::Warning);
    }
}

// "Verificar el contenido de la copia" is kept beside the header, not in it; saving also
// forgets the file counts of the last good run, which is how a smaller selection is accepted.
void tst_FrmBckNewSaving::verifyBoxAndTheLastRunsCounts() {
    // A record of a last good run with counted files, written for the definition before it is
    // saved.
    LastGoodRun last;
    last.destino = QStringLiteral("/respaldo/");
    last.mountPoint = QStringLiteral("/respaldo");
    last.device = QStringLiteral("/dev/sdb1");
    last.counted = true;
    last.files = 50;
    last.sources = {{QStringLiteral("/d/*.*"), 50}};
    {
        FrmBckNew e;
        e.show();
        type(field(&e, "NOMBRE"), QStringLiteral("Verificada"));
        // init removed the Datos folder, and the record is written into it.
        QVERIFY(QDir().mkpath(home_.datos()));
        QVERIFY(last.write(QStringLiteral("Verificada")));
        named<QTabWidget>(&e, "SSTab1")->setCurrentWidget(named<QWidget>(&e, "TabOtros"));
        click(button(&e, "ChkVerificar"));
        save(e);
        QVERIFY(!e.isVisible());
    }
    // The checked box is stored as "SI\r\n" in a file of its own beside the header.
    QCOMPARE(datos(QStringLiteral("Verificada_Verificar.txt")), QByteArray("SI\r\n"));
    const LastGoodRun kept = LastGoodRun::read(QStringLiteral("Verificada"));
    // Saving cleared the counts and sources of the last good run but kept its mount point.
    QVERIFY(!kept.counted);
    QVERIFY(kept.sources.isEmpty());
    QCOMPARE(kept.mountPoint, last.mountPoint);

    FrmBckNew e;
    e.Asignar_Datos(QStringLiteral("Verificada"));
    e.show();
    // Reloading restores the box from that file.
    QVERIFY(button(&e, "ChkVerificar")->isChecked());
    named<QTabWidget>(&e, "SSTab1")->setCurrentWidget(named<QWidget>(&e, "TabOtros"));
    click(button(&e, "ChkVerificar"));
    save(e);
    // Unchecking the box removes the file instead of writing a negative value.
    QVERIFY(!exists(QStringLiteral("Verificada_Verificar.txt")));
}

// Builds the application object and runs the test slots; the .moc include below is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_FrmBckNewSaving)
#include "tst_FrmBckNewSaving.moc"
