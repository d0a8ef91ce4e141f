/*
 * Tests copying a definition from the main window. Each test selects an entry and clicks the
 * Copiar toolbar button, and a scripted operator answers the new-name box and any question. init
 * creates a fresh test home, operator and window for every test, and cleanup deletes them, so
 * files and queued answers never carry over from one test to the next. The checks read the files
 * in the Datos folder, the list's rows and the operator's recorded calls. From these they confirm
 * what the copy writes, rewrites, refuses or leaves alone.
 */
#include "MainWindowDriver.h"
#include "app/CopiaDefinicion.h"
#include "app/FrmBck.h"
#include "catalogue/RetentionSetting.h"
#include "catalogue/SideFiles.h"
#include "support/DefinitionFixture.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace MainWindowDriver;

namespace {

// The position of the Copiar button on the toolbar, counted from 1 as clickToolbar expects.
constexpr int kCopiar = 9;

// Answers the input box with its proposed text, or with a queued one when there is.
class CopyOperator : public ScriptedOperator {
public:
    // The text the copy proposed in its input box, kept so the test can compare it.
    QString initial;
    bool acceptProposed = false;
    QString askText(const QString& prompt, const QString& title, const QString& proposed) override {
        initial = proposed;
        // The base call is what records the askText in calls(), which the first test counts.
        const QString typed = ScriptedOperator::askText(prompt, title, proposed);
        return acceptProposed ? proposed : typed;
    }
};

QStringList files(const TestHome& home) {
    // File names only, sorted by name, so a comparison with a list must match in order.
    return QDir(home.datos()).entryList(QDir::Files, QDir::Name);
}

// What a definition's side file holds in the test: a value other than the default for a row
// whose value the copy takes (in the form its owner writes it), anything for the others.
QByteArray heldBy(const DefinitionSideFile& file) {
    // Rows are told apart by address, since each is a distinct object in SideFiles.
    if (&file == &SideFiles::retention)
        return "3\r\n";
    if (&file == &SideFiles::catchUp)
        return "NO\r\n";
    if (&file == &SideFiles::verifyContent)
        return "SI\r\n";
    if (&file == &SideFiles::lastGoodRun)
        return "DESTINO:/a/\r\nMONTAJE:/a\r\nDISPOSITIVO:/dev/sdb1\r\n";
    // An empty result for any other value row fails the test's guard, so each such row needs its
    // own case above.
    if (file.copy == DefinitionSideFile::Copy::Value)
        return {};
    // The non-ASCII bytes check that a copied file travels byte for byte.
    return "lo que escribi\xF3 su due\xF1o\r\n";
}

} // namespace

class tst_CopiaDefinicion : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void proposedAnswerMakesAListedCopy();
    void nameKeyInAnyCase_data();
    void nameKeyInAnyCase();
    void linesThatWouldReadBackDifferentlyAreQuoted();
    void withoutSelectionList();
    void ftpCommandFilePassedOn_data();
    void ftpCommandFilePassedOn();
    void overwritesAnotherDefinition_data();
    void overwritesAnotherDefinition();
    void keptBackupsGoWithTheCopy();
    void sideFilesAsTheirRowsSay_data();
    void sideFilesAsTheirRowsSay();
    void copyCutShortIsNotListed();
    void refusals_data();
    void refusals();
    void withoutSelectedEntry();

private:
    TestHome* home_ = nullptr;
    CopyOperator* op_ = nullptr;
    FrmBck* window_ = nullptr;

    FrmBck& window() { return *window_; }
    // Opens the window, selects the entry and presses Copiar; scripted answers must be queued
    // before this call.
    void copy(const QString& nombre) {
        MainWindowDriver::open(*window_);
        select(window(), nombre);
        clickToolbar(window(), kCopiar);
    }
};

void tst_CopiaDefinicion::init() {
    home_ = new TestHome;
    op_ = new CopyOperator;
    // The window is only built here; its list is filled by open(), after each test has written its
    // definitions.
    window_ = new FrmBck;
}

void tst_CopiaDefinicion::cleanup() {
    delete window_;
    delete op_;
    delete home_;
}

