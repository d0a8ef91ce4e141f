/*
 * Tests deleting a backup definition, either through the main window (open, select the row, queue
 * the operator's answer, click the toolbar button) or by calling EliminaDefinicion directly with a
 * callback that the tests use to inspect the state at that moment. ScriptedOperator records every
 * dialog the code shows and returns answers queued beforehand. TestHome gives each test its own
 * data folder. CrontabGuard captures the user's crontab before any test runs and restores it after
 * each one. The tests check that a definition's cron tasks go before its files, that side files
 * follow their rows, and that files which cannot be deleted are reported.
 */
#include "MainWindowDriver.h"
#include "app/EliminaDefinicion.h"
#include "app/FrmBck.h"
#include "catalogue/SideFiles.h"
#include "platform/CronScheduler.h"
#include "platform/CrontabGuard.h"
#include "support/DefinitionFixture.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"
#include "support/Unwritable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <unistd.h>

using namespace MainWindowDriver;

namespace {

// Position of the delete button on the main window's toolbar, passed to clickToolbar by eliminar
// and filesAlreadyGone.
constexpr int kEliminar = 3;

// Plain files of the data folder sorted by name, so before/after lists compare in a stable order.
QStringList files(const TestHome& home) {
    return QDir(home.datos()).entryList(QDir::Files, QDir::Name);
}

// Tag carried by the crontab line of each task created here; whether the crontab contains it tells
// whether that task survived.
QByteArray marker(const QString& task) {
    return "# tarvex:" + task.toUtf8();
}

} // namespace

class tst_EliminaDefinicion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void question_data();
    void question();
    void withoutSelectionList();
    void filesAlreadyGone();
    void headerCannotBeDeleted_data();
    void headerCannotBeDeleted();
    void scheduledTasks_data();
    void scheduledTasks();
    void tasksGoBeforeFiles();
    void sideFilesAsTheirRowsSay_data();
    void sideFilesAsTheirRowsSay();
    void everyFileGoesAfterTheTasks();
    void filesThatStayAreNamed();

private:
    // Holds the crontab as it was before the run; ok() gates the whole test case and restore()
    // runs after every test.
    CrontabGuard guard_;
    TestHome* home_ = nullptr;
    ScriptedOperator* op_ = nullptr;
    FrmBck* window_ = nullptr;

    FrmBck& window() { return *window_; }
    // Drives the user's path: the answer is queued before the click because the confirmation
    // question is asked and consumed during clickToolbar. Tests that need more answers queue
    // theirs first, and this one is appended after them.
    void eliminar(const QString& nombre, int answer = Operator::Yes) {
        MainWindowDriver::open(*window_);
        select(window(), nombre);
        op_->queueAnswer(answer);
        clickToolbar(window(), kEliminar);
    }
};

void tst_EliminaDefinicion::initTestCase() {
    // Stops the whole run if the crontab could not be captured, so no test edits a crontab whose
    // prior contents are unknown.
    QVERIFY2(guard_.ok(), "the user's crontab cannot be read; not touching it");
}

void tst_EliminaDefinicion::init() {
    home_ = new TestHome;
    op_ = new ScriptedOperator;
    window_ = new FrmBck;
}

// Restoring after each test keeps the cron tasks one test creates from being seen by the next.
void tst_EliminaDefinicion::cleanup() {
    delete window_;
    delete op_;
    delete home_;
    guard_.restore();
}

void tst_EliminaDefinicion::cleanupTestCase() {
    guard_.restore();
}

void tst_EliminaDefinicion::question_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes deletes both files") << int(Operator::Yes);
    QTest::newRow("No keeps everything") << int(Operator::No);
}

