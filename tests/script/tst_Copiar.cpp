/*
 * Drives Copiar, which turns one definition saved under Datos into its .cmd script, FTP command
 * file, FUENTES_ source list, TAREAP_ task script and crontab entries, and compares the results
 * byte for byte with fixtures under TARVEX_SOURCE_DIR. A FixedClock installed for the whole case
 * fixes the time, so dated folder names are known in advance. ScriptedOperator records each
 * message Copiar shows, returns answers queued before the call and runs onMessage while a message
 * is open, which lets a test repair files mid-save. CrontabGuard must have read the user's crontab
 * before anything runs and puts it back in cleanupTestCase; init empties Datos, so every test
 * writes its own definition first.
 */
#include "catalogue/TaskRegistration.h"
#include "platform/CrontabGuard.h"
#include "script/Copiar.h"
#include "support/DefinitionFixture.h"
#include "support/ScriptedOperator.h"
#include "support/TestHome.h"
#include "util/Ansi.h"
#include "util/Clock.h"
#include "util/ProgramFolder.h"
#include "util/Utilidades.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

using Fields = QList<QPair<QString, QString>>;

// Turns every LF into CRLF; a CRLF already present would become CR CR LF, so fixtures must be
// stored with plain LF.
QByteArray crlf(QByteArray text) {
    return text.replace("\n", "\r\n");
}

} // namespace

class TestCopiar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void script_data();
    void script();
    void sourceList();
    void emptySelectionRemovesSourceList();
    void taskScript_data();
    void taskScript();
    void taskScriptRebuildsCrontab();
    void manualDefinitionHasNoTask();
    void missingHeader_data();
    void missingHeader();
    void missingSelectionRetried();
    void datedFolderExists_data();
    void datedFolderExists();
    void interpreterMissing_data();
    void interpreterMissing();
    void unsafeNameRefused();
    void failedRegistration_data();
    void failedRegistration();

private:
    void writeDefinition(const QString& name, const Fields& fields,
                         const QStringList& selection) const;
    QByteArray expected(const QString& fixture) const;
    // Reads a file from the home's Datos folder by the name Copiar gave it.
    QByteArray datosFile(const QString& name) const {
        return home_.read(QStringLiteral("Datos/") + name);
    }

    TestHome home_;
    // Once installed, Copiar reads this time; the CD rows expect a dated folder suffix built from
    // its day, month and year digits.
    FixedClock clock_{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
    CrontabGuard guard_;
    ScriptedOperator operator_;
};

void TestCopiar::initTestCase() {
    // Refuses the whole case when the crontab could not be read, since later tests rewrite it.
    QVERIFY2(guard_.ok(), "the user's crontab cannot be read; not touching it");
    Clock::install(&clock_);
    // Copiar runs the interpreter from its own folder: this test lives in a folder of its own,
    // with a link to the built interpreter.
    const QString link = QCoreApplication::applicationDirPath() + QStringLiteral("/tarvex-cmd");
    // Removes a link left by an earlier run, because QFile::link does not overwrite an existing
    // entry.
    QFile::remove(link);
    QVERIFY(QFile::link(qEnvironmentVariable("TARVEX_BIN_DIR") + QStringLiteral("/src/tarvex-cmd"),
                        link));
}

void TestCopiar::cleanupTestCase() {
    // Uninstalls the fixed clock and puts the user's crontab back after the last test.
    Clock::install(nullptr);
    guard_.restore();
}

void TestCopiar::init() {
    // Clears recorded messages and the hook so one test's dialogs never leak into the next.
    operator_.clear();
    operator_.onMessage = nullptr;
    // Deletes Datos; home_.datos() is then called again, with its value unused, so each test
    // starts from an empty Datos.
    QDir(home_.datos()).removeRecursively();
    home_.datos();
}

void TestCopiar::writeDefinition(const QString& name, const Fields& fields,
                                 const QStringList& selection) const {
    QMap<QString, QString> values;
    // Row field names carry a trailing colon that is dropped here, e.g. "TipoCopia:" is stored as
    // TipoCopia; a key repeated in fields keeps its last value.
    for (const auto& field : fields)
        values.insert(field.first.chopped(field.first.endsWith(QLatin1Char(':')) ? 1 : 0),
                      field.second);
    DefinitionFixture::write(name, values, selection);
}