void tst_CopiaDefinicion::proposedAnswerMakesAListedCopy() {
    DefinitionFixture::write(QStringLiteral("Alfa"),
                             {{QStringLiteral("Destino"), QStringLiteral("/srv/copias")},
                              {QStringLiteral("DROPBOX"), QStringLiteral("SI")}},
                             {QStringLiteral("/home/a"), QStringLiteral("/home/b")});
    home_->write(QStringLiteral("Datos/Alfa_Log.txt"), "ESTADO:CORRECTO. 1 Archivos.\r\n");
    home_->write(QStringLiteral("Datos/Alfa.cmd"), "@ECHO OFF\r\n");
    // Taking the proposal tests the default name "copia de Alfa" from end to end.
    op_->acceptProposed = true;
    copy(QStringLiteral("Alfa"));

    // A successful copy asks only for the name: one call, and no message afterwards.
    QCOMPARE(op_->calls().size(), 1);
    QCOMPARE(op_->calls()[0].kind, QStringLiteral("askText"));
    QCOMPARE(op_->calls()[0].text, QStringLiteral("Ingrese el nuevo nombre para Alfa"));
    QCOMPARE(op_->calls()[0].title, QStringLiteral("Copia de Definiciones"));
    QCOMPARE(op_->initial, QStringLiteral("copia de Alfa"));

    // Only the header and the selection are copied; the log and the .cmd file stay with Alfa.
    QCOMPARE(files(*home_),
             (QStringList{QStringLiteral("Alfa.cmd"), QStringLiteral("Alfa_CAB.txt"),
                          QStringLiteral("Alfa_DET.txt"), QStringLiteral("Alfa_Log.txt"),
                          QStringLiteral("copia de Alfa_CAB.txt"),
                          QStringLiteral("copia de Alfa_DET.txt")}));
    // Plain lines, the name line replaced, the rest as read.
    const QByteArray source = home_->read(QStringLiteral("Datos/Alfa_CAB.txt"));
    QByteArray expected = source;
    // The source lines are quoted, so removing every quote and renaming gives the expected bytes.
    expected.replace("\"", "");
    expected.replace("Nombre:Alfa", "Nombre:copia de Alfa");
    QCOMPARE(home_->read(QStringLiteral("Datos/copia de Alfa_CAB.txt")), expected);
    QCOMPARE(home_->read(QStringLiteral("Datos/copia de Alfa_DET.txt")),
             home_->read(QStringLiteral("Datos/Alfa_DET.txt")));
    // Owner-only: no bit for the group or the others.
    QCOMPARE(QFile::permissions(home_->file(QStringLiteral("Datos/copia de Alfa_CAB.txt"))) &
                 0x00FF,
             QFileDevice::Permissions());

    QTreeWidgetItem* copied = entry(window(), QStringLiteral("copia de Alfa"));
    QVERIFY(copied);
    // Column 1 shows Destino from the copied header. Columns 2 and 3 are empty for the new entry,
    // even though Alfa has a log.
    QCOMPARE(copied->text(1), QStringLiteral("/srv/copias"));
    QCOMPARE(copied->text(2), QString());
    QCOMPARE(copied->text(3), QString());
    // Compared as 16-pixel images because QIcon has no equality; the copy takes the source's icon.
    QCOMPARE(copied->icon(0).pixmap(16).toImage(),
             entry(window(), QStringLiteral("Alfa"))->icon(0).pixmap(16).toImage());
}

void tst_CopiaDefinicion::nameKeyInAnyCase_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("expected");
    // The line before the name line is dropped, and the key is rewritten as Nombre whatever its
    // case.
    QTest::newRow("lower-case key, a line before it dropped")
        << QByteArray("\"Otro:1\"\r\n\"nombre:Alfa\"\r\n\"Destino:/x\"\r\n")
        << QByteArray("Nombre:Beta\r\nDestino:/x\r\n");
    QTest::newRow("capitals") << QByteArray("\"NOMBRE:Alfa\"\r\n\"TipoCopia:CR\"\r\n")
                              << QByteArray("Nombre:Beta\r\nTipoCopia:CR\r\n");
}

void tst_CopiaDefinicion::nameKeyInAnyCase() {
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, expected);
    home_->write(QStringLiteral("Datos/Alfa_CAB.txt"), source);
    op_->queueText(QStringLiteral("Beta"));
    copy(QStringLiteral("Alfa"));
    QCOMPARE(home_->read(QStringLiteral("Datos/Beta_CAB.txt")), expected);
    // No message at all: the copy succeeded without asking anything else.
    QCOMPARE(op_->messages().size(), 0);
}