// Exactly one question is expected, with its text, title, Information icon and No as the default
// button. On No, the folder and both list rows are unchanged. On Yes, everything of "Mi Copia"
// goes, including the log, the scripts and the FUENTES_ and TAREAP_ files written below.
void tst_EliminaDefinicion::question() {
    QFETCH(int, answer);
    DefinitionFixture::write(QStringLiteral("Mi Copia"), {}, {QStringLiteral("/x")});
    DefinitionFixture::write(QStringLiteral("Otra"), {}, {});
    home_->write(QStringLiteral("Datos/Mi Copia_Log.txt"), "ESTADO:CORRECTO. 1 Archivos.\r\n");
    home_->write(QStringLiteral("Datos/Mi_Copia.cmd"), "@ECHO OFF\r\n");
    home_->write(QStringLiteral("Datos/Mi_Copia_comandos.txt"), "quit\r\n");
    home_->write(QStringLiteral("Datos/FUENTES_Mi_Copia.lst"), "/x\r\n");
    home_->write(QStringLiteral("Datos/TAREAP_Mi_Copia.cmd"), "@ECHO OFF\r\n");
    const QStringList before = files(*home_);
    eliminar(QStringLiteral("Mi Copia"), answer);

    QCOMPARE(op_->calls().size(), 1);
    QCOMPARE(op_->calls()[0].text,
             QStringLiteral("¿Esta seguro que desea eliminar la definición Mi Copia?"));
    QCOMPARE(op_->calls()[0].title, QStringLiteral("Aviso al Operador"));
    QCOMPARE(op_->calls()[0].icon, Operator::Icon::Information);
    QCOMPARE(op_->calls()[0].buttons, Operator::Buttons::YesNoDefaultNo);
    // The No row ends here; the rest only holds when the deletion went ahead.
    if (answer == Operator::No) {
        QCOMPARE(files(*home_), before);
        QCOMPARE(names(window()).size(), 2);
        return;
    }
    // Every file of the definition goes; the other definition's stay.
    QStringList after = before;
    // Keeps only the names starting with "Otra", i.e. the other definition's fixture files. The
    // isEmpty check stops the next comparison from passing on two empty lists.
    after.removeIf([](const QString& name) { return !name.startsWith(QLatin1String("Otra")); });
    QVERIFY(!after.isEmpty());
    QCOMPARE(files(*home_), after);
    QCOMPARE(names(window()), QStringList{QStringLiteral("Otra")});
}

// A definition with only a header file still goes after the single question, with no error dialog,
// leaving the folder and the list empty.
void tst_EliminaDefinicion::withoutSelectionList() {
    home_->write(QStringLiteral("Datos/Alfa_CAB.txt"), "\"Nombre:Alfa\"\r\n");
    eliminar(QStringLiteral("Alfa"));
    QCOMPARE(op_->calls().size(), 1); // the question only
    QVERIFY(files(*home_).isEmpty());
    QVERIFY(names(window()).isEmpty());
}

void tst_EliminaDefinicion::filesAlreadyGone() {
    DefinitionFixture::write(QStringLiteral("Alfa"), {}, {QStringLiteral("/x")});
    // Fills the list while the files still exist, so the row can be selected after they are
    // removed behind the window's back.
    window_->InicializaPantalla();
    QFile::remove(home_->file(QStringLiteral("Datos/Alfa_CAB.txt")));
    QFile::remove(home_->file(QStringLiteral("Datos/Alfa_DET.txt")));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    select(window(), QStringLiteral("Alfa"));
    op_->queueAnswer(Operator::Yes);
    clickToolbar(window(), kEliminar);
    // Deleting files that are already missing raises no error dialog beyond the question, and the
    // row disappears.
    QCOMPARE(op_->calls().size(), 1);
    QVERIFY(names(window()).isEmpty());
}

void tst_EliminaDefinicion::headerCannotBeDeleted_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Ignore") << int(Operator::Ignore);
    QTest::newRow("Abort") << int(Operator::Abort);
}