// Loads a fixture as UTF-8, fills {DATOS}, {EXE} (the executable folder passed through
// AgregaBarra) and {HOME} for this machine, then encodes through Ansi and converts line ends so it
// compares byte for byte with Copiar's output. A fixture that cannot be opened yields a text
// naming it, so the comparison fails with a readable diff instead of a crash.
QByteArray TestCopiar::expected(const QString& fixture) const {
    QFile file(qEnvironmentVariable("TARVEX_SOURCE_DIR") +
               QStringLiteral("/tests/fixtures/script/") + fixture);
    if (!file.open(QIODevice::ReadOnly))
        return "missing fixture " + fixture.toUtf8();
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("{DATOS}"), ProgramFolder::datos());
    text.replace(QStringLiteral("{EXE}"), AgregaBarra(ProgramFolder::executableDir()));
    text.replace(QStringLiteral("{HOME}"), home_.root());
    return crlf(Ansi::encode(text));
}

// Each row gives the definition name, its header fields, its selection and the stem of the
// generated files, the name with spaces turned into underscores, e.g. "mi rn" gives mi_rn.
void TestCopiar::script_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("stem");
    const QStringList one = {QStringLiteral("/datos/informe.txt")};
    const QString drive = home_.root() + QStringLiteral("/Google Drive/Copias");
    const QString dropbox = home_.root() + QStringLiteral("/Dropbox/x");

    // Destino and EJECUTAANTES carry surrounding blanks, and the selection holds spaces, & and
    // parentheses, so the fixture fixes how each is trimmed and quoted.
    QTest::newRow("CR folder, before and after, quoted paths")
        << QStringLiteral("cr")
        << Fields{{QStringLiteral("TipoCopia:"), QStringLiteral("CR")},
                  {QStringLiteral("Destino:"), QStringLiteral("  /respaldo/Mis Copias/dia ")},
                  {QStringLiteral("EJECUTAANTES:"), QStringLiteral(" notepad /x ")},
                  {QStringLiteral("EJECUTADESPUES:"), QStringLiteral("calc")}}
        << QStringList{QStringLiteral("/datos/informe.txt"),
                       QStringLiteral("/datos/Fotos 2024/*.*"),
                       QStringLiteral("/datos/a&b (1).txt")}
        << QStringLiteral("cr");
    // Lower-case type and mixed-case SI; the destination exists, made at the start of script(), so
    // the dated folder can be created inside it.
    QTest::newRow("CD, report and shutdown")
        << QStringLiteral("cd")
        << Fields{{QStringLiteral("TipoCopia:"), QStringLiteral("cd")},
                  {QStringLiteral("Destino:"), home_.root() + QStringLiteral("/dest")},
                  {QStringLiteral("MAILINFORME:"), QStringLiteral("si")},
                  {QStringLiteral("APAGARSISTEMA:"), QStringLiteral("SI")}}
        << one << QStringLiteral("cd");
    QTest::newRow("RA ignores the archive name")
        << QStringLiteral("ra")
        << Fields{{QStringLiteral("TipoCopia:"), QStringLiteral("RA")},
                  {QStringLiteral("Destino:"), QStringLiteral("/respaldo/x")},
                  {QStringLiteral("ZIPNAME:"), QStringLiteral("otro nombre")}}
        << one << QStringLiteral("ra");
    // No TipoCopia field at all, and the RA-style script is expected.
    QTest::newRow("empty type is RA; both report options give one line")
        << QStringLiteral("vacio")
        << Fields{{QStringLiteral("Destino:"), QStringLiteral("/respaldo/x")},
                  {QStringLiteral("MAILINFORME:"), QStringLiteral("SI")},
                  {QStringLiteral("MAILMENSUAL:"), QStringLiteral("SI")}}
        << one << QStringLiteral("vacio");
    QTest::newRow("RN named with spaces, Google Drive, name with spaces")
        << QStringLiteral("mi rn")
        << Fields{{QStringLiteral("TipoCopia:"), QStringLiteral("RN")},
                  {QStringLiteral("Destino:"), drive},
                  {QStringLiteral("DRIVE:"), QStringLiteral("SI")},
                  {QStringLiteral("ZIPNAME:"), QStringLiteral("mi copia de hoy")}}
        << one << QStringLiteral("mi_rn");
    QTest::newRow("RN without a name, Dropbox")
        << QStringLiteral("rnsinnombre")
        << Fields{{QStringLiteral("TipoCopia:"), QStringLiteral("RN")},
                  {QStringLiteral("Destino:"), dropbox},
                  {QStringLiteral("DROPBOX:"), QStringLiteral("SI")}}
        << one << QStringLiteral("rnsinnombre");
    QTest::newRow("CN has no copy lines")
        << QStringLiteral("cn")
        << Fields{{QStringLiteral("TipoCopia:"), QStringLiteral("CN")},
                  {QStringLiteral("Destino:"), QStringLiteral("/respaldo/x")}}
        << one << QStringLiteral("cn");
    QTest::newRow("DR has no copy lines")
        << QStringLiteral("dr")
        << Fields{{QStringLiteral("TipoCopia:"), QStringLiteral("DR")},
                  {QStringLiteral("Destino:"), QStringLiteral("/respaldo/x")},
                  {QStringLiteral("EJECUTAANTES:"), QStringLiteral("antes.sh")},
                  {QStringLiteral("EJECUTADESPUES:"), QStringLiteral("despues.sh")}}
        << one << QStringLiteral("dr");
    // This and the next two rows have _comandos.txt fixtures, which makes script() compare the FTP
    // command file as well.
    QTest::newRow("FTP with RA sends with ftp.exe")
        << QStringLiteral("ftpra")
        << Fields{{QStringLiteral("TipoCopia:"), QStringLiteral("RA")},
                  {QStringLiteral("USAFTP:"), QStringLiteral("SI")},
                  {QStringLiteral("Destino:"), QStringLiteral("/copias dia")},
                  {QStringLiteral("SERVERRED:"), QStringLiteral("ftp.ejemplo.com")},
                  {QStringLiteral("USERRED:"), QStringLiteral("copias")},
                  {QStringLiteral("PASSRED:"), QStringLiteral("s3cr3t")}}
        << one << QStringLiteral("ftpra");
    QTest::newRow("FTP with CR: the selection put to the server by ftp.exe")
        << QStringLiteral("ftpcr")
        << Fields{{QStringLiteral("TipoCopia:"), QStringLiteral("CR")},
                  {QStringLiteral("USAFTP:"), QStringLiteral("SI")},
                  {QStringLiteral("Destino:"), QStringLiteral("/copias/remoto 1")},
                  {QStringLiteral("USERRED:"), QStringLiteral("copias")},
                  {QStringLiteral("PASSRED:"), QStringLiteral("s3cr3t")}}
        << one << QStringLiteral("ftpcr");
    // Destino lies under the home root, so the final check of script() that no local remoto folder
    // appears shows the dated folder was made on the server only.
    QTest::newRow("SFTP with CD, key login: into a dated folder made on the server")
        << QStringLiteral("ftpcd")
        << Fields{{QStringLiteral("TipoCopia:"), QStringLiteral("CD")},
                  {QStringLiteral("USAFTP:"), QStringLiteral("SI")},
                  {QStringLiteral("Destino:"), home_.root() + QStringLiteral("/remoto")},
                  {QStringLiteral("SERVERRED:"), QStringLiteral("sftp://copias.ejemplo:2222")},
                  {QStringLiteral("USERRED:"), QStringLiteral("copias")}}
        << QStringList{QStringLiteral("/datos/informe.txt"),
                       QStringLiteral("/datos/Fotos 2024/*.*")}
        << QStringLiteral("ftpcd");
}