void tst_CopiaDefinicion::linesThatWouldReadBackDifferentlyAreQuoted() {
    // A comma in a value and a trailing blank would change when read back unquoted. Those lines
    // keep their quotes, while TipoCopia:CR loses them.
    home_->write(QStringLiteral("Datos/Alfa_CAB.txt"),
                 "\"Nombre:Alfa\"\r\n\"Destino:/srv/a,b\"\r\n\"EJECUTAANTES:run \"\r\n"
                 "\"TipoCopia:CR\"\r\n");
    // A comma in the new name makes its Nombre line quoted too.
    op_->queueText(QStringLiteral("Copia, nueva"));
    copy(QStringLiteral("Alfa"));
    QCOMPARE(
        home_->read(QStringLiteral("Datos/Copia, nueva_CAB.txt")),
        QByteArray("\"Nombre:Copia, nueva\"\r\n\"Destino:/srv/a,b\"\r\n\"EJECUTAANTES:run \"\r\n"
                   "TipoCopia:CR\r\n"));
    QVERIFY(entry(window(), QStringLiteral("Copia, nueva")));
    QCOMPARE(entry(window(), QStringLiteral("Copia, nueva"))->text(1), QStringLiteral("/srv/a,b"));
}

// A header without a _DET file copies to a header alone; no empty selection file is made.
void tst_CopiaDefinicion::withoutSelectionList() {
    home_->write(QStringLiteral("Datos/Alfa_CAB.txt"), "\"Nombre:Alfa\"\r\n");
    op_->queueText(QStringLiteral("Beta"));
    copy(QStringLiteral("Alfa"));
    QCOMPARE(files(*home_),
             (QStringList{QStringLiteral("Alfa_CAB.txt"), QStringLiteral("Beta_CAB.txt")}));
}

void tst_CopiaDefinicion::ftpCommandFilePassedOn_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("sourceFile");
    QTest::addColumn<QString>("targetFile");
    QTest::newRow("plain names") << QStringLiteral("Alfa") << QStringLiteral("Beta")
                                 << QStringLiteral("Alfa_comandos.txt")
                                 << QStringLiteral("Beta_comandos.txt");
    // Spaces in a definition's name become underscores in the stem of its FTP command file: "Mi
    // Copia" gives "Mi_Copia_comandos.txt".
    QTest::newRow("names with spaces, by file stem")
        << QStringLiteral("Mi Copia") << QStringLiteral("Otra Copia")
        << QStringLiteral("Mi_Copia_comandos.txt") << QStringLiteral("Otra_Copia_comandos.txt");
}

void tst_CopiaDefinicion::ftpCommandFilePassedOn() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, sourceFile);
    QFETCH(QString, targetFile);
    DefinitionFixture::write(source, {{QStringLiteral("USAFTP"), QStringLiteral("SI")}}, {});
    const QByteArray commands = "open 127.0.0.1\r\nuser u p\r\nbinary\r\nput x.rar\r\nquit\r\n";
    home_->write(QStringLiteral("Datos/") + sourceFile, commands);
    op_->queueText(target);
    copy(source);
    // The command file is copied byte for byte under the new stem.
    QCOMPARE(home_->read(QStringLiteral("Datos/") + targetFile), commands);
    // No .cmd file is created for the target, even with FTP on.
    QVERIFY(
        !QFile::exists(home_->file(QStringLiteral("Datos/") + target + QStringLiteral(".cmd"))));
}

void tst_CopiaDefinicion::overwritesAnotherDefinition_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Sí replaces it") << int(Operator::Yes);
    QTest::newRow("No writes nothing") << int(Operator::No);
}