// The answers are used in order: Yes to the question, Retry to the first failure, then the row's
// Ignore or Abort to the repeated failure. Either choice leaves the definition listed. The failure
// dialogs' title "Aviso al operador" differs in case from the question's "Aviso al Operador".
void tst_EliminaDefinicion::headerCannotBeDeleted() {
    QFETCH(int, answer);
    home_->write(QStringLiteral("Datos/Alfa_CAB.txt"), "\"Nombre:Alfa\"\r\n");
    CronScheduler cron;
    QString error;
    QVERIFY2(
        cron.create({QStringLiteral("Alfa"), 0, 3, QStringLiteral("*"), QStringLiteral("/x.cmd")},
                    true, &error),
        qPrintable(error));
    // Makes the header file impossible to delete; ok() is checked so the test fails instead of
    // passing without a failure to report.
    Unwritable lock(Unwritable::forDeletion(home_->file(QStringLiteral("Datos/Alfa_CAB.txt"))));
    QVERIFY(lock.ok());
    op_->queueAnswer(Operator::Yes);
    op_->queueAnswer(Operator::Retry);
    eliminar(QStringLiteral("Alfa"), answer);
    const QList<ScriptedOperator::Call> calls = op_->calls();
    QCOMPARE(calls.size(), 3); // the question, the failure, the failure again after Retry
    for (int i = 1; i < 3; ++i) {
        QVERIFY(!calls[i].text.isEmpty());
        QCOMPARE(calls[i].title, QStringLiteral("Aviso al operador"));
        QCOMPARE(calls[i].icon, Operator::Icon::Critical);
        QCOMPARE(calls[i].buttons, Operator::Buttons::AbortRetryIgnore);
    }
    QCOMPARE(names(window()), QStringList{QStringLiteral("Alfa")});
    // Still listed, and deletable again; its task went first, so nothing runs unseen.
    QVERIFY(!CrontabGuard::current().contains(marker(QStringLiteral("Alfa"))));
}

// A delete cut between its steps leaves a definition still listed, never a task without one.
void tst_EliminaDefinicion::tasksGoBeforeFiles() {
    DefinitionFixture::write(QStringLiteral("Beta"), {}, {QStringLiteral("/tmp")});
    CronScheduler cron;
    QString error;
    QVERIFY2(
        cron.create({QStringLiteral("Beta"), 0, 3, QStringLiteral("*"), QStringLiteral("/x.cmd")},
                    true, &error),
        qPrintable(error));
    bool checked = false;
    // The callback sees the state after the tasks were removed: the task tag is gone while both
    // core files still exist. The checked flag proves the callback actually ran. A direct call
    // shows no dialogs, as the empty calls() confirms.
    EliminaDefinicion(QStringLiteral("Beta"), [&] {
        checked = true;
        QVERIFY(!CrontabGuard::current().contains(marker(QStringLiteral("Beta"))));
        QVERIFY(QFile::exists(home_->file(QStringLiteral("Datos/Beta_CAB.txt"))));
        QVERIFY(QFile::exists(home_->file(QStringLiteral("Datos/Beta_DET.txt"))));
    });
    QVERIFY(checked);
    QVERIFY(!QFile::exists(home_->file(QStringLiteral("Datos/Beta_CAB.txt"))));
    QVERIFY(op_->calls().isEmpty());
}

void tst_EliminaDefinicion::sideFilesAsTheirRowsSay_data() {
    QTest::addColumn<int>("row");
    // One data row per side file, named by its suffix and carrying its index into
    // SideFiles::all().
    for (std::size_t i = 0; i < SideFiles::all().size(); ++i)
        QTest::newRow(SideFiles::all()[i]->suffix.data()) << int(i);
}