void TestCopiar::script() {
    QFETCH(QString, name);
    QFETCH(Fields, fields);
    QFETCH(QStringList, selection);
    QFETCH(QString, stem);
    // Needed by the CD row, whose dated folder goes inside this folder.
    QDir().mkpath(home_.root() + QStringLiteral("/dest"));
    // An FTP command file of an earlier FTP save is left alone by a folder definition.
    home_.write(QStringLiteral("Datos/") + stem + QStringLiteral("_comandos.txt"), "viejo\r\n");
    writeDefinition(name, fields, selection);

    Copiar(name);

    // Any message shown fails the row, printing the first one.
    QVERIFY2(operator_.messages().isEmpty(), qPrintable(operator_.messages().value(0).text));
    QCOMPARE(datosFile(stem + QStringLiteral(".cmd")), expected(stem + QStringLiteral(".cmd")));
    const QString ftpFixture = stem + QStringLiteral("_comandos.txt");
    // A row counts as FTP exactly when a _comandos.txt fixture exists for its stem; every other
    // row must leave the old file as it was.
    const bool ftp = QFile::exists(qEnvironmentVariable("TARVEX_SOURCE_DIR") +
                                   QStringLiteral("/tests/fixtures/script/") + ftpFixture);
    QCOMPARE(datosFile(ftpFixture), ftp ? expected(ftpFixture) : QByteArrayLiteral("viejo\r\n"));
    // The CD save creates its dated folder during Copiar itself.
    if (name == QLatin1String("cd"))
        QVERIFY(QFileInfo(home_.root() + QStringLiteral("/dest/cd_BCK_05032024")).isDir());
    // A server's folder is never made on the local disk under the remote path's name.
    QVERIFY(!QFileInfo::exists(home_.root() + QStringLiteral("/remoto")));
}