// Copying onto the name of another definition would throw away its destination, selection and
// mail settings: the operator is asked first, and Enter answers No.
void tst_CopiaDefinicion::overwritesAnotherDefinition() {
    QFETCH(int, answer);
    DefinitionFixture::write(QStringLiteral("Alfa"),
                             {{QStringLiteral("Destino"), QStringLiteral("/a")}},
                             {QStringLiteral("/uno")});
    // The lower-case "beta" shows that the clash is found whatever the case of the typed "Beta".
    DefinitionFixture::write(QStringLiteral("beta"),
                             {{QStringLiteral("Destino"), QStringLiteral("/b")}},
                             {QStringLiteral("/dos")});
    const QByteArray header = home_->read(QStringLiteral("Datos/beta_CAB.txt"));
    const QByteArray selection = home_->read(QStringLiteral("Datos/beta_DET.txt"));
    op_->queueText(QStringLiteral("Beta"));
    op_->queueAnswer(answer);
    copy(QStringLiteral("Alfa"));
    // Exactly one question is asked: the confirmation before replacing.
    QCOMPARE(op_->messages().size(), 1);
    const ScriptedOperator::Call asked = op_->messages().first();
    // The question names the definition as typed, in guillemets.
    QVERIFY2(asked.text.contains(QStringLiteral("«Beta»")), qPrintable(asked.text));
    QCOMPARE(asked.title, QStringLiteral("Aviso al Operador"));
    QCOMPARE(asked.buttons, Operator::Buttons::YesNoDefaultNo);
    // The existing files are rewritten, whatever the letter case of their names.
    QCOMPARE(files(*home_),
             (QStringList{QStringLiteral("Alfa_CAB.txt"), QStringLiteral("Alfa_DET.txt"),
                          QStringLiteral("beta_CAB.txt"), QStringLiteral("beta_DET.txt")}));
    // On No, both of beta's files and its row keep their old content byte for byte.
    if (answer == Operator::No) {
        QCOMPARE(home_->read(QStringLiteral("Datos/beta_CAB.txt")), header);
        QCOMPARE(home_->read(QStringLiteral("Datos/beta_DET.txt")), selection);
        QCOMPARE(entry(window(), QStringLiteral("beta"))->text(1), QStringLiteral("/b"));
        return;
    }
    // On Yes, the files keep the lower-case name, while the header and the list take the typed
    // Beta.
    QVERIFY(home_->read(QStringLiteral("Datos/beta_CAB.txt")).startsWith("Nombre:Beta\r\n"));
    QCOMPARE(home_->read(QStringLiteral("Datos/beta_DET.txt")),
             home_->read(QStringLiteral("Datos/Alfa_DET.txt")));
    // The replaced entry is listed once, under its new name, not beside the old one.
    QCOMPARE(names(window()), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta")}));
    QCOMPARE(entry(window(), QStringLiteral("Beta"))->text(1), QStringLiteral("/a"));
}

void tst_CopiaDefinicion::keptBackupsGoWithTheCopy() {
    DefinitionFixture::write(QStringLiteral("Alfa"),
                             {{QStringLiteral("Destino"), QStringLiteral("/a")}},
                             {QStringLiteral("/uno")});
    DefinitionFixture::write(QStringLiteral("Beta"),
                             {{QStringLiteral("Destino"), QStringLiteral("/b")}},
                             {QStringLiteral("/dos")});
    // The retention values differ so the test can tell whose value reaches the copy.
    QVERIFY(RetentionSetting::write(QStringLiteral("Alfa"), 3));
    QVERIFY(RetentionSetting::write(QStringLiteral("Beta"), 5));
    op_->queueText(QStringLiteral("Gamma"));
    copy(QStringLiteral("Alfa"));
    // Gamma takes Alfa's value of 3 through the copy.
    QCOMPARE(RetentionSetting::read(QStringLiteral("Gamma")), 3);

    // Gamma keeps all its copies now; so does Beta once Gamma has been copied over it.
    QVERIFY(RetentionSetting::write(QStringLiteral("Gamma"), 0));
    op_->queueText(QStringLiteral("Beta"));
    op_->queueAnswer(Operator::Yes);
    copy(QStringLiteral("Gamma"));
    QCOMPARE(op_->messages().size(), 1); // the question before replacing Beta
    // Beta's own 5 is not kept: its retention file is gone, and reading it gives 0.
    QCOMPARE(RetentionSetting::read(QStringLiteral("Beta")), 0);
    QVERIFY(!QFile::exists(RetentionSetting::path(QStringLiteral("Beta"))));
}

void tst_CopiaDefinicion::sideFilesAsTheirRowsSay_data() {
    QTest::addColumn<int>("row");
    // One row per side-file kind, named by its suffix, so a new kind is tested without a new case.
    for (std::size_t i = 0; i < SideFiles::all().size(); ++i)
        QTest::newRow(SideFiles::all()[i]->suffix.data()) << int(i);
}

// Each side file goes with the copy as its row says: its bytes or its value, or not at all;
// and a source without it leaves the copy's own file where the row copies the file (or never
// copies it), and removes it where the row copies the value.
void tst_CopiaDefinicion::sideFilesAsTheirRowsSay() {
    QFETCH(int, row);
    // The row index leads back to its side file through the same list the data function used.
    const DefinitionSideFile& file = *SideFiles::all()[std::size_t(row)];
    const QByteArray held = heldBy(file);
    // heldBy must give bytes for every row; an empty value would prove nothing below.
    QVERIFY2(!held.isEmpty(), "a row whose value is copied needs a value here");
    const auto sideFile = [&](const QString& nombre) {
        return QStringLiteral("Datos/") + file.name(nombre);
    };
    // "Sin Nada" is a second definition that never gets the side file.
    for (const QString& nombre : {QStringLiteral("Alfa"), QStringLiteral("Sin Nada")})
        DefinitionFixture::write(nombre, {{QStringLiteral("Destino"), QStringLiteral("/a")}},
                                 {QStringLiteral("/uno")});
    home_->write(sideFile(QStringLiteral("Alfa")), held);

    op_->queueText(QStringLiteral("Beta"));
    // CopiaDefinicion is called directly, without clicking, and returns true when the copy is
    // made.
    QVERIFY(CopiaDefinicion(QStringLiteral("Alfa")));
    // Every row except Never gives Beta the same bytes as Alfa's.
    const bool copied = file.copy != DefinitionSideFile::Copy::Never;
    QCOMPARE(QFile::exists(home_->file(sideFile(QStringLiteral("Beta")))), copied);
    if (copied)
        QCOMPARE(home_->read(sideFile(QStringLiteral("Beta"))), held);

    // Over Alfa, from a definition without the file.
    op_->queueText(QStringLiteral("Alfa"));
    op_->queueAnswer(Operator::Yes);
    QVERIFY(CopiaDefinicion(QStringLiteral("Sin Nada")));
    QCOMPARE(op_->messages().size(), 1); // the question before replacing Alfa
    // Only a Value row removes the target's file when the source has none; the other rows leave
    // Alfa's bytes as they were.
    const bool removed = file.copy == DefinitionSideFile::Copy::Value;
    QCOMPARE(QFile::exists(home_->file(sideFile(QStringLiteral("Alfa")))), !removed);
    if (!removed)
        QCOMPARE(home_->read(sideFile(QStringLiteral("Alfa"))), held);
}

// The header is written last: a copy whose selection could not be written is not listed,
// rather than listed with an empty selection.
void tst_CopiaDefinicion::copyCutShortIsNotListed() {
    DefinitionFixture::write(QStringLiteral("Alfa"),
                             {{QStringLiteral("Destino"), QStringLiteral("/a")}},
                             {QStringLiteral("/uno")});
    // A folder where the selection file goes: it cannot be replaced.
    QVERIFY(QDir().mkpath(home_->file(QStringLiteral("Datos/Gamma_DET.txt"))));
    op_->queueText(QStringLiteral("Gamma"));
    // Abort answers the Abort / Retry / Ignore box that reports the failed write of the selection.
    op_->queueAnswer(Operator::Abort);
    copy(QStringLiteral("Alfa"));
    QCOMPARE(op_->messages().size(), 1);
    QCOMPARE(op_->messages().first().buttons, Operator::Buttons::AbortRetryIgnore);
    // Because the header comes last, aborting leaves no Gamma_CAB.txt and no Gamma entry.
    QVERIFY(!QFile::exists(home_->file(QStringLiteral("Datos/Gamma_CAB.txt"))));
    QCOMPARE(names(window()), QStringList{QStringLiteral("Alfa")});
}

void tst_CopiaDefinicion::refusals_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString empty =
        QStringLiteral("Debe ingresar un nombre para poder copiar la estructura actual.");
    QTest::newRow("cancelled") << QString() << empty;
    // A blank text counts as no name and gets the same message.
    QTest::newRow("blank") << QStringLiteral("   ") << empty;
    QTest::newRow("slash") << QStringLiteral("a/b")
                           << QStringLiteral("El nombre «a/b» no es válido");
    QTest::newRow("ampersand") << QStringLiteral("a&b")
                               << QStringLiteral("El nombre «a&b» no es válido");
    QTest::newRow("dot-dot") << QStringLiteral("..")
                             << QStringLiteral("El nombre «..» no es válido");
    QTest::newRow("outside Windows-1252")
        << QStringLiteral("copia ✓") << QStringLiteral("El texto «copia ✓»");
    // Differs from the source "Mi Copia" only in case, so it counts as the same name.
    QTest::newRow("the source, other case")
        << QStringLiteral("MI COPIA") << QStringLiteral("El nuevo nombre debe ser distinto");
    // "Otra_Def" has the same file stem as "Otra Def", as the FTP command file names show.
    QTest::newRow("stem of another definition")
        << QStringLiteral("Otra_Def")
        << QStringLiteral("El nombre «Otra_Def» no se puede usar: la definición «Otra Def»");
    QTest::newRow("stem of the source")
        << QStringLiteral("Mi_copia")
        << QStringLiteral("El nombre «Mi_copia» no se puede usar: la definición «Mi Copia»");
    // A leading or trailing blank is refused rather than trimmed.
    QTest::newRow("trailing blank")
        << QStringLiteral("Nueva ")
        << QStringLiteral("El nombre «Nueva » no puede empezar ni terminar");
}