// Each side file goes with the definition or outlives it as its row says; another
// definition's is left alone.
void tst_EliminaDefinicion::sideFilesAsTheirRowsSay() {
    QFETCH(int, row);
    const DefinitionSideFile& file = *SideFiles::all()[std::size_t(row)];
    // Path of this row's side file for a given definition name.
    const auto sideFile = [&](const QString& nombre) {
        return home_->file(QStringLiteral("Datos/") + file.name(nombre));
    };
    // Both definitions get the same kind of side file, so the check on "Otra" shows that deletion
    // is limited to the named definition.
    for (const QString& nombre : {QStringLiteral("Mi Copia"), QStringLiteral("Otra")}) {
        DefinitionFixture::write(nombre, {}, {QStringLiteral("/x")});
        home_->write(QStringLiteral("Datos/") + file.name(nombre), "NO\r\n");
    }
    EliminaDefinicion(QStringLiteral("Mi Copia"));
    QVERIFY(op_->calls().isEmpty());
    QVERIFY(!QFile::exists(home_->file(QStringLiteral("Datos/Mi Copia_CAB.txt"))));
    // The file must exist exactly when its row says it is not removed with the definition.
    QCOMPARE(QFile::exists(sideFile(QStringLiteral("Mi Copia"))), !file.removedWithDefinition);
    QVERIFY(QFile::exists(sideFile(QStringLiteral("Otra"))));
}

void tst_EliminaDefinicion::scheduledTasks_data() {
    QTest::addColumn<bool>("shared");
    QTest::newRow("its own tasks go") << false;
    QTest::newRow("a definition of the same stem keeps them") << true;
}

void tst_EliminaDefinicion::scheduledTasks() {
    QFETCH(bool, shared);
    // A line this program did not create; it must stay first and unchanged after the deletion.
    const QByteArray foreign = "17 4 * * * /usr/bin/true # someone else's\n";
    QVERIFY(CrontabGuard::put(foreign));
    DefinitionFixture::write(QStringLiteral("Mi Copia"), {}, {});
    // "mi_copia" is the definition that the row name treats as sharing the stem of "Mi Copia".
    if (shared)
        DefinitionFixture::write(QStringLiteral("mi_copia"), {}, {});
    const QString script = home_->file(QStringLiteral("Datos/Mi_Copia.cmd"));
    home_->write(QStringLiteral("Datos/Mi_Copia.cmd"), "@ECHO OFF\r\n");
    CronScheduler cron;
    QString error;
    for (const QString& task :
         {QStringLiteral("Mi_Copia_LUNES"), QStringLiteral("Mi_Copia_DOMINGO")})
        QVERIFY2(cron.create({task, 30, 6, QStringLiteral("1"), script}, true, &error),
                 qPrintable(error));
    // "Otra" runs the same script yet keeps its task in both rows, even when the script itself is
    // deleted in the row without a shared definition.
    QVERIFY(cron.create({QStringLiteral("Otra"), 0, 1, QStringLiteral("*"), script}, true, &error));

    eliminar(QStringLiteral("Mi Copia"));
    QCOMPARE(op_->calls().size(), 1);
    const QByteArray crontab = CrontabGuard::current();
    QVERIFY(crontab.startsWith(foreign));
    QVERIFY(crontab.contains(marker(QStringLiteral("Otra"))));
    // Tasks named with the stem, such as Mi_Copia_LUNES, go only when no other definition shares
    // the stem.
    QCOMPARE(crontab.contains(marker(QStringLiteral("Mi_Copia_LUNES"))), shared);
    QCOMPARE(crontab.contains(marker(QStringLiteral("Mi_Copia_DOMINGO"))), shared);
    // The script of the stem goes with its tasks, and stays with them.
    QCOMPARE(QFile::exists(script), shared);
}