// The list is rewritten from the selection alone, one trimmed CRLF line per entry: the three old
// lines disappear and the non-ASCII byte passes through unchanged.
void TestCopiar::sourceList() {
    writeDefinition(
        QStringLiteral("lista x"),
        {{QStringLiteral("TipoCopia:"), QStringLiteral("CR")},
         {QStringLiteral("Destino:"), QStringLiteral("/respaldo")}},
        {QStringLiteral("/datos/Fotos 2024/*.*"), QStringLiteral(" /datos/a\xF1o.txt ")});
    home_.write(QStringLiteral("Datos/FUENTES_lista_x.lst"), "/viejo/*.*\r\n/otro\r\n/mas\r\n");
    Copiar(QStringLiteral("lista x"));
    QCOMPARE(datosFile(QStringLiteral("FUENTES_lista_x.lst")),
             QByteArray("/datos/Fotos 2024/*.*\r\n/datos/a\xF1o.txt\r\n"));
}

// With an empty selection the list is deleted whatever the case of its name: the first check
// matches fuentes_ exactly, the second is case-insensitive since QDir::CaseSensitive is not
// passed.
void TestCopiar::emptySelectionRemovesSourceList() {
    writeDefinition(QStringLiteral("sinnada"),
                    {{QStringLiteral("TipoCopia:"), QStringLiteral("RA")}}, {});
    home_.write(QStringLiteral("Datos/fuentes_SINNADA.LST"), "/viejo/*.*\r\n");
    Copiar(QStringLiteral("sinnada"));
    QVERIFY(operator_.messages().isEmpty());
    QVERIFY(QDir(home_.datos())
                .entryList({QStringLiteral("fuentes_*")}, QDir::Files | QDir::CaseSensitive)
                .isEmpty());
    QVERIFY(QDir(home_.datos()).entryList({QStringLiteral("FUENTES_*")}, QDir::Files).isEmpty());
}