void tst_CopiaDefinicion::refusals() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // "Mi Copia" is the source, and "Otra Def" is another definition whose stem can clash.
    DefinitionFixture::write(QStringLiteral("Mi Copia"), {}, {QStringLiteral("/x")});
    DefinitionFixture::write(QStringLiteral("Otra Def"), {}, {});
    // A side file under the underscore stem, so the listings taken before and after show it
    // untouched.
    home_->write(QStringLiteral("Datos/Mi_Copia_comandos.txt"), "quit\r\n");
    const QStringList before = files(*home_);
    const QByteArray header = home_->read(QStringLiteral("Datos/Mi Copia_CAB.txt"));
    // For the cancelled row nothing is queued, so the box gets no scripted answer.
    if (!typed.isNull())
        op_->queueText(typed);
    copy(QStringLiteral("Mi Copia"));
    const QList<ScriptedOperator::Call> messages = op_->messages();
    QCOMPARE(messages.size(), 1);
    // Uses startsWith because the messages go on past the part the row gives.
    QVERIFY2(messages[0].text.startsWith(message), qPrintable(messages[0].text));
    QCOMPARE(messages[0].title, QStringLiteral("Aviso al Operador"));
    QCOMPARE(messages[0].icon, Operator::Icon::Critical);
    QCOMPARE(messages[0].buttons, Operator::Buttons::Ok);
    // A refusal writes nothing: the folder listing and the source header are unchanged.
    QCOMPARE(files(*home_), before);
    QCOMPARE(home_->read(QStringLiteral("Datos/Mi Copia_CAB.txt")), header);
}

void tst_CopiaDefinicion::withoutSelectedEntry() {
    DefinitionFixture::write(QStringLiteral("Alfa"), {}, {});
    MainWindowDriver::open(*window_);
    const QStringList before = files(*home_);
    // With no entry clicked, Copiar only shows the error box.
    clickToolbar(window(), kCopiar);
    QCOMPARE(op_->calls().size(), 1);
    QCOMPARE(op_->calls()[0].text,
             QStringLiteral("Debe seleccionar una definición para realizar la copia"));
    // This title differs from the "Aviso al Operador" of the other refusals.
    QCOMPARE(op_->calls()[0].title, QStringLiteral("Aviso al operador!!!"));
    QCOMPARE(op_->calls()[0].icon, Operator::Icon::Critical);
    QCOMPARE(op_->calls()[0].buttons, Operator::Buttons::Ok);
    QCOMPARE(files(*home_), before);
}

QTEST_MAIN(tst_CopiaDefinicion)
#include "tst_CopiaDefinicion.moc"