// As a new user finds the folder after "Eliminar": nothing of the definition is left, neither
// its core files nor those its runs and saves wrote, nor the tasks, which went first.
void tst_EliminaDefinicion::everyFileGoesAfterTheTasks() {
    DefinitionFixture::write(QStringLiteral("Mi Copia"), {}, {QStringLiteral("/x")});
    // Files the definition's runs and saves write, including a lower-case lock file name.
    for (const char* name : {"Mi Copia_Log.txt", "Mi Copia_Salida.txt", "Mi Copia_Informe.txt",
                             "Mi_Copia.cmd", "TAREAP_Mi_Copia.cmd", "FUENTES_Mi_Copia.lst",
                             "Mi_Copia_comandos.txt", "mi copia_ejecutando.lock"})
        home_->write(QStringLiteral("Datos/") + QString::fromUtf8(name), "x\r\n");
    for (const DefinitionSideFile* file : SideFiles::all())
        home_->write(QStringLiteral("Datos/") + file->name(QStringLiteral("Mi Copia")), "NO\r\n");
    CronScheduler cron;
    QString error;
    QVERIFY2(cron.create({QStringLiteral("Mi_Copia"), 0, 3, QStringLiteral("*"),
                          home_->file(QStringLiteral("Datos/Mi_Copia.cmd"))},
                         true, &error),
             qPrintable(error));
    QStringList whenTasksWent;
    // The snapshot taken inside the callback shows that Mi_Copia.cmd was still present when its
    // task had already gone.
    EliminaDefinicion(QStringLiteral("Mi Copia"), [&] {
        whenTasksWent = files(*home_);
        QVERIFY(!CrontabGuard::current().contains(marker(QStringLiteral("Mi_Copia"))));
    });
    QVERIFY(whenTasksWent.contains(QStringLiteral("Mi_Copia.cmd")));
    QCOMPARE(files(*home_), QStringList());
    QVERIFY(op_->calls().isEmpty());
}

// A file that cannot be removed does not stop the others, and the operator is told which.
void tst_EliminaDefinicion::filesThatStayAreNamed() {
    // Making one file of a writable folder undeletable needs chattr +i, which only root may set.
    if (geteuid() != 0)
        QSKIP("only root can make one file of a writable folder undeletable (chattr +i)");
    DefinitionFixture::write(QStringLiteral("Mi Copia"), {}, {QStringLiteral("/x")});
    for (const char* name : {"Mi Copia_Log.txt", "Mi_Copia.cmd", "Mi Copia_Salida.txt"})
        home_->write(QStringLiteral("Datos/") + QString::fromUtf8(name), "x\r\n");
    const QString script = home_->file(QStringLiteral("Datos/Mi_Copia.cmd"));
    const QString transcript = home_->file(QStringLiteral("Datos/Mi Copia_Salida.txt"));
    // The script and the transcript are locked; the log is left free to prove that the other files
    // still go.
    Unwritable lockedScript(script);
    Unwritable lockedTranscript(transcript);
    if (!lockedScript.ok() || !lockedTranscript.ok())
        QSKIP("this file system has no immutable attribute");
    eliminar(QStringLiteral("Mi Copia"));
    // Only the two locked files remain, in name order, yet the definition leaves the list.
    QCOMPARE(files(*home_),
             (QStringList{QStringLiteral("Mi Copia_Salida.txt"), QStringLiteral("Mi_Copia.cmd")}));
    QVERIFY(names(window()).isEmpty());
    const QList<ScriptedOperator::Call> messages = op_->messages();
    // Two messages: the confirmation question, then the report of the files that stayed.
    QCOMPARE(messages.size(), 2); // the question, then what stayed
    const ScriptedOperator::Call& told = messages[1];
    QVERIFY2(told.text.startsWith(QStringLiteral(
                 "La definición Mi Copia se eliminó, pero estos archivos suyos no se pudieron "
                 "borrar:\n")),
             qPrintable(told.text));
    // Each locked path must appear quoted in its own "No se pudo borrar" line of the report.
    for (const QString& path : {script, transcript})
        QVERIFY2(
            told.text.contains(QStringLiteral("No se pudo borrar el archivo «%1»: ").arg(path)),
            qPrintable(told.text));
    QCOMPARE(told.icon, Operator::Icon::Warning);
    QCOMPARE(told.buttons, Operator::Buttons::Ok);
}

QTEST_MAIN(tst_EliminaDefinicion)
#include "tst_EliminaDefinicion.moc"