void TestCopiar::taskScript_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Fields>("fields");
    // Rows with false have their MANUAL: and AUTO: lines stripped in taskScript before the save.
    QTest::addColumn<bool>("choiceStored"); // false: the header has no MANUAL: or AUTO: line
    QTest::newRow("daily with empty time and user wins over Monday")
        << QStringLiteral("diario")
        << Fields{{QStringLiteral("TODOSDIAS:"), QStringLiteral("SI")},
                  {QStringLiteral("LUNES:"), QStringLiteral("SI")},
                  {QStringLiteral("HSLUNES:"), QStringLiteral("09:00")}}
        << true;
    // HSMARTES is given without MARTES, and the Friday time has blanks around it.
    QTest::newRow("Monday without time, Friday typed")
        << QStringLiteral("semanal")
        << Fields{{QStringLiteral("LUNES:"), QStringLiteral("si")},
                  {QStringLiteral("VIERNES:"), QStringLiteral("SI")},
                  {QStringLiteral("HSVIERNES:"), QStringLiteral(" 18:30 ")},
                  {QStringLiteral("HSMARTES:"), QStringLiteral("10:00")}}
        << true;
    // The only row with USUARIOLOCAL; a user this machine lacks makes the save show one message,
    // and the password must not appear in the script.
    QTest::newRow("name with spaces, user with a space quoted")
        << QStringLiteral("mi diario")
        << Fields{{QStringLiteral("TODOSDIAS:"), QStringLiteral("SI")},
                  {QStringLiteral("HSTODOSDIAS:"), QStringLiteral("07:15")},
                  {QStringLiteral("USUARIOLOCAL:"), QStringLiteral(" Juan Perez ")},
                  {QStringLiteral("PASSWORDLOCAL:"), QStringLiteral("nunca-escrita")}}
        << true;
    // AUTO: SI but no day marked expects a task script that only deletes.
    QTest::newRow("manual: deletions only")
        << QStringLiteral("manual") << Fields{{QStringLiteral("AUTO:"), QStringLiteral("SI")}}
        << true;

    // Choosing the manual option keeps the schedule in the header, but nothing of it may run.
    const Fields daily{{QStringLiteral("TODOSDIAS:"), QStringLiteral("SI")},
                       {QStringLiteral("HSTODOSDIAS:"), QStringLiteral("06:30")}};
    const Fields weekdays{{QStringLiteral("LUNES:"), QStringLiteral("SI")},
                          {QStringLiteral("HSLUNES:"), QStringLiteral("09:00")},
                          {QStringLiteral("VIERNES:"), QStringLiteral("SI")}};
    const Fields manual{{QStringLiteral("MANUAL:"), QStringLiteral("SI")},
                        {QStringLiteral("AUTO:"), QStringLiteral("NO")}};
    const Fields automatic{{QStringLiteral("MANUAL:"), QStringLiteral("NO")},
                           {QStringLiteral("AUTO:"), QStringLiteral("SI")}};
    QTest::newRow("manual keeping the daily box: deletions only")
        << QStringLiteral("mandiario") << manual + daily << true;
    QTest::newRow("manual keeping weekday boxes: deletions only")
        << QStringLiteral("mansemanal") << manual + weekdays << true;
    QTest::newRow("automatic with the same daily values: task created")
        << QStringLiteral("autodiario") << automatic + daily << true;
    QTest::newRow("automatic with the same weekdays: tasks created")
        << QStringLiteral("autosemanal") << automatic + weekdays << true;
    // Both options marked counts as automatic; lower-case si counts as marked.
    QTest::newRow("both options marked: automatic")
        << QStringLiteral("ambos")
        << Fields{{QStringLiteral("MANUAL:"), QStringLiteral("si")},
                  {QStringLiteral("AUTO:"), QStringLiteral("SI")}} +
               daily
        << true;
    QTest::newRow("header without MANUAL: or AUTO:: as before")
        << QStringLiteral("sinopcion") << daily << false;
}

void TestCopiar::taskScript() {
    QFETCH(QString, name);
    QFETCH(Fields, fields);
    QFETCH(bool, choiceStored);
    writeDefinition(name, fields, {});
    // Rebuilds the header without blank, MANUAL: and AUTO: lines; requiring 35 kept lines makes a
    // change in the fixture header's layout fail here rather than silently test something else.
    if (!choiceStored) {
        const QString header = QStringLiteral("Datos/") + name + QStringLiteral("_CAB.txt");
        QByteArray kept;
        // Splitting on LF leaves each line's CR in place, so appending LF restores the CRLF
        // endings.
        for (const QByteArray& line : home_.read(header).split('\n'))
            if (!line.isEmpty() && !line.startsWith("\"MANUAL:") && !line.startsWith("\"AUTO:"))
                kept += line + '\n';
        QCOMPARE(kept.count('\n'), 35);
        home_.write(header, kept);
    }
    // The task script name uses the underscored stem; it is seeded with an old text so the
    // comparison proves it was rewritten.
    const QString file = QStringLiteral("TAREAP_") +
                         QString(name).replace(QLatin1Char(' '), QLatin1Char('_')) +
                         QStringLiteral(".cmd");
    home_.write(QStringLiteral("Datos/") + file, "viejo\r\n");
    Copiar(name);
    // A task for a user this machine does not have cannot be registered, and the save says so;
    // every other row registers its tasks quietly.
    const bool unknownUser = std::any_of(fields.begin(), fields.end(), [](const auto& f) {
        return f.first == QLatin1String("USUARIOLOCAL:");
    });
    QCOMPARE(operator_.messages().size(), unknownUser ? 1 : 0);
    if (unknownUser)
        QVERIFY2(operator_.messages().first().text.contains(QStringLiteral("Juan Perez")),
                 qPrintable(operator_.messages().first().text));
    QCOMPARE(datosFile(file), expected(file));
}

// The bare marker "# tarvex:<stem>" is counted with its newline so it matches the daily entry
// only, not suffixed weekday markers such as <stem>_MIERCOLES. Daily 06:40 becomes cron fields "40
// 6 * * *"; the second save, Wednesday 21:05, must drop the daily entry and add one "5 21 * * 3"
// entry.
void TestCopiar::taskScriptRebuildsCrontab() {
    // The process id keeps the name, and so the crontab marker, apart from other runs and the
    // user's own entries.
    const QString name = QStringLiteral("tvx copiar %1").arg(QCoreApplication::applicationPid());
    const QByteArray marker =
        "# tarvex:" + QString(name).replace(QLatin1Char(' '), QLatin1Char('_')).toUtf8();
    writeDefinition(name,
                    {{QStringLiteral("TODOSDIAS:"), QStringLiteral("SI")},
                     {QStringLiteral("HSTODOSDIAS:"), QStringLiteral("06:40")}},
                    {});
    Copiar(name);
    QByteArray crontab = CrontabGuard::current();
    QCOMPARE(crontab.count(marker + '\n'), 1);
    QVERIFY(crontab.contains("40 6 * * * "));

    writeDefinition(name,
                    {{QStringLiteral("MIERCOLES:"), QStringLiteral("SI")},
                     {QStringLiteral("HSMIERCOLES:"), QStringLiteral("21:05")}},
                    {});
    Copiar(name);
    crontab = CrontabGuard::current();
    QCOMPARE(crontab.count(marker + '\n'), 0);
    QCOMPARE(crontab.count(marker + "_MIERCOLES\n"), 1);
    QVERIFY(crontab.contains("5 21 * * 3 "));
    QVERIFY(operator_.messages().isEmpty());
}

// Going manual removes the definition's tasks and keeps its schedule, so going automatic again
// brings the same tasks back.
void TestCopiar::manualDefinitionHasNoTask() {
    const QString name = QStringLiteral("tvx manual %1").arg(QCoreApplication::applicationPid());
    const QByteArray marker =
        "# tarvex:" + QString(name).replace(QLatin1Char(' '), QLatin1Char('_')).toUtf8();
    const Fields schedule{{QStringLiteral("TODOSDIAS:"), QStringLiteral("SI")},
                          {QStringLiteral("HSTODOSDIAS:"), QStringLiteral("06:30")}};
    const auto save = [&](const QString& manual, const QString& automatic) {
        writeDefinition(
            name,
            Fields{{QStringLiteral("MANUAL:"), manual}, {QStringLiteral("AUTO:"), automatic}} +
                schedule,
            {});
        Copiar(name);
        return CrontabGuard::current();
    };
    // The automatic save adds the daily entry; counting the bare marker after the manual save
    // catches weekday-suffixed entries too.
    QCOMPARE(save(QStringLiteral("NO"), QStringLiteral("SI")).count(marker + '\n'), 1);
    QCOMPARE(save(QStringLiteral("SI"), QStringLiteral("NO")).count(marker), 0);
    const QByteArray back = save(QStringLiteral("NO"), QStringLiteral("SI"));
    QCOMPARE(back.count(marker + '\n'), 1);
    QVERIFY(back.contains("30 6 * * * "));
    QVERIFY(operator_.messages().isEmpty());
    // The last manual save removes this test's entry from the crontab again.
    save(QStringLiteral("SI"), QStringLiteral("NO"));
}

void TestCopiar::missingHeader_data() {
    // Answers are queued in order; boxes is how many messages the save must show.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("scriptWritten");
    // Abort at the first message stops before any script is written.
    QTest::newRow("abort writes nothing") << QList<int>{Operator::Abort} << 1 << false;
    // Ignore goes on with empty values (the header is read once, so the schedule is empty
    // too); the selection list is missing as well.
    QTest::newRow("ignore goes on") << QList<int>{Operator::Ignore, Operator::Ignore} << 2 << true;
}

void TestCopiar::missingHeader() {
    QFETCH(QList<int>, answers);
    QFETCH(int, boxes);
    QFETCH(bool, scriptWritten);
    for (int a : answers)
        operator_.queueAnswer(a);
    // No nadie definition exists, since init emptied Datos.
    Copiar(QStringLiteral("nadie"));
    const auto messages = operator_.messages();
    QCOMPARE(messages.size(), boxes);
    // The message joins ProgramFolder::datos() straight to the file name, so datos() must already
    // end with a separator.
    QCOMPARE(messages[0].text, QStringLiteral("No se encuentra el archivo: ") +
                                   ProgramFolder::datos() + QStringLiteral("nadie_CAB.txt"));
    QCOMPARE(messages[0].title, QStringLiteral("Aviso al operador"));
    QCOMPARE(messages[0].icon, Operator::Icon::Critical);
    QCOMPARE(messages[0].buttons, Operator::Buttons::AbortRetryIgnore);
    QCOMPARE(QFile::exists(home_.datos() + QStringLiteral("/nadie.cmd")), scriptWritten);
}

// The header is written with an empty selection and the _DET.txt removed; onMessage writes the
// list back while the message is open, so Retry finds it. EJECUTAANTES lacks the blanks of the
// script_data cr row, yet the same fixture must match, so those blanks never reach the script.
void TestCopiar::missingSelectionRetried() {
    writeDefinition(QStringLiteral("cr"),
                    {{QStringLiteral("TipoCopia:"), QStringLiteral("CR")},
                     {QStringLiteral("Destino:"), QStringLiteral("  /respaldo/Mis Copias/dia ")},
                     {QStringLiteral("EJECUTAANTES:"), QStringLiteral("notepad /x")},
                     {QStringLiteral("EJECUTADESPUES:"), QStringLiteral("calc")}},
                    {});
    const QString det = QStringLiteral("Datos/cr_DET.txt");
    QFile::remove(home_.file(det));
    // The operator puts the list back, then answers Retry.
    operator_.onMessage = [&] {
        // Selection lines are quoted, with ARC@ before files and DIR@ before folder patterns.
        home_.write(det, "\"ARC@/datos/informe.txt\"\r\n\"DIR@/datos/Fotos 2024/*.*\"\r\n"
                         "\"ARC@/datos/a&b (1).txt\"\r\n");
    };
    operator_.queueAnswer(Operator::Retry);
    Copiar(QStringLiteral("cr"));
    QCOMPARE(operator_.messages().size(), 1);
    QVERIFY(
        operator_.messages()[0].text.startsWith(QStringLiteral("No se encuentra el archivo: ")));
    QCOMPARE(datosFile(QStringLiteral("cr.cmd")), expected(QStringLiteral("cr.cmd")));
}

void TestCopiar::datedFolderExists_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("ignore continues normally") << int(Operator::Ignore) << true;
    QTest::newRow("abort leaves the old script") << int(Operator::Abort) << false;
}

void TestCopiar::datedFolderExists() {
    QFETCH(int, answer);
    QFETCH(bool, rewritten);
    writeDefinition(QStringLiteral("cd"),
                    {{QStringLiteral("TipoCopia:"), QStringLiteral("CD")},
                     {QStringLiteral("Destino:"), home_.root() + QStringLiteral("/dest")},
                     {QStringLiteral("MAILINFORME:"), QStringLiteral("SI")},
                     {QStringLiteral("APAGARSISTEMA:"), QStringLiteral("SI")}},
                    {QStringLiteral("/datos/informe.txt")});
    // Saved earlier the same day.
    QDir().mkpath(home_.root() + QStringLiteral("/dest/cd_BCK_05032024"));
    // An old script lets the Abort row prove the script is left as it was.
    home_.write(QStringLiteral("Datos/cd.cmd"), "viejo\r\n");
    operator_.queueAnswer(answer);
    Copiar(QStringLiteral("cd"));
    QCOMPARE(operator_.messages().size(), 1);
    // The existing dated folder shows its full path in the single message.
    QCOMPARE(operator_.messages()[0].text,
             QStringLiteral("No se puede crear la carpeta %1/dest/cd_BCK_05032024: ya existe.")
                 .arg(home_.root()));
    QCOMPARE(datosFile(QStringLiteral("cd.cmd")),
             rewritten ? expected(QStringLiteral("cd.cmd")) : QByteArrayLiteral("viejo\r\n"));
}

void TestCopiar::interpreterMissing_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("logged");
    QTest::newRow("ignore logs the failure") << int(Operator::Ignore) << true;
    QTest::newRow("abort logs nothing") << int(Operator::Abort) << false;
}

void TestCopiar::interpreterMissing() {
    QFETCH(int, answer);
    QFETCH(bool, logged);
    const QString link = QCoreApplication::applicationDirPath() + QStringLiteral("/tarvex-cmd");
    const QString aside = link + QStringLiteral(".aparte");
    // Moves the interpreter link aside so running it fails; it is put back before any check, so a
    // failing check cannot leave it missing for later tests.
    QVERIFY(QFile::rename(link, aside));
    writeDefinition(QStringLiteral("sin cmd"),
                    {{QStringLiteral("TipoCopia:"), QStringLiteral("CN")}}, {});
    // The first answer, Retry, repeats the failing run, which is why two messages appear; the
    // row's answer to the second decides whether the failure is logged.
    operator_.queueAnswer(Operator::Retry);
    operator_.queueAnswer(answer);
    Copiar(QStringLiteral("sin cmd"));
    QVERIFY(QFile::rename(aside, link));

    QCOMPARE(operator_.messages().size(), 2);
    QVERIFY2(operator_.messages()[1].text.startsWith(
                 QStringLiteral("No se puede ejecutar %1: ").arg(link)),
             qPrintable(operator_.messages()[1].text));
    const QByteArray log = datosFile(QStringLiteral("sin cmd_Log.txt"));
    // On Ignore the log's state line is followed by an empty PROXIMO line; on Abort no log is
    // written at all.
    QCOMPARE(log.contains("\r\nESTADO:Error al Generar\r\nPROXIMO:\r\n"), logged);
    QCOMPARE(log.isEmpty(), !logged);
    // The task script was written before it was to run.
    QVERIFY(datosFile(QStringLiteral("TAREAP_sin_cmd.cmd")).startsWith("SCHTASKS /delete"));
}

// A name holding & is refused with a single Ok message, and nothing at all is written under Datos.
void TestCopiar::unsafeNameRefused() {
    Copiar(QStringLiteral("a & del x"));
    QCOMPARE(operator_.messages().size(), 1);
    QCOMPARE(operator_.messages()[0].buttons, Operator::Buttons::Ok);
    QVERIFY(QDir(home_.datos()).entryList(QDir::Files).isEmpty());
}

// A time the task scheduler cannot take reaches Copiar only from a header written by hand or by
// an older version: the save is told at once, the run log marks it, and a later save that
// registers the tasks clears the reason.
void TestCopiar::failedRegistration_data() {
    QTest::addColumn<Fields>("schedule");
    QTest::addColumn<QString>("cause");
    QTest::newRow("daily 25:61") << Fields{{QStringLiteral("TODOSDIAS:"), QStringLiteral("SI")},
                                           {QStringLiteral("HSTODOSDIAS:"),
                                            QStringLiteral("25:61")}}
                                 << QStringLiteral("/ST: \"25:61\"");
    QTest::newRow("weekday text") << Fields{{QStringLiteral("LUNES:"), QStringLiteral("SI")},
                                            {QStringLiteral("HSLUNES:"), QStringLiteral("siete")}}
                                  << QStringLiteral("/ST: \"siete\"");
}

// Both rows must show one critical message naming the definition and the bad /ST: value, log the
// error state, keep the cause in TaskRegistration and add no crontab entry; a valid daily save
// afterwards must clear the cause quietly and add exactly one entry.
void TestCopiar::failedRegistration() {
    QFETCH(Fields, schedule);
    QFETCH(QString, cause);
    const QString name = QStringLiteral("tvx mala %1").arg(QCoreApplication::applicationPid());
    const QByteArray marker =
        "# tarvex:" + QString(name).replace(QLatin1Char(' '), QLatin1Char('_')).toUtf8();
    writeDefinition(name, schedule, {});
    Copiar(name);

    QCOMPARE(operator_.messages().size(), 1);
    const ScriptedOperator::Call told = operator_.messages()[0];
    QCOMPARE(told.icon, Operator::Icon::Critical);
    QVERIFY2(told.text.contains(name) && told.text.contains(cause), qPrintable(told.text));
    QVERIFY(datosFile(name + QStringLiteral("_Log.txt")).contains("ESTADO:Error al Generar\r\n"));
    QVERIFY2(TaskRegistration::failure(name).contains(cause),
             qPrintable(TaskRegistration::failure(name)));
    QCOMPARE(CrontabGuard::current().count(marker), 0);

    operator_.clear();
    writeDefinition(name,
                    {{QStringLiteral("TODOSDIAS:"), QStringLiteral("SI")},
                     {QStringLiteral("HSTODOSDIAS:"), QStringLiteral("06:40")}},
                    {});
    Copiar(name);
    QVERIFY(operator_.messages().isEmpty());
    QVERIFY(TaskRegistration::failure(name).isEmpty());
    QCOMPARE(CrontabGuard::current().count(marker + '\n'), 1);
    // Saving manual removes the entry the valid save added.
    writeDefinition(name, {{QStringLiteral("MANUAL:"), QStringLiteral("SI")}}, {});
    Copiar(name);
}

QTEST_GUILESS_MAIN(TestCopiar)
#include "tst_Copiar.moc"
